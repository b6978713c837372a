#pragma once

#include "../core/appexport.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

// Reports activity over its own box: presses, moves, mouse hover and the wheel, whatever
// item below or above it handles them (buttons, the hot corner, the saver overlay, a
// dialog), and any key pressed while its window has the focus.
// It watches the window's incoming events instead of competing for them, so it never
// takes an event away from anyone. The report follows once the event has been delivered
// (queued, one per turn of the event loop): the item that receives a press sees it
// unchanged, so a touch that ends the screen saver lands on the saver and not on the
// button the saver was covering. Nothing is reported while the item is disabled or
// hidden (another route covers the screen, or a dialog is open).
class APP_EXPORT ActivityListener : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ActivityListener(QQuickItem *parent = nullptr);
    ~ActivityListener() override;

signals:
    void activity();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    void watch(QQuickWindow *window);
    bool covers(const QPointF &scenePos) const;

    void report();

    QPointer<QQuickWindow> m_window;
    bool m_reportQueued = false;
};
