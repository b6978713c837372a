// The application's entry point: the engine calls it once with the window to fill.

#include "appui.h"
#include "injection.h"
#include "processlife.h"
#include "windowoptions.h"
#include "../../engine/appentry.h"
#include "../core/appinfo.h"
#include "../core/assets.h"
#include "../core/async.h"
#include "../core/errorhooks.h"
#include "../core/logger.h"
#include "../core/settingkeys.h"
#include "../core/sputil.h"
#include "../home/splashlogic.h"
#include "../services/autostartservice.h"
#include "../services/screenawake.h"
#ifdef Q_OS_WIN
#include "../services/win32/win32seams.h"
#endif

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>

namespace {

QCoro::Task<> ensureAutoStart(bool desired)
{
    co_await AutoStartService::ensureApplied(desired);
}

void leaveWindowEmpty(QQuickWindow *window)
{
    Logger::info(QStringLiteral("界面未能启动，窗口保持空白"));
    WindowOptions::showEmpty(window);
}

QCoro::Task<> startUp(QPointer<QQuickWindow> window, QString graphicsNote)
{
    AppUi::prepareFonts(); // on a worker thread, alongside the steps below
    Logger::init();
    if (!graphicsNote.isEmpty())
        Logger::info(graphicsNote);
#ifdef Q_OS_WIN
    AppInfo::init(win32seams::applicationVersion());
#else
    AppInfo::init();
#endif
    ErrorHooks::install(); // the UI hook; the asynchronous hook is launchDetached's catch
    WindowOptions::applyWhenReady(window);

    // The home screen's picture is read on a worker thread from here on, while the rest
    // of start-up goes on: the window shows with it, not with a plain colour first.
    const QSize windowSize = window->size();
    const std::function<void()> readAhead = [windowSize] { SplashLogic::prefetchBackground(windowSize); };
    try {
        auto init = Injection::init(readAhead);
        co_await std::move(init);
    } catch (...) {
        leaveWindowEmpty(window);
        throw; // to the asynchronous error hook
    }

    if (!window)
        co_return;
    if (!AppUi::start(window)) {
        leaveWindowEmpty(window);
        co_return;
    }
    AppUi::loadQtTranslations();
    Injection::startBankSync();

    // The display stays on until the program ends; the desktop's blanking must not cover
    // the attract screen.
    launchDetached(ScreenAwake::start(ScreenAwake::platformWays()));
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { ScreenAwake::release(); });

    const bool startOnBoot = Settings::startOnBoot.orDefault(SpUtil::getIsStartOnBoot());
    launchDetached(ensureAutoStart(startOnBoot));
}

// A signal ends the program as "退出系统" does: the window closes, the event loop ends, the
// screens and the bank close after it, and the settings are written.
void endBySignal(const QString &name)
{
    Logger::info(QStringLiteral("收到信号 ") + name + QStringLiteral("，程序退出"));
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (qobject_cast<QQuickWindow *>(window))
            window->close();
    }
    // A window that was never shown ends nothing by closing.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

void bringToFront(QPointer<QQuickWindow> window)
{
    Logger::info(QStringLiteral("又一次启动了 quizmoor：已将运行中的窗口带到前台"));
    if (!window)
        return;
    if (window->windowStates() & Qt::WindowMinimized)
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    if (window->isVisible()) {
        window->raise();
        window->requestActivate();
    }
}

} // namespace

extern "C" Q_DECL_EXPORT int quizmoor_app_main(const QuizmoorAppContext *context)
{
    if (!context || !context->window)
        return 1;
    // One copy per user: a second start asks the running one to come forward and ends
    // with 0, without showing anything.
    auto *instance = new SingleInstance(SingleInstance::defaultKey(), context->window);
    if (instance->claim() == SingleInstance::Role::second) {
        Logger::init();
        Logger::info(QStringLiteral("quizmoor 已在运行：已请它到前台，本次启动结束"));
        std::fputs("quizmoor is already running; it was asked to come to the front.\n", stderr);
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        return 0;
    }
    QObject::connect(instance, &SingleInstance::raiseRequested, instance,
                     [window = QPointer<QQuickWindow>(context->window)] { bringToFront(window); });
    ProcessSignals::install(&endBySignal);
    if (!context->assetsPath.isEmpty())
        Assets::setRoot(context->assetsPath);
    launchDetached(startUp(QPointer<QQuickWindow>(context->window), context->graphicsNote));
    return 0;
}
