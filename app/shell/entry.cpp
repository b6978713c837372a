// The application's entry point: the engine calls it once with the window to fill.

#include "appui.h"
#include "injection.h"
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
#include <QPointer>
#include <QQuickWindow>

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

} // namespace

extern "C" Q_DECL_EXPORT int quizmoor_app_main(const QuizmoorAppContext *context)
{
    if (!context || !context->window)
        return 1;
    if (!context->assetsPath.isEmpty())
        Assets::setRoot(context->assetsPath);
    launchDetached(startUp(QPointer<QQuickWindow>(context->window), context->graphicsNote));
    return 0;
}
