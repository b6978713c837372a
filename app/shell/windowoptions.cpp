#include "windowoptions.h"

#include <QColor>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

namespace {

// A root that never says it is ready is shown after this long anyway.
constexpr int showAnywayMs = 3000;

// Shows its window once the window's root item is ready to be drawn.
class ShowGate : public QObject
{
    Q_OBJECT
public:
    explicit ShowGate(QQuickWindow *window)
        : QObject(window)
        , m_window(window)
    {
        connect(window->contentItem(), &QQuickItem::childrenChanged, this, &ShowGate::watchRoot);
        QTimer::singleShot(showAnywayMs, this, &ShowGate::show);
        watchRoot();
    }

private slots:
    void watchRoot()
    {
        if (m_root || m_window->contentItem()->childItems().isEmpty())
            return;
        m_root = m_window->contentItem()->childItems().constFirst();
        m_ready = QQmlProperty(m_root, QStringLiteral("readyToShow"));
        if (m_ready.isValid())
            m_ready.connectNotifySignal(this, SLOT(check()));
        // The root is put into the window before its properties are set: look once its
        // creation has completed.
        QTimer::singleShot(0, this, &ShowGate::check);
    }
    void check()
    {
        if (!m_root)
            return;
        if (!m_ready.isValid() || m_ready.read().toBool())
            show();
    }
    void show()
    {
        if (m_shown)
            return;
        m_shown = true;
        WindowOptions::show(m_window);
        deleteLater();
    }

private:
    QQuickWindow *m_window;
    QPointer<QQuickItem> m_root;
    QQmlProperty m_ready;
    bool m_shown = false;
};

void fitToScreen(QQuickWindow *window)
{
    if (QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window->setPosition(area.center() - QPoint(window->width() / 2, window->height() / 2));
        // Without a window manager (a bare X server on a kiosk) the full-screen state alone
        // does not resize the window: give it the screen's geometry as well.
        window->setGeometry(screen->geometry());
    }
}

} // namespace

void WindowOptions::place(QQuickWindow *window)
{
    window->setFlags(Qt::Window | Qt::FramelessWindowHint);
    window->setColor(Qt::transparent);
    fitToScreen(window);
}

void WindowOptions::show(QQuickWindow *window)
{
    // Once more as it is shown: a bare X server places a window by the geometry it has
    // when it is mapped, and the one given before its platform window existed is lost.
    fitToScreen(window);
    window->showFullScreen();
    window->requestActivate();
}

void WindowOptions::applyWhenReady(QQuickWindow *window)
{
    place(window);
    new ShowGate(window);
}

void WindowOptions::showEmpty(QQuickWindow *window)
{
    if (!window)
        return;
    place(window);
    window->setColor(QColor(0xFF0B0E13)); // the home screen's near-black
    show(window);
}

#include "windowoptions.moc"
