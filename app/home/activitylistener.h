#pragma once

#include "../core/appexport.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

// Reports pointer activity over its own box: presses, moves and mouse hover, whatever
// item below or above it handles them (buttons, the hot corner, the saver overlay).
// It watches the window's incoming events instead of competing for them, so it never
// takes an event away from anyone. Nothing is reported while the item is disabled or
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

    QPointer<QQuickWindow> m_window;
};
