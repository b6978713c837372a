#pragma once

#include "../core/appexport.h"

#include <QElapsedTimer>
#include <QEasingCurve>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// Drives decorative motion (the drifting background, the glow discs, the logo's halo)
// without redrawing every frame: `value` glides from `from` to `to` over `durationMs`
// and then back (pingPong) or again from the start, along an ease-in-out or ease-out
// curve, and changes only in steps of `quantum` (a pixel of movement, say), checked at
// most 30 times a second. A motion that crosses 77 px in 22 s so repaints a few times a
// second instead of sixty. Being driven by a plain timer, not by the scene graph's
// animation driver, it asks for a frame only when its value changes: between steps
// nothing is rendered. The phase follows a monotonic clock from the first start, so
// pausing (running false while hidden) and resuming keeps it.
class APP_EXPORT SlowDrift : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal from READ from WRITE setFrom NOTIFY paramsChanged)
    Q_PROPERTY(qreal to READ to WRITE setTo NOTIFY paramsChanged)
    Q_PROPERTY(int durationMs READ durationMs WRITE setDurationMs NOTIFY paramsChanged)
    Q_PROPERTY(qreal quantum READ quantum WRITE setQuantum NOTIFY paramsChanged)
    Q_PROPERTY(bool pingPong READ pingPong WRITE setPingPong NOTIFY paramsChanged)
    Q_PROPERTY(Curve curve READ curve WRITE setCurve NOTIFY paramsChanged)
    // 0 repeats without end; n > 0 stops after n passes (a pass is one way, or there and
    // back with pingPong) and holds the last value.
    Q_PROPERTY(int loops READ loops WRITE setLoops NOTIFY paramsChanged)
    // A pause after each pass, holding the value where the pass ended (0: none).
    Q_PROPERTY(int restMs READ restMs WRITE setRestMs NOTIFY paramsChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(qreal value READ value NOTIFY valueChanged)
public:
    enum Curve { EaseInOut, EaseOut };
    Q_ENUM(Curve)

    explicit SlowDrift(QObject *parent = nullptr);
    ~SlowDrift() override;

    qreal from() const { return m_from; }
    void setFrom(qreal v);
    qreal to() const { return m_to; }
    void setTo(qreal v);
    int durationMs() const { return m_durationMs; }
    void setDurationMs(int ms);
    qreal quantum() const { return m_quantum; }
    void setQuantum(qreal q);
    bool pingPong() const { return m_pingPong; }
    void setPingPong(bool on);
    Curve curve() const { return m_curveKind; }
    void setCurve(Curve curve);
    int loops() const { return m_loops; }
    void setLoops(int loops);
    int restMs() const { return m_restMs; }
    void setRestMs(int ms);
    bool running() const { return m_running; }
    void setRunning(bool running);
    qreal value() const { return m_value; }

    // The unquantised position after elapsedMs of motion.
    Q_INVOKABLE qreal valueAt(qint64 elapsedMs) const;
    // Moves to the position after elapsedMs (the timer calls it with the clock's time).
    void seek(qint64 elapsedMs);
    // Starts again from the beginning and runs.
    Q_INVOKABLE void restart();

signals:
    void paramsChanged();
    void runningChanged();
    void valueChanged();
    void finished();

private:
    void tick();
    qint64 cycleMs() const;
    void attach();
    void detach();

    qreal m_from = 0;
    qreal m_to = 1;
    int m_durationMs = 1000;
    qreal m_quantum = 0;
    bool m_pingPong = true;
    int m_loops = 0;
    int m_restMs = 0;
    Curve m_curveKind = EaseInOut;
    bool m_running = true;
    qreal m_value = 0;
    QEasingCurve m_curve;
    QElapsedTimer m_clock;
    bool m_attached = false;
};
