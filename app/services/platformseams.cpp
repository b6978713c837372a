/*
 * Chooses at compile time, through Q_OS_WIN, which concrete object stands behind each service
 * interface, so callers hold only the abstract type. Outside Windows every call builds a new
 * object, so code that needs to share one must keep the returned pointer.
 */
#include "platformseams.h"

#include "autostartservice.h"
#include "installerseams.h"
#include "processrunner.h"

#include "buildconfig.h"

#ifdef Q_OS_WIN
#include "win32/win32seams.h"
#else
#include "osslverifier.h"
#endif

std::shared_ptr<ProcessRunner> makePlatformProcessRunner()
{
#ifdef Q_OS_WIN
    return win32seams::processRunner();
#else
    return std::make_shared<QtProcessRunner>();
#endif
}

std::shared_ptr<AutoStartBackend> makePlatformAutoStart()
{
#ifdef Q_OS_WIN
    // The registry backend does its work by running a program, so it is handed a process runner.
    return std::make_shared<RegAutoStart>(makePlatformProcessRunner());
#else
    return std::make_shared<XdgAutoStart>();
#endif
}

std::shared_ptr<UrlOpener> makePlatformUrlOpener()
{
#ifdef Q_OS_WIN
    return win32seams::urlOpener();
#else
    return std::make_shared<DesktopUrlOpener>();
#endif
}

std::shared_ptr<InstallerVerifier> makePlatformInstallerVerifier()
{
#ifdef Q_OS_WIN
    return win32seams::installerVerifier();
#else
    return std::make_shared<OsslsigncodeVerifier>(QString::fromUtf8(buildconfig::installerCaFile));
#endif
}

std::shared_ptr<InstallerLauncher> makePlatformInstallerLauncher()
{
#ifdef Q_OS_WIN
    return win32seams::installerLauncher();
#else
    return std::make_shared<RunnerLauncher>(QString::fromUtf8(buildconfig::installerRunner));
#endif
}
