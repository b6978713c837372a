// Wrong PINs in a row lock the PIN dialog for a while: 30 s after the fifth, doubling
// with each further one up to 15 minutes. The count and the time of the lock live in the
// settings store, so closing the dialog or restarting the program does not clear them;
// the right PIN does. Time comes from an injected clock.

#include "shell/injection.h"
#include "core/settingsstore.h"
#include "core/sputil.h"
#include "lock/pinattempts.h"
#include "lock/pinentry.h"
#include "testhome.h"

#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace std::chrono_literals;

class TestPinLockout : public QObject
{
    Q_OBJECT

    QDateTime m_now = QDateTime(QDate(2026, 12, 14), QTime(9, 0));

    // A dialog's entry, as a new opening of the dialog creates it.
    std::unique_ptr<PinEntry> openDialog()
    {
        auto entry = std::make_unique<PinEntry>();
        entry->setClock([this] { return m_now; });
        entry->setResetDelayMs(60000); // the 700 ms reset is driven by hand
        return entry;
    }

    // Types six digits and waits for the answer; returns whether they were checked at all.
    static bool attempt(PinEntry &entry, const char *pin)
    {
        QSignalSpy accepted(&entry, &PinEntry::accepted);
        QSignalSpy rejected(&entry, &PinEntry::rejected);
        for (const char *d = pin; *d; ++d)
            entry.onDigit(QString(QLatin1Char(*d)));
        if (entry.length() == 0)
            return false; // the digits were not taken
        if (!QTest::qWaitFor([&] { return accepted.count() + rejected.count() > 0; }, 2000))
            return false;
        if (rejected.count() > 0)
            entry.onResetTimeout();
        return true;
    }

    void pass(std::chrono::seconds s, PinEntry &entry)
    {
        m_now = m_now.addSecs(s.count());
        entry.onLockTick();
    }

    static void restart()
    {
        Injection::settings()->sync();
        Injection::setSettingsForTesting(nullptr);
        openTestSettings();
    }

private slots:
    void init()
    {
        dropTestSettings();
        openTestSettings();
    }

    void lockDurations_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("seconds");
        QTest::newRow("four") << 4 << 0;
        QTest::newRow("five") << 5 << 30;
        QTest::newRow("six") << 6 << 60;
        QTest::newRow("nine") << 9 << 480;
        QTest::newRow("ten: capped") << 10 << 900;
        QTest::newRow("forty") << 40 << 900;
    }
    void lockDurations()
    {
        QFETCH(int, failures);
        QFETCH(int, seconds);
        QCOMPARE(PinAttempts::lockFor(failures), std::chrono::seconds(seconds));
    }

    void fiveWrongPinsLockTheDialog()
    {
        auto entry = openDialog();
        for (int i = 1; i <= 4; ++i) {
            QVERIFY(attempt(*entry, "123456"));
            QVERIFY(!entry->locked());
        }
        QVERIFY(attempt(*entry, "123456"));
        QVERIFY(entry->locked());
        QCOMPARE(entry->lockMessage(), QStringLiteral("错误次数过多，请 30 秒后再试"));

        // Nothing is taken while locked: no digits, no check, not even the right PIN.
        QVERIFY(!attempt(*entry, "580247"));
        QCOMPARE(entry->length(), 0);
        entry->verify();
        QTest::qWait(20);
        QCOMPARE(entry->checking(), false);

        pass(29s, *entry);
        QVERIFY(entry->locked());
        QCOMPARE(entry->lockMessage(), QStringLiteral("错误次数过多，请 1 秒后再试"));
        pass(1s, *entry);
        QVERIFY(!entry->locked());
        QVERIFY(entry->lockMessage().isEmpty());

        // Each further wrong PIN doubles the wait.
        QVERIFY(attempt(*entry, "111111"));
        QCOMPARE(entry->lockMessage(), QStringLiteral("错误次数过多，请 1 分 0 秒后再试"));
        pass(60s, *entry);
        QVERIFY(attempt(*entry, "111111"));
        QCOMPARE(entry->lockMessage(), QStringLiteral("错误次数过多，请 2 分 0 秒后再试"));

        // The right PIN, once the wait is over, opens and clears the count.
        pass(120s, *entry);
        QSignalSpy accepted(entry.get(), &PinEntry::accepted);
        QVERIFY(attempt(*entry, "580247"));
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(PinAttempts([this] { return m_now; }).failures(), 0);
        auto next = openDialog();
        for (int i = 1; i <= 4; ++i)
            QVERIFY(attempt(*next, "123456"));
        QVERIFY(!next->locked());
    }

    void theLockSurvivesClosingAndRestarting()
    {
        {
            auto entry = openDialog();
            for (int i = 1; i <= 6; ++i)
                QVERIFY(attempt(*entry, "654321") || entry->locked());
        }
        // Six attempts in a row with a lock after the fifth: the sixth was refused.
        pass(10s, *openDialog());
        auto reopened = openDialog();
        QVERIFY(reopened->locked());
        QCOMPARE(reopened->lockMessage(), QStringLiteral("错误次数过多，请 20 秒后再试"));

        restart();
        auto afterRestart = openDialog();
        QVERIFY(afterRestart->locked());
        QCOMPARE(afterRestart->lockMessage(), QStringLiteral("错误次数过多，请 20 秒后再试"));
        pass(20s, *afterRestart);
        QVERIFY(!afterRestart->locked());
        QVERIFY(attempt(*afterRestart, "654321"));
        QCOMPARE(afterRestart->lockMessage(), QStringLiteral("错误次数过多，请 1 分 0 秒后再试"));

        // Only the count and the time are kept, never the digits tried.
        Injection::settings()->sync();
        QFile file(Injection::settings()->fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        QVERIFY(!content.contains("654321"));
        QVERIFY(content.contains("device_password_failures=6"));
    }

    // A clock set back while locked cannot stretch the wait beyond the lock's length.
    void clockSetBackDoesNotLengthenTheWait()
    {
        auto entry = openDialog();
        for (int i = 1; i <= 5; ++i)
            QVERIFY(attempt(*entry, "123456"));
        m_now = m_now.addDays(-2);
        entry->onLockTick();
        QCOMPARE(entry->lockMessage(), QStringLiteral("错误次数过多，请 30 秒后再试"));
    }

    // Entries shorter than six digits can never be right: they are refused as before but
    // do not count towards the lock.
    void shortEntriesDoNotCount()
    {
        auto entry = openDialog();
        QSignalSpy rejected(entry.get(), &PinEntry::rejected);
        for (int i = 1; i <= 8; ++i) {
            entry->onDigit(QStringLiteral("1"));
            entry->verify();
            QTRY_COMPARE(rejected.count(), i);
            entry->onResetTimeout();
        }
        QVERIFY(!entry->locked());
        QCOMPARE(PinAttempts([this] { return m_now; }).failures(), 0);
    }
};

QUIZMOOR_TEST_MAIN(TestPinLockout)
#include "tst_pinlockout.moc"
