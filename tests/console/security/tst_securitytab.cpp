// The security tab's object on its own with fake seams: the PIN change.

#include "../tabtesting.h"

#include "console/security/securitylogic.h"
#include "core/sputil.h"
#include "lock/pinrecord.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

// Fills the three fields of SecurityLogic, calls changePassword() and checks the notice it raises,
// the PIN record left in the settings and the text left in the fields. init() resets the stores
// before each test and data row, so a test that needs a stored PIN saves it itself; otherwise the
// factory PIN is the current one. The outcome can arrive after changePassword() has returned, so
// the tests create their SnackSpy first and wait for the notice before they read the record or the
// fields.
class TestSecurityTab : public QObject, private TabTestFiles
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The returned text is the error, empty on success. A failure here makes Qt Test skip all
        // the test functions.
        const QString failure = openDatabase();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void init() { resetStores(); }

    // The rows also fix the order of the checks: current PIN, six digits, different from the
    // current one, then the confirmation. Where a row breaks several rules, the expected message
    // belongs to the earliest.
    void passwordChange_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QColor>("tone");
        const QString factory = PinRecord::factoryDefault();
        const QColor danger(0xDC3545), warning(0xE08700), success(0x12A150);
        QTest::newRow("wrong current before a bad new PIN") << "111111"
                                                            << "12a"
                                                            << "999"
                                                            << "修改失败"
                                                            << "当前密码不正确" << danger;
        QTest::newRow("empty current") << ""
                                       << "123456"
                                       << "123456"
                                       << "修改失败"
                                       << "当前密码不正确" << danger;
        QTest::newRow("five digits") << factory << "12345"
                                     << "12345"
                                     << "修改失败"
                                     << "新密码必须为 6 位数字" << warning;
        QTest::newRow("a letter") << factory << "12345a"
                                  << "12345a"
                                  << "修改失败"
                                  << "新密码必须为 6 位数字" << warning;
        // Six characters that would also convert to an integer, so neither a length check nor a
        // number conversion is enough to refuse it.
        QTest::newRow("a sign") << factory << "-12345"
                                << "-12345"
                                << "修改失败"
                                << "新密码必须为 6 位数字" << warning;
        // The last character is a digit to Unicode, and QChar::isDigit() accepts it; the rule is
        // ASCII 0 to 9.
        QTest::newRow("full-width digit") << factory << "12345６"
                                          << "12345６"
                                          << "修改失败"
                                          << "新密码必须为 6 位数字" << warning;
        QTest::newRow("same as current, confirmation differs") << factory << factory << "000000"
                                                               << "提示"
                                                               << "新密码不能与当前密码相同" << warning;
        QTest::newRow("confirmation differs") << factory << "123456"
                                              << "123457"
                                              << "修改失败"
                                              << "两次输入的新密码不一致" << warning;
        // Each field has its spaces in a different place: " 123456" and "123456 " agree only once
        // both are trimmed.
        QTest::newRow("spaces around are trimmed") << " " + factory + " "
                                                   << " 123456"
                                                   << "123456 "
                                                   << "修改成功"
                                                   << "管理密码已更新，下次登录生效" << success;
    }
    void passwordChange()
    {
        QFETCH(QString, current);
        QFETCH(QString, next);
        QFETCH(QString, confirmation);
        QFETCH(QString, title);
        QFETCH(QColor, tone);
        TabFixture<SecurityLogic> f;
        SnackSpy snacks;
        f.tab->currentPasswordField()->setText(current);
        f.tab->newPasswordField()->setText(next);
        f.tab->confirmPasswordField()->setText(confirmation);
        f.tab->changePassword();
        QVERIFY(waitForSnacks(snacks, 1));
        QCOMPARE(snacks.count(), 1);
        QCOMPARE(snacks.lastTitle(), title);
        // QTEST reads the expected value from the named column of the current row, which is why
        // the message is not fetched above.
        QTEST(snacks.lastMessage(), "message");
        QCOMPARE(snacks.lastBackground(), tone);

        const bool changed = title == QStringLiteral("修改成功");
        if (!changed) {
            // No PIN was stored before the attempt, so a refused change must leave the record
            // absent, not write the factory PIN.
            QVERIFY(!SpUtil::getDevicePassword());
            QCOMPARE(f.tab->currentPasswordField()->text(), current);
            QCOMPARE(f.tab->newPasswordField()->text(), next);
            QCOMPARE(f.tab->confirmPasswordField()->text(), confirmation);
            return;
        }
        const QString record = SpUtil::getDevicePassword().value_or(QString());
        QVERIFY(PinRecord::isHashedRecord(record));
        // Searches the whole record, so a PIN kept in clear behind a hash-like prefix would fail
        // too.
        QVERIFY(!record.contains(next.trimmed()));
        QVERIFY(f.tab->currentPasswordField()->text().isEmpty());
        QVERIFY(f.tab->newPasswordField()->text().isEmpty());
        QVERIFY(f.tab->confirmPasswordField()->text().isEmpty());
        QCOMPARE(pinMatches(next.trimmed()), true);
        // Once a record exists, the factory PIN must stop working.
        QCOMPARE(pinMatches(current.trimmed()), false);
    }

    void clearRecordOfAnEarlierVersionIsReplacedByAHash()
    {
        // Stored directly as plain digits, bypassing changePassword(), which would have written a
        // hash.
        SpUtil::saveDevicePassword(QStringLiteral("246810"));
        TabFixture<SecurityLogic> f;
        SnackSpy snacks;
        f.tab->currentPasswordField()->setText(QStringLiteral("246810"));
        f.tab->newPasswordField()->setText(QStringLiteral("135790"));
        f.tab->confirmPasswordField()->setText(QStringLiteral("135790"));
        f.tab->changePassword();
        QVERIFY(waitForSnacks(snacks, 1));
        QCOMPARE(snacks.lastTitle(), QStringLiteral("修改成功"));
        QVERIFY(PinRecord::isHashedRecord(SpUtil::getDevicePassword().value_or(QString())));
        QCOMPARE(pinMatches(QStringLiteral("246810")), false);
        QCOMPARE(pinMatches(QStringLiteral("135790")), true);
    }

    void passwordChangeFinishesWhenTheConsoleIsLeft()
    {
        SnackSpy snacks;
        // Held by pointer so that the tab can be destroyed in the middle of the test, while the
        // spy declared before it lives on.
        auto f = std::make_unique<TabFixture<SecurityLogic>>();
        f->tab->currentPasswordField()->setText(PinRecord::factoryDefault());
        f->tab->newPasswordField()->setText(QStringLiteral("864209"));
        f->tab->confirmPasswordField()->setText(QStringLiteral("864209"));
        f->tab->changePassword();
        // Nothing waits between the call and the leaving, so the change has to finish and report
        // without its tab.
        f->leave();
        f.reset();
        QVERIFY(waitForSnacks(snacks, 1));
        QCOMPARE(snacks.lastTitle(), QStringLiteral("修改成功"));
        QCOMPARE(pinMatches(QStringLiteral("864209")), true);
    }
};

QUIZMOOR_TEST_MAIN(TestSecurityTab)
#include "tst_securitytab.moc"
