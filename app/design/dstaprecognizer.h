#pragma once

#include "../core/appexport.h"

#include <QPointF>
#include <QPointer>
#include <QQuickWindow>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QEventPoint;

// The press recogniser under every pressable element (use it as DsTap, which adds the
// accessibility node). It reads raw pointer events over its whole box, takes part in no
// gesture competition and tracks at most one pointer (mouse or touch):
//   - down, while live and nothing is tracked: track it, pressed becomes true at once;
//   - the tracked pointer moving more than moveTolerance from where it went down cancels
//     the press for good, even if it comes back;
//   - the tracked pointer going up ends the press and, unless cancelled, emits tap(),
//     also when it went up outside the box;
//   - a cancel (or another item taking the pointer, such as a list that starts to
//     scroll) ends the press without a tap;
//   - every other pointer is ignored.
// Live means enabled and something is connected to tap().
class APP_EXPORT DsTapRecognizer : public QQuickItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(DsTapRecognizer)
    Q_PROPERTY(bool pressed READ isPressed NOTIFY pressedChanged)
    Q_PROPERTY(bool hovered READ isHovered NOTIFY hoveredChanged)
    Q_PROPERTY(bool live READ isLive NOTIFY liveChanged)
    Q_PROPERTY(qreal moveTolerance READ moveTolerance WRITE setMoveTolerance NOTIFY moveToleranceChanged)
    Q_PROPERTY(bool hoverEnabled READ hoverEnabled WRITE setHoverEnabled NOTIFY hoverEnabledChanged)
    Q_PROPERTY(Qt::CursorShape cursorShape READ cursorShape WRITE setCursorShape NOTIFY cursorShapeChanged)
    // Where the last press went down, in the item's own coordinates (a chart's one
    // recogniser tells its bars apart by it).
    Q_PROPERTY(QPointF pressPosition READ pressPosition NOTIFY pressedChanged)
public:
    explicit DsTapRecognizer(QQuickItem *parent = nullptr);

    bool isPressed() const { return m_pressed; }
    bool isHovered() const { return m_hovered; }
    bool isLive() const;
    qreal moveTolerance() const { return m_moveTolerance; }
    void setMoveTolerance(qreal tolerance);
    bool hoverEnabled() const { return acceptHoverEvents(); }
    void setHoverEnabled(bool enabled);
    Qt::CursorShape cursorShape() const { return m_cursorShape; }
    QPointF pressPosition() const { return mapFromScene(m_downPos); }
    void setCursorShape(Qt::CursorShape shape);

    // Runs tap() when live (the accessibility press action).
    Q_INVOKABLE void activate();

signals:
    void tap();
    void pressedChanged();
    void hoveredChanged();
    void liveChanged();
    void moveToleranceChanged();
    void hoverEnabledChanged();
    void cursorShapeChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void touchEvent(QTouchEvent *event) override;
    void touchUngrabEvent() override;
    void hoverEnterEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void componentComplete() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void connectNotify(const QMetaMethod &signal) override;
    void disconnectNotify(const QMetaMethod &signal) override;

private:
    enum class Source { none, mouse, touch };

    bool down(Source source, int id, QPointF scenePos);
    void move(QPointF scenePos);
    void up();
    void cancel();
    void setPressed(bool pressed);
    void setHovered(bool hovered);
    void refreshLive();
    void stopWatching();

    QPointer<QQuickWindow> m_watchedWindow;
    Source m_source = Source::none;
    int m_pointId = -1;
    QPointF m_downPos;
    bool m_moved = false;
    bool m_pressed = false;
    bool m_hovered = false;
    bool m_live = false;
    qreal m_moveTolerance = 30;
    Qt::CursorShape m_cursorShape = Qt::PointingHandCursor;
};
