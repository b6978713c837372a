#include "screenawake.h"

#include "../core/logger.h"

#ifndef Q_OS_WIN
#include "displayholds.h"
#endif

#include <QGuiApplication>

namespace {

#ifdef Q_OS_WIN
// The Win32 host asks Windows to keep the display on (SetThreadExecutionState) for as long
// as its message loop runs; the application only reports it.
class HostHold : public DisplayHold
{
public:
    QString name() const override { return QStringLiteral("宿主程序 SetThreadExecutionState"); }
    QCoro::Task<bool> take() override { co_return true; }
};
#endif

std::unique_ptr<DisplayHold> g_held;
int g_generation = 0;

} // namespace

QCoro::Task<> ScreenAwake::start(Ways ways)
{
    release();
    const int generation = ++g_generation;
    for (std::unique_ptr<DisplayHold> &way : ways) {
        const bool taken = co_await way->take();
        if (generation != g_generation)
            co_return; // released or restarted meanwhile: this way goes with its list
        if (taken) {
            g_held = std::move(way);
            Logger::info(QStringLiteral("屏幕常亮: ") + g_held->name());
            co_return;
        }
    }
    Logger::info(QStringLiteral("屏幕常亮: 无可用方式"));
}

void ScreenAwake::release()
{
    ++g_generation;
    g_held.reset();
}

QString ScreenAwake::held()
{
    return g_held ? g_held->name() : QString();
}

ScreenAwake::Ways ScreenAwake::platformWays()
{
    Ways ways;
    const QString platform = QGuiApplication::platformName();
    // Without a screen there is nothing to keep on (tests, offscreen rendering).
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return ways;
#ifdef Q_OS_WIN
    ways.push_back(std::make_unique<HostHold>());
#else
    ways.push_back(std::make_unique<SessionBusHold>());
    if (platform == QLatin1String("xcb"))
        ways.push_back(std::make_unique<XScreenSaverHold>());
#endif
    return ways;
}
