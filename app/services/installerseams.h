#pragma once

// The platform pieces of installing an update: checking the installer's signature and
// starting it. Each platform has its own implementation (platformseams.h); tests use
// their own or the Linux ones against files signed at test time.

#include "../core/appexport.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

struct APP_EXPORT SignatureCheck
{
    bool trusted = false; // a valid Authenticode signature of this very file, chained to a trusted root
    QString signer;       // the signing certificate's subject common name
    QString errorText;    // why it is not trusted; empty when it is
};

class APP_EXPORT InstallerVerifier
{
public:
    virtual ~InstallerVerifier() = default;
    // Runs on the UI thread's event loop without blocking it; never throws.
    virtual QCoro::Task<SignatureCheck> verify(QString file) = 0;
};

struct APP_EXPORT LaunchResult
{
    enum class Outcome { started, failed, unsupportedPlatform };
    Outcome outcome = Outcome::failed;
    QString errorText;
};

class APP_EXPORT InstallerLauncher
{
public:
    virtual ~InstallerLauncher() = default;
    // Starts the program detached (it outlives this process; no console, no waiting) and
    // returns as soon as it has started.
    virtual LaunchResult startDetached(const QString &program, const QStringList &arguments) = 0;
};

// Outside Windows an installer can only run through a program that runs Windows programs
// (a build setting; tests use a recorder). Without one nothing is started and the answer
// says the installer is for Windows.
class APP_EXPORT RunnerLauncher : public InstallerLauncher
{
public:
    explicit RunnerLauncher(QString runner = QString())
        : m_runner(std::move(runner))
    {}
    LaunchResult startDetached(const QString &program, const QStringList &arguments) override;

private:
    QString m_runner;
};

// Opens an address in the default browser.
class APP_EXPORT UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    // Completes when the opener has done its part; failures are ignored by the callers.
    virtual QCoro::Task<> open(QString url) = 0;
};

// The desktop's URL opener (xdg-open and friends through Qt).
class APP_EXPORT DesktopUrlOpener : public UrlOpener
{
public:
    QCoro::Task<> open(QString url) override;
};
