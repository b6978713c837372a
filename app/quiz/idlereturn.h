#pragma once

#include "../core/appexport.h"

#include <QObject>
#include <QTimer>

// The way home for a screen left alone: after a wait without activity a prompt opens
// ("还在吗？") and counts down promptSeconds; activity closes it and starts the wait
// again; reaching zero emits timedOut. A wait of 0 never ends. Both timers are its own;
// tests drive them through onWaitOver() and promptTick().
class APP_EXPORT IdleReturn : public QObject
{
    Q_OBJECT
public:
    static constexpr int promptSeconds = 10;

    explicit IdleReturn(QObject *parent = nullptr);

    // The wait from now on (seconds, 0: never). It starts again at once, unless the
    // prompt is open: that goes on counting.
    void setWait(qint64 seconds);
    // Activity: closes the prompt and starts the wait again.
    void activity();
    // Nothing pending, the prompt closed.
    void stop();

    qint64 waitSeconds() const { return m_waitSeconds; }
    bool waiting() const { return m_wait.isActive(); }
    bool promptOpen() const { return m_promptOpen; }
    int promptRemaining() const { return m_promptRemaining; }

    // Seams for tests: how long a second lasts (1000), the wait running out, and one
    // second of the prompt.
    void setMillisecondsPerSecond(int ms) { m_msPerSecond = ms; }
    void onWaitOver();
    void promptTick();

signals:
    void promptChanged();
    void timedOut();

private:
    void restartWait();
    void setPrompt(bool open, int remaining);

    QTimer m_wait;
    QTimer m_prompt;
    qint64 m_waitSeconds = 0;
    int m_msPerSecond = 1000;
    bool m_promptOpen = false;
    int m_promptRemaining = 0;
};
