#pragma once

#include "../core/appexport.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace regautostart {
class ProcessRunner;
}

// Outcome of one child process that was run and waited for.
struct APP_EXPORT ProcessResult
{
    bool started = false; // false: the program could not be started at all
    int exitCode = -1;
    QString standardOutput;
    QString standardError;
    QString errorText; // why it could not be started, crashed or timed out; empty otherwise
};

// Runs a program with an argument list (no shell; every argument reaches the program
// unchanged) and waits for it to exit. Blocking: call it from a worker thread. Each
// platform has its own implementation; tests use the portable one against fake programs.
class APP_EXPORT ProcessRunner
{
public:
    virtual ~ProcessRunner() = default;
    virtual ProcessResult run(const QString &program, const QStringList &arguments) = 0;
};

// QProcess: the program is looked up through PATH unless it names a path.
class APP_EXPORT QtProcessRunner : public ProcessRunner
{
public:
    explicit QtProcessRunner(int timeoutMs = 60000)
        : m_timeoutMs(timeoutMs)
    {}
    ProcessResult run(const QString &program, const QStringList &arguments) override;

private:
    int m_timeoutMs;
};

// Lets the plain C++ reg logic run over a Qt runner: a program that cannot be started
// becomes regautostart::StartFailure.
APP_EXPORT std::unique_ptr<regautostart::ProcessRunner> adaptForReg(std::shared_ptr<ProcessRunner> runner);
