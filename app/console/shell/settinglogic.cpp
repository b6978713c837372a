/*
 * Builds the console's shell: the tab objects are children of the controller and get their
 * notices, confirmations, home lookup and file picker through one TabSeams value. Opening loads
 * the stored values, then starts the bank load and the update check; closing ends the update visit
 * and has tabs release their fields. Notices and confirmations go through static functions, so a
 * task that outlives the controller can still report. Where a seam is empty, the program's own
 * service is used.
 */
#include "settinglogic.h"

#include "../../core/appinfo.h"
#include "../../core/controllerregistry.h"
#include "../../core/filepicker.h"
#include "../../core/homesync.h"
#include "../../core/notices.h"
#include "../../core/router.h"
#include "../about/aboutlogic.h"
#include "../appearance/appearancelogic.h"
#include "../bank/banklogic.h"
#include "../rules/ruleslogic.h"
#include "../saver/saverlogic.h"
#include "../security/securitylogic.h"
#include "../stats/statslogic.h"

#include <QGuiApplication>
#include <QQuickWindow>

namespace {

const QString consoleRoute = QStringLiteral("/setting");

QColor toneColor(SettingLogic::SnackTone tone)
{
    // neutral leaves the switch for the final return, which also gives any value outside the
    // enumeration a colour.
    switch (tone) {
    case SettingLogic::SnackTone::success:
        return QColor::fromRgb(0x12A150);
    case SettingLogic::SnackTone::warning:
        return QColor::fromRgb(0xE08700);
    case SettingLogic::SnackTone::danger:
        return QColor::fromRgb(0xDC3545);
    case SettingLogic::SnackTone::neutral:
        break;
    }
    return QColor::fromRgb(0x16191F);
}

void closeApplicationWindow()
{
    // Only Qt Quick windows are asked to close; a top-level window of another kind is skipped.
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (qobject_cast<QQuickWindow *>(window))
            window->close();
    }
}

} // namespace

SettingLogic::SettingLogic(Seams seams, QObject *parent)
    : Controller(parent)
    , m_seams(std::move(seams))
{
    const TabSeams tabs = tabSeams(m_seams);
    m_bank = new BankLogic(tabs, this);
    m_rules = new RulesLogic(tabs, this);
    m_appearance = new AppearanceLogic(tabs, this);
    m_saver = new SaverLogic(tabs, this);
    m_security = new SecurityLogic(tabs, this);
    m_about = new AboutLogic(tabs, this);
    m_stats = new StatsLogic(tabs, this);
    // A question of the statistics' hardest list opens in the bank tab, hardest first.
    connect(m_stats, &StatsLogic::questionRequested, this, [this](qint64 id) {
        setCurrentTab(bankTab);
        m_bank->setHardestFirst(true);
        m_bank->editQuestion(id);
    });
}

// The tabs were created with this object as their parent, so QObject deletes them.
SettingLogic::~SettingLogic() = default;

TabSeams SettingLogic::tabSeams(const Seams &seams)
{
    TabSeams tabs;
    // None of these entries captures the controller, so a tab may copy them into work that ends
    // after the console is gone.
    tabs.notify = &SettingLogic::publishSnack;
    // The tabs pass the title first, while showConfirmDialog takes it last. Both texts are
    // QString, so swapping them would still compile.
    tabs.confirm = [](const QString &title, const QString &message, std::function<void()> onConfirm) {
        showConfirmDialog(message, std::move(onConfirm), title);
    };
    // The fallback looks the home controller up at each call instead of once here, so a tab gets
    // the one that is live at that moment.
    if (seams.homeController)
        tabs.home = seams.homeController;
    else
        tabs.home = [] { return ControllerRegistry::instance().findLive<HomeSync>(); };
    // The seam's picker is captured now, but the shared one is fetched only when a tab asks for a
    // picker.
    tabs.filePicker = [picker = seams.filePicker] { return picker ? picker : FilePicker::shared(); };
    return tabs;
}

void SettingLogic::onInit()
{
    // Shown values only: nothing stored is rewritten here.
    m_appearance->load();
    m_rules->load();
    m_saver->load();
    m_bank->loadQuestions();
    m_about->startSilentUpdateCheck();
}

void SettingLogic::onClose()
{
    m_closed = true;
    m_about->endUpgradeVisit();
    // The page may still be on screen for a moment: the fields go away with the next
    // pass of the event loop, not under its bindings.
    m_appearance->release();
    m_rules->release();
    m_security->release();
}

bool SettingLogic::fieldsReleased() const
{
    return m_closed;
}

void SettingLogic::setCurrentTab(int index)
{
    // Setting the current index again emits nothing, which keeps a two-way binding from looping.
    if (index == m_currentTab)
        return;
    m_currentTab = index;
    emit currentTabChanged();
}

QString SettingLogic::appVersion() const
{
    return AppInfo::version;
}

void SettingLogic::snack(const QString &title, const QString &message, SnackTone tone)
{
    publishSnack(title, message, tone);
}

void SettingLogic::publishSnack(const QString &title, const QString &message, SnackTone tone)
{
    Snack s;
    s.title = title;
    s.message = message;
    s.icon = QStringLiteral("info_outline");
    s.background = toneColor(tone);
    s.foreground = Qt::white;
    s.top = true;
    s.margin = 16;
    s.radius = 10;
    s.durationMs = 2000;
    Notices::show(s);
}

void SettingLogic::showConfirmDialog(const QString &message, std::function<void()> onConfirm, const QString &title)
{
    Confirmation c;
    c.title = title;
    c.message = message;
    c.icon = QStringLiteral("warning_amber");
    c.tone = QStringLiteral("danger");
    c.maxWidth = 420;
    c.cancelLabel = QStringLiteral("取消");
    c.confirmLabel = QStringLiteral("确定");
    c.dismissible = true;
    Notices::confirm(c, std::move(onConfirm));
}

void SettingLogic::backHome()
{
    // A leaveRoute seam replaces the router entirely, including the check of the current route.
    if (m_seams.leaveRoute) {
        m_seams.leaveRoute();
        return;
    }
    Router *router = Router::instance();
    // Going back only while the console is the current route keeps a repeated call from also
    // leaving the page beneath it.
    if (router->current() == consoleRoute)
        router->back();
}

void SettingLogic::confirmExit()
{
    Confirmation c;
    c.title = QStringLiteral("确定退出系统？");
    c.message = QStringLiteral("退出后答题程序将关闭，需要重新启动才能继续使用");
    c.icon = QStringLiteral("power_settings_new");
    c.tone = QStringLiteral("danger");
    c.maxWidth = 400;
    c.cancelLabel = QStringLiteral("取消");
    c.confirmLabel = QStringLiteral("确定退出");
    c.dismissible = true;
    // The answer may come after the console was left: the window is closed regardless.
    auto close = m_seams.closeWindow;
    Notices::confirm(c, [close] {
        if (close)
            close();
        else
            closeApplicationWindow();
    });
}

void SettingLogic::exitApp()
{
    // Closes at once, without the question that confirmExit() asks.
    if (m_seams.closeWindow)
        m_seams.closeWindow();
    else
        closeApplicationWindow();
}
