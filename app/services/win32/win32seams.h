#pragma once

// The Windows implementations of the system services' seams: thin Qt adapters over the
// plain Win32 pieces beside this file. Compiled only in a Windows build with Qt.

#include <QString>
#include <memory>

class InstallerLauncher;
class InstallerVerifier;
class ProcessRunner;
class UrlOpener;

namespace win32seams {

std::shared_ptr<ProcessRunner> processRunner();
std::shared_ptr<UrlOpener> urlOpener();
std::shared_ptr<InstallerVerifier> installerVerifier();
std::shared_ptr<InstallerLauncher> installerLauncher();
// The product version of the running executable's version block ("1.0.3+3"); empty when
// it has none. The application's version on Windows.
QString applicationVersion();

} // namespace win32seams
