/*
 * Follows quiz runs from loading the questions through touches, grading and countdown to the
 * result, the quit dialog and the return home when nobody is there. A test first seeds the bank
 * and saves settings, then starts a QuizLogic directly or by pushing "/quiz" on the router; this
 * order matters because the run takes its questions and most settings when it starts. Time is
 * driven by hand through tick(), onWaitOver() and promptTick(). The database folder serves the
 * whole class, while the settings are opened and dropped around each test.
 */
#include "quizfixtures.h"
#include "bank/questiondbservice.h"
#include "core/controllerregistry.h"
#include "core/notices.h"
#include "core/router.h"
#include "core/sputil.h"
#include "quiz/quizbinding.h"
#include "quiz/quizlogic.h"
#include "testhome.h"

#include <QCoro/QCoroTask>
#include <QGuiApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

namespace {

using quizfixtures::question;

// The default answer A lets a test score by touching A and miss by touching B. The content doubles
// as the sequence number, as question() copies it there.
Question single(const QString &content, const QString &answer = QStringLiteral("A"))
{
    return question(QuestionType::single, answer, content);
}

using quizfixtures::seed;

// Keeps the order of the list, so the result can be compared with the bank's order as well as
// searched.
QList<qint64> idsOf(const QList<Question> &questions)
{
    QList<qint64> ids;
    for (const Question &q : questions)
        ids << q.id;
    return ids;
}

// An object given to deleteLater() lives until its DeferredDelete event is handled. Sending those
// events here destroys it at once, so a QPointer can be checked on the next line.
void processDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The home route has to name a function for its dependencies, but no test needs a controller
// there.
void noBinding() {}

} // namespace

// Questions stay in the database from one test to the next, so a test that depends on the bank's
// content calls seed(), which empties the bank before filling it.
class TestQuizLogic : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dbFolder;

    // A run as the route starts it, with a timer that never fires on its own: tests
    // drive the countdown through tick().
    std::unique_ptr<QuizLogic> startRun()
    {
        auto logic = std::make_unique<QuizLogic>(24h);
        logic->onInit();
        return logic;
    }
    std::unique_ptr<QuizLogic> startLoadedRun()
    {
        auto logic = startRun();
        waitLoaded(logic.get());
        return logic;
    }
    // The questions arrive asynchronously. If they are already there, the signal has passed and
    // waiting for it would time out, hence the count is looked at first. An empty bank never
    // satisfies this wait, so tests of that case use startRun() or the router.
    static void waitLoaded(QuizLogic *logic)
    {
        QSignalSpy loaded(logic, &QuizLogic::questionsChanged);
        if (logic->questionCount() == 0)
            QVERIFY(loaded.wait(5000));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dbFolder.isValid());
        // init() answers with an error text; an empty one means that the database opened.
        QCOMPARE(QCoro::waitFor(QuestionDbService::init(m_dbFolder.path())), QString());
        // The real binding creates the controller for "/quiz", so tests that go through the router
        // cover its lifetime too. "/" lies under it as the place to return to.
        Router::instance()->setRoutes({
            {QStringLiteral("/"), QUrl(), &noBinding, &QObject::staticMetaObject},
            {QStringLiteral("/quiz"), QUrl(), &QuizBinding::dependencies, &QuizLogic::staticMetaObject},
        });
    }
    void init() { openTestSettings(); }
    void cleanup()
    {
        // Runs go before the settings they use: the reset lets go of the controllers,
        // processDeletes() completes deletions that were put off, and the store is dropped last.
        Router::instance()->reset();
        processDeletes();
        dropTestSettings();
    }

    void settingsAreReadOnce_data()
    {
        QTest::addColumn<QVariant>("duration");
        QTest::addColumn<int>("seconds");
        // The setting is in minutes and the run counts seconds: 10 minutes by default give 600.
        // Values are first brought into 1 to 180, so 500 becomes 180 × 60 = 10800 and 0 becomes
        // 60.
        QTest::newRow("absent") << QVariant() << 600;
        QTest::newRow("0 clamps to 1 minute") << QVariant(0) << 60;
        QTest::newRow("1 minute") << QVariant(1) << 60;
        QTest::newRow("180 minutes") << QVariant(180) << 10800;
        QTest::newRow("500 clamps to 180") << QVariant(500) << 10800;
        QTest::newRow("negative clamps to 1") << QVariant(-3) << 60;
    }
    void settingsAreReadOnce()
    {
        QFETCH(QVariant, duration);
        QFETCH(int, seconds);
        seed({single(QStringLiteral("q1"))});
        // An invalid variant means that nothing is saved, so the row tests an absent setting and
        // not a stored 0, which would give one minute.
        if (duration.isValid())
            SpUtil::saveQuizDuration(duration.toInt());
        SpUtil::saveCurrentBG(QStringLiteral("/tmp/bg.png"));
        auto logic = startLoadedRun();
        QCOMPARE(logic->remainingSeconds(), seconds);
        QCOMPARE(logic->bgPath(), QStringLiteral("/tmp/bg.png"));
        // This is the setting's default, not the size of the run, which holds a single question
        // here.
        QCOMPARE(logic->numQuestions(), 10);
        QVERIFY(!logic->isRandom());
        QVERIFY(logic->timerActive());

        // Changes made during the run do not reach it.
        SpUtil::saveQuizDuration(99);
        // The tick takes one second from the run's own count. With the new 99 minutes in effect,
        // the row of 60 seconds would not show 59.
        logic->tick();
        QCOMPARE(logic->remainingSeconds(), seconds - 1);
    }

    void freshStoreGivesDefaults()
    {
        // This first object never gets onInit(), so it shows the path a run has before reading any
        // setting. The loaded run below must end at the same path from an empty store.
        auto logic = std::make_unique<QuizLogic>(24h);
        QCOMPARE(logic->bgPath(), QStringLiteral("assets/images/1.jpg"));
        seed({single(QStringLiteral("q1"))});
        logic = startLoadedRun();
        QCOMPARE(logic->bgPath(), QStringLiteral("assets/images/1.jpg"));
        QCOMPARE(logic->remainingSeconds(), 600);
        QCOMPARE(logic->remainingText(), QStringLiteral("10:00"));
    }

    void selection_data()
    {
        QTest::addColumn<int>("numQuestions");
        QTest::addColumn<bool>("random");
        QTest::addColumn<int>("expected");
        // The expected size is the smaller of the setting and the bank: 10 wanted of 3 gives 3,
        // and 2 wanted gives 2.
        QTest::newRow("10 of 3 in bank order") << 10 << false << 3;
        QTest::newRow("3 of 3 in bank order") << 3 << false << 3;
        QTest::newRow("2 of 3 in bank order") << 2 << false << 2;
        QTest::newRow("10 of 3 shuffled") << 10 << true << 3;
        QTest::newRow("3 of 3 shuffled") << 3 << true << 3;
        QTest::newRow("2 of 3 shuffled") << 2 << true << 2;
    }
    void selection()
    {
        QFETCH(int, numQuestions);
        QFETCH(bool, random);
        QFETCH(int, expected);
        const QList<Question> bank =
            seed({single(QStringLiteral("q1")), single(QStringLiteral("q2")), single(QStringLiteral("q3"))});
        SpUtil::saveNumQuestions(numQuestions);
        SpUtil::saveRandomOrNot(random);
        auto logic = startLoadedRun();
        QCOMPARE(logic->questionCount(), expected);
        QCOMPARE(logic->questions().first().content, logic->questionContent());
        const QList<qint64> picked = idsOf(logic->questions());
        if (!random) {
            // Without shuffling the run is the head of the bank, so 2 of 3 means the first two ids
            // in their stored order.
            QCOMPARE(picked, idsOf(bank).mid(0, expected));
            return;
        }
        // Distinct questions of the bank.
        QCOMPARE(QSet<qint64>(picked.begin(), picked.end()).size(), expected);
        for (qint64 id : picked)
            QVERIFY(idsOf(bank).contains(id));
    }

    // Shuffled runs really vary: over 60 runs of 2 out of 3 every question gets picked and
    // both orders of some pair occur.
    void shuffledRunsVary()
    {
        const QList<Question> bank =
            seed({single(QStringLiteral("q1")), single(QStringLiteral("q2")), single(QStringLiteral("q3"))});
        SpUtil::saveNumQuestions(2);
        SpUtil::saveRandomOrNot(true);
        QSet<qint64> seen;
        QSet<QPair<qint64, qint64>> orders;
        // The pick is made once per run, so a new run is started for each sample.
        for (int i = 0; i < 60; ++i) {
            auto logic = startLoadedRun();
            const QList<qint64> picked = idsOf(logic->questions());
            seen.insert(picked[0]);
            seen.insert(picked[1]);
            orders.insert({picked[0], picked[1]});
        }
        // An even pick of 2 out of 3 leaves a given question out one time in three. Missing it in
        // 60 runs in a row has a chance of (1/3)^60, so this does not fail by bad luck.
        QCOMPARE(seen.size(), 3);
        // Three questions form three pairs. If each pair came up in one order only, there would be
        // at most three entries, so a fourth proves that some pair was seen both ways round.
        QVERIFY(orders.size() >= 4);
    }

    void emptyBankShowsNoticeAndStaysLoading()
    {
        seed({});
        QSignalSpy notices(Notices::instance(), &Notices::snackRequested);
        // startLoadedRun() would fail here, because its wait needs at least one question.
        auto logic = startRun();
        QTRY_COMPARE(notices.size(), 1);
        const QVariantMap snack = notices.first().first().toMap();
        QCOMPARE(snack.value(QStringLiteral("title")).toString(), QStringLiteral("提示"));
        QCOMPARE(snack.value(QStringLiteral("message")).toString(), QStringLiteral("题库为空，请先导入题库！"));
        QCOMPARE(logic->questionCount(), 0);
        // The countdown starts with the questions, so a run without any has no time running out.
        // The getters below must also cope with having no current question.
        QVERIFY(!logic->timerActive());
        QVERIFY(!logic->isLastQuestion());
        QVERIFY(logic->options().isEmpty());
    }

    // A run of D seconds shows 00:00 for exactly one tick and ends on tick D + 1.
    void countdownEndsOneTickAfterZero()
    {
        seed({single(QStringLiteral("q1")), single(QStringLiteral("q2"))});
        SpUtil::saveQuizDuration(1);
        auto logic = startLoadedRun();
        QCOMPARE(logic->remainingText(), QStringLiteral("01:00"));
        // One minute is 60 ticks: 59 leave 00:01, the 60th shows 00:00 with the run still open,
        // and the 61st ends it. Other tests loop to 61 for this reason.
        for (int i = 0; i < 59; ++i)
            logic->tick();
        QCOMPARE(logic->remainingText(), QStringLiteral("00:01"));
        logic->tick();
        QCOMPARE(logic->remainingText(), QStringLiteral("00:00"));
        QVERIFY(!logic->isFinished());
        QVERIFY(logic->timerActive());
        // Created after the display reached zero, so the single signal counted below belongs to
        // the tick that ends the run.
        QSignalSpy finished(logic.get(), &QuizLogic::isFinishedChanged);
        logic->tick();
        QVERIFY(logic->isFinished());
        QCOMPARE(finished.size(), 1);
        QVERIFY(!logic->timerActive());
        QCOMPARE(logic->remainingSeconds(), 0);
    }

    void clockAndLowTime_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("low");
        // Minutes are not folded into hours: 10800 / 60 gives 180:00.
        QTest::newRow("180 minutes") << 10800 << QStringLiteral("180:00") << false;
        QTest::newRow("300 s is not low yet") << 300 << QStringLiteral("05:00") << false;
        // Low time starts strictly below 300 seconds, so 05:00 is still normal and 04:59 is the
        // first low value.
        QTest::newRow("299 s is low") << 299 << QStringLiteral("04:59") << true;
        QTest::newRow("9 s") << 9 << QStringLiteral("00:09") << true;
    }
    void clockAndLowTime()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QFETCH(bool, low);
        QCOMPARE(QuizAnswers::clockText(seconds), text);
        seed({single(QStringLiteral("q1"))});
        SpUtil::saveQuizDuration(180);
        auto logic = startLoadedRun();
        // Starts from the longest duration, 180 minutes, and ticks down to the wanted value; 299
        // takes 10501 ticks. The check above covers the formatter alone, those below the same text
        // seen through a run.
        for (int i = 10800; i > seconds; --i)
            logic->tick();
        QCOMPARE(logic->remainingText(), text);
        QCOMPARE(logic->timeLow(), low);
    }

    // Touch sequences (letters; "submit" calls checkAnswer) against stored answers.
    void grading_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("touches");
        QTest::addColumn<bool>("correct");
        QTest::addColumn<QStringList>("states");
        const QString S = QuestionType::single, M = QuestionType::multiple, T = QuestionType::trueFalse;
        // States are listed for options A to D. The spaces around the stored letter do not count,
        // so A matches.
        QTest::newRow("single ' A ' touched A") << S << " A " << QStringList{"A"} << true
                                                << QStringList{"correct", "dimmed", "dimmed", "dimmed"};
        QTest::newRow("single B touched C") << S << "B" << QStringList{"C"} << false
                                            << QStringList{"dimmed", "correct", "wrong", "dimmed"};
        // A true/false answer may be stored as a word: 正确 stands for option A and 错误 for option B.
        QTest::newRow("true/false 正确 touched A") << T << "正确" << QStringList{"A"} << true
                                                   << QStringList{"correct", "dimmed", "dimmed", "dimmed"};
        QTest::newRow("true/false 正确 touched B") << T << "正确" << QStringList{"B"} << false
                                                   << QStringList{"correct", "wrong", "dimmed", "dimmed"};
        QTest::newRow("true/false 错误 touched B") << T << "错误" << QStringList{"B"} << true
                                                   << QStringList{"dimmed", "correct", "dimmed", "dimmed"};
        // Neither the order of the letters nor the full-width comma matters: C then A equals the
        // stored C，A.
        QTest::newRow("multi C，A chosen C then A") << M << "C，A" << QStringList{"C", "A", "submit"} << true
                                                    << QStringList{"correct", "dimmed", "correct", "dimmed"};
        QTest::newRow("multi A;C chosen A, B and C") << M << "A;C" << QStringList{"A", "B", "C", "submit"} << false
                                                     << QStringList{"correct", "wrong", "correct", "dimmed"};
        // Part of the right answer is not enough. C was not chosen, yet it is shown as correct so
        // that the full answer can be seen.
        QTest::newRow("multi A;C chosen A only") << M << "A;C" << QStringList{"A", "submit"} << false
                                                 << QStringList{"correct", "dimmed", "correct", "dimmed"};
        // The second touch on B takes it back, leaving A and C, which match although the stored
        // text has spaces around its separator.
        QTest::newRow("multi A;C with B toggled off") << M << "A ; C" << QStringList{"B", "A", "B", "C", "submit"}
                                                      << true << QStringList{"correct", "dimmed", "correct", "dimmed"};
        // A type text that is none of the three: one letter answers at a touch, several
        // are selected and submitted, no answer at all can still be answered (wrongly).
        QTest::newRow("other '单选' B touched B") << "单选" << "B" << QStringList{"B"} << true
                                                << QStringList{"dimmed", "correct", "dimmed", "dimmed"};
        QTest::newRow("other '单选' B touched A") << "单选" << " B " << QStringList{"A"} << false
                                                << QStringList{"wrong", "correct", "dimmed", "dimmed"};
        // The trailing separator adds no second letter, so this counts as a one-letter answer and
        // a single touch settles it.
        QTest::newRow("other 'A；' touched A") << "单选" << "A；" << QStringList{"A"} << true
                                              << QStringList{"correct", "dimmed", "dimmed", "dimmed"};
        QTest::newRow("other C，A chosen C then A") << "不定项" << "C，A" << QStringList{"C", "A", "submit"} << true
                                                    << QStringList{"correct", "dimmed", "correct", "dimmed"};
        QTest::newRow("other A;C chosen A only") << "不定项" << "A;C" << QStringList{"A", "submit"} << false
                                                 << QStringList{"correct", "dimmed", "correct", "dimmed"};
        // With nothing stored no option can be marked correct; the touched one is wrong and the
        // others are dimmed.
        QTest::newRow("other, empty answer") << "单选" << "" << QStringList{"A"} << false
                                             << QStringList{"wrong", "dimmed", "dimmed", "dimmed"};
    }
    void grading()
    {
        QFETCH(QString, type);
        QFETCH(QString, stored);
        QFETCH(QStringList, touches);
        QFETCH(bool, correct);
        QFETCH(QStringList, states);
        // Runs keep the bank's order by default, so the question under test is the current one as
        // soon as loading ends.
        seed({question(type, stored), single(QStringLiteral("next"))});
        auto logic = startLoadedRun();
        for (const QString &touch : touches) {
            // Checked before each touch, so a row fails if a question meant to wait for "submit"
            // was already settled by an earlier touch.
            QVERIFY(!logic->isAnswered());
            if (touch == QLatin1String("submit"))
                logic->checkAnswer();
            else
                logic->toggleOption(touch, type);
        }
        QVERIFY(logic->isAnswered());
        QCOMPARE(logic->isCorrect(), correct);
        QCOMPARE(logic->score(), correct ? 1 : 0);
        QStringList shown;
        // Reads the states from the variant maps that options() returns, not from optionStates(),
        // so the key "state" is tested as well.
        for (const QVariant &option : logic->options())
            shown << option.toMap().value(QStringLiteral("state")).toString();
        QCOMPARE(shown, states);
    }

    // How a question is answered follows its kind; a type text outside the three is
    // answered by the number of letters in its answer.
    void answeringWay_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("multiple");
        QTest::newRow("单选题") << QuestionType::single << "A" << int(QuizLogic::Single) << false;
        // A known type decides by itself: a 多选题 with one letter still waits for a submit, while an
        // unknown type with one letter does not.
        QTest::newRow("多选题 with one letter") << QuestionType::multiple << "A" << int(QuizLogic::Multiple) << true;
        QTest::newRow("判断题") << QuestionType::trueFalse << "正确" << int(QuizLogic::TrueFalse) << false;
        QTest::newRow("other, one letter") << "单选" << " A " << int(QuizLogic::Other) << false;
        QTest::newRow("other, one letter and a separator") << "单选" << "A；" << int(QuizLogic::Other) << false;
        QTest::newRow("other, two letters") << "不定项选择题" << "B,D" << int(QuizLogic::Other) << true;
        QTest::newRow("other, empty answer") << "单选" << "" << int(QuizLogic::Other) << false;
    }
    void answeringWay()
    {
        QFETCH(QString, type);
        QFETCH(QString, stored);
        QFETCH(int, kind);
        QFETCH(bool, multiple);
        seed({question(type, stored)});
        auto logic = startLoadedRun();
        QCOMPARE(int(logic->questionKind()), kind);
        QCOMPARE(logic->multipleChoice(), multiple);
        QCOMPARE(logic->questionType(), type);
        logic->toggleOption(QStringLiteral("A"), type);
        // After one touch and no submit, the question is answered exactly when it is not handled
        // as multiple choice.
        QCOMPARE(logic->isAnswered(), !multiple);
    }

    void multipleChoiceSelection()
    {
        seed({question(QuestionType::multiple, QStringLiteral("A;C"))});
        auto logic = startLoadedRun();
        logic->checkAnswer(); // nothing selected: ignored
        QVERIFY(!logic->isAnswered());
        logic->toggleOption(QStringLiteral("C"), QuestionType::multiple);
        logic->toggleOption(QStringLiteral("A"), QuestionType::multiple);
        // The selection keeps the order of the touches, C before A, while the option states below
        // follow the fixed order A to D.
        QCOMPARE(logic->selectedOptions(), (QStringList{"C", "A"}));
        // Before the submit the states tell only chosen from not chosen and give away nothing
        // about the right answer.
        QCOMPARE(logic->optionStates(), (QList<OptionState>{OptionState::selected, OptionState::idle,
                                                             OptionState::selected, OptionState::idle}));
        logic->toggleOption(QStringLiteral("C"), QuestionType::multiple);
        QCOMPARE(logic->selectedOptions(), QStringList{"A"});
        logic->toggleOption(QStringLiteral("A"), QuestionType::multiple);
        QVERIFY(logic->selectedOptions().isEmpty());
        // Deselecting the last option brings back the starting state, so a submit is ignored again
        // and costs the user nothing.
        logic->checkAnswer();
        QVERIFY(!logic->isAnswered());
        QCOMPARE(logic->score(), 0);
    }

    void answeredQuestionIsLocked()
    {
        seed({single(QStringLiteral("q1"), QStringLiteral("A")), question(QuestionType::multiple, "A;B")});
        auto logic = startLoadedRun();
        logic->toggleOption(QStringLiteral("A"), QuestionType::single);
        QCOMPARE(logic->score(), 1);
        // The first touch settled this question, so neither another option nor a submit may change
        // the selection, the verdict or the score.
        logic->toggleOption(QStringLiteral("B"), QuestionType::single);
        logic->checkAnswer();
        QCOMPARE(logic->selectedOptions(), QStringList{"A"});
        QCOMPARE(logic->score(), 1);
        QVERIFY(logic->isCorrect());

        // Moving on clears the answer, the verdict and the selection, while the score is carried
        // into the next question.
        logic->nextQuestion();
        QCOMPARE(logic->currentIndex(), 1);
        QVERIFY(!logic->isAnswered());
        QVERIFY(!logic->isCorrect());
        QVERIFY(logic->selectedOptions().isEmpty());
        logic->toggleOption(QStringLiteral("A"), QuestionType::multiple);
        logic->toggleOption(QStringLiteral("B"), QuestionType::multiple);
        logic->checkAnswer();
        logic->checkAnswer(); // a second submit must not score twice
        // One point from each question makes 2; counting the repeated submit would give 3.
        QCOMPARE(logic->score(), 2);
        logic->toggleOption(QStringLiteral("B"), QuestionType::multiple);
        QCOMPARE(logic->selectedOptions(), (QStringList{"A", "B"}));
    }

    void movingThroughTheRun()
    {
        Question withoutCd = single(QStringLiteral("two options"));
        // An option can be missing as an empty text or as an unset value. Both are left out of
        // options(), so A and B remain.
        withoutCd.optionC = QString();
        withoutCd.optionD.reset();
        withoutCd.explanation = QStringLiteral("因为如此");
        seed({withoutCd, single(QStringLiteral("q2")), single(QStringLiteral("q3"))});
        auto logic = startLoadedRun();
        QCOMPARE(logic->options().size(), 2);
        QCOMPARE(logic->questionExplanation(), QStringLiteral("因为如此"));
        // Progress counts the current question as reached: (0 + 1) / 3 on the first and 3 / 3 on
        // the last.
        QCOMPARE(logic->progress(), 1.0 / 3);
        QVERIFY(!logic->isLastQuestion());

        QSignalSpy question(logic.get(), &QuizLogic::questionChanged);
        logic->toggleOption(QStringLiteral("A"), QuestionType::single);
        logic->nextQuestion();
        QCOMPARE(question.size(), 1);
        QCOMPARE(logic->options().size(), 4);
        // This question has no explanation of its own; the text of the one before must not linger.
        QCOMPARE(logic->questionExplanation(), QString());
        logic->toggleOption(QStringLiteral("B"), QuestionType::single);
        logic->nextQuestion();
        QVERIFY(logic->isLastQuestion());
        QCOMPARE(logic->progress(), 1.0);
        logic->toggleOption(QStringLiteral("A"), QuestionType::single);
        QVERIFY(!logic->isFinished());
        // On the last question the step forward ends the run instead of raising the index, which
        // stays at 2 and so remains valid.
        logic->nextQuestion();
        QVERIFY(logic->isFinished());
        QVERIFY(!logic->timerActive());
        QCOMPARE(logic->currentIndex(), 2);

        const QuizResult result = logic->buildResult();
        QCOMPARE(result.total, 3);
        QCOMPARE(result.correct, 2);
        QCOMPARE(result.passRate, 60);
        // The answers were A, B and A, so 2 of 3 are right. That is about 67 percent, above the
        // default pass rate of 60.
        QVERIFY(result.passed());
    }

    void answerCountsOfFinishedAndAbandonedRuns()
    {
        seed({single(QStringLiteral("right")), single(QStringLiteral("wrong")), single(QStringLiteral("unanswered"))});
        const QuestionDbService db;
        auto counts = [&db] { return QCoro::waitFor(db.getAnswerCounts()); }; // queued after the run's write
        auto logic = startLoadedRun();
        const QList<qint64> ids = idsOf(logic->questions());
        logic->toggleOption(QStringLiteral("A"), QuestionType::single);
        logic->nextQuestion();
        logic->toggleOption(QStringLiteral("B"), QuestionType::single);
        logic->nextQuestion();
        logic->finishQuiz(); // the third is left unanswered
        // Each pair holds times answered, then times right: {1, 1} for the right answer and {1, 0}
        // for the wrong one. The unanswered question has no entry at all.
        QCOMPARE(counts(), (QHash<qint64, AnswerCounts>{{ids[0], {1, 1}}, {ids[1], {1, 0}}}));
        logic->onClose(); // leaving the result writes nothing more
        QCOMPARE(counts().size(), 2);

        // An abandoned run counts what was answered before leaving.
        auto abandoned = startLoadedRun();
        // The ids still fit because the bank was not seeded again and the run follows its order.
        // This run never finishes, so its one answer must be counted by the time it closes.
        abandoned->toggleOption(QStringLiteral("A"), QuestionType::single);
        abandoned->quitQuiz();
        abandoned->onClose();
        // The second right answer is added to the first, 1 + 1 in both places, while the other
        // question keeps its old counts.
        QCOMPARE(counts().value(ids[0]), (AnswerCounts{2, 2}));
        QCOMPARE(counts().value(ids[1]), (AnswerCounts{1, 0}));
    }

    void correctAnswerText_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("true/false 正确") << QuestionType::trueFalse << "正确" << "正确";
        // True/false answers are shown as words even when stored as letters, with spaces ignored.
        // Multiple letters are joined with a middle dot, whatever separator was stored.
        QTest::newRow("true/false A") << QuestionType::trueFalse << " A" << "正确";
        QTest::newRow("true/false B") << QuestionType::trueFalse << "B" << "错误";
        QTest::newRow("multi A;C") << QuestionType::multiple << "A;C" << "A · C";
        QTest::newRow("single D") << QuestionType::single << "D" << "D";
    }
    void correctAnswerText()
    {
        QFETCH(QString, type);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(QuizAnswers::correctAnswerText(question(type, stored)), shown);
    }

    // Time running out after 4 of 10 questions with 3 right: the rest count as wrong.
    void timeRunsOutMidQuestion()
    {
        QList<Question> bank;
        for (int i = 0; i < 10; ++i)
            bank << single(QStringLiteral("q%1").arg(i), QStringLiteral("A"));
        seed(bank);
        SpUtil::saveQuizDuration(1);
        SpUtil::savePassRate(60);
        auto logic = startLoadedRun();
        // Each question expects A, so these touches give three right and one wrong and leave the
        // run on the fifth question, index 4.
        for (const char *letter : {"A", "A", "B", "A"}) {
            logic->toggleOption(QLatin1String(letter), QuestionType::single);
            logic->nextQuestion();
        }
        logic->toggleOption(QStringLiteral("B"), QuestionType::multiple); // half-chosen, not submitted
        for (int i = 0; i < 61; ++i)
            logic->tick();
        QVERIFY(logic->isFinished());
        logic->tick();
        QCOMPARE(logic->remainingSeconds(), 0);
        const QuizResult result = logic->buildResult();
        QCOMPARE(result.total, 10);
        QCOMPARE(result.correct, 3);
        // One wrong answer plus six questions never settled make 7. The share is taken of all 10,
        // so 3 right are 30 percent and miss the rate of 60.
        QCOMPARE(result.wrong(), 7);
        QVERIFY(!result.passed());
        // Nothing moves a finished run.
        logic->nextQuestion();
        logic->toggleOption(QStringLiteral("A"), QuestionType::single);
        QCOMPARE(logic->score(), 3);
        // Still the index reached by the four steps above: the calls after the end neither moved
        // the run nor scored.
        QCOMPARE(logic->currentIndex(), 4);
    }

    void passRateIsReadWhenTheResultIsBuilt()
    {
        seed({single(QStringLiteral("q1")), single(QStringLiteral("q2")), single(QStringLiteral("q3"))});
        auto logic = startLoadedRun();
        logic->toggleOption(QStringLiteral("A"), QuestionType::single);
        logic->finishQuiz();
        // One of three is about 33.3 percent: a fail at 60 and a pass at 33. Unlike the duration,
        // this setting is read at each call of buildResult(), so the same finished run gives both
        // verdicts.
        QCOMPARE(logic->buildResult().passRate, 60);
        QVERIFY(!logic->buildResult().passed());
        SpUtil::savePassRate(33);
        QCOMPARE(logic->buildResult().passRate, 33);
        QVERIFY(logic->buildResult().passed());
    }

    // The dialog leaves the countdown running; time may run out behind it.
    void quitDialogWhileTimeRunsOut()
    {
        seed({single(QStringLiteral("q1")), single(QStringLiteral("q2"))});
        SpUtil::saveQuizDuration(1);
        auto logic = startLoadedRun();
        logic->quitQuiz();
        QVERIFY(logic->quitDialogOpen());
        QVERIFY(logic->timerActive());
        for (int i = 0; i < 61; ++i)
            logic->tick();
        QVERIFY(logic->isFinished());
        // The end of the run does not close the dialog. continueQuiz() then closes it but cannot
        // bring the run back to life.
        QVERIFY(logic->quitDialogOpen());
        logic->continueQuiz();
        QVERIFY(!logic->quitDialogOpen());
        QVERIFY(logic->isFinished());
    }

    void continuingKeepsTheRun()
    {
        seed({single(QStringLiteral("q1")), single(QStringLiteral("q2"))});
        auto logic = startLoadedRun();
        logic->toggleOption(QStringLiteral("A"), QuestionType::single);
        logic->quitQuiz();
        logic->tick();
        logic->continueQuiz();
        QVERIFY(!logic->quitDialogOpen());
        QVERIFY(logic->timerActive());
        // The tick made while the dialog was open counts: 600 - 1 = 599.
        QCOMPARE(logic->remainingSeconds(), 599);
        QCOMPARE(logic->score(), 1);
        QVERIFY(logic->isAnswered());
    }

    // "确定退出" leaves the route; the next visit is a fresh run with a full countdown.
    void quitThenStartAgain()
    {
        seed({single(QStringLiteral("q1")), single(QStringLiteral("q2"))});
        SpUtil::saveQuizDuration(2);
        Router *router = Router::instance();
        QVERIFY(router->push(QStringLiteral("/")));
        QVERIFY(router->push(QStringLiteral("/quiz")));
        // The QPointer turns null when the run is destroyed, which is how the test can tell that
        // leaving really ended it.
        QPointer<QuizLogic> first = qobject_cast<QuizLogic *>(router->controllerFor(QStringLiteral("/quiz")));
        QVERIFY(first);
        waitLoaded(first);
        first->toggleOption(QStringLiteral("A"), QuestionType::single);
        first->tick();
        first->quitQuiz();
        first->confirmQuit();
        // The timer must stop at once, because the object itself lives on until its deferred
        // deletion is handled below.
        QVERIFY(!first->timerActive());
        QCOMPARE(router->current(), QStringLiteral("/"));
        first->confirmQuit(); // a second press must not close the home route
        QCOMPARE(router->depth(), 1);
        processDeletes();
        QVERIFY(!first);

        QVERIFY(router->push(QStringLiteral("/quiz")));
        auto *second = qobject_cast<QuizLogic *>(router->controllerFor(QStringLiteral("/quiz")));
        QVERIFY(second);
        waitLoaded(second);
        // The full 2 × 60 seconds, not the 119 that the first run had left.
        QCOMPARE(second->remainingSeconds(), 120);
        QCOMPARE(second->score(), 0);
        QCOMPARE(second->currentIndex(), 0);
        QVERIFY(!second->quitDialogOpen());

        second->finishQuiz();
        // Leaving from the result needs no confirmation and leads to the same home route.
        second->leaveQuiz();
        QCOMPARE(router->current(), QStringLiteral("/"));
    }

    // The idle wait of the quiz, then of the result: each read once per run, 0 is never,
    // anything else kept within its range.
    void idleWaitFollowsTheSettings_data()
    {
        QTest::addColumn<QVariant>("quizStored");
        QTest::addColumn<QVariant>("resultStored");
        QTest::addColumn<int>("quizWait");
        QTest::addColumn<int>("resultWait");
        QTest::newRow("defaults") << QVariant() << QVariant() << 90 << 60;
        QTest::newRow("chosen") << QVariant(180) << QVariant(30) << 180 << 30;
        QTest::newRow("both off") << QVariant(0) << QVariant(0) << 0 << 0;
        QTest::newRow("quiz off, result on") << QVariant(0) << QVariant(120) << 0 << 120;
        // Values other than off are brought into 30 to 3600 seconds, so 5 is raised to 30 and
        // 99999 is cut to 3600.
        QTest::newRow("too short, too long") << QVariant(5) << QVariant(99999) << 30 << 3600;
        // A negative value is treated like 0 and not raised to the lower limit, so the idle return
        // stays off.
        QTest::newRow("negative is off") << QVariant(-1) << QVariant(-60) << 0 << 0;
    }
    void idleWaitFollowsTheSettings()
    {
        QFETCH(QVariant, quizStored);
        QFETCH(QVariant, resultStored);
        QFETCH(int, quizWait);
        QFETCH(int, resultWait);
        seed({single(QStringLiteral("q1")), single(QStringLiteral("q2"))});
        if (quizStored.isValid())
            SpUtil::saveQuizIdleTime(quizStored.toInt());
        if (resultStored.isValid())
            SpUtil::saveResultIdleTime(resultStored.toInt());
        auto logic = startLoadedRun();
        IdleReturn &idle = logic->idleReturn();
        QCOMPARE(idle.waitSeconds(), quizWait);
        // A wait of 0 means that no timer runs at all, not that the prompt opens at once.
        QCOMPARE(idle.waiting(), quizWait > 0);
        SpUtil::saveResultIdleTime(45); // read at the start of the run, not at its end
        // Finishing swaps the quiz's wait for the result's, which the run took from the settings
        // at its start; the 45 saved above therefore has no effect.
        logic->finishQuiz();
        QCOMPARE(idle.waitSeconds(), resultWait);
        QCOMPARE(idle.waiting(), resultWait > 0);
        QVERIFY(!logic->idlePromptOpen());
    }

    // Left alone mid-quiz or on the result: "还在吗？" counts down ten seconds with the
    // quiz's own countdown still running, then the station is home and the run gone.
    void idlePromptGoesHome_data()
    {
        QTest::addColumn<bool>("onResult");
        QTest::newRow("mid-quiz") << false;
        QTest::newRow("result") << true;
    }
    void idlePromptGoesHome()
    {
        QFETCH(bool, onResult);
        seed({single(QStringLiteral("q1")), single(QStringLiteral("q2"))});
        Router *router = Router::instance();
        QVERIFY(router->push(QStringLiteral("/")));
        QVERIFY(router->push(QStringLiteral("/quiz")));
        QPointer<QuizLogic> logic = qobject_cast<QuizLogic *>(router->controllerFor(QStringLiteral("/quiz")));
        waitLoaded(logic);
        logic->toggleOption(QStringLiteral("A"), QuestionType::single);
        // Answers both questions, so that the idle time runs out on the result and not in the
        // quiz.
        if (onResult) {
            logic->nextQuestion();
            logic->toggleOption(QStringLiteral("A"), QuestionType::single);
            logic->nextQuestion();
            QVERIFY(logic->isFinished());
        }
        logic->quitQuiz(); // a dialog open does not stop the idle time
        IdleReturn &idle = logic->idleReturn();
        QSignalSpy prompt(logic.data(), &QuizLogic::idlePromptChanged);
        // Stands in for the timer, so the test does not sit through the 90 or 60 seconds of
        // waiting.
        idle.onWaitOver();
        QVERIFY(logic->idlePromptOpen());
        QCOMPARE(logic->idlePromptSeconds(), 10);
        // The wait and the prompt take turns: while the prompt counts, the wait is stopped and
        // cannot open a second one.
        QVERIFY(!idle.waiting());
        for (int i = 0; i < 9; ++i)
            idle.promptTick();
        QCOMPARE(logic->idlePromptSeconds(), 1);
        QCOMPARE(logic->timerActive(), !onResult); // the quiz's countdown goes on under it
        QCOMPARE(router->current(), QStringLiteral("/quiz"));
        // One signal for the opening at 10 and one for each of the nine ticks down to 1.
        QCOMPARE(prompt.size(), 10);
        // The tenth tick goes home. The run can still be asked for its state below because its
        // deletion is deferred until processDeletes().
        idle.promptTick();
        QCOMPARE(router->current(), QStringLiteral("/"));
        QVERIFY(!logic->timerActive());
        QVERIFY(!logic->quitDialogOpen());
        QVERIFY(!logic->idlePromptOpen());
        QVERIFY(!idle.waiting());
        processDeletes();
        QVERIFY(!logic);
    }

    // Activity closes the prompt and gives the full wait again; the run goes on as it was.
    // Time running out under the prompt shows the result, and the prompt goes on.
    void activityClosesThePrompt()
    {
        seed({single(QStringLiteral("q1")), single(QStringLiteral("q2"))});
        SpUtil::saveQuizDuration(1);
        auto logic = startLoadedRun();
        IdleReturn &idle = logic->idleReturn();
        idle.onWaitOver();
        idle.promptTick();
        idle.promptTick();
        // Two ticks have taken the prompt from 10 to 8 by now; the activity throws that count away
        // and starts the wait of 90 seconds anew.
        logic->registerActivity();
        QVERIFY(!logic->idlePromptOpen());
        QVERIFY(idle.waiting());
        QCOMPARE(idle.waitSeconds(), 90);
        idle.promptTick(); // a late tick of a closed prompt does nothing
        QVERIFY(!logic->idlePromptOpen());
        QVERIFY(logic->timerActive());
        QVERIFY(!logic->isFinished());

        idle.onWaitOver();
        QCOMPARE(logic->idlePromptSeconds(), 10); // the full ten seconds again
        for (int i = 0; i < 61; ++i)
            logic->tick();
        QVERIFY(logic->isFinished());
        QVERIFY(logic->timeUp());
        QVERIFY(logic->idlePromptOpen());
        // The quiz's ticks do not move the prompt's count; the two are driven separately, so it
        // still shows 10.
        QCOMPARE(logic->idlePromptSeconds(), 10);
        logic->registerActivity();
        // The run finished while the prompt was open, so the activity starts the default 60
        // seconds of the result, not the quiz's 90.
        QCOMPARE(idle.waitSeconds(), 60); // the result's wait from now on
    }

    // Only the countdown's end says "时间到".
    void timeUpOnlyWhenTimeRanOut()
    {
        seed({single(QStringLiteral("q1")), single(QStringLiteral("q2"))});
        SpUtil::saveQuizDuration(1);
        auto logic = startLoadedRun();
        QVERIFY(!logic->timeUp());
        logic->toggleOption(QStringLiteral("A"), QuestionType::single);
        logic->nextQuestion();
        logic->toggleOption(QStringLiteral("A"), QuestionType::single);
        logic->nextQuestion();
        QVERIFY(logic->isFinished());
        QVERIFY(!logic->timeUp());
        // More than the 61 ticks that would end a one-minute run. As the run is already over, they
        // must not turn it into one that ran out of time.
        for (int i = 0; i < 70; ++i)
            logic->tick(); // no tick after the end
        QVERIFY(!logic->timeUp());

        // The new run is loaded before the assignment destroys the old one, and it starts with its
        // own full minute.
        logic = startLoadedRun();
        for (int i = 0; i < 60; ++i)
            logic->tick();
        QVERIFY(!logic->timeUp()); // 00:00 shown, not yet over
        logic->tick();
        QVERIFY(logic->timeUp());
    }

    // Leaving the route while the bank is still being read must not touch the gone run:
    // with the bank empty by then, a run that were still there would show its notice.
    void leaveWhileLoading()
    {
        seed({});
        // The spy exists before the route opens, so no notice of the run can slip past it.
        QSignalSpy notices(Notices::instance(), &Notices::snackRequested);
        // Keep the database busy so the run's read waits behind these writes.
        QList<Question> many;
        for (int i = 0; i < 2000; ++i)
            many << single(QStringLiteral("q%1").arg(i));
        const QuestionDbService db;
        // A QCoro task starts running when it is called, not when it is awaited. Both writes are
        // therefore queued, in this order, before the route below asks for its questions.
        auto busy = db.saveQuestions(many);
        auto cleared = db.deleteAllQuestions();

        Router *router = Router::instance();
        QVERIFY(router->push(QStringLiteral("/")));
        QVERIFY(router->push(QStringLiteral("/quiz")));
        QPointer<QuizLogic> logic = qobject_cast<QuizLogic *>(router->controllerFor(QStringLiteral("/quiz")));
        QVERIFY(logic);
        // Confirms that the read is still waiting; otherwise the route would be left after loading
        // and the test would prove nothing.
        QCOMPARE(logic->questionCount(), 0);
        // Closing the route and handling the deferred deletion destroys the run while its read is
        // still queued.
        router->back();
        processDeletes();
        QVERIFY(!logic);

        QCoro::waitFor(std::move(busy));
        QCoro::waitFor(std::move(cleared));
        // Queued after the run's read, so that read has completed too.
        QCOMPARE(QCoro::waitFor(db.countQuestions()), 0);
        // A notice could still be on its way as a posted event after the read, so the event loop
        // gets a moment before the count is taken.
        QTest::qWait(20);
        QCOMPARE(notices.size(), 0);
    }
};

QUIZMOOR_TEST_MAIN(TestQuizLogic)
#include "tst_quizlogic.moc"
