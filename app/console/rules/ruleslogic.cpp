// The quiz rules and start-up tab: the random switch, the three number fields (each edit
// is checked, saved and shown by the home screen at once), the two idle times and start
// with the system.

#include "ruleslogic.h"

#include "../../core/async.h"
#include "../../core/homesync.h"
#include "../../core/notices.h"
#include "../../core/settingkeys.h"
#include "../../core/sputil.h"
#include "../../services/autostartservice.h"
#include "../timechoices.h"

#include <QCoro/QCoroFuture>
#include <QPointer>
#include <exception>

// What updateNumber() needs to know about one number field, so that checking, saving and restoring
// are written once for all three. It is filled by position, so the order of the members matters to
// the callers.
struct RulesLogic::NumberField
{
    const Settings::IntSetting &setting;
    TextController *field;
    // A copy of the text last accepted, taken before the edit is judged; a refused edit goes back
    // to it.
    QString accepted;
    // Going through the setter rather than the member makes the property's change signal fire.
    void (RulesLogic::*setAccepted)(const QString &);
    QFuture<bool> (*save)(qint64);
    // True for the two numbers that syncSplashConfig() sends; the quiz duration reaches the home
    // screen through its own call.
    bool pushToHome;
};

namespace {

// Only "0" to "9", and at least one of them.
std::optional<qint64> parseDigits(const QString &text)
{
    // Eighteen digits at most, since 999999999999999999 still fits a qint64; the loop below
    // therefore cannot overflow.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        // Compared with the plain characters because QChar::isDigit() also accepts digits of other
        // scripts, for which the subtraction below would give wrong values.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        // "407" builds up as 4, 40, 407.
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

} // namespace

RulesLogic::RulesLogic(TabSeams seams, QObject *parent)
    : QObject(parent)
    , m_seams(std::move(seams))
    , m_passRateController(new TextController(QString(), this))
    , m_numQuestionsController(new TextController(QString(), this))
    , m_quizDurationController(new TextController(QString(), this))
{
}

void RulesLogic::load()
{
    // Loading goes through the plain setters, which store and notify but do not save; the update
    // and toggle methods are the ones that write settings.
    m_passRateController->setText(QString::number(Settings::passRate.clamped(SpUtil::getPassRate())));
    m_numQuestionsController->setText(QString::number(Settings::numQuestions.clamped(SpUtil::getNumQuestions())));
    m_quizDurationController->setText(QString::number(Settings::quizDuration.clamped(SpUtil::getQuizDuration())));
    setIsRandom(Settings::randomOrNot.orDefault(SpUtil::getRandomOrNot()));
    setQuizIdleTime(int(Settings::quizIdleTime.clamped(SpUtil::getQuizIdleTime())));
    setResultIdleTime(int(Settings::resultIdleTime.clamped(SpUtil::getResultIdleTime())));
    setIsStartOnBoot(Settings::startOnBoot.orDefault(SpUtil::getIsStartOnBoot()));
    // The accepted texts are read back from the fields, so a refused first edit returns to exactly
    // what was shown here.
    setPassRate(m_passRateController->text());
    setNumQuestions(m_numQuestionsController->text());
    setQuizDuration(m_quizDurationController->text());
}

void RulesLogic::release()
{
    // deleteLater() leaves the deletion to the event loop, so a handler still running on a field
    // can finish first. A field that is already gone is skipped.
    for (TextController *field :
         {m_passRateController.data(), m_numQuestionsController.data(), m_quizDurationController.data()}) {
        if (field)
            field->deleteLater();
    }
}

void RulesLogic::setPassRate(const QString &value)
{
    // An unchanged value emits nothing, which keeps bindings from running again for no reason; the
    // other setters follow the same rule.
    if (m_passRate == value)
        return;
    m_passRate = value;
    emit passRateChanged();
}

void RulesLogic::setNumQuestions(const QString &value)
{
    if (m_numQuestions == value)
        return;
    m_numQuestions = value;
    emit numQuestionsChanged();
}

void RulesLogic::setQuizDuration(const QString &value)
{
    if (m_quizDuration == value)
        return;
    m_quizDuration = value;
    emit quizDurationChanged();
}

void RulesLogic::setIsRandom(bool value)
{
    if (m_isRandom == value)
        return;
    m_isRandom = value;
    emit isRandomChanged();
}

void RulesLogic::setQuizIdleTime(int value)
{
    if (m_quizIdleTime == value)
        return;
    m_quizIdleTime = value;
    emit quizIdleTimeChanged();
}

void RulesLogic::setResultIdleTime(int value)
{
    if (m_resultIdleTime == value)
        return;
    m_resultIdleTime = value;
    emit resultIdleTimeChanged();
}

QVariantList RulesLogic::quizIdleTimeChoices()
{
    return timeChoices(Settings::quizIdleTimeChoices);
}

QVariantList RulesLogic::resultIdleTimeChoices()
{
    return timeChoices(Settings::resultIdleTimeChoices);
}

void RulesLogic::updateQuizIdleTime(int seconds)
{
    // Clamped once, before both uses, so the value shown and the value saved are the same.
    const int value = int(Settings::quizIdleTime.clamped(seconds));
    setQuizIdleTime(value);
    SpUtil::saveQuizIdleTime(value);
}

void RulesLogic::updateResultIdleTime(int seconds)
{
    const int value = int(Settings::resultIdleTime.clamped(seconds));
    setResultIdleTime(value);
    SpUtil::saveResultIdleTime(value);
}

void RulesLogic::setIsStartOnBoot(bool value)
{
    if (m_isStartOnBoot == value)
        return;
    m_isStartOnBoot = value;
    emit isStartOnBootChanged();
}

void RulesLogic::toggleRandom(bool value)
{
    setIsRandom(value);
    SpUtil::saveRandomOrNot(value);
}

void RulesLogic::updatePassRate(const QString &text)
{
    updateNumber(
        {Settings::passRate, m_passRateController, m_passRate, &RulesLogic::setPassRate, &SpUtil::savePassRate, true},
        text);
}

void RulesLogic::updateNumQuestions(const QString &text)
{
    updateNumber({Settings::numQuestions, m_numQuestionsController, m_numQuestions, &RulesLogic::setNumQuestions,
                  &SpUtil::saveNumQuestions, true},
                 text);
}

void RulesLogic::updateQuizDuration(const QString &text)
{
    // The home card states the time limit: it reads the saved value again.
    if (updateNumber({Settings::quizDuration, m_quizDurationController, m_quizDuration, &RulesLogic::setQuizDuration,
                      &SpUtil::saveQuizDuration, false},
                     text)) {
        // Asked only after an accepted edit, when updateNumber() has already started the save.
        // Both the seam itself and the home screen it returns may be absent.
        if (HomeSync *home = m_seams.home ? m_seams.home() : nullptr)
            home->updateQuizDuration();
    }
}

// Returns true only when the text was accepted and its save started. The bounds are inclusive:
// with a range of 1 to 100, "007" is kept as typed and saved as 7, while "0", "101" and "12a" put
// the previous text back. An empty text returns false without restoring, so the user can clear the
// field and type a new number.
bool RulesLogic::updateNumber(const NumberField &number, const QString &text)
{
    if (text.isEmpty())
        return false; // an emptied field saves nothing
    const std::optional<qint64> value = parseDigits(text);
    if (value && *value >= number.setting.min && *value <= number.setting.max) {
        (this->*number.setAccepted)(text); // as typed: "007" stays "007"
        number.save(*value);
        // Has to follow the setter call above: syncSplashConfig() reads the accepted texts, not
        // the value parsed here, and would otherwise send the previous number.
        if (number.pushToHome)
            syncSplashConfig();
        return true;
    }
    restoreController(number.field, number.accepted);
    return false;
}

void RulesLogic::restoreController(TextController *field, const QString &text)
{
    // A field that already shows the text is left untouched, and one that has been deleted is
    // skipped.
    if (!field || field->text() == text)
        return;
    field->replace(text);
}

void RulesLogic::syncSplashConfig()
{
    HomeSync *home = m_seams.home ? m_seams.home() : nullptr;
    if (!home)
        return;
    // Both numbers go out together whichever was edited. The default stands in when an accepted
    // text does not parse, as with one that is still empty.
    const qint64 numQ = parseDigits(m_numQuestions).value_or(Settings::numQuestions.defaultValue);
    const qint64 rate = parseDigits(m_passRate).value_or(Settings::passRate.defaultValue);
    home->syncConfig(numQ, std::nullopt, rate);
}

void RulesLogic::onSyncConfig()
{
    Snack s;
    s.title = QStringLiteral("同步成功");
    s.message = QStringLiteral("当前配置已应用到客户端");
    s.icon = QStringLiteral("cloud_done");
    s.background = QColor::fromRgb(0x12A150);
    s.foreground = Qt::white;
    s.top = false;
    s.durationMs = 2000;
    Notices::show(s);
}

void RulesLogic::toggleStartOnBoot(bool value)
{
    // The caller does not wait; the outcome reaches the user through the notice.
    launchDetached(toggleStartOnBootTask(value));
}

QCoro::Task<> RulesLogic::toggleStartOnBootTask(bool value)
{
    if (value == m_isStartOnBoot)
        co_return;
    // The tab may be destroyed while the task is suspended, so whatever is needed afterwards is
    // copied into locals now, and the object is reached only through the guarded pointer.
    QPointer<RulesLogic> self(this);
    const auto notify = m_seams.notify;
    const bool old = m_isStartOnBoot;
    setIsStartOnBoot(value); // the switch moves before the system is changed

    // The service's own backend is the seam (tests give it one in memory).
    bool changed = false;
    try {
        auto changing = AutoStartService::setEnabled(value);
        changed = co_await changing;
    } catch (const std::exception &) {
        // An exception counts as a refusal, so both kinds of failure take the same way back below.
        changed = false;
    }

    if (!changed) {
        // The switch returns to its old position if the tab still exists; the notice is shown
        // either way.
        if (self)
            self->setIsStartOnBoot(old);
        notify(QStringLiteral("设置失败"), QStringLiteral("无法写入系统开机启动项，请检查权限后重试"),
               NoticeTone::danger);
        co_return;
    }
    // Saved only once the system has accepted the change, so a failed attempt leaves the stored
    // setting as it was. From here on no member is used, so the save and the notice also work
    // after the tab has gone.
    auto saving = SpUtil::saveIsStartOnBoot(value);
    co_await saving;
    if (value)
        notify(QStringLiteral("已开启"), QStringLiteral("重启设备后将自动启动答题系统"), NoticeTone::success);
    else
        notify(QStringLiteral("已关闭"), QStringLiteral("重启设备后不再自动启动"), NoticeTone::neutral);
}

QString RulesLogic::startupHint()
{
    // The place is shown in brackets, which are left out together with it when the backend names
    // none.
    const QString where = AutoStartService::backend()->location();
    return QStringLiteral("已写入当前用户启动项") +
           (where.isEmpty() ? QString() : QStringLiteral("（") + where + QStringLiteral("）")) +
           QStringLiteral("，无需管理员权限；移动或升级程序后会自动修正路径");
}
