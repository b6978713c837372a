#include "windowoptions.h"

#include <QColor>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

void WindowOptions::apply(QQuickWindow *window)
{
    window->setFlags(Qt::Window | Qt::FramelessWindowHint);
    window->setColor(Qt::transparent);
    if (QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window->setPosition(area.center() - QPoint(window->width() / 2, window->height() / 2));
        // Without a window manager (a bare X server on a kiosk) the full-screen state alone
        // does not resize the window: give it the screen's geometry as well.
        window->setGeometry(screen->geometry());
    }
    window->showFullScreen();
    window->requestActivate();
}

void WindowOptions::applyWhenReady(QQuickWindow *window)
{
    // The window is ready once the UI has put its root into it: showing it earlier would
    // draw an empty first frame. Start-up does not wait for this.
    QQuickItem *content = window->contentItem();
    if (!content->childItems().isEmpty()) {
        QTimer::singleShot(0, window, [w = QPointer<QQuickWindow>(window)] {
            if (w)
                apply(w);
        });
        return;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(content, &QQuickItem::childrenChanged, window, [window, connection] {
        QObject::disconnect(*connection);
        apply(window);
    });
}

void WindowOptions::showEmpty(QQuickWindow *window)
{
    if (!window)
        return;
    apply(window);
    window->setColor(QColor(0xFF0B0E13)); // the home screen's near-black
}
