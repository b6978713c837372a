/*
 * Keeps layout facts in step with the size of the window that the attached object is in. setWindow
 * moves the size connections from one window to the next, and update rebuilds the facts and
 * announces what changed.
 */
#include "dslayout.h"

#include <QQuickItem>
#include <QQuickWindow>

DsLayout::DsLayout(QObject *attachee)
    : QObject(attachee)
{
    if (auto *item = qobject_cast<QQuickItem *>(attachee)) {
        connect(item, &QQuickItem::windowChanged, this, &DsLayout::setWindow);
        // windowChanged does not fire for a window the item already has, so that one is picked up
        // here.
        setWindow(item->window());
    } else if (auto *window = qobject_cast<QQuickWindow *>(attachee)) {
        setWindow(window);
    }
}

DsLayout *DsLayout::qmlAttachedProperties(QObject *object)
{
    return new DsLayout(object);
}

void DsLayout::setWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    disconnect(m_widthConnection);
    disconnect(m_heightConnection);
    m_window = window;
    if (window) {
        m_widthConnection = connect(window, &QWindow::widthChanged, this, &DsLayout::update);
        m_heightConnection = connect(window, &QWindow::heightChanged, this, &DsLayout::update);
    }
    update();
}

void DsLayout::update()
{
    // Without a window the size is -1 by -1, which reads as compact, portrait and without a
    // sidebar.
    const DsLayoutInfo next(m_window ? QSizeF(m_window->width(), m_window->height()) : QSizeF());
    if (next == m_info)
        return;
    const DsLayoutInfo old = m_info;
    m_info = next;
    if (old.width() != next.width())
        emit widthChanged();
    if (old.height() != next.height())
        emit heightChanged();
    // Going from 650 to 580 wide crosses the limit of 600 and notifies; going from 650 to 700 does
    // not.
    if (old.isCompact() != next.isCompact())
        emit compactChanged();
    if (old.isPortrait() != next.isPortrait())
        emit portraitChanged();
    if (old.useSidebar() != next.useSidebar())
        emit sidebarChanged();
    emit infoChanged();
}
