/*
 * Turns raw mouse, touch and hover events into pressed and hovered state and a tap() signal. The
 * mouse and touch handlers share down(), move(), up() and cancel(), and m_source says which kind
 * of pointer is tracked, with Source::none meaning idle. Hover runs beside this and never starts
 * or ends a press. refreshLive() brings the cursor and the announced live state up to date after
 * enabling, completion, or a change in tap() connections.
 */
#include "dstaprecognizer.h"

#include <QCursor>
#include <QLineF>
#include <QMetaMethod>
#include <QPointer>
#include <QTouchEvent>

DsTapRecognizer::DsTapRecognizer(QQuickItem *parent)
    : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);
    setAcceptHoverEvents(true);
    connect(this, &QQuickItem::enabledChanged, this, &DsTapRecognizer::refreshLive);
}

// Worked out afresh on each call, while m_live holds only the value last announced, so the two can
// differ until a queued refreshLive() has run.
bool DsTapRecognizer::isLive() const
{
    return isEnabled() && isSignalConnected(QMetaMethod::fromSignal(&DsTapRecognizer::tap));
}

void DsTapRecognizer::setMoveTolerance(qreal tolerance)
{
    if (qFuzzyCompare(tolerance, m_moveTolerance))
        return;
    m_moveTolerance = tolerance;
    emit moveToleranceChanged();
}

void DsTapRecognizer::setHoverEnabled(bool enabled)
{
    if (enabled == acceptHoverEvents())
        return;
    setAcceptHoverEvents(enabled);
    // With hover events off no leave event can be counted on, so the hovered state is cleared
    // here.
    if (!enabled)
        setHovered(false);
    emit hoverEnabledChanged();
}

void DsTapRecognizer::setCursorShape(Qt::CursorShape shape)
{
    if (shape == m_cursorShape)
        return;
    m_cursorShape = shape;
    refreshLive();
    emit cursorShapeChanged();
}

void DsTapRecognizer::activate()
{
    if (isLive())
        emit tap();
}

// A non-idle m_source acts as the lock: a second finger, or a mouse press during a touch, gets
// false and changes nothing. The position is stored before setPressed(), because handlers of
// pressedChanged may read pressPosition.
bool DsTapRecognizer::down(Source source, int id, QPointF scenePos)
{
    if (!isLive() || m_source != Source::none)
        return false;
    m_source = source;
    m_pointId = id;
    m_downPos = scenePos;
    m_moved = false;
    // Qt Quick merges the touch moves of one frame before delivering them; watching the
    // window's own events sees every position, so a slide out and back within one slow
    // frame still cancels.
    if (source == Source::touch && window()) {
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
    }
    setPressed(true);
    return true;
}

void DsTapRecognizer::stopWatching()
{
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = nullptr;
}

// Only observes: the event still goes on to normal delivery. TouchEnd is included because
// touchEvent() goes straight to up() on release without testing the final position.
bool DsTapRecognizer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && m_source == Source::touch
        && (event->type() == QEvent::TouchUpdate || event->type() == QEvent::TouchEnd)) {
        for (const QEventPoint &point : static_cast<QTouchEvent *>(event)->points()) {
            // The window's content item is the scene: window positions are scene positions.
            if (point.id() == m_pointId && point.state() != QEventPoint::Stationary)
                move(point.position());
        }
    }
    return QQuickItem::eventFilter(watched, event);
}

void DsTapRecognizer::move(QPointF scenePos)
{
    if (m_moved)
        return;
    // With a tolerance of 30, a press at (100, 100) survives a move to (118, 124), exactly 30
    // away, but not one to (119, 124), about 30.6 away. m_source stays set, so no new press starts
    // until this pointer ends.
    if (QLineF(m_downPos, scenePos).length() > m_moveTolerance) {
        m_moved = true;
        setPressed(false);
    }
}

// Tracking is reset before any signal goes out, so handlers find the recogniser idle. A
// pressedChanged handler may delete or disable this item, hence the guard and the second
// isEnabled() test; cancel() could not stop the tap by then, as m_source is already none.
void DsTapRecognizer::up()
{
    stopWatching();
    const bool moved = m_moved;
    m_source = Source::none;
    m_pointId = -1;
    m_moved = false;
    QPointer<DsTapRecognizer> self(this);
    setPressed(false);
    if (self && !moved && isEnabled())
        emit tap();
}

// Harmless to repeat: an ungrab that arrives after up() finds Source::none and returns.
void DsTapRecognizer::cancel()
{
    if (m_source == Source::none)
        return;
    stopWatching();
    m_source = Source::none;
    m_pointId = -1;
    m_moved = false;
    setPressed(false);
}

void DsTapRecognizer::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    emit pressedChanged();
}

void DsTapRecognizer::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    emit hoveredChanged();
}

void DsTapRecognizer::refreshLive()
{
    const bool live = isLive();
    if (live)
        setCursor(QCursor(m_cursorShape));
    else
        unsetCursor();
    // Tests enabled rather than live, so losing the last tap() connection in mid-press does not
    // cancel the press.
    if (!isEnabled())
        cancel();
    if (live != m_live) {
        m_live = live;
        emit liveChanged();
    }
}

void DsTapRecognizer::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && down(Source::mouse, 0, event->scenePosition()))
        event->accept();
    else
        event->ignore();
}

void DsTapRecognizer::mouseMoveEvent(QMouseEvent *event)
{
    if (m_source != Source::mouse) {
        event->ignore();
        return;
    }
    // While the button is held, hover events may not arrive: follow the box here.
    if (acceptHoverEvents())
        setHovered(contains(event->position()));
    move(event->scenePosition());
    event->accept();
}

void DsTapRecognizer::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_source != Source::mouse || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    up();
}

void DsTapRecognizer::mouseUngrabEvent()
{
    if (m_source == Source::mouse)
        cancel();
}

void DsTapRecognizer::touchEvent(QTouchEvent *event)
{
    bool handled = false;
    for (const QEventPoint &point : event->points()) {
        switch (point.state()) {
        case QEventPoint::Pressed:
            if (down(Source::touch, point.id(), point.scenePosition())) {
                event->setExclusiveGrabber(point, this);
                handled = true;
            }
            break;
        case QEventPoint::Updated:
            if (m_source == Source::touch && point.id() == m_pointId) {
                move(point.scenePosition());
                handled = true;
            }
            break;
        case QEventPoint::Released:
            if (m_source == Source::touch && point.id() == m_pointId) {
                handled = true;
                // up() runs tap() handlers, which may destroy this item; after that neither the
                // loop nor cancel() may touch its members.
                QPointer<DsTapRecognizer> self(this);
                up();
                if (!self)
                    return;
            }
            break;
        default:
            break;
        }
    }
    if (event->type() == QEvent::TouchCancel)
        cancel();
    // An event with only untracked points stays free for other items.
    event->setAccepted(handled);
}

void DsTapRecognizer::touchUngrabEvent()
{
    if (m_source == Source::touch)
        cancel();
}

// The event is ignored after the state is noted, so other items under the pointer can receive
// hover too.
void DsTapRecognizer::hoverEnterEvent(QHoverEvent *event)
{
    setHovered(true);
    event->ignore();
}

void DsTapRecognizer::hoverLeaveEvent(QHoverEvent *event)
{
    setHovered(false);
    event->ignore();
}

void DsTapRecognizer::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged && !value.boolValue)
        cancel();
}

void DsTapRecognizer::componentComplete()
{
    QQuickItem::componentComplete();
    refreshLive(); // handlers declared in QML are bound by now
}

// Queued because Qt may call this from the connecting thread, and its disconnect counterpart with
// an internal lock held, where isSignalConnected() must not be called.
void DsTapRecognizer::connectNotify(const QMetaMethod &signal)
{
    if (signal == QMetaMethod::fromSignal(&DsTapRecognizer::tap))
        QMetaObject::invokeMethod(this, &DsTapRecognizer::refreshLive, Qt::QueuedConnection);
}

void DsTapRecognizer::disconnectNotify(const QMetaMethod &signal)
{
    if (signal == QMetaMethod::fromSignal(&DsTapRecognizer::tap))
        QMetaObject::invokeMethod(this, &DsTapRecognizer::refreshLive, Qt::QueuedConnection);
}
