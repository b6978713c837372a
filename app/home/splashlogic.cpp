/*
 * Holds the home screen's state: background, title, quiz figures, question count and the idle
 * timer of the screen saver. onInit() fills it from the stored settings, and the update and sync
 * methods refresh single parts later. registerActivity() re-arms the timer, whose timeout raises
 * the saver. Counting the questions is asynchronous, so both coroutines check that the controller
 * still exists before they go on.
 */
#include "splashlogic.h"

#include "../core/appinfo.h"
#include "../core/async.h"
#include "../core/notices.h"
#include "../core/router.h"
#include "../core/settingkeys.h"
#include "../core/sputil.h"
#include "../design/backdropimages.h"

#include <QFileInfo>
#include <QPointer>
#include <algorithm>
#include <cstdio>

namespace {


// The service object lives in the coroutine's frame, so a count still pending when the
// controller goes away refers to nothing that has been freed.
QCoro::Task<qint64> countBank()
{
    const QuestionDbService questions;
    // Awaiting here keeps the frame, and so the service, alive until the count is in; handing back
    // the inner task would destroy the service first.
    co_return co_await questions.countQuestions();
}

bool saverEnabled()
{
    // Asked when the timer is armed and again when it fires, so switching the saver off in between
    // keeps it from appearing.
    return Settings::screenSaverOpen.orDefault(SpUtil::getIsScreenOpen());
}

} // namespace

SplashLogic::SplashLogic(QObject *parent)
    : Controller(parent)
    , m_showTitle(Settings::showTitle.defaultValue())
{
    m_idleTimer.setSingleShot(true);
    // Qt's default coarse timer may be 5 percent off, which is 3 s in a minute.
    m_idleTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_idleTimer, &QTimer::timeout, this, &SplashLogic::onIdleTimeout);
    // Both the start-up count and the one before a quiz go through this member, so a replacement
    // serves both.
    m_counter = &countBank;
}

void SplashLogic::onInit()
{
    if (const auto bg = SpUtil::getCurrentBG())
        setBgPath(*bg);
    setShowTitle(Settings::showTitle.orDefault(SpUtil::getShowTitle()));
    setNumQuestions(Settings::numQuestions.orDefault(SpUtil::getNumQuestions()));
    setPassRate(Settings::passRate.orDefault(SpUtil::getPassRate()));
    updateQuizDuration();

    QStringList images = SpUtil::getStringList().value_or(QStringList());
    // Stored paths may name files deleted since, so only existing files stay; a folder fails the
    // test too.
    images.removeIf([](const QString &path) { return !QFileInfo(path).isFile(); });
    setScreenSaverImages(images);

    // Detached, so start-up does not wait for the count; the total arrives later through
    // setQuestionTotal().
    launchDetached(loadQuestionCount());
    // Begins the idle countdown as if someone had just touched the screen.
    registerActivity();
}

void SplashLogic::onClose()
{
    m_idleTimer.stop();
}

void SplashLogic::syncConfig(std::optional<qint64> numQ, std::optional<qint64> questionTotal,
                             std::optional<qint64> rate)
{
    // An empty optional means unchanged, not reset: passing 20, nothing and 80 leaves the question
    // total as it was.
    if (numQ)
        setNumQuestions(*numQ);
    if (questionTotal)
        setQuestionTotal(*questionTotal);
    if (rate)
        setPassRate(*rate);
}

void SplashLogic::updateBG()
{
    setBgPath(Settings::currentBackground.orDefault(SpUtil::getCurrentBG()));
}

void SplashLogic::updateShowTitle()
{
    setShowTitle(Settings::showTitle.orDefault(SpUtil::getShowTitle()));
}

void SplashLogic::updateQuizDuration()
{
    // Clamped as the quiz clamps it: the card states the limit a run will have.
    setQuizMinutes(Settings::quizDuration.clamped(SpUtil::getQuizDuration()));
}

QString SplashLogic::timeLimitText() const
{
    return QStringLiteral("限时 %1 分钟").arg(m_quizMinutes);
}

void SplashLogic::syncScreenSaverImages(const QStringList &paths)
{
    setScreenSaverImages(paths);
}

void SplashLogic::startQuiz()
{
    launchDetached(startQuizTask());
}

QCoro::Task<> SplashLogic::startQuizTask()
{
    // Taken before the wait, because the controller may be gone when the coroutine resumes; then
    // no quiz opens and no notice shows. The questions are counted anew rather than read from
    // m_questionTotal, which may be out of date or not yet loaded.
    QPointer<SplashLogic> self(this);
    auto counting = m_counter();
    const qint64 total = co_await std::move(counting);
    if (!self)
        co_return;
    if (total <= 0) {
        Notices::show(emptyBankSnack());
        co_return;
    }
    // A quick second press finds the quiz already open; it opens nothing and says nothing.
    if (Router::instance()->push(QStringLiteral("/quiz"))) {
        std::fputs("开始答题\n", stdout);
        std::fflush(stdout);
    }
}

QCoro::Task<> SplashLogic::loadQuestionCount()
{
    QPointer<SplashLogic> self(this);
    auto counting = m_counter();
    const qint64 total = co_await std::move(counting);
    if (self)
        self->setQuestionTotal(total);
}

void SplashLogic::registerActivity()
{
    // Hiding the saver and stopping the timer come before the setting is checked, so with the
    // saver switched off this call still takes down one that is showing and leaves idleState() at
    // off.
    setScreenSaverActive(false);
    m_idleTimer.stop();
    if (!saverEnabled())
        return;
    // Both times are read again at each activity, so changed settings apply from the next touch.
    setSwitchSeconds(int(Settings::screenSwitchTime.clamped(SpUtil::getScreenSwitchTime())));
    m_idleSeconds = Settings::screenBackTime.clamped(SpUtil::getScreenBackTime());
    m_idleTimer.start(int(m_idleSeconds * m_msPerSecond));
}

void SplashLogic::onIdleTimeout()
{
    m_idleTimer.stop();
    if (saverEnabled())
        setScreenSaverActive(true);
}

SplashLogic::IdleState SplashLogic::idleState() const
{
    // Tested before the timer, which has run out by the time the saver shows and would otherwise
    // give off.
    if (m_screenSaverActive)
        return IdleState::showing;
    return m_idleTimer.isActive() ? IdleState::counting : IdleState::off;
}

void SplashLogic::prefetchBackground(const QSize &windowSize)
{
    // Resolves the path as updateBG() does, default included, so both name the same picture.
    BackdropProvider::prefetch(QStringLiteral("home"), Settings::currentBackground.orDefault(SpUtil::getCurrentBG()),
                               windowSize);
}

Snack SplashLogic::emptyBankSnack()
{
    Snack snack;
    snack.title = QStringLiteral("无法开始");
    snack.message = QStringLiteral("题库中暂无题目，请先添加题目后再试");
    snack.icon = QStringLiteral("warning");
    snack.background = QColor::fromRgba(0xFFFF9100); // orange accent
    snack.foreground = Qt::white;
    snack.top = true;
    snack.margin = 15;
    return snack;
}

// Like the setters below, stores before it signals, so a handler reads the new value, and stays
// silent when nothing changed.
void SplashLogic::setBgPath(const QString &value)
{
    if (m_bgPath == value)
        return;
    m_bgPath = value;
    emit bgPathChanged();
}

void SplashLogic::setShowTitle(const QString &value)
{
    if (m_showTitle == value)
        return;
    m_showTitle = value;
    emit showTitleChanged();
}

void SplashLogic::setQuestionTotal(qint64 value)
{
    if (m_questionTotal == value)
        return;
    m_questionTotal = value;
    emit questionTotalChanged();
}

void SplashLogic::setNumQuestions(qint64 value)
{
    if (m_numQuestions == value)
        return;
    m_numQuestions = value;
    emit numQuestionsChanged();
}

void SplashLogic::setPassRate(qint64 value)
{
    if (m_passRate == value)
        return;
    m_passRate = value;
    emit passRateChanged();
}

void SplashLogic::setQuizMinutes(qint64 value)
{
    if (m_quizMinutes == value)
        return;
    m_quizMinutes = value;
    emit quizMinutesChanged();
}

void SplashLogic::setScreenSaverActive(bool value)
{
    // registerActivity() passes false on each activity; this test keeps those calls silent while
    // the saver is hidden.
    if (m_screenSaverActive == value)
        return;
    m_screenSaverActive = value;
    emit screenSaverActiveChanged();
}

void SplashLogic::setScreenSaverImages(const QStringList &value)
{
    // Lists compare by content and order, so the same pictures in another order count as a change.
    if (m_screenSaverImages == value)
        return;
    m_screenSaverImages = value;
    emit screenSaverImagesChanged();
}

void SplashLogic::setSwitchSeconds(int value)
{
    if (m_switchSeconds == value)
        return;
    m_switchSeconds = value;
    emit switchSecondsChanged();
}

QString SplashLogic::appVersion()
{
    return AppInfo::version;
}
