// The administrator PIN: which PIN is in force for each kind of stored record, the
// hashed record itself, and the dialog state that checks it.

#include "shell/injection.h"
#include "core/settingsstore.h"
#include "core/sputil.h"
#include "lock/pinentry.h"
#include "lock/pinrecord.h"
#include "testhome.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Blocks the calling thread until the answer is there, without running the event loop. It can
// therefore return only because the check, even one that hashes on another thread, does not need
// that loop to finish.
bool checkNow(const QString &text)
{
    QFuture<bool> f = PinRecord::check(text);
    f.waitForFinished();
    return f.result();
}

// Turns the asynchronous write into a blocking one: the wait below runs the event loop until the
// coroutine sets the flag. A timeout marks the test as failed but returns from this helper only,
// so the caller's next lines still run.
void writeRecord(const QString &pin)
{
    bool done = false;
    // The coroutine keeps its parameters; a capturing lambda would be gone once it suspends.
    const auto write = [](QString text, bool *finished) -> QCoro::Task<> {
        co_await PinRecord::write(text);
        *finished = true;
    };
    auto task = write(pin, &done);
    QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
}

} // namespace

class TestPinRecord : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row. Dropping the old store first
    // means a PIN saved by one row cannot reach the next, which the rows with "-" depend on.
    void init()
    {
        dropTestSettings();
        openTestSettings();
    }

    void pinInForce_data()
    {
        QTest::addColumn<QString>("stored"); // "-" = no record
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("match");
        QTest::newRow("factory default") << "-" << "580247" << true;
        QTest::newRow("default, other digits") << "-" << "580248" << false;
        // This row and the next differ from the PIN in length only, so a comparison that stopped
        // at the shorter text would let them through.
        QTest::newRow("default, prefix") << "-" << "58024" << false;
        QTest::newRow("default, longer") << "-" << "5802470" << false;
        QTest::newRow("default, empty") << "-" << "" << false;
        QTest::newRow("clear record") << "135790" << "135790" << true;
        // Once a record exists the factory default no longer opens anything, even when the record
        // cannot be read as a PIN, as in the next row.
        QTest::newRow("clear record hides default") << "135790" << "580247" << false;
        QTest::newRow("damaged record") << "not a record" << "580247" << false;
        // An empty record is not the same as no record: it matches nothing, not even an equally
        // empty input.
        QTest::newRow("empty record") << "" << "" << false;
    }
    void pinInForce()
    {
        QFETCH(QString, stored);
        // Skipping the save leaves the value absent, which is what brings the factory default into
        // force. Saving an empty string would test a different case.
        if (stored != QLatin1String("-"))
            SpUtil::saveDevicePassword(stored);
        QFETCH(QString, text);
        QFETCH(bool, match);
        QCOMPARE(checkNow(text), match);
    }

    void factoryDefaultComesFromTheBuild()
    {
        QCOMPARE(PinRecord::factoryDefault(), QStringLiteral("580247"));
    }

    void sixDigits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        // The leading zero counts as a digit: the PIN is text, not a number.
        QTest::newRow("digits") << "012345" << true;
        QTest::newRow("five") << "01234" << false;
        QTest::newRow("seven") << "0123456" << false;
        QTest::newRow("letter") << "01234a" << false;
        // From here on the rows have six characters each, so their length does not turn them away.
        // The last two end in characters that Unicode classes as digits, so a test by
        // QChar::isDigit would accept them; just 0 to 9 may pass.
        QTest::newRow("sign") << "-12345" << false;
        QTest::newRow("space") << "01234 " << false;
        QTest::newRow("full-width digit") << QString::fromUtf8("01234５") << false;
        QTest::newRow("arabic-indic digit") << QString::fromUtf8("01234٥") << false;
    }
    void sixDigits()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QCOMPARE(PinRecord::isSixDigits(text), ok);
    }

    void hashedRecordReplacesAClearOne()
    {
        SpUtil::saveDevicePassword(QStringLiteral("135790"));
        writeRecord(QStringLiteral("246810"));

        const QString record = SpUtil::getDevicePassword().value_or(QString());
        QVERIFY2(record.startsWith(QLatin1String("$argon2id$")), "an Argon2id hash string");
        QVERIFY(!record.contains(QLatin1String("246810")));
        // Interactive limits or stronger: at least 64 MiB and two passes.
        const QRegularExpression params(QStringLiteral("m=(\\d+),t=(\\d+)"));
        // The m parameter of an Argon2 hash string is in KiB, so 65536 stands for 65536 × 1024
        // bytes, the 64 MiB named above.
        const auto m = params.match(record);
        QVERIFY(m.hasMatch());
        QVERIFY(m.captured(1).toInt() >= 65536);
        QVERIFY(m.captured(2).toInt() >= 2);

        // Hashed records are checked off the calling thread.
        QFuture<bool> pending = PinRecord::check(QStringLiteral("246810"));
        // Fails if the hashing ran inside check(), because the future would then come back already
        // finished.
        QVERIFY(!pending.isFinished());
        pending.waitForFinished();
        QVERIFY(pending.result());
        // The new record replaces both earlier ways in: the clear PIN it overwrote and the factory
        // default.
        QVERIFY(!checkNow(QStringLiteral("135790")));
        QVERIFY(!checkNow(QStringLiteral("580247")));

        // Nothing of the PIN reaches the file on disk.
        Injection::settings()->sync();
        QFile file(Injection::settings()->fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        // Finding the hash first shows that the record really is in this file; without it the
        // search for the digits below could pass on a file that was not yet written.
        QVERIFY(content.contains("argon2id"));
        QVERIFY(!content.contains("246810"));
    }

    // The same PIN gives two different strings, so a check cannot hash the input afresh and
    // compare texts. It has to hash with the salt kept inside the record, which is what
    // matchesRecord is tested for here.
    void everyRecordHasItsOwnSalt()
    {
        const QString a = PinRecord::hash(QStringLiteral("112233"));
        const QString b = PinRecord::hash(QStringLiteral("112233"));
        QVERIFY(!a.isEmpty());
        QVERIFY(a != b);
        QVERIFY(PinRecord::matchesRecord(a, QStringLiteral("112233")));
        QVERIFY(PinRecord::matchesRecord(b, QStringLiteral("112233")));
        QVERIFY(!PinRecord::matchesRecord(a, QStringLiteral("112234")));
    }

    // The dialog's state: six digits check at once, a wrong PIN shows the error and
    // resets later, input limits hold.
    void entryAcceptsTheRightPin()
    {
        PinEntry entry;
        QSignalSpy accepted(&entry, &PinEntry::accepted);
        // With no record stored the factory default 580247 applies. Five of its digits must not
        // start a check; the sixth does so without a call to verify().
        for (const char *d : {"5", "8", "0", "2", "4"})
            entry.onDigit(QString::fromLatin1(d));
        QCOMPARE(entry.complete(), false);
        QCOMPARE(accepted.count(), 0);
        entry.onDigit(QStringLiteral("7"));
        QTRY_COMPARE(accepted.count(), 1);
        QCOMPARE(entry.hasError(), false);
    }

    void entryRejectsAndResets()
    {
        PinEntry entry;
        entry.setResetDelayMs(60000); // driven by hand below
        QSignalSpy rejected(&entry, &PinEntry::rejected);
        for (const char *d : {"1", "2", "3", "4", "5", "6"})
            entry.onDigit(QString::fromLatin1(d));
        QTRY_COMPARE(rejected.count(), 1);
        QVERIFY(entry.hasError());
        QVERIFY(entry.resetPending());
        // The rejected digits stay in place until the reset, so the entry is still full and the
        // next digit has no room.
        QCOMPARE(entry.length(), 6);

        entry.onDigit(QStringLiteral("9")); // full: ignored
        QCOMPARE(entry.enteredPin(), QStringLiteral("123456"));
        entry.onBackspace(); // still acts
        QCOMPARE(entry.enteredPin(), QStringLiteral("12345"));

        entry.onResetTimeout();
        QCOMPARE(entry.hasError(), false);
        QCOMPARE(entry.length(), 0);
        QCOMPARE(entry.accessibleLabel(), QStringLiteral("已输入 0 位密码，共 6 位"));
    }

    void entryEditing()
    {
        PinEntry entry;
        entry.onBackspace();
        entry.onClear();
        QCOMPARE(entry.length(), 0);
        // Three inputs that are not one plain digit: a letter, two digits at once and a full-width
        // digit. Each is dropped whole, so "12" does not leave its first digit behind.
        entry.onDigit(QStringLiteral("x"));
        entry.onDigit(QStringLiteral("12"));
        entry.onDigit(QString::fromUtf8("５"));
        QCOMPARE(entry.length(), 0);
        entry.onDigit(QStringLiteral("3"));
        entry.onDigit(QStringLiteral("1"));
        QCOMPARE(entry.accessibleLabel(), QStringLiteral("已输入 2 位密码，共 6 位"));
        entry.onBackspace();
        QCOMPARE(entry.enteredPin(), QStringLiteral("3"));
        entry.onClear();
        QCOMPARE(entry.length(), 0);
    }

    void verifyWithFewDigitsFails()
    {
        PinEntry entry;
        QSignalSpy rejected(&entry, &PinEntry::rejected);
        entry.onDigit(QStringLiteral("5"));
        entry.onDigit(QStringLiteral("8"));
        entry.onDigit(QStringLiteral("0"));
        entry.verify();
        QTRY_COMPARE(rejected.count(), 1);
        // The delay is not changed in this test, so the entry's own timer does the clearing, well
        // inside the default five seconds of QTRY_COMPARE.
        QTRY_COMPARE(entry.length(), 0); // the 700 ms reset
        QCOMPARE(entry.hasError(), false);
    }

    void closingWhileAHashedCheckIsPending()
    {
        writeRecord(QStringLiteral("246810"));
        auto *entry = new PinEntry;
        QSignalSpy accepted(entry, &PinEntry::accepted);
        for (const char *d : {"2", "4", "6", "8", "1", "0"})
            entry->onDigit(QString::fromLatin1(d));
        // Makes sure the hashing is still running, since otherwise the delete below would not test
        // an answer that arrives late.
        QVERIFY(entry->checking());
        delete entry; // the dialog closed before the answer came
        // Gives the hashing time to end and its answer time to come through the event loop. An
        // answer that still used the deleted entry would show up here.
        QTest::qWait(400);
        QCOMPARE(accepted.count(), 0);
    }
};

QUIZMOOR_TEST_MAIN(TestPinRecord)
#include "tst_pinrecord.moc"
