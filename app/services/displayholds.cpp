#include "displayholds.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QCoro/QCoroSignal>
#include <memory>

// Xlib last: its macros (None, Bool, Status, ...) collide with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

const QString SessionBusHold::service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString SessionBusHold::path = QStringLiteral("/org/freedesktop/ScreenSaver");

SessionBusHold::SessionBusHold(const QDBusConnection &bus)
    : m_bus(bus)
{}

SessionBusHold::~SessionBusHold()
{
    if (!m_held || !m_bus.isConnected())
        return;
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("UnInhibit"));
    message << m_cookie;
    m_bus.send(message);
}

QString SessionBusHold::name() const
{
    return QStringLiteral("会话总线 org.freedesktop.ScreenSaver.Inhibit");
}

QCoro::Task<bool> SessionBusHold::take()
{
    if (!m_bus.isConnected())
        co_return false;
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Inhibit"));
    message << QStringLiteral("quizmoor") << QStringLiteral("答题终端运行中");
    // A bus without the service answers at once with an error; a stuck one gives up.
    auto watcher = std::make_unique<QDBusPendingCallWatcher>(m_bus.asyncCall(message, 5000));
    if (!watcher->isFinished())
        co_await qCoro(watcher.get(), &QDBusPendingCallWatcher::finished);
    const QDBusPendingReply<uint> reply = *watcher;
    if (reply.isError())
        co_return false;
    m_cookie = reply.value();
    m_held = true;
    co_return true;
}

XScreenSaverHold::XScreenSaverHold(const QString &displayName)
    : m_displayName(displayName)
{}

XScreenSaverHold::~XScreenSaverHold()
{
    if (!m_display)
        return;
    Display *display = static_cast<Display *>(m_display);
    XScreenSaverSuspend(display, False);
    XCloseDisplay(display);
}

QString XScreenSaverHold::name() const
{
    return QStringLiteral("X 屏幕保护扩展 XScreenSaverSuspend");
}

QCoro::Task<bool> XScreenSaverHold::take()
{
    if (m_display)
        co_return true;
    const QByteArray name = m_displayName.toLocal8Bit();
    Display *display = XOpenDisplay(name.isEmpty() ? nullptr : name.constData());
    if (!display)
        co_return false;
    int event = 0, error = 0, major = 0, minor = 0;
    // Suspending came with version 1.1 of the extension.
    if (!XScreenSaverQueryExtension(display, &event, &error) || !XScreenSaverQueryVersion(display, &major, &minor)
        || major < 1 || (major == 1 && minor < 1)) {
        XCloseDisplay(display);
        co_return false;
    }
    XScreenSaverSuspend(display, True);
    // Suspending only stops the countdown: a saver already showing (the program started on
    // a blanked screen) is ended here.
    XResetScreenSaver(display);
    XSync(display, False);
    m_display = display;
    co_return true;
}
