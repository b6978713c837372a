#include "bank/bankpicture.h"
#include "bank/dbworker.h"
#include "banktesting.h"
#include "testhome.h"

#include <QSemaphore>
#include <QSet>
#include <QStandardPaths>
#include <QtTest>
#include <atomic>
#include <limits>
#include <sqlite3.h>
#include <thread>

// The question bank on a real database file in the test's private documents folder.
class TestQuestionDb : public QObject
{
    Q_OBJECT

    QuestionDbService db;

    QList<Question> all()
    {
        auto read = awaitTask(db.getAllQuestions());
        if (read.failed())
            qFatal("reading the bank failed: %s", qPrintable(read.error));
        return *read.value;
    }

    QList<Question> saved(const QList<Question> &questions)
    {
        auto stored = awaitTask(db.saveQuestions(questions));
        if (stored.failed())
            qFatal("saving failed: %s", qPrintable(stored.error));
        return *stored.value;
    }

    // A picture as the bank stores it, named by `tag` (its bytes stand in for an image).
    static BankPicture picture(const QByteArray &tag)
    {
        return {BankPictures::hashOf(tag), "data of " + tag, "thumb of " + tag, QSize(4, 3)};
    }
    QSet<QByteArray> storedPictures() { return *awaitTask(db.pictureHashes()).value; }

    // Runs SQL on the bank file through a second connection, as another program would.
    void execRaw(const char *sql)
    {
        sqlite3 *raw = nullptr;
        QCOMPARE(sqlite3_open(QuestionDbService::openedPath().toUtf8().constData(), &raw), SQLITE_OK);
        sqlite3_busy_timeout(raw, 5000);
        char *error = nullptr;
        const int rc = sqlite3_exec(raw, sql, nullptr, nullptr, &error);
        const QString message = QString::fromUtf8(error ? error : "");
        sqlite3_free(error);
        sqlite3_close(raw);
        QVERIFY2(rc == SQLITE_OK, qPrintable(message));
    }

private slots:
    void initTestCase()
    {
        const QString failure = QCoro::waitFor(QuestionDbService::init());
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(QuestionDbService::openedPath(), documents + QStringLiteral("/default.sqlite"));
        QVERIFY(QFile::exists(documents + QStringLiteral("/default.sqlite")));
    }

    void init()
    {
        const auto cleared = awaitTask(db.deleteAllQuestions());
        QVERIFY2(!cleared.failed(), qPrintable(cleared.error));
    }

    void newQuestionsGetAscendingIdsInOrder()
    {
        Question odd = makeQuestion(QStringLiteral("3"));
        odd.content = QStringLiteral("含") + QChar(0) + QStringLiteral("空字符、emoji 😀 与换行\n的题目");
        const QList<Question> first =
            saved({makeQuestion(QStringLiteral("1")), makeQuestion(QStringLiteral("2")), odd});
        QCOMPARE(first.size(), 3);
        for (const Question &q : first)
            QVERIFY(q.id != Question::autoIncrement);
        QVERIFY(first[0].id < first[1].id && first[1].id < first[2].id);
        QCOMPARE(all(), first);

        // A question saved under an id of its own, then a new one: the new id is larger
        // than every id present.
        Question placed = makeQuestion(QStringLiteral("placed"));
        placed.id = first[2].id + 1000;
        saved({placed});
        const Question later = saved({makeQuestion(QStringLiteral("later"))}).constFirst();
        QVERIFY(later.id > placed.id);
        // The same within one write: a new question after one placed higher still.
        Question higher = makeQuestion(QStringLiteral("higher"));
        higher.id = later.id + 500;
        const QList<Question> mixed = saved({higher, makeQuestion(QStringLiteral("after"))});
        QVERIFY(mixed[1].id > higher.id);
        const QList<Question> bank = all();
        QCOMPARE(bank.size(), 7);
        QCOMPARE(bank.constLast(), mixed[1]);

        // Many in one write (several statements' worth), one placed among them: each
        // keeps its texts and the new ones still take ascending ids.
        QList<Question> many;
        for (int i = 0; i < 70; ++i)
            many << makeQuestion(QStringLiteral("多") + QString::number(i));
        many[40].id = mixed[1].id + 100;
        const QList<Question> stored = saved(many);
        for (int i = 1; i < 70; ++i)
            QVERIFY(stored[i].id > stored[i - 1].id);
        QCOMPARE(all().mid(7), stored);
    }

    void editKeepsIdAndPlace()
    {
        QList<Question> bank = saved(
            {makeQuestion(QStringLiteral("1")), makeQuestion(QStringLiteral("2")), makeQuestion(QStringLiteral("3"))});
        bank[1].content = QStringLiteral("改过的题目");
        bank[1].optionC = std::nullopt;
        const QList<Question> again = saved({bank[1]});
        QCOMPARE(again.constFirst().id, bank[1].id);
        QCOMPARE(all(), bank);
    }

    void requiredTextsNeverReadAsNone()
    {
        execRaw("INSERT INTO Question (seqNumber, type, content, optionA, optionB, optionC, optionD, correctAnswer,"
                " explanation) VALUES (NULL, NULL, NULL, NULL, NULL, NULL, '', NULL, NULL)");
        Question blank; // default texts are null QStrings: stored as empty text all the same
        blank.optionC = QString();
        saved({blank});

        const QList<Question> bank = all();
        QCOMPARE(bank.size(), 2);
        for (const Question &q : bank) {
            for (const QString *text : {&q.seqNumber, &q.type, &q.content, &q.optionA, &q.optionB, &q.correctAnswer}) {
                QVERIFY(!text->isNull());
                QVERIFY(text->isEmpty());
            }
            QCOMPARE(q.explanation, std::nullopt);
        }
        QCOMPARE(bank[0].optionC, std::nullopt);
        QCOMPARE(bank[0].optionD, std::optional<QString>(QString()));
        QVERIFY(bank[1].optionC.has_value() && bank[1].optionC->isEmpty());
        QCOMPARE(bank[1].optionD, std::nullopt);
    }

    void failedSaveStoresNothing()
    {
        const QList<Question> before = saved({makeQuestion(QStringLiteral("a")), makeQuestion(QStringLiteral("b"))});

        // The 26th question takes the largest possible id; the new ones after it can
        // get no id at all, so the list cannot be stored.
        QList<Question> batch;
        for (int i = 0; i < 50; ++i)
            batch << makeQuestion(QString::number(i));
        batch[25].id = std::numeric_limits<qint64>::max();
        const auto failed = awaitTask(db.saveQuestions(batch));
        QVERIFY(failed.failed());
        QVERIFY(!failed.error.isEmpty());

        QCOMPARE(all(), before);
        // Nothing of the failed write is left behind: the next id follows the old ones.
        const Question next = saved({makeQuestion(QStringLiteral("c"))}).constFirst();
        QCOMPARE(next.id, before.constLast().id + 1);
    }

    // Replacing the whole bank: a producer that fails after batches were stored, or hands
    // over nothing, leaves the bank and its counts as they were.
    void replacementIsAllOrNothing_data()
    {
        QTest::addColumn<int>("produced");
        QTest::addColumn<bool>("fails");
        QTest::newRow("fails after a stored batch") << int(QuestionQueue::batchSize + 10) << true;
        QTest::newRow("nothing produced") << 0 << false;
    }
    void replacementIsAllOrNothing()
    {
        QFETCH(int, produced);
        QFETCH(bool, fails);
        const QList<Question> bank = saved({makeQuestion(QStringLiteral("1")), makeQuestion(QStringLiteral("2"))});
        QVERIFY(!awaitTask(db.recordAnswers({{bank[0].id, true}})).failed());
        auto queue = std::make_shared<QuestionQueue>();
        std::thread producer([queue, produced, fails] {
            for (int i = 0; i < produced; ++i)
                queue->add(makeQuestion(QStringLiteral("新") + QString::number(i)));
            if (fails)
                queue->fail(QStringLiteral("读取失败"));
            else
                queue->finish();
        });
        const auto replaced = awaitTask(db.replaceBankStream(queue));
        producer.join();
        QCOMPARE(replaced.failed(), fails);
        QCOMPARE(all(), bank);
        QCOMPARE(awaitTask(db.getAnswerCounts()).value->value(bank[0].id), (AnswerCounts{1, 1}));
    }

    // The statement of the published version the bank holds: stored with a replacement that
    // names it, kept by what visitors do, gone with any write to the questions; a cancelled
    // replacement changes nothing.
    void publishedVersionGoesWithTheBank_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<bool>("kept");
        QTest::newRow("answers recorded") << "answers" << true;
        QTest::newRow("answer counts reset") << "resetCounts" << true;
        QTest::newRow("a question saved") << "save" << false;
        QTest::newRow("a question deleted") << "delete" << false;
        QTest::newRow("the bank cleared") << "clear" << false;
        QTest::newRow("an import") << "import" << false;
        QTest::newRow("a local replacement") << "replace" << false;
        QTest::newRow("a replacement cancelled") << "cancelled" << true;
    }
    void publishedVersionGoesWithTheBank()
    {
        QFETCH(QString, write);
        QFETCH(bool, kept);
        const auto replace = [this](QList<Question> questions, QByteArray release,
                                    std::shared_ptr<std::atomic<bool>> cancelled = nullptr) {
            auto queue = std::make_shared<QuestionQueue>();
            for (Question &q : questions)
                queue->add(std::move(q));
            queue->finish();
            return awaitTask(db.replaceBankStream(queue, release, cancelled));
        };
        QVERIFY(!replace({makeQuestion(QStringLiteral("1")), makeQuestion(QStringLiteral("2"))}, "statement v1").failed());
        QCOMPARE(awaitTask(db.getBankRelease()).value->first, QByteArray("statement v1"));
        const QList<Question> bank = all();

        if (write == u"answers") {
            QVERIFY(!awaitTask(db.recordAnswers({{bank[0].id, true}})).failed());
        } else if (write == u"resetCounts") {
            QVERIFY(!awaitTask(db.resetAnswerCounts()).failed());
        } else if (write == u"save") {
            saved({makeQuestion(QStringLiteral("3"))});
        } else if (write == u"delete") {
            QVERIFY(!awaitTask(db.deleteQuestion(bank[0].id)).failed());
        } else if (write == u"clear") {
            QVERIFY(!awaitTask(db.deleteAllQuestions()).failed());
        } else if (write == u"import") {
            auto queue = std::make_shared<QuestionQueue>();
            queue->add(makeQuestion(QStringLiteral("4")));
            queue->finish();
            QVERIFY(!awaitTask(db.saveQuestionStream(queue)).failed());
        } else if (write == u"replace") {
            QVERIFY(!replace({makeQuestion(QStringLiteral("5"))}, {}).failed());
        } else {
            auto cancelled = std::make_shared<std::atomic<bool>>(true);
            QVERIFY(replace({makeQuestion(QStringLiteral("6"))}, "statement v2", cancelled).failed());
            QCOMPARE(all(), bank);
        }
        QCOMPARE(awaitTask(db.getBankRelease()).value->first, kept ? QByteArray("statement v1") : QByteArray());

        // A later statement of the same bank takes the place of the one held, and only of it.
        QCOMPARE(*awaitTask(db.renewBankRelease("statement v1", "statement v1, re-dated")).value, kept);
        QCOMPARE(*awaitTask(db.renewBankRelease("statement v0", "statement v9")).value, false);
    }

    // A picture is stored once however many questions show it, and goes with the last one
    // that shows it: deleted, edited to show another or none, the bank cleared or replaced
    // without it. A question cannot show a picture the bank does not hold.
    void picturesLiveWithTheirQuestions()
    {
        QList<Question> questions = {makeQuestion(QStringLiteral("1")), makeQuestion(QStringLiteral("2")),
                                     makeQuestion(QStringLiteral("3"))};
        questions[0].picture = questions[1].picture = picture("red").hash;
        QList<Question> bank = *awaitTask(db.saveQuestions(questions, {picture("red"), picture("red")})).value;
        QCOMPARE(storedPictures(), (QSet<QByteArray>{picture("red").hash}));
        QCOMPARE(all(), bank);
        QCOMPARE(*awaitTask(db.getPicture(picture("red").hash)).value, QByteArray("data of red"));
        QCOMPARE(*awaitTask(db.getPicture(picture("red").hash, true)).value, QByteArray("thumb of red"));
        QCOMPARE(awaitTask(db.pictureSizes({picture("red").hash})).value->value(picture("red").hash), QSize(4, 3));

        Question unknown = makeQuestion(QStringLiteral("4"));
        unknown.picture = picture("nowhere").hash;
        QVERIFY(awaitTask(db.saveQuestions({unknown})).failed());
        QCOMPARE(all(), bank);

        QVERIFY(!awaitTask(db.deleteQuestion(bank[0].id)).failed());
        QCOMPARE(storedPictures().size(), 1); // question 2 still shows it
        bank[1].picture = picture("blue").hash;
        QVERIFY(!awaitTask(db.saveQuestions({bank[1]}, {picture("blue")})).failed());
        QCOMPARE(storedPictures(), (QSet<QByteArray>{picture("blue").hash}));
        bank[1].picture.clear();
        QVERIFY(!awaitTask(db.saveQuestions({bank[1]})).failed());
        QVERIFY(storedPictures().isEmpty());

        bank[2].picture = picture("green").hash;
        QVERIFY(!awaitTask(db.saveQuestions({bank[2]}, {picture("green")})).failed());
        QVERIFY(!awaitTask(db.deleteAllQuestions()).failed());
        QVERIFY(storedPictures().isEmpty());
    }

    // A replacement keeps the answer counts of a question whose text and picture did not
    // change, and the pictures the new bank shows again; a changed picture is a new
    // question, and a picture no longer shown goes.
    void replacementGoesByPictureToo()
    {
        QList<Question> old = {makeQuestion(QStringLiteral("同")), makeQuestion(QStringLiteral("同"))};
        old[0].picture = picture("kept").hash;
        old[1].picture = picture("changed").hash;
        old = *awaitTask(db.saveQuestions(old, {picture("kept"), picture("changed")})).value;
        QVERIFY(!awaitTask(db.recordAnswers({{old[0].id, true}, {old[1].id, false}})).failed());

        auto queue = std::make_shared<QuestionQueue>();
        Question same = old[0], other = old[1];
        same.id = other.id = Question::autoIncrement;
        other.picture = picture("new").hash;
        queue->add(same); // the bank holds its picture: none brought along
        queue->add(other, picture("new"));
        queue->finish();
        QVERIFY(!awaitTask(db.replaceBankStream(queue)).failed());
        const QList<Question> replaced = all();
        const QHash<qint64, AnswerCounts> counts = *awaitTask(db.getAnswerCounts()).value;
        QCOMPARE(counts.value(replaced[0].id), (AnswerCounts{1, 1}));
        QVERIFY(!counts.contains(replaced[1].id));
        QCOMPARE(storedPictures(), (QSet<QByteArray>{picture("kept").hash, picture("new").hash}));
        // The picture is part of the identity; a question without one hashes as before.
        QVERIFY(identityHash(replaced[0]) != identityHash(replaced[1]));
        Question plain = replaced[0];
        plain.picture.clear();
        QVERIFY(identityHash(plain) != identityHash(replaced[0]));
    }

    // A job runs on the database thread however it is waited for: a thread that blocks on
    // its future (as the picture readers do) while the database thread is busy with
    // another job waits, and never runs the job itself beside it on the one connection.
    void jobsRunOnTheDatabaseThreadOnly()
    {
        QSemaphore gate;
        std::atomic<QThread *> busyOn{nullptr};
        auto busy = DbWorker::run([&](DbWorker::Slot &) {
            busyOn = QThread::currentThread();
            gate.acquire();
        });
        QTRY_VERIFY(busyOn.load());
        std::atomic<QThread *> ranOn{nullptr};
        auto waited = DbWorker::run([&](DbWorker::Slot &) { ranOn = QThread::currentThread(); });
        std::atomic<bool> waiting{false};
        std::atomic<QThread *> waiterThread{nullptr};
        std::thread waiter([&] {
            waiterThread = QThread::currentThread();
            waiting = true;
            waited.waitForFinished();
        });
        QTRY_VERIFY(waiting.load());
        gate.release();
        waiter.join();
        busy.waitForFinished();
        QCOMPARE(ranOn.load(), busyOn.load());
        QVERIFY(ranOn.load() != waiterThread.load());
    }

    void deletes()
    {
        const QList<Question> bank = saved(
            {makeQuestion(QStringLiteral("1")), makeQuestion(QStringLiteral("2")), makeQuestion(QStringLiteral("3"))});
        QVERIFY(!awaitTask(db.deleteQuestion(bank[1].id)).failed());
        QVERIFY(!awaitTask(db.deleteQuestion(bank[1].id)).failed()); // gone already: not an error
        QCOMPARE(all(), (QList<Question>{bank[0], bank[2]}));
        QCOMPARE(*awaitTask(db.countQuestions()).value, 2);

        QVERIFY(!awaitTask(db.deleteAllQuestions()).failed());
        QVERIFY(all().isEmpty());
        QCOMPARE(*awaitTask(db.countQuestions()).value, 0);
        const QList<Question> fresh = saved({makeQuestion(QStringLiteral("x")), makeQuestion(QStringLiteral("y"))});
        QVERIFY(fresh[0].id < fresh[1].id);
        QCOMPARE(all(), fresh);
    }

    void answerCountsAddUpAndGoWithTheirQuestion()
    {
        const QList<Question> bank = saved(
            {makeQuestion(QStringLiteral("1")), makeQuestion(QStringLiteral("2")), makeQuestion(QStringLiteral("3"))});
        auto counts = [this] { return *awaitTask(db.getAnswerCounts()).value; };
        QVERIFY(counts().isEmpty());
        QVERIFY(!awaitTask(db.recordAnswers({{bank[0].id, true}, {bank[1].id, false}})).failed());
        QVERIFY(!awaitTask(db.recordAnswers({{bank[0].id, false}, {bank[1].id, false}, {999999, true}})).failed());
        QCOMPARE(counts(), (QHash<qint64, AnswerCounts>{{bank[0].id, {2, 1}}, {bank[1].id, {2, 0}}}));
        // The bank view carries them to the list.
        QCOMPARE(awaitTask(db.getBankView({})).value->counts.value(bank[0].id), (AnswerCounts{2, 1}));

        // Deleting a question deletes its counts; resetting keeps the questions.
        QVERIFY(!awaitTask(db.deleteQuestion(bank[1].id)).failed());
        QCOMPARE(counts().size(), 1);
        QVERIFY(!awaitTask(db.recordAnswers({{bank[2].id, true}})).failed());
        QVERIFY(!awaitTask(db.resetAnswerCounts()).failed());
        QVERIFY(counts().isEmpty());
        QCOMPARE(all().size(), 2); // the questions stay

        QVERIFY(!awaitTask(db.recordAnswers({{bank[2].id, true}})).failed());
        QVERIFY(!awaitTask(db.deleteAllQuestions()).failed());
        const QList<Question> fresh = saved({makeQuestion(QStringLiteral("新"))});
        QCOMPARE(fresh[0].id, 1); // an id used before starts from zero
        QVERIFY(counts().isEmpty());
    }

    void selectsOldestOrWhole_data()
    {
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<int>("expected");
        QTest::newRow("zero means all") << qint64(0) << 6;
        QTest::newRow("negative means all") << qint64(-3) << 6;
        QTest::newRow("fewer") << qint64(4) << 4;
        QTest::newRow("exactly all") << qint64(6) << 6;
        QTest::newRow("more than the bank") << qint64(100) << 6;
    }

    void selectsOldestOrWhole()
    {
        QFETCH(qint64, limit);
        QFETCH(int, expected);
        QList<Question> bank;
        for (int i = 0; i < 6; ++i)
            bank << makeQuestion(QString::number(i));
        bank = saved(bank);

        QCOMPARE(*awaitTask(db.selectQuestions(limit, false)).value, bank.mid(0, expected));

        const QList<Question> drawn = *awaitTask(db.selectQuestions(limit, true)).value;
        QCOMPARE(drawn.size(), expected);
        QSet<qint64> ids;
        for (const Question &q : drawn) {
            QVERIFY(bank.contains(q));
            ids.insert(q.id);
        }
        QCOMPARE(ids.size(), expected);
    }

    void randomSelectionReachesEveryQuestionAndOrder()
    {
        const QList<Question> bank = saved({makeQuestion(QStringLiteral("1")), makeQuestion(QStringLiteral("2")),
                                            makeQuestion(QStringLiteral("3")), makeQuestion(QStringLiteral("4"))});
        QSet<qint64> seenFirst;
        QSet<qint64> seen;
        bool wholeBankReordered = false;
        for (int i = 0; i < 200; ++i) {
            const QList<Question> two = *awaitTask(db.selectQuestions(2, true)).value;
            seenFirst.insert(two[0].id);
            seen.insert(two[0].id);
            seen.insert(two[1].id);
            if (!wholeBankReordered)
                wholeBankReordered = *awaitTask(db.selectQuestions(0, true)).value != bank;
        }
        // A chance of missing one by luck is below 1e-24.
        QCOMPARE(seen.size(), 4);
        QCOMPARE(seenFirst.size(), 4);
        QVERIFY(wholeBankReordered);
    }

    void operationsRunInTheOrderStarted()
    {
        QList<Question> many;
        for (int i = 0; i < 500; ++i)
            many << makeQuestion(QString::number(i));
        // Started without waiting, as controllers do; each sees the writes before it.
        auto save = db.saveQuestions(many);
        auto count = db.countQuestions();
        auto clear = db.deleteAllQuestions();
        auto countAfter = db.countQuestions();
        QCOMPARE(awaitTask(std::move(save)).value->size(), 500);
        QCOMPARE(*awaitTask(std::move(count)).value, 500);
        QVERIFY(!awaitTask(std::move(clear)).failed());
        QCOMPARE(*awaitTask(std::move(countAfter)).value, 0);
    }

    void reopenedBankKeepsQuestionsAndIds()
    {
        const QList<Question> bank = saved({makeQuestion(QStringLiteral("1")), makeQuestion(QStringLiteral("2"))});
        const QString path = QuestionDbService::openedPath();
        QuestionDbService::closeForTesting();
        QVERIFY(awaitTask(db.countQuestions()).failed()); // closed: no handle, no hang

        QCOMPARE(QCoro::waitFor(QuestionDbService::openFile(path)), QString());
        QCOMPARE(all(), bank);
        QVERIFY(saved({makeQuestion(QStringLiteral("3"))}).constFirst().id > bank.constLast().id);
    }
};

QUIZMOOR_TEST_MAIN(TestQuestionDb)
#include "tst_questiondb.moc"
