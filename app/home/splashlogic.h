#pragma once

#include "../bank/questiondbservice.h"
#include "../core/controller.h"
#include "../core/homesync.h"
#include "../core/settingkeys.h"

#include <QCoro/QCoroTask>
#include <QSize>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

struct Snack;

// Controller of the home route. Owns what the home screen shows (background, title,
// bank size, quiz parameters), the screen saver's state and the idle countdown that
// turns the saver on, and the action behind the start button. It lives for the whole
// run: other routes are pushed above the home route. The console pushes changes in
// through syncConfig, updateBG, updateShowTitle and syncScreenSaverImages.
class APP_EXPORT SplashLogic : public Controller, public HomeSync
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("SplashLogic is created by its route")
    Q_PROPERTY(QString bgPath READ bgPath NOTIFY bgPathChanged)
    Q_PROPERTY(QString showTitle READ showTitle NOTIFY showTitleChanged)
    Q_PROPERTY(qint64 questionTotal READ questionTotal NOTIFY questionTotalChanged)
    Q_PROPERTY(qint64 numQuestions READ numQuestions NOTIFY numQuestionsChanged)
    Q_PROPERTY(qint64 passRate READ passRate NOTIFY passRateChanged)
    // The time limit of a run as the quiz takes it, in minutes, and as the card says it.
    Q_PROPERTY(qint64 quizMinutes READ quizMinutes NOTIFY quizMinutesChanged)
    Q_PROPERTY(QString timeLimitText READ timeLimitText NOTIFY quizMinutesChanged)
    Q_PROPERTY(bool screenSaverActive READ screenSaverActive NOTIFY screenSaverActiveChanged)
    Q_PROPERTY(QStringList screenSaverImages READ screenSaverImages NOTIFY screenSaverImagesChanged)
    Q_PROPERTY(int switchSeconds READ switchSeconds NOTIFY switchSecondsChanged)
    // The running program's version, for the footer.
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
public:
    // The idle countdown: Off (no countdown, saver hidden), Counting (countdown pending),
    // Showing (saver shown, no countdown).
    enum class IdleState { off, counting, showing };

    using QuestionCounter = std::function<QCoro::Task<qint64>()>;

    explicit SplashLogic(QObject *parent = nullptr);

    void onInit() override;
    void onClose() override;

    QString bgPath() const { return m_bgPath; }
    QString showTitle() const { return m_showTitle; }
    qint64 questionTotal() const { return m_questionTotal; }
    qint64 numQuestions() const { return m_numQuestions; }
    qint64 passRate() const { return m_passRate; }
    qint64 quizMinutes() const { return m_quizMinutes; }
    QString timeLimitText() const;
    bool screenSaverActive() const { return m_screenSaverActive; }
    QStringList screenSaverImages() const { return m_screenSaverImages; }
    int switchSeconds() const { return m_switchSeconds; }
    static QString appVersion();

    // Each value that is given replaces its field; the others stay as they are.
    void syncConfig(std::optional<qint64> numQ, std::optional<qint64> questionTotal,
                    std::optional<qint64> rate) override;
    Q_INVOKABLE void updateBG() override;
    Q_INVOKABLE void updateShowTitle() override;
    Q_INVOKABLE void updateQuizDuration() override;
    // Replaces the saver's pictures as given (no existence test).
    Q_INVOKABLE void syncScreenSaverImages(const QStringList &paths) override;

    // Opens "/quiz" unless the bank is empty (then a notice says so). Completes later.
    Q_INVOKABLE void startQuiz();
    QCoro::Task<> startQuizTask();

    // Pointer activity on the home screen: hides the saver and restarts the countdown
    // with the saver settings read afresh.
    Q_INVOKABLE void registerActivity();

    QCoro::Task<> loadQuestionCount();

    // Seams for tests.
    void setQuestionCounter(QuestionCounter counter) { m_counter = std::move(counter); }
    IdleState idleState() const;
    // Length of the last countdown started, in seconds.
    qint64 idleSeconds() const { return m_idleSeconds; }
    // How long a second of countdown lasts in real time (1000; tests shorten it).
    void setMillisecondsPerSecond(int ms) { m_msPerSecond = ms; }
    // What the countdown does when it runs out.
    void onIdleTimeout();

    static Snack emptyBankSnack();
    // Starts reading the current background picture as the home screen shows it in a
    // window of this size, on a worker thread (start-up does it before the screen exists).
    static void prefetchBackground(const QSize &windowSize);

signals:
    void bgPathChanged();
    void showTitleChanged();
    void questionTotalChanged();
    void numQuestionsChanged();
    void passRateChanged();
    void quizMinutesChanged();
    void screenSaverActiveChanged();
    void screenSaverImagesChanged();
    void switchSecondsChanged();

private:
    void setBgPath(const QString &value);
    void setShowTitle(const QString &value);
    void setQuestionTotal(qint64 value);
    void setNumQuestions(qint64 value);
    void setPassRate(qint64 value);
    void setQuizMinutes(qint64 value);
    void setScreenSaverActive(bool value);
    void setScreenSaverImages(const QStringList &value);
    void setSwitchSeconds(int value);

    QString m_bgPath = Settings::currentBackground.defaultValue();
    QString m_showTitle;
    qint64 m_questionTotal = 0;
    qint64 m_numQuestions = Settings::numQuestions.defaultValue;
    qint64 m_passRate = Settings::passRate.defaultValue;
    qint64 m_quizMinutes = Settings::quizDuration.defaultValue;
    bool m_screenSaverActive = false;
    QStringList m_screenSaverImages;
    int m_switchSeconds = int(Settings::screenSwitchTime.defaultValue);
    QTimer m_idleTimer;
    qint64 m_idleSeconds = 0;
    int m_msPerSecond = 1000;
    QuestionCounter m_counter;
};
