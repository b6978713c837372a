#pragma once

#include "../bank/question.h"
#include "../bank/questiondbservice.h"
#include "../core/controller.h"
#include "../core/settingkeys.h"
#include "idlereturn.h"
#include "quizanswers.h"
#include "quizpictures.h"
#include "quizresult.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <chrono>

// One quiz run: reads the quiz settings once, picks the questions, counts down, takes the
// visitor's choices, grades them, keeps the score and ends the run. Created when "/quiz"
// opens and disposed when it closes. Of a run only counts are kept, written off the UI
// thread when it finishes or is abandoned: each answered question's shown count goes up by
// one (and its correct count when answered rightly), and the run log gets one row (when,
// how long, how many answered and rightly, the score, how it ended; see UsageRun).
class APP_EXPORT QuizLogic : public Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("QuizLogic is created by its route")

    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(int score READ score NOTIFY scoreChanged)
    Q_PROPERTY(int remainingSeconds READ remainingSeconds NOTIFY remainingSecondsChanged)
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY remainingSecondsChanged)
    Q_PROPERTY(bool timeLow READ timeLow NOTIFY remainingSecondsChanged)
    Q_PROPERTY(bool isFinished READ isFinished NOTIFY isFinishedChanged)
    Q_PROPERTY(QStringList selectedOptions READ selectedOptions NOTIFY selectedOptionsChanged)
    Q_PROPERTY(bool isAnswered READ isAnswered NOTIFY isAnsweredChanged)
    Q_PROPERTY(bool isCorrect READ isCorrect NOTIFY isCorrectChanged)
    Q_PROPERTY(QString bgPath READ bgPath NOTIFY bgPathChanged)
    Q_PROPERTY(bool quitDialogOpen READ quitDialogOpen NOTIFY quitDialogOpenChanged)
    // The run ended because the countdown ran out (the result says "时间到").
    Q_PROPERTY(bool timeUp READ timeUp NOTIFY isFinishedChanged)
    // "还在吗？": the screen was left alone; home when the prompt's seconds run out.
    Q_PROPERTY(bool idlePromptOpen READ idlePromptOpen NOTIFY idlePromptChanged)
    Q_PROPERTY(int idlePromptSeconds READ idlePromptSeconds NOTIFY idlePromptChanged)

    // The current question, for the view.
    Q_PROPERTY(int questionCount READ questionCount NOTIFY questionsChanged)
    Q_PROPERTY(bool isLastQuestion READ isLastQuestion NOTIFY questionChanged)
    Q_PROPERTY(double progress READ progress NOTIFY questionChanged)
    Q_PROPERTY(QString questionType READ questionType NOTIFY questionChanged)
    Q_PROPERTY(Kind questionKind READ questionKind NOTIFY questionChanged)
    // Answered by selecting options and submitting them, not by one touch.
    Q_PROPERTY(bool multipleChoice READ multipleChoice NOTIFY questionChanged)
    Q_PROPERTY(QString questionContent READ questionContent NOTIFY questionChanged)
    Q_PROPERTY(QString questionExplanation READ questionExplanation NOTIFY questionChanged)
    Q_PROPERTY(QString correctAnswerText READ correctAnswerText NOTIFY questionChanged)
    // [{letter, text, state}] with state one of "idle", "selected", "correct", "wrong", "dimmed".
    Q_PROPERTY(QVariantList options READ options NOTIFY optionsChanged)

    // The current question's picture: whether it has one, its size in pixels as stored
    // (known at once, for the layout), and the picture decoded for the screen (null until
    // it is; the next question's is decoded while this one is answered).
    Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY questionChanged)
    Q_PROPERTY(QSize pictureSize READ pictureSize NOTIFY questionChanged)
    Q_PROPERTY(QImage picture READ picture NOTIFY pictureChanged)
    // The picture opened over the whole screen (a tap on it opens, a tap closes), and what
    // the viewer shows: the picture decoded for the window once it is, the card's meanwhile.
    Q_PROPERTY(bool pictureOpen READ pictureOpen NOTIFY pictureOpenChanged)
    Q_PROPERTY(QImage viewerPicture READ viewerPicture NOTIFY viewerPictureChanged)

public:
    // The current question's kind, for the view (mirrors QuestionKind).
    enum Kind { Single, Multiple, TrueFalse, Other };
    Q_ENUM(Kind)

    static constexpr int lowTimeSeconds = 300;

    explicit QuizLogic(std::chrono::milliseconds tickInterval = std::chrono::seconds(1), QObject *parent = nullptr);
    ~QuizLogic() override;

    void onInit() override;
    void onClose() override;

    // Reads the run's questions and starts the countdown. An empty bank shows a notice
    // and leaves the run loading; a failing read escapes to the caller.
    QCoro::Task<> startQuiz();
    Q_INVOKABLE void startTimer();
    // One countdown tick: ends the run once the time shown has reached 00:00.
    void tick();

    Q_INVOKABLE void toggleOption(const QString &letter, const QString &type);
    Q_INVOKABLE void checkAnswer();
    Q_INVOKABLE void nextQuestion();
    // Ends the run on the result screen: time up when the countdown has reached zero, all
    // answered otherwise.
    Q_INVOKABLE void finishQuiz();
    // Ends the run without a result (quit, or left idle) and leaves the route.
    void abandonRun(RunEnd reason);

    // The quit dialog: quitQuiz opens it while the countdown keeps running; continueQuiz
    // closes it ("继续答题" or any other way of closing); confirmQuit ends the run and
    // leaves the route ("确定退出").
    Q_INVOKABLE void quitQuiz();
    Q_INVOKABLE void continueQuiz();
    Q_INVOKABLE void confirmQuit();
    // Closes "/quiz" from the result screen.
    Q_INVOKABLE void leaveQuiz();
    // A touch, key or mouse movement anywhere on the route, dialogs included: closes the
    // idle prompt and starts the idle wait again. A screen left alone (the quiz's idle
    // time, then the result's, both read once per run; 0: never) asks "还在吗？" and,
    // unanswered, goes home: an unfinished run ends as left idle.
    Q_INVOKABLE void registerActivity();

    // The box the screen gives the question's picture at most (logical pixels) and the
    // screen's pixel ratio; the viewer's box; opening and closing the viewer.
    Q_INVOKABLE void setPictureBox(qreal width, qreal height, qreal devicePixelRatio);
    Q_INVOKABLE void setViewerBox(qreal width, qreal height, qreal devicePixelRatio);
    Q_INVOKABLE void openPicture();
    Q_INVOKABLE void closePicture();

    // The result of the run against the pass rate stored now.
    Q_INVOKABLE QuizResult buildResult() const;

    const QList<Question> &questions() const { return m_questions; }
    int currentIndex() const { return m_currentIndex; }
    int score() const { return m_score; }
    int remainingSeconds() const { return m_remainingSeconds; }
    QString remainingText() const;
    bool timeLow() const { return m_remainingSeconds < lowTimeSeconds; }
    bool isFinished() const { return m_isFinished; }
    QStringList selectedOptions() const { return m_selectedOptions; }
    qint64 numQuestions() const { return m_numQuestions; }
    bool isRandom() const { return m_isRandom; }
    bool isAnswered() const { return m_isAnswered; }
    bool isCorrect() const { return m_isCorrect; }
    QString bgPath() const { return m_bgPath; }
    bool quitDialogOpen() const { return m_quitDialogOpen; }
    bool timerActive() const { return m_timer.isActive(); }
    bool timeUp() const { return m_isFinished && m_end == RunEnd::timeUp; }
    bool idlePromptOpen() const { return m_idle.promptOpen(); }
    int idlePromptSeconds() const { return m_idle.promptRemaining(); }
    IdleReturn &idleReturn() { return m_idle; }

    int questionCount() const { return int(m_questions.size()); }
    bool isLastQuestion() const;
    double progress() const;
    QString questionType() const;
    Kind questionKind() const;
    bool multipleChoice() const;
    QString questionContent() const;
    QString questionExplanation() const;
    QString correctAnswerText() const;
    QVariantList options() const;
    QList<OptionState> optionStates() const;
    bool hasPicture() const;
    QSize pictureSize() const;
    QImage picture() const;
    bool pictureOpen() const { return m_pictureOpen; }
    QImage viewerPicture() const;
    QuizPictures &pictures() { return m_pictures; }

signals:
    void currentIndexChanged();
    void scoreChanged();
    void remainingSecondsChanged();
    void isFinishedChanged();
    void selectedOptionsChanged();
    void isAnsweredChanged();
    void isCorrectChanged();
    void bgPathChanged();
    void quitDialogOpenChanged();
    void questionsChanged();
    void questionChanged();
    void optionsChanged();
    void pictureChanged();
    void pictureOpenChanged();
    void viewerPictureChanged();
    void idlePromptChanged();

private:
    const Question *current() const;
    void setSelected(QStringList letters);
    void setAnswered(bool answered, bool correct);
    void setQuitDialogOpen(bool open);
    void cancelTimer();
    // The run's one write of answer counts (at its end, or when it is abandoned).
    void recordAnswerCounts();
    void finish(RunEnd end);
    // The run's row in the run log, once, when questions were shown.
    void recordRun(RunEnd end);
    // Holds the current question's picture and the next one's decoded.
    void preparePictures();
    void setPictureOpen(bool open);

    QuestionDbService m_db;
    QTimer m_timer;
    QList<Question> m_questions;
    QStringList m_selectedOptions;
    QString m_bgPath = Settings::currentBackground.defaultValue();
    int m_currentIndex = 0;
    int m_score = 0;
    int m_remainingSeconds = 600;
    qint64 m_numQuestions = Settings::numQuestions.defaultValue;
    bool m_isRandom = false;
    bool m_isFinished = false;
    bool m_isAnswered = false;
    bool m_isCorrect = false;
    bool m_quitDialogOpen = false;
    RunEnd m_end = RunEnd::allAnswered; // once finished
    IdleReturn m_idle;
    qint64 m_resultIdleSeconds = 0;
    QList<AnsweredQuestion> m_answered;
    bool m_countsRecorded = false;
    QDateTime m_startedAt; // when the questions were shown
    int m_initialSeconds = 600;
    int m_answeredCount = 0;
    bool m_runRecorded = false;
    QuizPictures m_pictures;
    QHash<QByteArray, QSize> m_pictureSizes;
    bool m_pictureOpen = false;
    QSizeF m_viewerBox;
    qreal m_viewerDpr = 1;
};
