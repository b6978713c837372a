/*
 * Filters the events of the window the item is in and turns those that concern its box into a
 * queued activity() signal. Entering, changing or leaving a scene moves the filter along, so at
 * most one window is watched.
 */
#include "activitylistener.h"

#include <QEvent>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QTabletEvent>
#include <QTouchEvent>

ActivityListener::ActivityListener(QQuickItem *parent)
    : QQuickItem(parent)
{}

ActivityListener::~ActivityListener()
{
    watch(nullptr);
}

void ActivityListener::itemChange(ItemChange change, const ItemChangeData &data)
{
    // The window is null when the item leaves its scene, which removes the filter.
    if (change == ItemSceneChange)
        watch(data.window);
    QQuickItem::itemChange(change, data);
}

void ActivityListener::watch(QQuickWindow *window)
{
    if (m_window == window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

bool ActivityListener::covers(const QPointF &scenePos) const
{
    if (!isVisible() || !isEnabled())
        return false;
    return contains(mapFromScene(scenePos));
}

// Merges bursts: three moves handled before the queued call runs give one activity().
void ActivityListener::report()
{
    if (m_reportQueued)
        return;
    m_reportQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signal, so that input arriving while a handler runs can queue the
            // next report.
            m_reportQueued = false;
            emit activity();
        },
        Qt::QueuedConnection);
}

bool ActivityListener::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::Wheel: {
        const auto *pointerEvent = static_cast<QPointerEvent *>(event);
        // One finger inside the box is enough, even when the others are outside.
        for (const QEventPoint &point : pointerEvent->points()) {
            if (covers(point.scenePosition())) {
                report();
                break;
            }
        }
        break;
    }
    case QEvent::KeyPress:
        // Keys have no position, so only visibility and the enabled state count.
        if (isVisible() && isEnabled())
            report();
        break;
    default:
        break;
    }
    // False lets the event continue to the window whether or not it was reported.
    return false;
}
