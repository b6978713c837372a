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

bool DsTapRecognizer::down(Source source, int id, QPointF scenePos)
{
    if (!isLive() || m_source != Source::none)
        return false;
    m_source = source;
    m_pointId = id;
    m_downPos = scenePos;
    m_moved = false;
    setPressed(true);
    return true;
}

void DsTapRecognizer::move(QPointF scenePos)
{
    if (m_moved)
        return;
    if (QLineF(m_downPos, scenePos).length() > m_moveTolerance) {
        m_moved = true;
        setPressed(false);
    }
}

void DsTapRecognizer::up()
{
    const bool moved = m_moved;
    m_source = Source::none;
    m_pointId = -1;
    m_moved = false;
    QPointer<DsTapRecognizer> self(this);
    setPressed(false);
    if (self && !moved && isEnabled())
        emit tap();
}

void DsTapRecognizer::cancel()
{
    if (m_source == Source::none)
        return;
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
    emit pressedChanged(pressed);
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
    if (!isEnabled()) {
        cancel();
        setHovered(false);
    }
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
        case QEventPoint::Stationary:
            if (m_source == Source::touch && point.id() == m_pointId) {
                move(point.scenePosition());
                handled = true;
            }
            break;
        case QEventPoint::Released:
            if (m_source == Source::touch && point.id() == m_pointId) {
                handled = true;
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
    if (change == ItemVisibleHasChanged && !value.boolValue) {
        cancel();
        setHovered(false);
    }
}

void DsTapRecognizer::componentComplete()
{
    QQuickItem::componentComplete();
    refreshLive(); // handlers declared in QML are bound by now
}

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
