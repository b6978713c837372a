/*
 * Runs the picture rotation and the clock from two timers. start() takes effect once: it picks a
 * first index at random, begins the rotation if there are pictures, and starts the clock timer.
 * From then on the timers call advance() and tickClock(), which pass through setIndex() and
 * setNow(), where the change signals are raised. setImages() may be called before or during a run
 * and starts or stops the rotation as the list fills or empties.
 */
#include "saverstate.h"

#include <QRandomGenerator>
#include <algorithm>

SaverState::SaverState(QObject *parent)
    : QObject(parent)
    , m_now(QDateTime::currentDateTime())
    , m_pick([](int count) { return int(QRandomGenerator::global()->bounded(count)); })
{
    m_clockTimer.setInterval(1000);
    connect(&m_switchTimer, &QTimer::timeout, this, &SaverState::advance);
    connect(&m_clockTimer, &QTimer::timeout, this, &SaverState::tickClock);
}

void SaverState::setImages(const QStringList &images)
{
    if (m_images == images)
        return;
    const bool wasEmpty = m_images.isEmpty();
    // Read before the list is replaced, because currentPath() looks into m_images. Index and path
    // are compared separately: the same index can name another picture in the new list. Index 5
    // with a new list of 3 becomes 5 % 3 = 2.
    const QString pathBefore = currentPath();
    const int indexBefore = m_index;
    m_images = images;
    // Keep the position inside the new list before anyone looks at it.
    m_index = m_images.isEmpty() ? 0 : m_index % int(m_images.size());
    emit imagesChanged();
    if (m_index != indexBefore)
        emit indexChanged();
    if (currentPath() != pathBefore)
        emit currentPathChanged();
    if (!m_started)
        return;
    // A swap between two non-empty lists leaves the running timer alone, so the picture change
    // already due is not put off.
    if (m_images.isEmpty())
        stopRotation();
    else if (wasEmpty)
        startRotation();
}

void SaverState::setIntervalSeconds(int seconds)
{
    if (m_intervalSeconds == seconds)
        return;
    m_intervalSeconds = seconds; // taken when the rotation starts
    emit intervalSecondsChanged();
}

QString SaverState::currentPath() const
{
    return m_index >= 0 && m_index < m_images.size() ? m_images.at(m_index) : QString();
}

void SaverState::setFixedNow(const QDateTime &time)
{
    if (m_fixedNow == time)
        return;
    m_fixedNow = time;
    emit fixedNowChanged();
    tickClock();
}

void SaverState::start()
{
    if (m_started)
        return;
    m_started = true;
    if (!m_images.isEmpty()) {
        // A replaced pick function may return anything; with 4 pictures the result is held to
        // 0..3.
        setIndex(std::clamp(m_pick(int(m_images.size())), 0, int(m_images.size()) - 1));
        startRotation();
    }
    // Without this the text would show the construction time until the first tick, a second later.
    tickClock();
    m_clockTimer.start();
}

void SaverState::advance()
{
    if (m_images.isEmpty())
        return;
    setIndex((m_index + 1) % int(m_images.size()));
}

void SaverState::tickClock()
{
    setNow(m_fixedNow.isValid() ? m_fixedNow : QDateTime::currentDateTime());
}

QString SaverState::formatTime(const QTime &time)
{
    return time.toString(QStringLiteral("HH:mm"));
}

QString SaverState::formatDate(const QDate &date)
{
    static const QString weekdays[] = {
        QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四"),
        QStringLiteral("五"), QStringLiteral("六"), QStringLiteral("日"),
    };
    if (!date.isValid())
        return QString();
    // dayOfWeek() runs from 1 (Monday) to 7 (Sunday), so Sunday takes entry 6.
    return QStringLiteral("%1年%2月%3日  星期%4")
        .arg(date.year())
        .arg(date.month())
        .arg(date.day())
        .arg(weekdays[date.dayOfWeek() - 1]);
}

void SaverState::setIndex(int index)
{
    if (m_index == index)
        return;
    m_index = index;
    emit indexChanged();
    emit currentPathChanged();
}

void SaverState::setNow(const QDateTime &now)
{
    // Both texts derive from m_now and must be read before it changes. Going from 09:05:10 to
    // 09:05:11 raises nowChanged alone.
    const QString oldTime = timeText();
    const QString oldDate = dateText();
    m_now = now;
    emit nowChanged();
    if (timeText() != oldTime)
        emit timeTextChanged();
    if (dateText() != oldDate)
        emit dateTextChanged();
}

void SaverState::startRotation()
{
    const int seconds = std::clamp(m_intervalSeconds, minIntervalSeconds, maxIntervalSeconds);
    m_switchTimer.start(seconds * 1000);
    emit rotatingChanged();
}

void SaverState::stopRotation()
{
    if (!m_switchTimer.isActive())
        return;
    m_switchTimer.stop();
    emit rotatingChanged();
}
