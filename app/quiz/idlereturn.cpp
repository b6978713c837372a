/*
 * Alternates between two timers: the single-shot m_wait opens the prompt, and the repeating
 * m_prompt counts it down to timedOut(), unless activity() or stop() intervenes.
 */
#include "idlereturn.h"

#include <algorithm>
#include <limits>

IdleReturn::IdleReturn(QObject *parent)
    : QObject(parent)
{
    m_wait.setSingleShot(true);
    connect(&m_wait, &QTimer::timeout, this, &IdleReturn::onWaitOver);
    connect(&m_prompt, &QTimer::timeout, this, &IdleReturn::promptTick);
}

void IdleReturn::setWait(qint64 seconds)
{
    m_waitSeconds = std::max<qint64>(0, seconds);
    if (!m_promptOpen)
        restartWait();
}

void IdleReturn::activity()
{
    m_prompt.stop();
    setPrompt(false, 0);
    restartWait();
}

void IdleReturn::stop()
{
    m_wait.stop();
    m_prompt.stop();
    setPrompt(false, 0);
}

void IdleReturn::restartWait()
{
    m_wait.stop();
    // Multiplied in 64 bits and then capped, because QTimer takes an int: at 1000 ms per second,
    // waits beyond about 24 days are shortened to that.
    if (m_waitSeconds > 0)
        m_wait.start(int(std::min<qint64>(m_waitSeconds * m_msPerSecond, std::numeric_limits<int>::max())));
}

void IdleReturn::onWaitOver()
{
    m_wait.stop();
    if (m_promptOpen)
        return;
    setPrompt(true, promptSeconds);
    m_prompt.start(m_msPerSecond);
}

void IdleReturn::promptTick()
{
    if (!m_promptOpen)
        return;
    // The prompt opens at 10; nine ticks bring it to 1 and the tenth closes it, so 0 is not shown
    // as an open prompt.
    if (m_promptRemaining > 1) {
        setPrompt(true, m_promptRemaining - 1);
        return;
    }
    // Everything is stopped before the signal, so a handler that calls activity() or setWait()
    // starts a wait that stays in force.
    stop();
    emit timedOut();
}

void IdleReturn::setPrompt(bool open, int remaining)
{
    if (open == m_promptOpen && remaining == m_promptRemaining)
        return;
    m_promptOpen = open;
    m_promptRemaining = remaining;
    emit promptChanged();
}
