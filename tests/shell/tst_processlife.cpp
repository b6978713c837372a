// The program among the system's processes: the termination signals end it as its exit
// button does, a second start hands over to the first, --help and --version answer
// without a display, and no display at all is said and ends with 1. The real program runs
// offscreen from a copy of the installation layout, in a temporary home.

#include "testhome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

// The child process is judged only from outside: its exit status, its output, and the log and bank
// files it leaves. Except in the last test, install() and environment() get the same temporary
// folder, so the program, its log and its documents lie together and go when the QTemporaryDir
// does.
class TestProcessLife : public QObject
{
    Q_OBJECT

    QProcessEnvironment environment(const QString &home) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), home + QStringLiteral("/Documents"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // A value inherited from the tester's shell would make the program end by itself, while
        // these tests need it to keep running until told to stop.
        env.remove(QStringLiteral("QUIZMOOR_EXIT_AFTER_FIRST_FRAME"));
        return env;
    }

    QString install(const QTemporaryDir &dir) const
    {
        // Returns an empty string on failure, which callers must check. QFile::copy never
        // overwrites, so a folder can take one installation only.
        const QString exe = dir.path() + QStringLiteral("/quizmoor");
        if (!QFile::copy(QStringLiteral(QUIZMOOR_BINARY), exe) ||
            !QFile::link(QStringLiteral(QUIZMOOR_DATA_DIR), dir.path() + QStringLiteral("/data")))
            return QString();
        return exe;
    }

    static QString readLog(const QString &home)
    {
        // A log not yet written reads as empty, so callers can poll from the moment of the start.
        QFile log(home + QStringLiteral("/logs/app_log.txt"));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    // Waits until the program has opened its bank (the log says so).
    static bool waitUntilRunning(const QString &home, QProcess &process)
    {
        if (!process.waitForStarted(10000))
            return false;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 30000 && process.state() == QProcess::Running) {
            if (readLog(home).contains(QStringLiteral("数据库初始化成功")))
                return true;
            // qWait runs the event loop, through which QProcess learns that the child has ended. A
            // plain sleep would leave state() at Running and the loop would go on for its full 30
            // seconds.
            QTest::qWait(50);
        }
        return false;
    }

private slots:
    void signalsEndItCleanly_data()
    {
        // The test runs once for each row. The name column must match the log's wording: the TERM
        // row expects "收到信号 SIGTERM，程序退出".
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("name");
        QTest::newRow("TERM") << int(SIGTERM) << "SIGTERM";
        QTest::newRow("INT") << int(SIGINT) << "SIGINT";
        QTest::newRow("HUP") << int(SIGHUP) << "SIGHUP";
    }
    void signalsEndItCleanly()
    {
        QFETCH(int, signal);
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString exe = install(dir);
        QVERIFY(!exe.isEmpty());
        QProcess process;
        process.setProcessEnvironment(environment(dir.path()));
        process.start(exe);
        // The signal waits until the bank is open, so that the test covers ending with a database
        // in use.
        QVERIFY2(waitUntilRunning(dir.path(), process), qPrintable(readLog(dir.path())));
        const QString bank = dir.path() + QStringLiteral("/Documents/default.sqlite");
        QVERIFY(QFile::exists(bank));
        ::kill(pid_t(process.processId()), signal);
        QVERIFY(process.waitForFinished(30000));
        // QProcess reports CrashExit for a child killed by a signal, so NormalExit shows that the
        // program caught it and left by itself.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        // SQLite removes the -wal file when the last connection closes properly; one left behind
        // means the bank was not closed.
        QVERIFY2(!QFile::exists(bank + QStringLiteral("-wal")), "the bank's write-ahead log was left");
        QVERIFY2(readLog(dir.path()).contains(QStringLiteral("INFO: 收到信号 ") + name + QStringLiteral("，程序退出")),
                 qPrintable(readLog(dir.path())));
    }

    // A second start by the same user brings the first to the front and ends with 0.
    void aSecondStartHandsOver()
    {
        QTemporaryDir dir;
        const QString exe = install(dir);
        QVERIFY(!exe.isEmpty());
        QProcess first;
        first.setProcessEnvironment(environment(dir.path()));
        first.start(exe);
        // The first must be up before the second starts, or it would be open which of them hands
        // over.
        QVERIFY(waitUntilRunning(dir.path(), first));

        QProcess second;
        second.setProcessEnvironment(environment(dir.path()));
        second.start(exe);
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(second.readAllStandardError().contains("already running"));
        // The first process writes this line in its own time, perhaps after the second has ended,
        // hence the polling.
        QTRY_VERIFY_WITH_TIMEOUT(readLog(dir.path()).contains(QStringLiteral("已将运行中的窗口带到前台")), 10000);
        QVERIFY(readLog(dir.path()).contains(QStringLiteral("quizmoor 已在运行")));
        QCOMPARE(first.state(), QProcess::Running);

        // On Unix terminate() sends SIGTERM, the same way out as the TERM row above.
        first.terminate();
        QVERIFY(first.waitForFinished(30000));
        QCOMPARE(first.exitCode(), 0);
        // Once the first has ended, a new start is a first start again.
        QProcess third;
        QProcessEnvironment env = environment(dir.path());
        // Nobody closes this third window, so the variable makes the program end after its first
        // frame.
        env.insert(QStringLiteral("QUIZMOOR_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
        third.setProcessEnvironment(env);
        third.start(exe);
        QVERIFY(third.waitForFinished(60000));
        QCOMPARE(third.exitCode(), 0);
        // Exit code 0 is not enough here, since a start that hands over also ends with 0; the
        // first frame tells them apart.
        QVERIFY(third.readAllStandardOutput().contains("first frame"));
    }

    void helpVersionAndNoDisplay()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // With an inherited "offscreen" the last start below would need no display and would not
        // fail.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QUIZMOOR_BINARY), {QStringLiteral("--version")});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(p.readAllStandardOutput().startsWith("quizmoor 1."));
        p.start(QStringLiteral(QUIZMOOR_BINARY), {QStringLiteral("--help")});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(p.readAllStandardOutput().contains("--version"));
        // One QProcess serves all three starts, which works because each has finished before the
        // next begins.
        p.start(QStringLiteral(QUIZMOOR_BINARY));
        QVERIFY(p.waitForFinished(30000));
        // A program that aborts would give CrashExit; this one must report the problem and return
        // 1 itself.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(p.readAllStandardError().contains("no display"));
    }
};

QUIZMOOR_TEST_MAIN(TestProcessLife)
#include "tst_processlife.moc"
