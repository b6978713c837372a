// The home controller: what it loads at start, the idle countdown that turns the saver
// on, the console's synchronisation calls and the start button's bank check.

#include "bank/questiondbservice.h"
#include "core/controllerregistry.h"
#include "core/notices.h"
#include "core/router.h"
#include "shell/routes.h"
#include "core/sputil.h"
#include "home/splashlogic.h"
#include "testhome.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFile>
#include <QPromise>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using IdleState = SplashLogic::IdleState;

namespace {

// A bank count that completes only when the test says so.
struct PendingCount
{
    // Shared, so the counter's lambda keeps the promise alive by itself while finish() still
    // reaches the same one.
    std::shared_ptr<QPromise<qint64>> promise = std::make_shared<QPromise<qint64>>();

    SplashLogic::QuestionCounter counter()
    {
        // The capture is read only before the first suspension. After that the coroutine needs
        // just its local future, so it can resume even if the lambda object has gone by then.
        return [p = promise]() -> QCoro::Task<qint64> {
            auto future = p->future();
            co_return co_await future;
        };
    }
    // For one use per object: a promise finishes once, and a result added after finish() would be
    // dropped, so the order start, add, finish matters. Every count begun from this object gets
    // the same n.
    void finish(qint64 n)
    {
        promise->start();
        promise->addResult(n);
        promise->finish();
    }
};

// Answers without suspending, so the captured n is read while the lambda still exists.
SplashLogic::QuestionCounter fixedCount(qint64 n)
{
    return [n]() -> QCoro::Task<qint64> { co_return n; };
}

SplashLogic::QuestionCounter failingCount()
{
    return []() -> QCoro::Task<qint64> {
        throw DbError("disk on fire");
        // Never reached, but it makes the lambda a coroutine. As a plain function it would throw
        // out of the call itself; as a coroutine it stores the exception in the task, and the
        // error appears where the task is awaited.
        co_return 0;
    };
}

// The notices of the start check among everything published (the quiz has its own).
int emptyBankNotices(const QSignalSpy &snacks)
{
    int n = 0;
    // Each recorded emission is an argument list whose first entry is the notice's map. The
    // comparison adds 1 for a matching title and 0 otherwise, so three notices with one match give
    // 1.
    for (const auto &args : snacks)
        n += args.at(0).toMap().value(QStringLiteral("title")).toString() == QStringLiteral("无法开始");
    return n;
}

// Writes the settings only. A SplashLogic takes them up at its next registerActivity().
void enableSaver(qint64 backSeconds, qint64 switchSeconds)
{
    SpUtil::saveIsScreenOpen(true);
    SpUtil::saveScreenBackTime(backSeconds);
    SpUtil::saveScreenSwitchTime(switchSeconds);
}

} // namespace

// Each test builds its own SplashLogic on a fresh settings store, and most of them replace the
// question counter or never count. The idle states are stepped by calling registerActivity() and
// onIdleTimeout() directly; only countdownRunsOnItsTimer waits for the real timer.
class TestSplashLogic : public QObject
{
    Q_OBJECT

private slots:
    // The bank is opened once, in a directory that lasts for the whole run, and init() does not
    // empty it. A test that writes questions has to remove them itself, as startQuizAgainstTheBank
    // does before and after its work.
    void initTestCase()
    {
        const QString failure = QCoro::waitFor(QuestionDbService::init(m_dbDir.path()));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void init()
    {
        // The tests for defaults depend on keys being absent, so what an earlier test stored must
        // be gone before the store is opened again.
        dropTestSettings();
        openTestSettings();
        Router::instance()->setRoutes(Routes::routePage());
    }
    void cleanup()
    {
        // The router and the registry are shared by the whole process. A route left on the stack
        // would change current() and depth() for the next test.
        Router::instance()->reset();
        ControllerRegistry::instance().clear();
    }

    void emptyStoreGivesTheFactoryState()
    {
        SplashLogic logic;
        logic.setQuestionCounter(fixedCount(0));
        logic.onInit();
        QCOMPARE(logic.showTitle(), QStringLiteral("Corvane互动答题系统"));
        QCOMPARE(logic.numQuestions(), 10);
        QCOMPARE(logic.passRate(), 60);
        QCOMPARE(logic.bgPath(), QStringLiteral("assets/images/1.jpg"));
        QVERIFY(logic.screenSaverImages().isEmpty());
        QCOMPARE(logic.screenSaverActive(), false);
        QCOMPARE(logic.idleState(), IdleState::off);
        QCOMPARE(logic.questionTotal(), 0);
    }

    void storedValuesAreLoaded()
    {
        QTemporaryDir dir;
        // b.jpg is never created. It stands between the two real files, so a filter that stopped
        // at the first missing file or changed the order would be noticed.
        const QString kept1 = dir.filePath("a.jpg"), gone = dir.filePath("b.jpg"), kept2 = dir.filePath("c.jpg");
        for (const QString &path : {kept1, kept2}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        SpUtil::saveCurrentBG(QStringLiteral("/srv/bg/7.png"));
        SpUtil::saveShowTitle(QString()); // an empty title is shown empty
        SpUtil::saveNumQuestions(25);
        SpUtil::savePassRate(150); // the home screen shows it unclamped
        SpUtil::saveStringList({kept1, gone, kept2});

        SplashLogic logic;
        logic.setQuestionCounter(fixedCount(42));
        logic.onInit();
        QCOMPARE(logic.bgPath(), QStringLiteral("/srv/bg/7.png"));
        QCOMPARE(logic.showTitle(), QString());
        QCOMPARE(logic.numQuestions(), 25);
        QCOMPARE(logic.passRate(), 150);
        // The picture deleted while the program was not running is dropped, in order;
        // the stored list itself is left alone.
        QCOMPARE(logic.screenSaverImages(), QStringList({kept1, kept2}));
        QCOMPARE(SpUtil::getStringList()->size(), 3);
        // The count comes from a task and is polled for, while the stored values above must be in
        // place as soon as onInit() returns.
        QTRY_COMPARE(logic.questionTotal(), 42);
    }

    void failingCountLeavesTheTotal()
    {
        SplashLogic logic;
        logic.setQuestionCounter(failingCount());
        logic.onInit(); // the error goes to the asynchronous hook
        QCOMPARE(logic.questionTotal(), 0);
        // The title is loaded although the count failed, so one failing step does not cut off the
        // rest of the start.
        QCOMPARE(logic.showTitle(), QStringLiteral("Corvane互动答题系统"));
    }

    void clamps_data()
    {
        // The idle time is kept within 10 to 3600 seconds and the switch time within 2 to 60.
        // Stored 5 and 1 become 10 and 2, and 7200 and 100 become 3600 and 60. The "bounds" row
        // stores the lowest idle time and the highest switch time, which must both come through
        // unchanged.
        QTest::addColumn<qint64>("storedBack");
        QTest::addColumn<qint64>("storedSwitch");
        QTest::addColumn<qint64>("idleSeconds");
        QTest::addColumn<int>("switchSeconds");
        QTest::newRow("below") << qint64(5) << qint64(1) << qint64(10) << 2;
        QTest::newRow("above") << qint64(7200) << qint64(100) << qint64(3600) << 60;
        QTest::newRow("inside") << qint64(60) << qint64(8) << qint64(60) << 8;
        QTest::newRow("bounds") << qint64(10) << qint64(60) << qint64(10) << 60;
        QTest::newRow("negative") << qint64(-3) << qint64(-1) << qint64(10) << 2;
    }
    void clamps()
    {
        QFETCH(qint64, storedBack);
        QFETCH(qint64, storedSwitch);
        enableSaver(storedBack, storedSwitch);
        SplashLogic logic;
        // Reading and clamping the two times happens here, so the test needs no onInit().
        logic.registerActivity();
        QCOMPARE(logic.idleState(), IdleState::counting);
        QFETCH(qint64, idleSeconds);
        QFETCH(int, switchSeconds);
        QCOMPARE(logic.idleSeconds(), idleSeconds);
        QCOMPARE(logic.switchSeconds(), switchSeconds);
    }

    void absentSaverTimesUseTheirDefaults()
    {
        SpUtil::saveIsScreenOpen(true);
        SplashLogic logic;
        logic.registerActivity();
        // Absent is not the same as 0: clamping a 0 would give 10 and 2 instead of 60 and 5.
        QCOMPARE(logic.idleSeconds(), 60);
        QCOMPARE(logic.switchSeconds(), 5);
    }

    void idleStateMachine()
    {
        enableSaver(60, 5);
        SplashLogic logic;
        logic.setQuestionCounter(fixedCount(0));
        // Attached before onInit(), so a count of 1 after the first timeout also shows that merely
        // starting the countdown emitted nothing.
        QSignalSpy shown(&logic, &SplashLogic::screenSaverActiveChanged);
        logic.onInit();
        QCOMPARE(logic.idleState(), IdleState::counting); // onInit reports activity

        // Called by hand, since the real countdown would take 60 seconds.
        logic.onIdleTimeout();
        QCOMPARE(logic.idleState(), IdleState::showing);
        QCOMPARE(shown.count(), 1);

        // Activity ends the saver and starts a full countdown with the settings read anew.
        SpUtil::saveScreenBackTime(300);
        logic.registerActivity();
        QCOMPARE(logic.idleState(), IdleState::counting);
        QCOMPARE(logic.idleSeconds(), 300);
        QCOMPARE(shown.count(), 2);

        // Switched off while counting: the countdown runs out and does nothing.
        SpUtil::saveIsScreenOpen(false);
        // The saver was enabled when this countdown began, so the switch has to be read again at
        // the timeout. Going by the earlier reading would end in showing.
        logic.onIdleTimeout();
        QCOMPARE(logic.idleState(), IdleState::off);

        // Switched back on: nothing starts until the next activity.
        SpUtil::saveIsScreenOpen(true);
        QCOMPARE(logic.idleState(), IdleState::off);
        logic.registerActivity();
        QCOMPARE(logic.idleState(), IdleState::counting);

        // Activity while disabled clears a showing saver and leaves no countdown.
        logic.onIdleTimeout();
        QCOMPARE(logic.idleState(), IdleState::showing);
        SpUtil::saveIsScreenOpen(false);
        logic.registerActivity();
        QCOMPARE(logic.idleState(), IdleState::off);
        QCOMPARE(logic.screenSaverActive(), false);

        logic.onClose();
    }

    void countdownRunsOnItsTimer()
    {
        enableSaver(10, 5);
        SplashLogic logic;
        logic.setMillisecondsPerSecond(2); // 10 s of countdown in 20 ms
        logic.registerActivity();
        QCOMPARE(logic.idleState(), IdleState::counting);
        QTRY_COMPARE(logic.idleState(), IdleState::showing);

        // Ends the saver and starts another 20 ms countdown, so that onClose() has a running one
        // to cancel.
        logic.registerActivity();
        logic.onClose(); // the route goes away: the countdown is cancelled
        QCOMPARE(logic.idleState(), IdleState::off);
        // Twice the length of the countdown: a timer that had survived onClose() would have fired
        // by now.
        QTest::qWait(40);
        QCOMPARE(logic.screenSaverActive(), false);
    }

    void storedSwitchMustBeExactlyTrue()
    {
        // Only the time is stored, to show that a time without the switch does not start a
        // countdown.
        SpUtil::saveScreenBackTime(10);
        SplashLogic logic;
        logic.registerActivity();
        QCOMPARE(logic.idleState(), IdleState::off); // absent means disabled
    }

    void syncConfigReplacesOnlyWhatIsGiven()
    {
        SplashLogic logic;
        QSignalSpy numSpy(&logic, &SplashLogic::numQuestionsChanged);
        QSignalSpy rateSpy(&logic, &SplashLogic::passRateChanged);
        // The arguments are the questions per run, the bank total and the pass rate; nullopt
        // leaves a value as it is. There is no onInit() here, so the 10 and 60 below are what a
        // newly built object holds.
        logic.syncConfig(std::nullopt, 37, std::nullopt);
        QCOMPARE(logic.questionTotal(), 37);
        QCOMPARE(logic.numQuestions(), 10);
        QCOMPARE(logic.passRate(), 60);
        QCOMPARE(numSpy.count() + rateSpy.count(), 0);

        logic.syncConfig(20, std::nullopt, 75);
        QCOMPARE(logic.numQuestions(), 20);
        QCOMPARE(logic.passRate(), 75);
        QCOMPARE(logic.questionTotal(), 37);
    }

    void consoleUpdates()
    {
        SplashLogic logic;
        // The store is written first, because the update calls take no arguments and fetch the new
        // values from it.
        SpUtil::saveCurrentBG(QStringLiteral("assets/images/4.jpg"));
        SpUtil::saveShowTitle(QStringLiteral("安全知识竞赛"));
        logic.updateBG();
        logic.updateShowTitle();
        QCOMPARE(logic.bgPath(), QStringLiteral("assets/images/4.jpg"));
        QCOMPARE(logic.showTitle(), QStringLiteral("安全知识竞赛"));

        // Unfiltered: a path that does not exist stays.
        logic.syncScreenSaverImages({QStringLiteral("/nowhere/x.jpg")});
        QCOMPARE(logic.screenSaverImages(), QStringList{QStringLiteral("/nowhere/x.jpg")});
    }

    // The card states the limit a run will have: clamped as the quiz clamps it, read at
    // start and again when the console changes it.
    void timeLimit_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("text");
        QTest::newRow("absent") << QVariant() << QStringLiteral("限时 10 分钟");
        QTest::newRow("one minute") << QVariant(1) << QStringLiteral("限时 1 分钟");
        QTest::newRow("0 clamps to 1") << QVariant(0) << QStringLiteral("限时 1 分钟");
        QTest::newRow("500 clamps to 180") << QVariant(500) << QStringLiteral("限时 180 分钟");
    }
    void timeLimit()
    {
        QFETCH(QVariant, stored);
        // An invalid variant leaves the key unwritten, which gives the default of 10 minutes. A
        // stored 0 is a value like any other and is clamped to 1.
        if (stored.isValid())
            SpUtil::saveQuizDuration(stored.toInt());
        SplashLogic logic;
        logic.setQuestionCounter(fixedCount(0));
        logic.onInit();
        QTEST(logic.timeLimitText(), "text");

        // Attached after onInit(), so only the update is counted. The rows start from 10, 1, 1 and
        // 180 minutes, so 25 is a real change in each of them.
        QSignalSpy changed(&logic, &SplashLogic::quizMinutesChanged);
        SpUtil::saveQuizDuration(25);
        logic.updateQuizDuration();
        QCOMPARE(logic.quizMinutes(), 25);
        QCOMPARE(logic.timeLimitText(), QStringLiteral("限时 25 分钟"));
        QCOMPARE(changed.size(), 1);
    }

    void startQuizWithAnEmptyBank()
    {
        // Puts the home route on the stack, so that staying there can be told from moving to the
        // quiz.
        Router::instance()->push(QStringLiteral("/"));
        SplashLogic logic;
        logic.setQuestionCounter(fixedCount(0));
        QSignalSpy snacks(Notices::instance(), &Notices::snackRequested);
        logic.startQuiz();
        QTRY_COMPARE(snacks.count(), 1);
        // The first index picks the emission, the second its first argument.
        const QVariantMap snack = snacks.at(0).at(0).toMap();
        QCOMPARE(snack.value("title").toString(), QStringLiteral("无法开始"));
        QCOMPARE(snack.value("message").toString(), QStringLiteral("题库中暂无题目，请先添加题目后再试"));
        QCOMPARE(snack.value("margin").toInt(), 15);
        QCOMPARE(snack.value("foreground").value<QColor>(), QColor(Qt::white));
        QCOMPARE(snack.value("icon").toString(), QStringLiteral("warning"));
        QCOMPARE(snack.value("top").toBool(), true);
        QCOMPARE(Router::instance()->current(), QStringLiteral("/"));
    }

    void startQuizWithQuestionsOpensTheQuiz()
    {
        Router::instance()->push(QStringLiteral("/"));
        SplashLogic logic;
        logic.setQuestionCounter(fixedCount(3));
        QSignalSpy snacks(Notices::instance(), &Notices::snackRequested);
        logic.startQuiz();
        QTRY_COMPARE(Router::instance()->current(), QStringLiteral("/quiz"));
        // A second press while the quiz is open changes nothing.
        logic.startQuiz();
        // Gives the second press time to take effect. Another push would make the depth 3; 2 is
        // the home route plus one quiz.
        QCoreApplication::processEvents();
        QCOMPARE(Router::instance()->depth(), 2);
        QCOMPARE(emptyBankNotices(snacks), 0);
    }

    // The real bank: the start check counts it, also when it holds many questions.
    void startQuizAgainstTheBank()
    {
        Router::instance()->push(QStringLiteral("/"));
        const QuestionDbService bank;
        QCoro::waitFor(bank.deleteAllQuestions());

        // No counter is set, so the number comes from the bank opened in initTestCase().
        SplashLogic logic;
        QSignalSpy snacks(Notices::instance(), &Notices::snackRequested);
        logic.startQuiz();
        QTRY_COMPARE(snacks.count(), 1);
        QCOMPARE(Router::instance()->current(), QStringLiteral("/"));

        QList<Question> questions;
        for (int i = 0; i < 3; ++i) {
            Question q;
            q.seqNumber = QString::number(i + 1);
            q.type = QuestionType::trueFalse;
            q.content = QStringLiteral("题目 %1").arg(i + 1);
            q.optionA = QStringLiteral("正确");
            q.optionB = QStringLiteral("错误");
            q.correctAnswer = QStringLiteral("A");
            questions << q;
        }
        QCoro::waitFor(bank.saveQuestions(questions));
        // Refreshes the total only; startQuiz() makes its own count, as the start on the empty
        // bank above shows.
        logic.loadQuestionCount();
        QTRY_COMPARE(logic.questionTotal(), 3);
        logic.startQuiz();
        QTRY_COMPARE(Router::instance()->current(), QStringLiteral("/quiz"));
        // Still the one notice from the start on the empty bank: the second start added none.
        QCOMPARE(emptyBankNotices(snacks), 1);
        QCoro::waitFor(bank.deleteAllQuestions());
    }

    void disposedWhileCountingDoesNothing()
    {
        Router::instance()->push(QStringLiteral("/"));
        PendingCount pending;
        // On the heap, so it can be deleted while its counts are still waiting.
        auto *logic = new SplashLogic;
        logic->setQuestionCounter(pending.counter());
        QSignalSpy snacks(Notices::instance(), &Notices::snackRequested);
        // Two counts now wait on the same promise. One would go on to a notice or the quiz, the
        // other to writing the total into the controller.
        logic->startQuiz();
        logic->loadQuestionCount();
        delete logic;
        // 0 is the answer that leads to the empty-bank notice, so a start check that carried on
        // after the delete would show up in the spy.
        pending.finish(0);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(snacks.count(), 0);
        QCOMPARE(Router::instance()->current(), QStringLiteral("/"));
    }

private:
    QTemporaryDir m_dbDir;
};

QUIZMOOR_TEST_MAIN(TestSplashLogic)
#include "tst_splashlogic.moc"
