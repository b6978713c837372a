// The run log row each real quiz run leaves: how it ended (all answered, time up, quit),
// how long the countdown ran, what was answered and the score, written once.

#include "quizfixtures.h"
#include "bank/dbworker.h"
#include "bank/questiondbservice.h"
#include "core/controllerregistry.h"
#include "core/router.h"
#include "core/sputil.h"
#include "quiz/quizbinding.h"
#include "quiz/quizlogic.h"
#include "testhome.h"

#include <QCoro/QCoroTask>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using namespace std::chrono_literals;

namespace {

void noBinding() {}

struct Row
{
    // The -1 defaults differ from any real count, and rows() fills the fields by position, so
    // their order must match the columns of its SELECT.
    int end = -1;
    int duration = -1;
    int questions = -1;
    int answered = -1;
    int correct = -1;
    int score = -1;
    int passed = -1;
    // Seconds since the epoch, kept in 64 bits; the test compares it with toSecsSinceEpoch().
    qint64 startedAt = 0;
};

} // namespace

// Plays quiz runs on a QuizLogic without a page and reads back what they left in the UsageRun
// table. The database is opened once in initTestCase() and shared by all tests, while init()
// empties the usage log, so each row of test data finds only its own run.
class TestQuizRunLog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dbFolder;

    // The rows of the run log, oldest first, once the writes started so far are done.
    QList<Row> rows()
    {
        // The count itself is not used; waiting for its answer is what keeps the read below from
        // coming too early.
        QCoro::waitFor(QuestionDbService().countQuestions()); // queued after them
        sqlite3 *db = nullptr;
        QList<Row> out;
        // Reads through a connection of its own, separate from the service. Read-only mode also
        // means that a missing file is an error and is not created empty.
        if (sqlite3_open_v2(QuestionDbService::databasePath(m_dbFolder.path()).toUtf8().constData(), &db,
                            SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return out;
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT endReason, duration, questions, answered, correct, score, passed, startedAt"
                           " FROM UsageRun ORDER BY rowid",
                           -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            out.append({sqlite3_column_int(stmt, 0), sqlite3_column_int(stmt, 1), sqlite3_column_int(stmt, 2),
                        sqlite3_column_int(stmt, 3), sqlite3_column_int(stmt, 4), sqlite3_column_int(stmt, 5),
                        sqlite3_column_int(stmt, 6), sqlite3_column_int64(stmt, 7)});
        }
        // The statement has to go first: sqlite3_close() refuses to close a connection that still
        // has one open.
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return out;
    }

private slots:
    void initTestCase()
    {
        // The result is an error text, and an empty one means the database opened.
        QCOMPARE(QCoro::waitFor(QuestionDbService::init(m_dbFolder.path())), QString());
        Router::instance()->setRoutes({
            {QStringLiteral("/"), QUrl(), &noBinding, &QObject::staticMetaObject},
            {QStringLiteral("/quiz"), QUrl(), &QuizBinding::dependencies, &QuizLogic::staticMetaObject},
        });
        using quizfixtures::question;
        // All three questions have the answer A, so "A" is right and "B" is wrong whatever order
        // they are asked in.
        quizfixtures::seed({question(QuestionType::single, QStringLiteral("A")),
                            question(QuestionType::single, QStringLiteral("A")),
                            question(QuestionType::single, QStringLiteral("A"))});
    }
    void init()
    {
        openTestSettings();
        QCoro::waitFor(QuestionDbService().resetUsage());
    }
    void cleanup()
    {
        Router::instance()->reset();
        // Objects released with deleteLater() are destroyed here, while the test settings still
        // exist, and do not linger into the next run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dropTestSettings();
    }

    // A run played by `steps`: a letter touches that option, "next" moves on, "tick:N"
    // lets N seconds of countdown pass, "quit" confirms leaving, "idle" leaves the screen
    // alone until the idle prompt runs out, "close" removes the route.
    void endsOfRealRuns_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("answered");
        QTest::addColumn<int>("correct");
        QTest::addColumn<int>("score");
        QTest::addColumn<bool>("passed");

        // Two of three right is 200 / 3, cut to 66. The 40 ticks come before the first answer and
        // make up the whole duration.
        QTest::newRow("all answered") << QStringList{"tick:40", "A", "next", "B", "next", "A", "next", "close"}
                                      << int(RunEnd::allAnswered) << 40 << 3 << 2 << 66 << true;
        // The limit is 60 seconds, so the 61st tick adds nothing to the duration. The two
        // questions never reached count against the score: 1 of 3 gives 33.
        QTest::newRow("time up") << QStringList{"A", "tick:61", "close"} << int(RunEnd::timeUp) << 60 << 1 << 1
                                 << 33 << false;
        // The same 66 passes when all questions are answered, but a run that was quit is not
        // passed whatever its score.
        QTest::newRow("quit with a passing share answered")
            << QStringList{"A", "next", "A", "tick:5", "quit", "close"} << int(RunEnd::quit) << 5 << 2 << 2 << 66
            << false;
        QTest::newRow("left idle mid-run") << QStringList{"A", "next", "tick:7", "idle", "close"} << int(RunEnd::idle)
                                           << 7 << 1 << 1 << 33 << false;
        // The run ended with the third answer, so the two later ticks leave the duration at 0 and
        // the idle return does not change the recorded end.
        QTest::newRow("left idle on the result")
            << QStringList{"A", "next", "A", "next", "A", "next", "tick:2", "idle", "close"}
            << int(RunEnd::allAnswered) << 0 << 3 << 3 << 100 << true;
        QTest::newRow("route closed mid-run") << QStringList{"tick:3", "close"} << int(RunEnd::quit) << 3 << 0 << 0
                                              << 0 << false;
    }

    // Drives the controller through the calls named by the steps, then compares the single logged
    // row with the expected columns. Seconds of countdown are passed by calling tick(), so a
    // 60-second run needs no real minute.
    void endsOfRealRuns()
    {
        QFETCH(QStringList, steps);
        // One minute, which is why the "time up" row ticks 61 times.
        SpUtil::saveQuizDuration(1);
        const QDateTime before = QDateTime::currentDateTime();
        auto logic = std::make_unique<QuizLogic>(24h);
        logic->onInit();
        QSignalSpy loaded(logic.get(), &QuizLogic::questionsChanged);
        if (logic->questionCount() == 0) // the bank may answer before the spy is made
            QVERIFY(loaded.wait(5000));
        // A step that matches no keyword is taken as an option letter, so a misspelt keyword would
        // be passed to toggleOption().
        for (const QString &step : std::as_const(steps)) {
            if (step == u"next")
                logic->nextQuestion();
            else if (step.startsWith(u"tick:"))
                for (int i = step.mid(5).toInt(); i > 0; --i)
                    logic->tick();
            else if (step == u"quit")
                logic->confirmQuit();
            else if (step == u"idle") {
                // The wait ends first, which brings up the prompt; the prompt then needs
                // promptSeconds ticks of its own to run out.
                logic->idleReturn().onWaitOver();
                for (int i = 0; i < IdleReturn::promptSeconds; ++i)
                    logic->idleReturn().promptTick();
            }
            else if (step == u"close")
                logic->onClose();
            else
                logic->toggleOption(step, QuestionType::single);
        }
        const QList<Row> log = rows();
        QCOMPARE(log.size(), 1); // one row, however the run was left afterwards
        // There is a first element here, because a failed QCOMPARE above has already left the
        // function.
        const Row &row = log.constFirst();
        QTEST(row.end, "end");
        QTEST(row.duration, "duration");
        QCOMPARE(row.questions, 3);
        QTEST(row.answered, "answered");
        QTEST(row.correct, "correct");
        QTEST(row.score, "score");
        QTEST(row.passed == 1, "passed");
        // The start is stamped by the code under test a little after `before` was taken, hence a
        // margin and not equality.
        QVERIFY(qAbs(row.startedAt - before.toSecsSinceEpoch()) <= 5);
    }

    void noRunWithoutQuestionsShown()
    {
        // A slow bank: the questions come only after the route was left.
        QSemaphore busy;
        // Occupies the database worker until the semaphore is released, so the question load
        // started by onInit() has to wait behind it.
        auto blocker = DbWorker::run([&busy](DbWorker::Slot &) { busy.acquire(); });
        auto logic = std::make_unique<QuizLogic>(24h);
        logic->onInit();
        logic->onClose();
        // The controller is destroyed before the worker is let go, so the questions can only
        // arrive when nobody is left to show them. Releasing earlier would lose the case being
        // tested.
        logic.reset();
        busy.release();
        // The job holds a reference to the local semaphore, so it has to finish before this
        // function returns.
        blocker.waitForFinished();
        QCOMPARE(rows().size(), 0);
    }
};

QUIZMOOR_TEST_MAIN(TestQuizRunLog)
#include "tst_quizrunlog.moc"
