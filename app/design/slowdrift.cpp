/*
 * Computes a position from elapsed time and announces it only when the quantised result differs.
 * Instances share one QTimer: attach() and detach() connect a drift and count it, and the timer
 * runs only while the count is above zero. A timeout, or a change to the shape of the motion,
 * leads to tick(), which either ends a counted run or passes the clock's time to seek() and so to
 * valueAt().
 */
#include "slowdrift.h"

#include <QPointF>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

// One clock for every drift, so the background, the glows and the halo that step at the
// same moment share one repaint. Checking it this often costs nothing; values only
// change at quantum steps.
constexpr int tickMs = 33;

QTimer &sharedTicker()
{
    // Never deleted, so a drift destroyed late in shutdown can still disconnect from it.
    static QTimer *timer = [] {
        auto *t = new QTimer;
        t->setInterval(tickMs);
        return t;
    }();
    return *timer;
}

int &runningDrifts()
{
    // Counts attached drifts. It is a plain int, so attach() and detach() belong on one thread.
    static int count = 0;
    return count;
}

} // namespace

SlowDrift::SlowDrift(QObject *parent)
    : QObject(parent)
{
    // The clock has to run before setCurve(), which ends in tick() and reads it. A default
    // QEasingCurve is linear, so setCurve() gets past its early return although m_curveKind is
    // already EaseInOut.
    m_clock.start();
    setCurve(EaseInOut);
    attach();
}

SlowDrift::~SlowDrift()
{
    // QObject would drop the connection by itself, but not lower the shared count.
    detach();
}

void SlowDrift::attach()
{
    if (m_attached)
        return;
    m_attached = true;
    connect(&sharedTicker(), &QTimer::timeout, this, &SlowDrift::tick);
    if (runningDrifts()++ == 0)
        sharedTicker().start();
}

void SlowDrift::detach()
{
    if (!m_attached)
        return;
    m_attached = false;
    disconnect(&sharedTicker(), &QTimer::timeout, this, &SlowDrift::tick);
    if (--runningDrifts() == 0)
        sharedTicker().stop();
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
    // valueAt() divides by the duration and takes a modulo by the cycle, so zero and negative
    // values are ignored.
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

void SlowDrift::setPingPong(bool on)
{
    if (m_pingPong == on)
        return;
    m_pingPong = on;
    emit paramsChanged();
    tick();
}

void SlowDrift::setCurve(Curve curve)
{
    if (m_curveKind == curve && m_curve.type() == QEasingCurve::BezierSpline)
        return;
    m_curveKind = curve;
    m_curve = QEasingCurve(QEasingCurve::BezierSpline);
    // Putting the first control point on the start removes the slow beginning; both curves share
    // the slow end.
    const QPointF c1 = curve == EaseOut ? QPointF(0.0, 0.0) : QPointF(0.42, 0.0);
    m_curve.addCubicBezierSegment(c1, QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    emit paramsChanged();
    tick();
}

void SlowDrift::setLoops(int loops)
{
    if (m_loops == loops)
        return;
    m_loops = loops;
    // No tick() here: the number of loops does not move the value, and the next timeout checks it.
    emit paramsChanged();
}

void SlowDrift::setRestMs(int ms)
{
    ms = std::max(0, ms);
    if (m_restMs == ms)
        return;
    m_restMs = ms;
    emit paramsChanged();
    tick();
}

qint64 SlowDrift::cycleMs() const
{
    return (m_pingPong ? 2 : 1) * qint64(m_durationMs) + m_restMs;
}

void SlowDrift::restart()
{
    // Reset first, so that the tick() reached through either branch measures from zero.
    m_clock.restart();
    if (m_running)
        tick();
    else
        setRunning(true);
}

void SlowDrift::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    if (m_running) {
        attach();
        tick();
    } else {
        detach();
    }
    emit runningChanged();
}

qreal SlowDrift::valueAt(qint64 elapsedMs) const
{
    // Example: pingPong, 1000 ms and a 500 ms rest give a cycle of 2500, of which 2000 moves. At
    // 1500 the leg is (2000 - 1500) / 1000 = 0.5 on the way back; at 2300 t is held at 2000, so
    // the leg is 0. The double modulo turns a negative -300 into 2200.
    const qint64 cycle = cycleMs();
    const qint64 moving = cycle - m_restMs;
    const qint64 t = std::min(((elapsedMs % cycle) + cycle) % cycle, moving); // the rest holds the end
    const qreal leg = qreal(t <= m_durationMs ? t : moving - t) / m_durationMs; // 0 -> 1 (-> 0)
    return m_from + (m_to - m_from) * m_curve.valueForProgress(leg);
}

void SlowDrift::seek(qint64 elapsedMs)
{
    // Steps are counted from m_from: with from 10 and quantum 0.5, 12.3 is 4.6 steps, rounded to
    // 5, giving 12.5.
    qreal v = valueAt(elapsedMs);
    if (m_quantum > 0)
        v = m_from + std::round((v - m_from) / m_quantum) * m_quantum;
    if (v == m_value)
        return;
    m_value = v;
    emit valueChanged();
}

void SlowDrift::tick()
{
    const qint64 elapsed = m_clock.elapsed();
    const qint64 cycle = cycleMs();
    // The last rest counts too: 2 loops of 2500 ms end at 5000 ms. Setters also call tick() on a
    // paused drift, which must not finish, hence the m_running test.
    if (m_running && m_loops > 0 && elapsed >= m_loops * cycle) {
        // Done: hold the end of the last pass.
        const qreal last = m_pingPong ? m_from : m_to;
        if (m_value != last) {
            // Written without rounding, so the run ends exactly on from or to even when the range
            // is no multiple of the quantum.
            m_value = last;
            emit valueChanged();
        }
        // Stopped before finished() goes out, so a handler that calls restart() is not stopped
        // again afterwards.
        setRunning(false);
        emit finished();
        return;
    }
    seek(elapsed);
}
