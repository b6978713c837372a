/*
 * Carries one press from begin() to either cancel() or fire(), with m_holding as the shared guard:
 * the QTimer, or advance() under the manual clock, leads to fire(), which does nothing once the
 * hold has ended.
 */
#include "longpresstimer.h"

LongPressTimer::LongPressTimer(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &LongPressTimer::fire);
}

void LongPressTimer::setThresholdMs(int ms)
{
    if (m_thresholdMs == ms)
        return;
    m_thresholdMs = ms;
    emit thresholdMsChanged();
}

void LongPressTimer::setManualClock(bool manual)
{
    if (m_manualClock == manual)
        return;
    m_manualClock = manual;
    m_timer.stop();
    emit manualClockChanged();
}

void LongPressTimer::begin()
{
    m_elapsedMs = 0;
    setHolding(true);
    if (!m_manualClock)
        m_timer.start(m_thresholdMs);
}

void LongPressTimer::cancel()
{
    m_timer.stop();
    setHolding(false);
}

void LongPressTimer::advance(int ms)
{
    if (!m_holding || !m_manualClock)
        return;
    // Steps add up: with a threshold of 500, advancing by 200 and then 300 fires.
    m_elapsedMs += ms;
    if (m_elapsedMs >= m_thresholdMs)
        fire();
}

void LongPressTimer::fire()
{
    if (!m_holding)
        return;
    m_timer.stop();
    // The hold ends before triggered() goes out, so a handler sees holding as false and may call
    // begin() again.
    setHolding(false);
    emit triggered();
}

void LongPressTimer::setHolding(bool holding)
{
    if (m_holding == holding)
        return;
    m_holding = holding;
    emit holdingChanged();
}
