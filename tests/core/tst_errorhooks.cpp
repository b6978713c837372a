/*
 * Exercises ErrorHooks by sorting sample messages into kinds and by checking which log file an
 * error ends up in. The logger and the hooks are set up once against a temporary directory; the
 * logging tests then raise an error and read the files back from disk. Those files are shared by
 * all tests, so they are deleted before each one runs.
 */
#include "core/async.h"
#include "core/errorhooks.h"
#include "core/logger.h"
#include "testhome.h"

#include <QCoro/QCoroTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <stdexcept>

namespace {

QString readAll(const QString &path)
{
    QFile f(path);
    // A file that can't be opened reads as an empty string, so a missing log and an empty one look
    // the same to callers.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The throw comes after the 1 ms timer resumes the coroutine from the event loop, when the code
// that launched it has already moved on and can't catch it.
QCoro::Task<> failLater()
{
    QTimer timer;
    timer.start(1);
    co_await timer;
    throw std::runtime_error("disk on fire");
}

} // namespace

class TestErrorHooks : public QObject
{
    Q_OBJECT

    QString appLog() const
    {
        // Pushes pending lines out before the read; errorLog() has no such step, so its callers
        // need the entry to be on disk already.
        Logger::flush();
        return readAll(m_dir.path() + QStringLiteral("/logs/app_log.txt"));
    }
    QString errorLog() const { return readAll(m_dir.path() + QStringLiteral("/logs/error_log.txt")); }

private slots:
    void initTestCase()
    {
        Logger::init(m_dir.path() + QStringLiteral("/logs"));
        ErrorHooks::install();
    }
    void init()
    {
        // Flushing comes first so that lines left from the previous test go into the files about
        // to be deleted, not into the next test's log.
        Logger::flush();
        QFile::remove(m_dir.path() + QStringLiteral("/logs/app_log.txt"));
        QFile::remove(m_dir.path() + QStringLiteral("/logs/error_log.txt"));
    }

    void classify_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        const int noise = int(ErrorHooks::Kind::keyboardNoise);
        const int overflow = int(ErrorHooks::Kind::layoutOverflow);
        const int other = int(ErrorHooks::Kind::other);
        QTest::newRow("xkb category") << "qt.qpa.xkeyboard" << "unknown keysym" << noise;
        QTest::newRow("xkbcommon text") << "default" << "xkbcommon: ERROR: couldn't find" << noise;
        QTest::newRow("overflowed") << "qml" << "A RenderFlex overflowed by 12 pixels" << overflow;
        QTest::newRow("layout element") << "qml" << "Main.qml:3: QML RowLayout: cannot fit" << overflow;
        // A binding loop counts as overflow here for implicitWidth on a Text, while the opacity
        // loop on an Item below stays other.
        QTest::newRow("size binding loop")
            << "qml" << "Main.qml:9:5: QML Text: Binding loop detected for property \"implicitWidth\"" << overflow;
        QTest::newRow("other binding loop")
            << "qml" << "Main.qml:9:5: QML Item: Binding loop detected for property \"opacity\"" << other;
        QTest::newRow("type error") << "qml" << "Main.qml:4: TypeError: Cannot read property 'x' of null" << other;
    }
    void classify()
    {
        QFETCH(QString, category);
        QFETCH(QString, text);
        QFETCH(int, kind);
        QCOMPARE(int(ErrorHooks::classify(category, text)), kind);
    }

    void layoutOverflowIsTwoInfoLinesOnly()
    {
        ErrorHooks::uiError(QStringLiteral("Column overflowed by 4 pixels"), QStringLiteral("Page.qml:12"),
                            QStringLiteral("#0"));
        const QString log = appLog();
        QVERIFY(log.contains(QStringLiteral("INFO: [UI布局溢出] Column overflowed by 4 pixels\n")));
        QVERIFY(log.contains(QStringLiteral("INFO: [UI布局位置] Page.qml:12\n")));
        QVERIFY(!QFile::exists(m_dir.path() + QStringLiteral("/logs/error_log.txt")));
    }

    void qmlErrorReachesTheErrorLog()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // Assigning to a property of null raises a TypeError inside onCompleted during create(),
        // yet the object is still built, so item is non-null.
        component.setData("import QtQuick\nItem { Component.onCompleted: { var o = null; o.x = 1 } }", QUrl());
        std::unique_ptr<QObject> item(component.create());
        QVERIFY(item);
        const QString errors = errorLog();
        QVERIFY2(errors.contains(QStringLiteral("TypeError")), qPrintable(errors));
        QVERIFY(appLog().contains(QStringLiteral("INFO: 错误:")));
    }

    void keyboardNoiseIsNotLogged()
    {
        ErrorHooks::uiError(QStringLiteral("xkbcommon: ERROR: key that is already pressed"), QString(), QString());
        ErrorHooks::asyncError(QStringLiteral("xkbcommon: ERROR"), QString());
        QVERIFY(appLog().isEmpty());
        QVERIFY(errorLog().isEmpty());
    }

    void escapedAsyncErrorIsLoggedAndTheProgramGoesOn()
    {
        launchDetached(failLater());
        // Keeps the event loop turning, which the coroutine's timer needs, and rereads the file on
        // each try.
        QTRY_VERIFY(errorLog().contains(QStringLiteral("disk on fire")));
        QCOMPARE(errorLog().count(QStringLiteral("disk on fire")), 1);
        QVERIFY(appLog().contains(QStringLiteral("INFO: 错误:disk on fire\n")));
    }

private:
    QTemporaryDir m_dir;
};

QUIZMOOR_TEST_MAIN(TestErrorHooks)
#include "tst_errorhooks.moc"
