/*
 * Runs a child process to its end with QProcess and reports a failed start, a timeout or a crash
 * in the ProcessResult instead of throwing. An adapter offers the same runner to the Qt-free reg
 * code, converting strings both ways and turning a failed start into the exception that code
 * handles.
 */
#include "processrunner.h"

#include "regautostart.h"

#include <QProcess>


ProcessResult QtProcessRunner::run(const QString &program, const QStringList &arguments)
{
    ProcessResult result;
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setInputChannelMode(QProcess::ManagedInputChannel);
    process.start(program, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(m_timeoutMs)) {
        result.errorText = process.errorString();
        return result;
    }
    result.started = true;
    // The limit starts afresh here: with 60000 ms a call can block for about 120 s, plus up to one
    // second after the kill.
    if (!process.waitForFinished(m_timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        result.errorText = QStringLiteral("timed out after %1 ms").arg(m_timeoutMs);
        return result;
    }
    result.standardOutput = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.standardError = QString::fromLocal8Bit(process.readAllStandardError());
    // A crashed program has no exit code of its own, so exitCode stays -1, but the output read
    // above is kept.
    if (process.exitStatus() == QProcess::CrashExit) {
        result.errorText = process.errorString();
        return result;
    }
    result.exitCode = process.exitCode();
    return result;
}

namespace {

class RegRunnerAdapter : public regautostart::ProcessRunner
{
public:
    explicit RegRunnerAdapter(std::shared_ptr<::ProcessRunner> runner)
        : m_runner(std::move(runner))
    {}

    regautostart::ProcessResult run(const std::string &program, const std::vector<std::string> &arguments) override
    {
        QStringList args;
        args.reserve(qsizetype(arguments.size()));
        for (const std::string &a : arguments)
            args << QString::fromStdString(a);
        const ProcessResult r = m_runner->run(QString::fromStdString(program), args);
        // A timeout or crash did start, so it passes as exitCode -1 without its errorText.
        if (!r.started)
            throw regautostart::StartFailure(r.errorText.toStdString());
        regautostart::ProcessResult out;
        out.exitCode = r.exitCode;
        out.standardOutput = r.standardOutput.toStdString();
        out.standardError = r.standardError.toStdString();
        return out;
    }

private:
    std::shared_ptr<::ProcessRunner> m_runner;
};

} // namespace

std::unique_ptr<regautostart::ProcessRunner> adaptForReg(std::shared_ptr<ProcessRunner> runner)
{
    return std::make_unique<RegRunnerAdapter>(std::move(runner));
}
