/*
 * Swings a value between two ends on the object's own timer, one full period taking twice the
 * duration. Timeouts and parameter changes call tick(), which passes the clock's time to seek(),
 * and that signals only when the rounded value differs. Stopping halts the timer but not the
 * clock, so a resumed drift jumps to the phase the clock has reached.
 */
#include "slowdrift.h"

#include <QPointF>
#include <cmath>

namespace {
// Checking the clock this often costs nothing; the value only changes at quantum steps.
constexpr int tickMs = 33;
} // namespace

SlowDrift::SlowDrift(QObject *parent)
    : QObject(parent)
    , m_curve(QEasingCurve::BezierSpline)
{
    m_curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    m_timer.setInterval(tickMs);
    connect(&m_timer, &QTimer::timeout, this, &SlowDrift::tick);
    m_clock.start();
    m_timer.start();
    m_value = m_from;
}

void SlowDrift::setFrom(qreal v)
{
    if (qFuzzyCompare(m_from, v))
        return;
    m_from = v;
    emit paramsChanged();
    tick();
}

void SlowDrift::setTo(qreal v)
{
    if (qFuzzyCompare(m_to, v))
        return;
    m_to = v;
    emit paramsChanged();
    tick();
}

void SlowDrift::setDurationMs(int ms)
{
    // Zero would make the cycle in valueAt() zero, and with it the modulo and the division
    // invalid.
    if (m_durationMs == ms || ms <= 0)
        return;
    m_durationMs = ms;
    emit paramsChanged();
    tick();
}

void SlowDrift::setQuantum(qreal q)
{
    if (qFuzzyCompare(m_quantum, q))
        return;
    m_quantum = q;
    emit paramsChanged();
    tick();
}

void SlowDrift::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    if (m_running) {
        m_timer.start();
        // Catches up at once instead of waiting for the first timeout.
        tick();
    } else {
        m_timer.stop();
    }
    emit runningChanged();
}

qreal SlowDrift::valueAt(qint64 elapsedMs) const
{
    const qint64 cycle = 2 * qint64(m_durationMs);
    // Example with 1000 ms each way: 2700 wraps to 700, leg 0.7; 1700 is on the way back, leg 0.3.
    // Adding the cycle before the second modulo turns -300 into 1700.
    const qint64 t = ((elapsedMs % cycle) + cycle) % cycle;
    const qreal leg = qreal(t < m_durationMs ? t : cycle - t) / m_durationMs; // 0 -> 1 -> 0
    return m_from + (m_to - m_from) * m_curve.valueForProgress(leg);
}

void SlowDrift::seek(qint64 elapsedMs)
{
    qreal v = valueAt(elapsedMs);
    if (m_quantum > 0)
        v = m_from + std::round((v - m_from) / m_quantum) * m_quantum;
    // Exact comparison works here, because the same number of steps from the same start gives the
    // same double.
    if (v == m_value)
        return;
    m_value = v;
    emit valueChanged();
}

void SlowDrift::tick()
{
    seek(m_clock.elapsed());
}
