/*
 * Runs an X server as a child process for as long as the object lives. start() tries display
 * numbers one after another and returns true once the server's socket appears; only then does
 * display() name a server that can be connected to.
 */
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QThread>

// A private X server for a benchmark: Xvfb on the first free display from :99 down,
// 1920 x 1080 x 24, stopped with the object.
class Xvfb
{
public:
    bool start()
    {
        for (int n = 99; n > 60; --n) {
            // A lock file marks the number as taken, so the next lower one is tried.
            if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            m_display = QStringLiteral(":%1").arg(n);
            m_process.start(QStringLiteral("Xvfb"), {m_display, QStringLiteral("-screen"), QStringLiteral("0"),
                                                     QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"),
                                                     QStringLiteral("tcp")});
            // If the program itself cannot be started, another display number would not help.
            if (!m_process.waitForStarted(3000))
                return false;
            // Being started is not being ready: the socket is polled up to 100 times, at least 50
            // ms apart. A server that exits early ends the wait.
            for (int i = 0; i < 100; ++i) {
                if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                    return true;
                if (m_process.state() == QProcess::NotRunning)
                    break;
                sleepMs(50);
            }
            // The same QProcess is used for the next number, so the old process must be gone
            // first.
            m_process.kill();
            m_process.waitForFinished();
        }
        return false;
    }
    ~Xvfb()
    {
        m_process.terminate();
        m_process.waitForFinished(3000);
    }
    QString display() const { return m_display; }
    qint64 pid() const { return m_process.processId(); }

    // Sleeps while keeping the caller's event loop turning.
    static void sleepMs(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(20);
        }
    }

private:
    QProcess m_process;
    QString m_display;
};
