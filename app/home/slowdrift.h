#pragma once

#include "../core/appexport.h"

#include <QElapsedTimer>
#include <QEasingCurve>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// Drives slow decorative motion (the drifting background, the glow discs) without
// redrawing every frame: `value` glides from `from` to `to` and back, `durationMs` each
// way with an ease-in-out curve, and changes only in steps of `quantum` (half a pixel of
// movement, say). A motion that crosses 150 px in 22 s so repaints a few times a second
// instead of sixty. The phase follows a monotonic clock from the first start, so pausing
// (running false while hidden) and resuming keeps it.
class APP_EXPORT SlowDrift : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal from READ from WRITE setFrom NOTIFY paramsChanged)
    Q_PROPERTY(qreal to READ to WRITE setTo NOTIFY paramsChanged)
    Q_PROPERTY(int durationMs READ durationMs WRITE setDurationMs NOTIFY paramsChanged)
    Q_PROPERTY(qreal quantum READ quantum WRITE setQuantum NOTIFY paramsChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(qreal value READ value NOTIFY valueChanged)
public:
    explicit SlowDrift(QObject *parent = nullptr);

    qreal from() const { return m_from; }
    void setFrom(qreal v);
    qreal to() const { return m_to; }
    void setTo(qreal v);
    int durationMs() const { return m_durationMs; }
    void setDurationMs(int ms);
    qreal quantum() const { return m_quantum; }
    void setQuantum(qreal q);
    bool running() const { return m_running; }
    void setRunning(bool running);
    qreal value() const { return m_value; }

    // The unquantised position after elapsedMs of motion.
    Q_INVOKABLE qreal valueAt(qint64 elapsedMs) const;
    // Moves to the position after elapsedMs (the timer calls it with the clock's time).
    void seek(qint64 elapsedMs);

signals:
    void paramsChanged();
    void runningChanged();
    void valueChanged();

private:
    void tick();

    qreal m_from = 0;
    qreal m_to = 1;
    int m_durationMs = 1000;
    qreal m_quantum = 0;
    bool m_running = true;
    qreal m_value = 0;
    QEasingCurve m_curve;
    QElapsedTimer m_clock;
    QTimer m_timer;
};
