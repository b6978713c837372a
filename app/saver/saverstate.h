#pragma once

#include "../core/appexport.h"

#include <QDateTime>
#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <functional>

// The screen saver's rotation and clock. The overlay creates one when it is shown:
// it starts at a random picture, advances through the pictures in their stored order
// every intervalSeconds (clamped to 2..60) and refreshes the time every second. A list
// that changes while it runs keeps the position in range and stops the rotation when it
// becomes empty.
class APP_EXPORT SaverState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QStringList images READ images WRITE setImages NOTIFY imagesChanged)
    Q_PROPERTY(int intervalSeconds READ intervalSeconds WRITE setIntervalSeconds NOTIFY intervalSecondsChanged)
    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    Q_PROPERTY(QString currentPath READ currentPath NOTIFY currentPathChanged)
    Q_PROPERTY(bool rotating READ rotating NOTIFY rotatingChanged)
    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)
    Q_PROPERTY(QString timeText READ timeText NOTIFY timeTextChanged)
    Q_PROPERTY(QString dateText READ dateText NOTIFY dateTextChanged)
    // A fixed time instead of the system clock (tests and screenshots); invalid = clock.
    Q_PROPERTY(QDateTime fixedNow READ fixedNow WRITE setFixedNow NOTIFY fixedNowChanged)
public:
    static constexpr int minIntervalSeconds = 2;
    static constexpr int maxIntervalSeconds = 60;

    explicit SaverState(QObject *parent = nullptr);

    QStringList images() const { return m_images; }
    void setImages(const QStringList &images);
    int intervalSeconds() const { return m_intervalSeconds; }
    void setIntervalSeconds(int seconds);
    int index() const { return m_index; }
    QString currentPath() const;
    bool rotating() const { return m_switchTimer.isActive(); }
    QDateTime now() const { return m_now; }
    QString timeText() const { return formatTime(m_now.time()); }
    QString dateText() const { return formatDate(m_now.date()); }
    QDateTime fixedNow() const { return m_fixedNow; }
    void setFixedNow(const QDateTime &time);

    // Starts the timers (the overlay does it once its properties are set).
    void start();
    bool started() const { return m_started; }
    int switchIntervalMs() const { return m_switchTimer.interval(); }

    // The timers' handlers.
    Q_INVOKABLE void advance();
    Q_INVOKABLE void tickClock();

    // Picks the start picture; uniform over [0, count). Replaceable by tests.
    void setRandomPick(std::function<int(int)> pick) { m_pick = std::move(pick); }

    // "09:05"
    static QString formatTime(const QTime &time);
    // "2026年12月14日  星期一"
    static QString formatDate(const QDate &date);

    void classBegin() override {}
    void componentComplete() override { start(); }

signals:
    void imagesChanged();
    void intervalSecondsChanged();
    void indexChanged();
    void currentPathChanged();
    void rotatingChanged();
    void nowChanged();
    void timeTextChanged();
    void dateTextChanged();
    void fixedNowChanged();

private:
    void setIndex(int index);
    void setNow(const QDateTime &now);
    void startRotation();
    void stopRotation();

    QStringList m_images;
    int m_intervalSeconds = 5;
    int m_index = 0;
    bool m_started = false;
    QDateTime m_now;
    QDateTime m_fixedNow;
    QTimer m_switchTimer;
    QTimer m_clockTimer;
    std::function<int(int)> m_pick;
};
