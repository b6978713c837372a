#include "toplevelrequests.h"

#include <QEvent>
#include <QWindow>

TopLevelRequests::TopLevelRequests(QWindow *view, TopLevelHost *host)
    : m_view(view)
    , m_host(host)
{
    view->installEventFilter(this);
    connect(view, &QWindow::windowStateChanged, this, &TopLevelRequests::onStateChanged);
    connect(view, &QWindow::visibleChanged, this, [this](bool visible) {
        if (m_host && visible)
            m_host->showTopLevel();
    });
    connect(view, &QWindow::activeChanged, this, [this] {
        if (m_host && m_view && m_view->isActive())
            m_host->activateTopLevel();
    });
}

TopLevelRequests::~TopLevelRequests()
{
    detach();
}

void TopLevelRequests::detach()
{
    if (m_view) {
        m_view->removeEventFilter(this);
        disconnect(m_view, nullptr, this, nullptr);
    }
    m_host = nullptr;
}

bool TopLevelRequests::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && m_host && event->type() == QEvent::Close) {
        // The child stays; the host closes its window, which in turn destroys the view.
        event->ignore();
        m_host->closeTopLevel();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TopLevelRequests::onStateChanged()
{
    if (!m_host || !m_view || m_resetting)
        return;
    // Only full screen is meant for the host's window; the child is never minimised or
    // maximised on its own.
    if (!(m_view->windowStates() & Qt::WindowFullScreen))
        return;
    m_host->makeTopLevelFullScreen();
    // The request went to the host; the child goes back to filling its client area.
    m_resetting = true;
    m_view->setWindowStates(Qt::WindowNoState);
    m_resetting = false;
}
