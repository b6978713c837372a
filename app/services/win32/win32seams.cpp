/*
 * Connects the Qt interfaces for running programs, opening addresses, verifying installers and
 * launching them to the plain Win32 functions. Each adapter converts its QString arguments to wide
 * strings, calls the Win32 side and turns UTF-8 results it needs back into Qt types. The address
 * opener and the verifier work on a worker thread and are awaited, while the process runner and
 * the launcher work on the calling thread. The adapters hold no state, and each factory call makes
 * a new one.
 */
#include "win32seams.h"

#include "../installerseams.h"
#include "../processrunner.h"
#include "authenticode.h"
#include "urlopener.h"
#include "versionresource.h"
#include "winprocess.h"

#include "buildconfig.h"

#include <QtConcurrent>
#include <QCoro/QCoroFuture>

namespace win32seams {

namespace {

std::wstring wide(const QString &text)
{
    return text.toStdWString();
}

QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::vector<std::wstring> wideList(const QStringList &arguments)
{
    std::vector<std::wstring> list;
    for (const QString &argument : arguments)
        list.push_back(wide(argument));
    return list;
}

class Win32ProcessRunner final : public ProcessRunner
{
public:
    ProcessResult run(const QString &program, const QStringList &arguments) override
    {
        // Blocks the caller until the program ends, or until run's default limit of 60000 ms has
        // it ended.
        const winprocess::Result result = winprocess::run(wide(program), wideList(arguments));
        ProcessResult out;
        out.started = result.started;
        // Exit codes are unsigned, so 0xC0000005 turns into -1073741819 and 0xFFFFFFFF into -1 as
        // well; started, not -1, tells whether the program ran.
        out.exitCode = result.started ? static_cast<int>(result.exitCode) : -1;
        out.standardOutput = fromUtf8(result.standardOutput);
        out.standardError = fromUtf8(result.standardError);
        out.errorText = fromUtf8(result.errorText);
        return out;
    }
};

class CmdUrlOpener final : public UrlOpener
{
public:
    QCoro::Task<> open(QString url) override
    {
        // cmd is waited for on a worker thread; every failure is ignored by the callers.
        auto future = QtConcurrent::run([address = wide(url)] { urlopener::open(address); });
        co_await future;
    }
};

class AuthenticodeVerifier final : public InstallerVerifier
{
public:
    QCoro::Task<SignatureCheck> verify(QString file) override
    {
        // The path is converted into the lambda's own copy before the worker starts, so the worker
        // touches nothing of this coroutine.
        auto future = QtConcurrent::run([path = wide(file)] { return authenticode::verify(path); });
        const authenticode::Check check = co_await future;
        SignatureCheck out;
        out.signer = fromUtf8(check.signer);
        // This trusted is narrower than check.trusted: a valid signature from another publisher,
        // or an empty configured publisher, gives false. errorText stays empty only when both
        // tests pass.
        out.trusted = authenticode::isSignedBy(check, buildconfig::publisher);
        if (!check.trusted)
            out.errorText = fromUtf8(check.errorText);
        else if (!out.trusted)
            out.errorText = QStringLiteral("signed by \"%1\", not by the configured publisher").arg(out.signer);
        co_return out;
    }
};

class DetachedLauncher final : public InstallerLauncher
{
public:
    LaunchResult startDetached(const QString &program, const QStringList &arguments) override
    {
        const winprocess::Result result = winprocess::startDetached(wide(program), wideList(arguments));
        LaunchResult out;
        // started means only that the process was created; how it ends is not observed.
        out.outcome = result.started ? LaunchResult::Outcome::started : LaunchResult::Outcome::failed;
        out.errorText = fromUtf8(result.errorText);
        return out;
    }
};

} // namespace

std::shared_ptr<ProcessRunner> processRunner()
{
    return std::make_shared<Win32ProcessRunner>();
}

std::shared_ptr<UrlOpener> urlOpener()
{
    return std::make_shared<CmdUrlOpener>();
}

std::shared_ptr<InstallerVerifier> installerVerifier()
{
    return std::make_shared<AuthenticodeVerifier>();
}

std::shared_ptr<InstallerLauncher> installerLauncher()
{
    return std::make_shared<DetachedLauncher>();
}

QString applicationVersion()
{
    return fromUtf8(versionresource::productVersion(versionresource::runningExecutable()).value_or(std::string()));
}

} // namespace win32seams
