#include "settinglogic.h"

#include "../../core/appinfo.h"
#include "../../core/controllerregistry.h"
#include "../../core/filepicker.h"
#include "../../core/homesync.h"
#include "../../core/notices.h"
#include "../../core/router.h"
#include "../../core/settingkeys.h"
#include "../../core/sputil.h"

#include <QGuiApplication>
#include <QQuickWindow>

namespace {

const QString consoleRoute = QStringLiteral("/setting");

QColor toneColor(SettingLogic::SnackTone tone)
{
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
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (qobject_cast<QQuickWindow *>(window))
            window->close();
    }
}

} // namespace

SettingLogic::SettingLogic(Seams seams, QObject *parent)
    : Controller(parent)
    , m_seams(std::move(seams))
    , m_currentBG(Settings::currentBackground.defaultValue())
    , m_titleController(new TextController(QString(), this))
    , m_passRateController(new TextController(QString(), this))
    , m_numQuestionsController(new TextController(QString(), this))
    , m_quizDurationController(new TextController(QString(), this))
    , m_currentPasswordField(new TextController(QString(), this))
    , m_newPasswordField(new TextController(QString(), this))
    , m_confirmPasswordField(new TextController(QString(), this))
{
    setUpBank();
    setUpSaver();
}

SettingLogic::~SettingLogic() = default;

void SettingLogic::onInit()
{
    // Shown values only: nothing stored is rewritten here.
    if (const auto bg = SpUtil::getCurrentBG())
        setCurrentBG(*bg);
    m_titleController->setText(Settings::showTitle.orDefault(SpUtil::getShowTitle()));
    m_passRateController->setText(QString::number(Settings::passRate.clamped(SpUtil::getPassRate())));
    m_numQuestionsController->setText(QString::number(Settings::numQuestions.clamped(SpUtil::getNumQuestions())));
    m_quizDurationController->setText(QString::number(Settings::quizDuration.clamped(SpUtil::getQuizDuration())));

    setIsRandom(Settings::randomOrNot.orDefault(SpUtil::getRandomOrNot()));
    setIsStartOnBoot(Settings::startOnBoot.orDefault(SpUtil::getIsStartOnBoot()));
    setIsScreenOpen(Settings::screenSaverOpen.orDefault(SpUtil::getIsScreenOpen()));
    setScreenBackTime(int(Settings::screenBackTime.orDefault(SpUtil::getScreenBackTime())));
    setScreenSwitchTime(int(Settings::screenSwitchTime.orDefault(SpUtil::getScreenSwitchTime())));

    setSaverImages(storedSaverImages());

    setPassRate(m_passRateController->text());
    setNumQuestions(m_numQuestionsController->text());
    setQuizDuration(m_quizDurationController->text());

    loadQuestions();
    startSilentUpdateCheck();
}

void SettingLogic::onClose()
{
    m_closed = true;
    endUpgradeVisit();
    // The page may still be on screen for a moment: the fields go away with the next
    // pass of the event loop, not under its bindings.
    for (TextController *field :
         {m_titleController.data(), m_passRateController.data(), m_numQuestionsController.data(),
          m_quizDurationController.data(), m_currentPasswordField.data(), m_newPasswordField.data(),
          m_confirmPasswordField.data()}) {
        if (field)
            field->deleteLater();
    }
}

bool SettingLogic::fieldsReleased() const
{
    return m_closed;
}

void SettingLogic::setCurrentTab(int index)
{
    if (index == m_currentTab)
        return;
    m_currentTab = index;
    emit currentTabChanged();
}

QString SettingLogic::appVersion() const
{
    return AppInfo::version;
}

void SettingLogic::setCurrentBG(const QString &value)
{
    if (m_currentBG == value)
        return;
    m_currentBG = value;
    emit currentBGChanged();
}

void SettingLogic::setPassRate(const QString &value)
{
    if (m_passRate == value)
        return;
    m_passRate = value;
    emit passRateChanged();
}

void SettingLogic::setNumQuestions(const QString &value)
{
    if (m_numQuestions == value)
        return;
    m_numQuestions = value;
    emit numQuestionsChanged();
}

void SettingLogic::setQuizDuration(const QString &value)
{
    if (m_quizDuration == value)
        return;
    m_quizDuration = value;
    emit quizDurationChanged();
}

void SettingLogic::setIsRandom(bool value)
{
    if (m_isRandom == value)
        return;
    m_isRandom = value;
    emit isRandomChanged();
}

void SettingLogic::setIsStartOnBoot(bool value)
{
    if (m_isStartOnBoot == value)
        return;
    m_isStartOnBoot = value;
    emit isStartOnBootChanged();
}

void SettingLogic::setIsScreenOpen(bool value)
{
    if (m_isScreenOpen == value)
        return;
    m_isScreenOpen = value;
    emit isScreenOpenChanged();
}

void SettingLogic::setScreenBackTime(int value)
{
    if (m_screenBackTime == value)
        return;
    m_screenBackTime = value;
    emit screenBackTimeChanged();
}

void SettingLogic::setScreenSwitchTime(int value)
{
    if (m_screenSwitchTime == value)
        return;
    m_screenSwitchTime = value;
    emit screenSwitchTimeChanged();
}

void SettingLogic::setSaverImages(const QStringList &value)
{
    if (m_saverImages == value)
        return;
    m_saverImages = value;
    emit saverImagesChanged();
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
    if (m_seams.leaveRoute) {
        m_seams.leaveRoute();
        return;
    }
    Router *router = Router::instance();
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
    if (m_seams.closeWindow)
        m_seams.closeWindow();
    else
        closeApplicationWindow();
}

HomeSync *SettingLogic::homeController() const
{
    return homeLookup()();
}

std::function<HomeSync *()> SettingLogic::homeLookup() const
{
    if (m_seams.homeController)
        return m_seams.homeController;
    return [] { return ControllerRegistry::instance().findLive<HomeSync>(); };
}

std::shared_ptr<FilePicker> SettingLogic::filePicker() const
{
    return m_seams.filePicker ? m_seams.filePicker : FilePicker::shared();
}
