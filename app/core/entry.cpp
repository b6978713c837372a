// The application's entry point: the engine calls it once with the window to fill.

#include "../../engine/appentry.h"
#include "appinfo.h"
#include "appui.h"
#include "assets.h"
#include "async.h"
#include "errorhooks.h"
#include "injection.h"
#include "logger.h"
#include "sputil.h"
#include "windowoptions.h"
#include "../services/autostartservice.h"

#include <QPointer>
#include <QQuickWindow>

namespace {

QCoro::Task<> ensureAutoStart(bool desired)
{
    co_await AutoStartService::ensureApplied(desired);
}

QCoro::Task<> startUp(QPointer<QQuickWindow> window)
{
    Logger::init();
    AppInfo::init();
    ErrorHooks::install(); // the UI hook; the asynchronous hook is launchDetached's catch
    WindowOptions::applyWhenReady(window);

    co_await Injection::init();

    if (!window)
        co_return;
    AppUi::start(window);

    const bool startOnBoot = SpUtil::getIsStartOnBoot().value_or(true);
    launchDetached(ensureAutoStart(startOnBoot));
}

} // namespace

extern "C" Q_DECL_EXPORT int quizmoor_app_main(const QuizmoorAppContext *context)
{
    if (!context || !context->window)
        return 1;
    if (!context->assetsPath.isEmpty())
        Assets::setRoot(context->assetsPath);
    launchDetached(startUp(QPointer<QQuickWindow>(context->window)));
    return 0;
}
