#pragma once

// Runs the command-line tool built beside the tests (QUIZBANK_PATH, set by the test's
// target) and keeps what it said.

#include <QProcess>
#include <QString>
#include <QStringList>

struct Run
{
    int exitCode = -1; // -1: it crashed or did not end within a minute
    QString out;
    QString err;
};

inline Run quizbank(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(QUIZBANK_PATH), arguments);
    Run run;
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}
