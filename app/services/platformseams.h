#pragma once

// The platform's implementation of each seam of the system services. Windows gets its
// own (win32/win32seams.h); other systems the portable ones.

#include "../core/appexport.h"

#include <memory>

class AutoStartBackend;
class InstallerLauncher;
class InstallerVerifier;
class ProcessRunner;
class UrlOpener;

APP_EXPORT std::shared_ptr<ProcessRunner> makePlatformProcessRunner();
APP_EXPORT std::shared_ptr<AutoStartBackend> makePlatformAutoStart();
APP_EXPORT std::shared_ptr<UrlOpener> makePlatformUrlOpener();
APP_EXPORT std::shared_ptr<InstallerVerifier> makePlatformInstallerVerifier();
APP_EXPORT std::shared_ptr<InstallerLauncher> makePlatformInstallerLauncher();
