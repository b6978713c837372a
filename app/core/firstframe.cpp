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
    // frameSwapped may come from the render thread: with this object as context the
    // change is queued onto the UI thread.
    connect(window, &QQuickWindow::frameSwapped, this, [this] { setShown(true); }, Qt::SingleShotConnection);
}
