#include "firstframe.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>

FirstFrame::FirstFrame(QObject *parent)
    : QObject(parent)
{}

FirstFrame *FirstFrame::instance()
{
    static FirstFrame *shared = new FirstFrame;
    return shared;
}

FirstFrame *FirstFrame::create(QQmlEngine *, QJSEngine *)
{
    FirstFrame *f = instance();
    QQmlEngine::setObjectOwnership(f, QQmlEngine::CppOwnership);
    return f;
}

void FirstFrame::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    emit shownChanged();
}

void FirstFrame::awaitFrame(QQuickWindow *window)
{
    setShown(false);
    // Queued, also when frameSwapped comes on the UI thread itself: what reacts to the
    // change (entrances, decoration built after the frame) runs on the next turn of the
    // event loop, so that the frame's other listeners, the host that shows its window
    // among them, hear of the frame without waiting for that work.
    connect(window, &QQuickWindow::frameSwapped, this, [this] { setShown(true); },
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}
