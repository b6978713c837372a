/*
 * Runs SpUtil's typed getters and savers, the opening of the store and ThemeService against a real
 * ini file. init() opens the one store that Injection shares out, and cleanup() drops it. Some
 * tests save through SpUtil and read back, at once or after reopen() has taken the values through
 * the file; others put their own text in the file. For that the store is closed first and opened
 * again afterwards, so that it reads the new text.
 */
#include "shell/injection.h"
#include "core/settingsstore.h"
#include "core/logger.h"
#include "core/sputil.h"
#include "design/themeservice.h"
#include "testhome.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

class TestSettings : public QObject
{
    Q_OBJECT

    // Closes the store (waiting for pending writes) and opens it again from disk.
    void reopen()
    {
        Injection::settings()->sync();
        Injection::setSettingsForTesting(nullptr);
        openTestSettings();
    }

    void writeIni(const QByteArray &content)
    {
        // The path has to be read while the store is still open. The store is then closed before
        // the file is replaced, so that no write of its own lands on top of the new content.
        QString file = Injection::settings()->fileName();
        Injection::resetForTesting();
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        openTestSettings();
    }

private slots:
    void init() { openTestSettings(); }
    void cleanup() { dropTestSettings(); }

    void emptyStoreReportsEverythingAbsent()
    {
        // The checks ask for a missing value, which is not the same as a stored false or empty
        // string.
        QVERIFY(!SpUtil::getQuizDuration());
        QVERIFY(!SpUtil::getNumQuestions());
        QVERIFY(!SpUtil::getPassRate());
        QVERIFY(!SpUtil::getRandomOrNot());
        QVERIFY(!SpUtil::getCurrentBG());
        QVERIFY(!SpUtil::getShowTitle());
        QVERIFY(!SpUtil::getIsScreenOpen());
        QVERIFY(!SpUtil::getScreenBackTime());
        QVERIFY(!SpUtil::getScreenSwitchTime());
        QVERIFY(!SpUtil::getStringList());
        QVERIFY(!SpUtil::getIsStartOnBoot());
        QVERIFY(!SpUtil::getDevicePassword());
        QVERIFY(!SpUtil::getIstechTheme());
    }

    void valuesAreVisibleAtOnceAndSurviveARestart()
    {
        SpUtil::saveQuizDuration(25);
        SpUtil::saveNumQuestions(12);
        SpUtil::savePassRate(80);
        SpUtil::saveRandomOrNot(true);
        SpUtil::saveCurrentBG(QStringLiteral("/home/u/Documents/backgrounds/bg_1.jpg"));
        SpUtil::saveShowTitle(QString());
        SpUtil::saveIsScreenOpen(true);
        SpUtil::saveScreenBackTime(300);
        SpUtil::saveScreenSwitchTime(8);
        // The comma and space inside the first path must not split it into two entries.
        SpUtil::saveStringList({QStringLiteral("/a, b.jpg"), QStringLiteral("/c.png")});
        SpUtil::saveIsStartOnBoot(false);
        SpUtil::saveDevicePassword(QStringLiteral("$argon2id$v=19$x"));
        SpUtil::saveIstechTheme(false);

        // The first round reads right after saving, with no wait for the disk; the second reads
        // what reopen() loaded from the file.
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(SpUtil::getQuizDuration(), 25);
            QCOMPARE(SpUtil::getNumQuestions(), 12);
            QCOMPARE(SpUtil::getPassRate(), 80);
            QCOMPARE(SpUtil::getRandomOrNot(), true);
            QCOMPARE(SpUtil::getCurrentBG(), QStringLiteral("/home/u/Documents/backgrounds/bg_1.jpg"));
            QCOMPARE(SpUtil::getShowTitle(), QString()); // stored empty is not absent
            QCOMPARE(SpUtil::getIsScreenOpen(), true);
            QCOMPARE(SpUtil::getScreenBackTime(), 300);
            QCOMPARE(SpUtil::getScreenSwitchTime(), 8);
            QCOMPARE(SpUtil::getStringList(), (QStringList{QStringLiteral("/a, b.jpg"), QStringLiteral("/c.png")}));
            QCOMPARE(SpUtil::getIsStartOnBoot(), false);
            QCOMPARE(SpUtil::getDevicePassword(), QStringLiteral("$argon2id$v=19$x"));
            QCOMPARE(SpUtil::getIstechTheme(), false);
            reopen();
        }
    }

    void listEdgeCasesSurviveARestart_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::newRow("one path") << QStringList{QStringLiteral("/only.jpg")};
        QTest::newRow("empty") << QStringList{};
    }
    void listEdgeCasesSurviveARestart()
    {
        QFETCH(QStringList, list);
        SpUtil::saveStringList(list);
        reopen();
        // value_or makes an absent list equal to an empty one, so either outcome is accepted for
        // the empty row.
        QCOMPARE(SpUtil::getStringList().value_or(QStringList()), list);
    }

    void stringListIsACopy()
    {
        SpUtil::saveStringList({QStringLiteral("/a.jpg")});
        QStringList copy = *SpUtil::getStringList();
        copy << QStringLiteral("/b.jpg");
        // Fetched anew: appending to the returned list must leave the stored one at its single
        // entry.
        QCOMPARE(SpUtil::getStringList()->size(), 1);
    }

    void laterSaveWins()
    {
        SpUtil::savePassRate(70);
        // The first save is not waited for, so both may be under way; the file must still end up
        // with 90.
        auto last = SpUtil::savePassRate(90);
        last.waitForFinished();
        QVERIFY(last.result());
        reopen();
        QCOMPARE(SpUtil::getPassRate(), 90);
    }

    void wrongTypesReadAsAbsent()
    {
        // Three bad values among two good ones. 1e3 would be 1000 as a real number but is not
        // taken as an integer, and the bad entries must not spoil their neighbours.
        writeIni("[General]\nQUIZ_DURATION=abc\nis_screen_open=maybe\nPASS_RATE=75\nRANDOM_OR_NOT=true\n"
                 "screen_backTime=1e3\n");
        QVERIFY(!SpUtil::getQuizDuration());
        QVERIFY(!SpUtil::getIsScreenOpen());
        QVERIFY(!SpUtil::getScreenBackTime());
        QCOMPARE(SpUtil::getPassRate(), 75);
        QCOMPARE(SpUtil::getRandomOrNot(), true);
    }

    // A hand-edited file with a line the format does not allow: start-up goes on with
    // every key that was read, says so once in the log and leaves the file as it is
    // until a save rewrites it.
    void formatErrorKeepsTheKeysThatWereRead()
    {
        QTemporaryDir logs;
        Logger::resetForTesting();
        Logger::init(logs.path());
        const QString file = Injection::settings()->fileName();
        Injection::resetForTesting();
        // The faulty line sits between two keys, so NUM_QUESTIONS proves that reading went on past
        // it.
        const QByteArray content("[General]\nPASS_RATE=75\nthis line has no equals sign\nNUM_QUESTIONS=12\n");
        {
            // The inner scope closes the file, which hands over its content before openSettings
            // reads it.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(content);
        }
        QString error;
        QVERIFY2(Injection::openSettings(&error), qPrintable(error));
        QCOMPARE(SpUtil::getPassRate(), 75);
        QCOMPARE(SpUtil::getNumQuestions(), 12);
        Logger::flush();
        QFile log(logs.path() + QStringLiteral("/app_log.txt"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString lines = QString::fromUtf8(log.readAll());
        QCOMPARE(lines.count(QStringLiteral("设置文件格式有误")), 1);
        QVERIFY2(lines.contains(file), qPrintable(lines));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), content);
        }

        // A save rewrites the file with what the store holds.
        auto saved = SpUtil::saveQuizDuration(25);
        saved.waitForFinished();
        QVERIFY(saved.result());
        reopen();
        QCOMPARE(SpUtil::getPassRate(), 75);
        QCOMPARE(SpUtil::getNumQuestions(), 12);
        QCOMPARE(SpUtil::getQuizDuration(), 25);
        // Done before logs goes out of scope and deletes the folder the logger was given.
        Logger::resetForTesting();
    }

    // Only a file that cannot be read at all stops start-up.
    void unreadableFileFailsToOpen()
    {
        const QString file = Injection::settings()->fileName();
        Injection::resetForTesting();
        // The file has to go first, as mkpath cannot create a folder in its place.
        QFile::remove(file);
        QVERIFY(QDir().mkpath(file)); // a folder where the file should be
        QString error;
        QVERIFY(!Injection::openSettings(&error));
        QVERIFY2(error.contains(file), qPrintable(error));
        // rmdir refuses a folder with content, so the failed attempt left nothing inside. The next
        // line shows that a normal opening can follow a failure, even with no file present.
        QVERIFY(QDir().rmdir(file));
        QVERIFY(Injection::openSettings(&error));
    }

    void themeServiceWritesItsFlagBack_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("tech");
        // Without a stored flag the service settles on false and saves it, so the reopened store
        // holds a value and not an absence.
        QTest::newRow("absent") << QByteArray("[General]\n") << false;
        QTest::newRow("stored true") << QByteArray("[General]\nis_tech_theme=true\n") << true;
    }
    void themeServiceWritesItsFlagBack()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, tech);
        // The file is replaced before the service is built, so that onInit() finds the row's flag
        // in the open store.
        writeIni(ini);
        ThemeService service;
        service.onInit();
        QCOMPARE(service.theme()->isTech(), tech);
        QCOMPARE(service.theme()->backgroundColor(), tech ? QColor(Qt::black) : QColor::fromRgba(0xFFF0F9FE));
        reopen();
        QCOMPARE(SpUtil::getIstechTheme(), tech);
    }
};

QUIZMOOR_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
