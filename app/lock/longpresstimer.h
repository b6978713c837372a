#pragma once

#include "../core/appexport.h"

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// Times a long press: begin() on pointer down, cancel() on release or when the pointer
// slides away; triggered() fires once thresholdMs after begin(), while the pointer is
// still down. With manualClock set, time advances only through advance() (tests).
class APP_EXPORT LongPressTimer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int thresholdMs READ thresholdMs WRITE setThresholdMs NOTIFY thresholdMsChanged)
    Q_PROPERTY(bool holding READ holding NOTIFY holdingChanged)
    Q_PROPERTY(bool manualClock READ manualClock WRITE setManualClock NOTIFY manualClockChanged)
public:
    explicit LongPressTimer(QObject *parent = nullptr);

    int thresholdMs() const { return m_thresholdMs; }
    void setThresholdMs(int ms);
    bool holding() const { return m_holding; }
    bool manualClock() const { return m_manualClock; }
    void setManualClock(bool manual);

    Q_INVOKABLE void begin();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void advance(int ms);

signals:
    void thresholdMsChanged();
    void holdingChanged();
    void manualClockChanged();
    void triggered();

private:
    void fire();
    void setHolding(bool holding);

    int m_thresholdMs = 500;
    int m_elapsedMs = 0;
    bool m_holding = false;
    bool m_manualClock = false;
    QTimer m_timer;
};
