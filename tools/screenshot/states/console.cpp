// Console states.
//   --state drawer           the navigation drawer open (below 900 wide)
//   --state exit-confirm     the "确定退出系统？" dialog
//   --state tab:N            tab N chosen (the cross-fade finished)

#include "../screenshotstate.h"

#include "console/settinglogic.h"
#include "core/router.h"

#include <QQuickItem>

namespace {

SettingLogic *consoleLogic()
{
    return qobject_cast<SettingLogic *>(Router::instance()->controllerFor(QStringLiteral("/setting")));
}

QObject *consolePage(const ScreenshotContext &context)
{
    return context.root ? context.root->findChild<QObject *>(QStringLiteral("/setting")) : nullptr;
}

void openDrawer(ScreenshotContext &context)
{
    if (QObject *page = consolePage(context))
        QMetaObject::invokeMethod(page, "openDrawer");
}

void confirmExit(ScreenshotContext &)
{
    if (SettingLogic *logic = consoleLogic())
        logic->confirmExit();
}

void chooseTab(ScreenshotContext &context)
{
    if (SettingLogic *logic = consoleLogic())
        logic->setCurrentTab(context.argument.toInt());
}

} // namespace

static const ScreenshotState drawer(QStringLiteral("drawer"), QStringLiteral("console with the navigation drawer open"),
                                    nullptr, openDrawer);
static const ScreenshotState exitConfirm(QStringLiteral("exit-confirm"),
                                         QStringLiteral("console asking whether to exit"), nullptr, confirmExit);
static const ScreenshotState tab(QStringLiteral("tab"), QStringLiteral("console on tab N (tab:N)"), nullptr, chooseTab);
