#pragma once

// The ways of keeping the display on (screenawake.h) outside Windows.

#include "screenawake.h"

#include <QDBusConnection>

// The freedesktop screen-saver interface on the session bus: Inhibit while held, UnInhibit
// when dropped. Desktops that manage blanking and power saving offer it.
class APP_EXPORT SessionBusHold : public DisplayHold
{
public:
    explicit SessionBusHold(const QDBusConnection &bus = QDBusConnection::sessionBus());
    ~SessionBusHold() override;

    QString name() const override;
    QCoro::Task<bool> take() override;

    static const QString service; // "org.freedesktop.ScreenSaver", also the interface
    static const QString path;    // "/org/freedesktop/ScreenSaver"

private:
    QDBusConnection m_bus;
    uint m_cookie = 0;
    bool m_held = false;
};

// The X server's own screen saver (and its power saving), suspended through the X Screen
// Saver extension on a connection of its own for as long as the hold lives: closing the
// connection ends the suspension even when the program dies.
class APP_EXPORT XScreenSaverHold : public DisplayHold
{
public:
    // displayName empty: $DISPLAY.
    explicit XScreenSaverHold(const QString &displayName = QString());
    ~XScreenSaverHold() override;

    QString name() const override;
    QCoro::Task<bool> take() override;

private:
    QString m_displayName;
    void *m_display = nullptr; // Display *
};
