/*
 * Drives the opening of the question bank against folders prepared in different states and checks
 * what is left afterwards. Files that must be refused are compared by content before and after,
 * while an empty file, a bank with only the questions table and a missing folder must each end as
 * a working bank. The open database is reached through static calls and so is shared by the whole
 * test, which makes order matter: the check without a database comes before the first init, and
 * each later test closes the bank before its temporary folder is removed.
 */
#include "bank/bankpicture.h"
#include "banktesting.h"
#include "testhome.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

// Opening the bank: a file that cannot be opened is reported and left exactly as it was,
// and without a database every operation fails instead of crashing or hanging.
class TestQuestionDbOpen : public QObject
{
    Q_OBJECT

    QuestionDbService db;

    // Goes through sqlite3 directly, so the file holds just what `sql` puts there and nothing the
    // service would add. The connection is closed again before the service opens the file.
    static void makeSqlite(const QString &path, const char *sql)
    {
        sqlite3 *raw = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
        QCOMPARE(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
    }

    // The names and contents of every entry of a folder.
    static QMap<QString, QByteArray> snapshot(const QString &folder)
    {
        QMap<QString, QByteArray> entries;
        // Hidden entries are listed too, so a leftover file with a dotted name also shows up as a
        // difference.
        const auto infos = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QFileInfo &info : infos) {
            QFile file(info.filePath());
            // A subfolder keeps this marker: its presence is compared, but not what lies inside
            // it.
            QByteArray digest = "dir";
            if (info.isFile() && file.open(QIODevice::ReadOnly))
                digest = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
            entries.insert(info.fileName(), digest);
        }
        return entries;
    }

    // Used both before any init and after a refused one, so the two states have to answer alike.
    void everyOperationFails()
    {
        QVERIFY(awaitTask(db.getAllQuestions()).failed());
        QVERIFY(awaitTask(db.saveQuestions({makeQuestion(QStringLiteral("1"))})).failed());
        QVERIFY(awaitTask(db.deleteQuestion(1)).failed());
        QVERIFY(awaitTask(db.deleteAllQuestions()).failed());
        QVERIFY(awaitTask(db.countQuestions()).failed());
        QVERIFY(awaitTask(db.selectQuestions(5, true)).failed());
    }

private slots:
    // Has to stay the first slot: Qt Test runs slots in the order they are declared, and the later
    // ones call init.
    void operationsBeforeInitFail() { everyOperationFails(); }

    void unopenableFileIsLeftUntouched_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("not a database") << "garbage";
        QTest::newRow("another program's database") << "foreign";
        QTest::newRow("question table of another layout") << "layout";
        QTest::newRow("another application id") << "appid";
        QTest::newRow("folder in the file's place") << "folder";
    }

    void unopenableFileIsLeftUntouched()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = QuestionDbService::databasePath(dir.path());
        if (kind == QLatin1String("garbage")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 54 bytes of UTF-8 written 500 times make 27,000 bytes, far longer than the 100-byte
            // header of an SQLite file.
            for (int i = 0; i < 500; ++i)
                file.write("这不是数据库，而是管理员的题库备份。");
        } else if (kind == QLatin1String("foreign")) {
            makeSqlite(path, "CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('keep me');");
        } else if (kind == QLatin1String("layout")) {
            // The table name matches the bank's but the columns do not, so the name alone cannot
            // be enough to accept a file.
            makeSqlite(path, "CREATE TABLE Question (id INTEGER PRIMARY KEY, text TEXT); INSERT INTO Question VALUES "
                             "(1, 'keep me');");
        } else if (kind == QLatin1String("appid")) {
            makeSqlite(path, "PRAGMA application_id = 42; CREATE TABLE t (x);");
        } else {
            QVERIFY(QDir().mkpath(path));
        }
        const auto before = snapshot(dir.path());

        const QString failure = QCoro::waitFor(QuestionDbService::init(dir.path()));
        QVERIFY(!failure.isEmpty());
        QVERIFY2(failure.contains(QStringLiteral("default.sqlite")), qPrintable(failure));
        everyOperationFails();
        // Closed before the second snapshot, so that it shows what the attempt leaves behind for
        // good.
        QuestionDbService::closeForTesting();
        QCOMPARE(snapshot(dir.path()), before);
    }

    void emptyFileBecomesABank()
    {
        QTemporaryDir dir;
        QFile empty(QuestionDbService::databasePath(dir.path()));
        // Opening for writing creates the file with zero bytes, which SQLite itself treats as a
        // new, empty database.
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        QCOMPARE(QCoro::waitFor(QuestionDbService::init(dir.path())), QString());
        QCOMPARE(awaitTask(db.saveQuestions({makeQuestion(QStringLiteral("1"))})).value->size(), 1);
        QuestionDbService::closeForTesting();
    }

    void bankWithoutCountsGainsTheTable()
    {
        // A bank file as written before answer counts existed: the questions table only.
        QTemporaryDir dir;
        const QString path = QuestionDbService::databasePath(dir.path());
        // The INSERT names no columns, so its values follow the order of the CREATE TABLE: 7 is
        // the id, 'A' the correct answer, '1' the sequence number.
        makeSqlite(path, "PRAGMA application_id = 1366969711;"
                         "CREATE TABLE Question (id INTEGER PRIMARY KEY, content TEXT, correctAnswer TEXT,"
                         " explanation TEXT, optionA TEXT, optionB TEXT, optionC TEXT, optionD TEXT,"
                         " seqNumber TEXT, type TEXT);"
                         "INSERT INTO Question VALUES (7, '旧题', 'A', NULL, '甲', '乙', NULL, NULL, '1', '单选题');");
        QCOMPARE(QCoro::waitFor(QuestionDbService::init(dir.path())), QString());
        const QList<Question> questions = *awaitTask(db.getAllQuestions()).value;
        QCOMPARE(questions.size(), 1);
        QCOMPARE(questions[0].id, 7);
        QCOMPARE(questions[0].content, QStringLiteral("旧题"));
        QVERIFY(awaitTask(db.getAnswerCounts()).value->isEmpty());
        QVERIFY(!awaitTask(db.recordAnswers({{7, true}})).failed());
        QCOMPARE(awaitTask(db.getAnswerCounts()).value->value(7), (AnswerCounts{1, 1}));
        // It takes pictures too.
        Question pictured = questions[0];
        const BankPicture picture{BankPictures::hashOf("p"), "data", "thumb", QSize(2, 2)};
        pictured.picture = picture.hash;
        // Saved under its old id 7, so the count recorded above must still belong to it after
        // reopening.
        QVERIFY(!awaitTask(db.saveQuestions({pictured}, {picture})).failed());
        QuestionDbService::closeForTesting();

        // Opened again, it is a bank of this program with its counts and pictures.
        QCOMPARE(QCoro::waitFor(QuestionDbService::init(dir.path())), QString());
        QCOMPARE(awaitTask(db.getAnswerCounts()).value->value(7), (AnswerCounts{1, 1}));
        QCOMPARE(awaitTask(db.getAllQuestions()).value->constFirst(), pictured);
        QCOMPARE(*awaitTask(db.getPicture(picture.hash)).value, QByteArray("data"));
        QuestionDbService::closeForTesting();
    }

    void missingFolderIsCreated()
    {
        QTemporaryDir dir;
        // Two levels are missing here, so creating just the last folder would not do.
        const QString folder = dir.filePath(QStringLiteral("新建/文件夹"));
        QCOMPARE(QCoro::waitFor(QuestionDbService::init(folder)), QString());
        QCOMPARE(*awaitTask(db.countQuestions()).value, 0);
        QVERIFY(QFile::exists(QuestionDbService::databasePath(folder)));
        QuestionDbService::closeForTesting();
    }
};

QUIZMOOR_TEST_MAIN(TestQuestionDbOpen)
#include "tst_questiondbopen.moc"
