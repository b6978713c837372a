// Keeping the display on: the choice among the ways with fakes, the session bus way against
// a private bus with a stand-in screen-saver service, the X way against a private X server
// whose own screen saver starts after a second (and is already showing when the hold is taken).

#include "services/displayholds.h"
#include "core/logger.h"
#include "services/screenawake.h"
#include "testhome.h"

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace {

struct Record
{
    QStringList tried;
    QStringList dropped;
};

class FakeHold : public DisplayHold
{
public:
    FakeHold(QString name, bool takes, std::shared_ptr<Record> record)
        : m_name(std::move(name)), m_takes(takes), m_record(std::move(record))
    {}
    ~FakeHold() override { m_record->dropped.append(m_name); }
    QString name() const override { return m_name; }
    QCoro::Task<bool> take() override
    {
        m_record->tried.append(m_name);
        co_return m_takes;
    }

private:
    QString m_name;
    bool m_takes;
    std::shared_ptr<Record> m_record;
};

// The freedesktop interface as a desktop offers it: a cookie per Inhibit.
class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList calls;
public slots:
    uint Inhibit(const QString &application, const QString &reason)
    {
        calls.append(QStringLiteral("Inhibit %1 %2").arg(application, reason));
        return 41;
    }
    void UnInhibit(uint cookie) { calls.append(QStringLiteral("UnInhibit %1").arg(cookie)); }
};

QStringList logLines(const QString &folder)
{
    Logger::flush();
    QFile file(folder + QStringLiteral("/app_log.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A server of our own, started with a process and stopped with it.
struct Server
{
    QProcess process;
    ~Server()
    {
        process.kill();
        process.waitForFinished(3000);
    }
};

} // namespace

class TestScreenAwake : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        ScreenAwake::release();
        Logger::resetForTesting();
    }

    void keepsTheFirstWayThatHolds_data()
    {
        QTest::addColumn<QList<bool>>("takes");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QStringList>("tried");

        QTest::newRow("first") << QList<bool>{true, true} << "a" << QStringList{"a"};
        QTest::newRow("second") << QList<bool>{false, true} << "b" << QStringList{"a", "b"};
        QTest::newRow("none") << QList<bool>{false, false} << "" << QStringList{"a", "b"};
        QTest::newRow("no ways") << QList<bool>{} << "" << QStringList{};
    }
    void keepsTheFirstWayThatHolds()
    {
        QFETCH(QList<bool>, takes);
        QFETCH(QString, held);
        QFETCH(QStringList, tried);
        QTemporaryDir logs;
        Logger::init(logs.path());

        auto record = std::make_shared<Record>();
        ScreenAwake::Ways ways;
        for (int i = 0; i < takes.size(); ++i)
            ways.push_back(std::make_unique<FakeHold>(QString(QLatin1Char('a' + i)), takes[i], record));
        QCoro::waitFor(ScreenAwake::start(std::move(ways)));

        QCOMPARE(ScreenAwake::held(), held);
        QCOMPARE(record->tried, tried);
        // Every way but the held one is dropped; releasing drops that one too.
        QCOMPARE(record->dropped.contains(held), false);
        QCOMPARE(record->dropped.size(), takes.size() - (held.isEmpty() ? 0 : 1));
        ScreenAwake::release();
        QCOMPARE(record->dropped.size(), takes.size());
        QCOMPARE(ScreenAwake::held(), QString());

        // One line says which way was taken.
        const QStringList lines = logLines(logs.path()).filter(QStringLiteral("屏幕常亮"));
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().endsWith(held.isEmpty() ? QStringLiteral("屏幕常亮: 无可用方式")
                                                        : QString(QStringLiteral("屏幕常亮: ") + held)),
                 qPrintable(lines.first()));
    }

    void noWaysWithoutAScreen()
    {
        // The tests run offscreen: nothing may reach the developer's desktop.
        QVERIFY(ScreenAwake::platformWays().empty());
    }

    void sessionBusInhibitsAndReleases()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed");
        QTemporaryDir dir;
        const QString address = QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("bus"));
        Server bus;
        bus.process.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                   QStringLiteral("--address=") + address, QStringLiteral("--print-address=1")});
        QVERIFY(bus.process.waitForReadyRead(5000));

        QDBusConnection client = QDBusConnection::connectToBus(address, QStringLiteral("client"));
        QVERIFY(client.isConnected());
        {
            // No desktop on the bus: the way does not hold.
            SessionBusHold hold(client);
            QCOMPARE(QCoro::waitFor(hold.take()), false);
        }

        QDBusConnection desktop = QDBusConnection::connectToBus(address, QStringLiteral("desktop"));
        FakeScreenSaver saver;
        QVERIFY(desktop.registerObject(SessionBusHold::path, &saver, QDBusConnection::ExportAllSlots));
        QVERIFY(desktop.registerService(SessionBusHold::service));
        {
            SessionBusHold hold(client);
            QCOMPARE(QCoro::waitFor(hold.take()), true);
            QCOMPARE(saver.calls, QStringList{QStringLiteral("Inhibit quizmoor 答题终端运行中")});
        }
        QTRY_COMPARE(saver.calls.size(), 2);
        QCOMPARE(saver.calls.last(), QStringLiteral("UnInhibit 41"));

        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
    }

    void xScreenSaverStaysOffWhileHeld()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            QSKIP("Xvfb is not installed");
        Server server;
        server.process.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                    QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                                    QStringLiteral("64x64x24")});
        QVERIFY(server.process.waitForReadyRead(10000));
        const QString name = QLatin1Char(':') + QString::fromLatin1(server.process.readLine().trimmed());

        Display *watch = XOpenDisplay(name.toLocal8Bit().constData());
        QVERIFY(watch);
        XSetScreenSaver(watch, 1, 0, DontPreferBlanking, AllowExposures);
        XResetScreenSaver(watch);
        XSync(watch, False);
        auto saverState = [watch] {
            XScreenSaverInfo *info = XScreenSaverAllocInfo();
            XScreenSaverQueryInfo(watch, DefaultRootWindow(watch), info);
            const int state = info->state;
            XFree(info);
            return state;
        };

        // The program may start on a screen that is already blanked.
        QTRY_COMPARE_WITH_TIMEOUT(saverState(), ScreenSaverOn, 5000);
        auto hold = std::make_unique<XScreenSaverHold>(name);
        QCOMPARE(QCoro::waitFor(hold->take()), true);
        QCOMPARE(saverState(), ScreenSaverOff);
        QTest::qWait(2500); // past the one second after which the server's saver would start again
        QCOMPARE(saverState(), ScreenSaverOff);

        hold.reset(); // the suspension ends with the hold
        QTRY_COMPARE_WITH_TIMEOUT(saverState(), ScreenSaverOn, 5000);
        XCloseDisplay(watch);

        // No server there: the way does not hold.
        XScreenSaverHold nowhere(QStringLiteral(":0.99"));
        QCOMPARE(QCoro::waitFor(nowhere.take()), false);
    }
};

QUIZMOOR_TEST_MAIN(TestScreenAwake)
#include "tst_screenawake.moc"
