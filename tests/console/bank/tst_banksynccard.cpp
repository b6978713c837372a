// Following a published bank from the bank tab: the settings dialog's checks and what it
// stores, the edits refused while a source is set (and only those), handing the bank back,
// and the list following a replaced bank.

#include "../consoletesting.h"

#include "banktesting.h"
#include "bank/banksignature.h"
#include "bank/questiondbservice.h"
#include "console/bank/banklogic.h"
#include "console/bank/banksynccard.h"
#include "core/controllerregistry.h"
#include "core/settingkeys.h"
#include "core/sputil.h"
#include "services/banksync.h"
#include "testhome.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A fit workbook address. Storing it directly is how the tests below put the bank under a source
// without going through the dialog.
const QString source = QStringLiteral("https://bank.example.org/stations/bank.xlsx");

// Makes a new key pair on each call, so a test that compares the stored key must keep the line it
// typed. The line end is trimmed off; the row that needs one adds it again.
QString publicKeyLine()
{
    return QString::fromLatin1(BankSignature::publicKeyLine(BankSignature::generate().publicKey)).trimmed();
}

// Reads the count from the database and not from the tab, so it shows what is stored whatever the
// list displays. The result is dereferenced unchecked: the count has to succeed.
qint64 bankSize()
{
    return *awaitTask(QuestionDbService().countQuestions()).value;
}

} // namespace

// The tab learns about a source in two ways, and the tests use both: from the stored address, read
// when an action starts and again when the operator answers, and from the BankSync service, whose
// signals reach an open tab. Where a test has a service, it is declared before the fixture and so
// outlives it.
class TestBankSyncCard : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        const QString failure = QCoro::waitFor(QuestionDbService::init(m_dir.path()));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // The database is opened once for the whole run, so each test starts by emptying it;
    // bankSize() would otherwise count earlier questions. The settings are dropped too, which
    // leaves no source set.
    void init()
    {
        dropTestSettings();
        openTestSettings();
        awaitTask(QuestionDbService().deleteAllQuestions());
        ControllerRegistry::instance().clear();
    }

    // Runs after failed tests as well. Some tests end with a confirmation still open; answering no
    // lets the waiting action finish without changing the bank.
    void cleanup() { answerAllConfirmations(false); }

    void fieldChecks_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https workbook") << "url" << source << true;
        // Plain http passes for the loopback address, while the next row refuses it for another
        // host.
        QTest::newRow("http on this machine") << "url" << "http://127.0.0.1:8080/bank.xlsx" << true;
        QTest::newRow("http elsewhere") << "url" << "http://bank.example.org/bank.xlsx" << false;
        QTest::newRow("a folder, not a file") << "url" << "https://bank.example.org/stations/" << false;
        QTest::newRow("no address") << "url" << "  " << false;
        QTest::newRow("password in the address") << "url" << "https://a:b@bank.example.org/bank.xlsx" << false;
        QTest::newRow("not an address") << "url" << "bank.xlsx" << false;
        QTest::newRow("key line") << "key" << publicKeyLine() << true;
        QTest::newRow("key line with its line end") << "key" << publicKeyLine() + "\n" << true;
        // Takes the text before the first space, which is the id: a key line needs the id, a space
        // and the key itself.
        QTest::newRow("key id only") << "key" << publicKeyLine().section(u' ', 0, 0) << false;
        QTest::newRow("garbled key") << "key" << "0123456789abcdef not-a-key" << false;
        QTest::newRow("no key") << "key" << "" << false;
        QTest::newRow("bank name") << "name" << "安全知识" << true;
        QTest::newRow("bank name with spaces around") << "name" << "  安全知识 " << true;
        QTest::newRow("no bank name") << "name" << " " << false;
        QTest::newRow("bank name too long") << "name" << QString(65, u'题') << false;
        // These rows and the two refused ones below meet at both ends: 4 is refused and 5
        // accepted, 1440 accepted and 1441 refused.
        QTest::newRow("shortest interval") << "interval" << "5" << true;
        QTest::newRow("longest interval") << "interval" << "1440" << true;
        QTest::newRow("interval too short") << "interval" << "4" << false;
        QTest::newRow("interval too long") << "interval" << "1441" << false;
        // The whole text must be a number; it is not read as 15 with the rest ignored.
        QTest::newRow("interval not a number") << "interval" << "15m" << false;
        // The report address is the one field that may be left empty.
        QTest::newRow("no reports") << "report" << "" << true;
        QTest::newRow("https reports") << "report" << "https://bank.example.org/reports/" << true;
        QTest::newRow("ftp reports") << "report" << "ftp://bank.example.org/reports/" << false;
    }

    void fieldChecks()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        // An empty error means accepted. A field name without a branch of its own falls through to
        // the report address check, so a new kind of row needs a branch here.
        QString error;
        if (field == QLatin1String("url"))
            error = BankSyncForm::checkUrl(text);
        else if (field == QLatin1String("key"))
            error = BankSyncForm::checkPublicKey(text);
        else if (field == QLatin1String("interval"))
            error = BankSyncForm::checkInterval(text);
        else if (field == QLatin1String("name"))
            error = BankSyncForm::checkBankName(text);
        else
            error = BankSyncForm::checkReportUrl(text);
        QCOMPARE(error.isEmpty(), accepted);
    }

    // Refused fields store nothing; fit ones are stored, trimmed, and the service is told.
    void savingStoresTheSourceAndTellsTheService()
    {
        BankSync service;
        QSignalSpy told(&service, &BankSync::stateChanged);
        TabFixture<BankLogic> f;
        QVERIFY(f.waitLoaded());
        BankSyncCard *card = f.tab->sync();
        QVERIFY(!card->managed());

        card->openSettings();
        BankSyncForm *form = card->form();
        QVERIFY(form && !form->following());
        // With nothing stored, the form offers 15 as the interval.
        QCOMPARE(form->interval()->text(), QStringLiteral("15"));
        form->url()->setText(QStringLiteral("http://bank.example.org/bank.xlsx"));
        form->publicKey()->setText(QStringLiteral("garbled"));
        card->saveSettings();
        // A refused save keeps the same form object open, so what the operator typed is still
        // there to correct.
        QVERIFY(card->form() == form);
        QVERIFY(!form->urlError().isEmpty() && !form->publicKeyError().isEmpty());
        QVERIFY(form->intervalError().isEmpty() && form->reportUrlError().isEmpty());
        QVERIFY(!SpUtil::getBankSyncUrl());
        form->url()->setText(source);
        QVERIFY(form->urlError().isEmpty()); // an edit takes its error away

        const QString key = publicKeyLine();
        // Spaces and a line end, as pasting may bring them; the stored key is compared with the
        // bare line below.
        form->publicKey()->setText(QStringLiteral("  ") + key + QStringLiteral("\n"));
        form->interval()->setText(QStringLiteral("30"));
        card->saveSettings();
        QVERIFY(card->form() == form); // the bank's name is still missing
        QVERIFY(!form->bankNameError().isEmpty());
        form->bankName()->setText(QStringLiteral(" 安全知识"));
        // Made after the refused saves, so the one notice counted belongs to the save that went
        // through.
        SnackSpy snacks;
        card->saveSettings();
        QVERIFY(!card->form());
        QCOMPARE(SpUtil::getBankSyncUrl(), source);
        QCOMPARE(SpUtil::getBankSyncPublicKey(), key);
        QCOMPARE(SpUtil::getBankSyncName(), QStringLiteral("安全知识"));
        QCOMPARE(SpUtil::getBankSyncInterval(), 30);
        // The report address was left blank, which does not hold up the save and reads back as
        // empty.
        QCOMPARE(SpUtil::getBankSyncReportUrl(), QString());
        QVERIFY(card->managed());
        // At least one signal is asked for, not an exact number, so the service may report its
        // state more than once.
        QVERIFY(told.count() >= 1);
        QTRY_COMPARE(snacks.count(), 1);
        QCOMPARE(snacks.lastTitle(), QStringLiteral("已保存"));

        card->openSettings();
        QVERIFY(card->form()->following());
        QCOMPARE(card->form()->url()->text(), source);
    }

    void editsRefusedWhileFollowing_data()
    {
        // The numbers are the cases of the switch in the test below; 4 is taken by its default
        // branch.
        QTest::addColumn<int>("action");
        QTest::newRow("add") << 0;
        QTest::newRow("edit") << 1;
        QTest::newRow("delete") << 2;
        QTest::newRow("clear") << 3;
        QTest::newRow("import") << 4;
    }

    void editsRefusedWhileFollowing()
    {
        QFETCH(int, action);
        // Saved through the database service, which the lockout does not cover, and before the
        // source is set. Editing and deleting need the id it returns.
        const Question stored = awaitTask(QuestionDbService().saveQuestions({makeQuestion("S")})).value->first();
        // No BankSync object exists in this test: the stored address alone is enough to make the
        // tab refuse edits.
        SpUtil::saveBankSyncUrl(source);
        TabFixture<BankLogic> f;
        QVERIFY(f.waitLoaded());
        BankLogic &bank = *f.tab;
        QVERIFY(bank.sync()->managed());
        ConfirmSpy confirms;
        SnackSpy snacks;

        switch (action) {
        case 0: bank.showAddDialog(); break;
        case 1: bank.editQuestion(stored.id); break;
        case 2: bank.deleteQuestion(stored.id); break;
        case 3: bank.deleteALLQuestion(); break;
        default: bank.importExcel(); break;
        }
        QTRY_COMPARE(snacks.count(), 1);
        QCOMPARE(snacks.lastTitle(), BankSyncCard::managedReason());
        // The refusal has been shown by now; the wait gives a wrongly started action time to open
        // an editor, a question or the picker before the checks below.
        QTest::qWait(50);
        QVERIFY(!bank.editor());
        QCOMPARE(confirms.count(), 0);
        QCOMPARE(f.picker->requests.size(), 0);
        QCOMPARE(bankSize(), 1);

        // The counts are the station's own: resetting them is still asked for.
        bank.resetAnswerCounts();
        // This confirmation stays open at the end of the test, and cleanup() answers it.
        QTRY_COMPARE(confirms.count(), 1);
    }

    // A source set while the question is asked or the picker is open: the bank stays as it
    // was when the operator answers.
    void lockoutCheckedAgainAfterTheQuestion()
    {
        awaitTask(QuestionDbService().saveQuestions({makeQuestion("S")}));
        TabFixture<BankLogic> f;
        QVERIFY(f.waitLoaded());
        ConfirmSpy confirms;
        SnackSpy snacks;
        f.tab->deleteALLQuestion();
        QTRY_COMPARE(confirms.count(), 1);
        // Set after the question appeared, so the check made when deletion was asked for has
        // already passed. The yes that follows must run into a second check, and the question
        // stays in the bank.
        SpUtil::saveBankSyncUrl(source);
        Notices::instance()->answer(confirms.lastId(), true);
        QTRY_COMPARE(snacks.count(), 1);
        QCOMPARE(snacks.lastTitle(), BankSyncCard::managedReason());
        QCOMPARE(bankSize(), 1);

        // An empty address counts as no source, so the import gets past its first check and opens
        // the picker.
        SpUtil::saveBankSyncUrl(QString());
        // A held picker keeps its answer until release(), which leaves time to set the source in
        // between. The file does not exist, but the notice must give the lockout as its reason.
        f.picker->held = true;
        f.picker->answer = {QStringLiteral("/nonexistent/bank.xlsx")};
        f.tab->importExcel();
        QTRY_COMPARE(f.picker->requests.size(), 1);
        SpUtil::saveBankSyncUrl(source);
        f.picker->release();
        QTRY_COMPARE(snacks.count(), 2);
        QCOMPARE(snacks.lastTitle(), BankSyncCard::managedReason());
        // The refused import must also clear its busy flag.
        QVERIFY(!f.tab->importing());
        QCOMPARE(bankSize(), 1);
    }

    // A source set while a question is open in the editor: the edit cannot be stored.
    void sourceSetWhileEditingClosesTheEditor()
    {
        BankSync service;
        TabFixture<BankLogic> f;
        QVERIFY(f.waitLoaded());
        f.tab->showAddDialog();
        QVERIFY(f.tab->editor());
        SpUtil::saveBankSyncUrl(source);
        // Writing the setting does not reach the open tab by itself; the service reads it again
        // and passes the change on. The editor is gone when this call returns, so the check needs
        // no wait.
        service.reloadSettings();
        QVERIFY(!f.tab->editor());
    }

    void stoppingHandsTheBankBackUnchanged()
    {
        awaitTask(QuestionDbService().saveQuestions({makeQuestion("S"), makeQuestion("T")}));
        SpUtil::saveBankSyncUrl(source);
        SpUtil::saveBankSyncPublicKey(publicKeyLine());
        BankSync service;
        TabFixture<BankLogic> f;
        QVERIFY(f.waitLoaded());
        BankSyncCard *card = f.tab->sync();
        ConfirmSpy confirms;

        card->openSettings();
        card->stopFollowing();
        QTRY_COMPARE(confirms.count(), 1);
        QCOMPARE(confirms.lastRequest().value("title").toString(), QStringLiteral("停用题库同步？"));
        // Answering no leaves the source in place, so the same card can be asked again below.
        Notices::instance()->answer(confirms.lastId(), false);
        QTest::qWait(50);
        QVERIFY(card->managed());

        card->stopFollowing();
        QTRY_COMPARE(confirms.count(), 2);
        Notices::instance()->answer(confirms.lastId(), true);
        QTRY_VERIFY(!card->managed());
        QVERIFY(!card->form());
        // The address is stored as empty, and both questions stay in the bank, which the operator
        // can edit again.
        QCOMPARE(SpUtil::getBankSyncUrl(), QString());
        QCOMPARE(bankSize(), 2);
        f.tab->showAddDialog();
        QVERIFY(f.tab->editor());
    }

    void replacedBankIsListedAgain()
    {
        SpUtil::saveBankSyncUrl(source);
        BankSync service;
        TabFixture<BankLogic> f;
        QVERIFY(f.waitLoaded());
        QCOMPARE(f.tab->questionTotal(), 0);
        // Saved behind the tab's back, so its total is still the 0 read at loading.
        awaitTask(QuestionDbService().saveQuestions({makeQuestion("S"), makeQuestion("T"), makeQuestion("U")}));
        // The signal is sent by hand in place of a real download, with the number of questions
        // just saved. The list loads again in its own time, hence the waiting comparison.
        emit service.bankReplaced(3);
        QTRY_COMPARE(f.tab->questionTotal(), 3);
    }
};

QUIZMOOR_TEST_MAIN(TestBankSyncCard)
#include "tst_banksynccard.moc"
