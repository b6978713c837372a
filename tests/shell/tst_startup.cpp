// Starts the real program offscreen from a copy of the installation layout in a
// temporary folder, so its logs and settings stay there.

#include "testhome.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TestStartup : public QObject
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
        env.insert(QStringLiteral("QUIZMOOR_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
        return env;
    }

    // An installation in a temporary folder: the program, and data/ when wanted.
    QString install(const QTemporaryDir &dir, bool withData) const
    {
        const QString exe = dir.path() + QStringLiteral("/quizmoor");
        if (!QFile::copy(QStringLiteral(QUIZMOOR_BINARY), exe))
            return QString();
        if (withData && !QFile::link(QStringLiteral(QUIZMOOR_DATA_DIR), dir.path() + QStringLiteral("/data")))
            return QString();
        return exe;
    }

    struct Run
    {
        bool finished = false;
        int exitCode = -1;
        QString out;
        QString log;
    };
    // Runs the installed program until it closes its window after the first frame.
    Run runOnce(const QString &exe, const QString &home) const
    {
        QProcess process;
        process.setProcessEnvironment(environment(home));
        process.start(exe);
        Run run;
        run.finished = process.waitForFinished(30000);
        if (!run.finished) {
            process.kill();
            process.waitForFinished();
        }
        run.exitCode = process.exitCode();
        run.out = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
        QFile log(home + QStringLiteral("/logs/app_log.txt"));
        if (log.open(QIODevice::ReadOnly))
            run.log = QString::fromUtf8(log.readAll());
        return run;
    }

private slots:
    void startsAndEndsCleanly()
    {
        QTemporaryDir dir;
        const QString exe = install(dir, true);
        QVERIFY(!exe.isEmpty());
        QProcess process;
        process.setProcessEnvironment(environment(dir.path()));
        process.start(exe, {QStringLiteral("--ignored"), QStringLiteral("参数")});
        QVERIFY(process.waitForFinished(60000));
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        QVERIFY2(out.contains(QStringLiteral("first frame")), qPrintable(out + process.readAllStandardError()));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);

        QFile log(dir.path() + QStringLiteral("/logs/app_log.txt"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        QVERIFY2(text.contains(QStringLiteral("Logger initialized at ")), qPrintable(text));
        // The engine's choice of scene graph, in one line.
        QCOMPARE(text.count(QStringLiteral("INFO: 图形渲染: ")), 1);
        // The first frame comes after the shared services: the database line is there.
        QVERIFY2(text.contains(QStringLiteral("INFO: 数据库初始化成功")), qPrintable(text));
        QVERIFY(QFile::exists(dir.path() + QStringLiteral("/Documents/default.sqlite")));

        QSettings settings(dir.path() + QStringLiteral("/.config/quizmoor/quizmoor.ini"), QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("is_tech_theme")).toString(), QStringLiteral("false"));
    }

    // A settings file that cannot be read stops start-up, but the window still shows
    // (empty), so it can be seen and closed; closing it ends the process.
    void unreadableSettingsLeaveAnEmptyWindowThatCloses()
    {
        QTemporaryDir dir;
        const QString exe = install(dir, true);
        QVERIFY(!exe.isEmpty());
        QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/.config/quizmoor/quizmoor.ini"))); // a folder
        const Run run = runOnce(exe, dir.path());
        QVERIFY2(run.finished, "the process never ended");
        QVERIFY2(run.out.contains(QStringLiteral("first frame")), qPrintable(run.out));
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.log.contains(QStringLiteral("INFO: 错误:")), qPrintable(run.log));
        QVERIFY2(run.log.contains(QStringLiteral("INFO: 界面未能启动，窗口保持空白")), qPrintable(run.log));
    }

    // A bank that cannot be opened is logged and start-up goes on to the home screen
    // (whose count of the bank then fails as well).
    void unopenableBankStillReachesHome()
    {
        QTemporaryDir dir;
        const QString exe = install(dir, true);
        QVERIFY(!exe.isEmpty());
        QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/Documents/default.sqlite"))); // a folder
        const Run run = runOnce(exe, dir.path());
        QVERIFY2(run.finished, "the process never ended");
        QVERIFY2(run.out.contains(QStringLiteral("first frame")), qPrintable(run.out));
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.log.contains(QStringLiteral("INFO: 数据库初始化失败")), qPrintable(run.log));
        QVERIFY2(!run.log.contains(QStringLiteral("界面未能启动")), qPrintable(run.log));
    }

    void missingDataEndsWithOne()
    {
        QTemporaryDir dir;
        const QString exe = install(dir, false);
        QVERIFY(!exe.isEmpty());
        QProcess process;
        process.setProcessEnvironment(environment(dir.path()));
        process.start(exe);
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(process.readAllStandardError().contains("Failed to create view controller."));
        QVERIFY(process.readAllStandardOutput().isEmpty());
    }
};

QUIZMOOR_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
