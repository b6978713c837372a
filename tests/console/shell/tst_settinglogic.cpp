// The console controller's shell: what onInit loads (clamped numbers, the filtered saver
// list, nothing written back), the text fields released by onClose, the tone notices,
// the confirmations (the action runs before the dialog closes; any other answer runs
// nothing), leaving and exiting, and the bank size pushed to a live home controller.

#include "../consoletesting.h"

#include "bank/questiondbservice.h"
#include "console/shell/settinglogic.h"
#include "core/controllerregistry.h"
#include "core/notices.h"
#include "core/settingsstore.h"
#include "core/sputil.h"
#include "testhome.h"
#include "../../bank/banktesting.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Builds the console controller through ConsoleFixture and checks what it loads from the settings,
// what it shows through Notices and what it passes to a home controller. The question database is
// opened once for the whole run, while init() gives each test fresh settings, an empty bank and an
// empty registry. Loading starts with the fixture, so stored values, questions and a live home
// must be in place before it is built. Confirmations are answered through Notices with the id that
// a ConfirmSpy recorded.
class TestSettingLogic : public QObject
{
    Q_OBJECT

private:
    // Holds the database files for the whole run and deletes them when the test object is
    // destroyed.
    QTemporaryDir m_dbDir;

private slots:
    void initTestCase()
    {
        // init() is a coroutine; waitFor() runs an event loop until it ends and returns its error
        // text, empty on success.
        const QString failure = QCoro::waitFor(QuestionDbService::init(m_dbDir.path()));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void init()
    {
        dropTestSettings();
        openTestSettings();
        // The database outlives the single test, so questions saved by one would add to the count
        // expected by another, such as the 3 in loadPushesTheBankSizeToALiveHomeController.
        awaitTask(QuestionDbService().deleteAllQuestions());
        // The registry is shared by the whole process; a home left in it would break the tests
        // that expect none.
        ControllerRegistry::instance().clear();
    }

    // Runs after a failed test as well. Answering no drops open requests without running their
    // actions, which capture locals of the finished test by reference.
    void cleanup() { answerAllConfirmations(false); }

    // The accepted ranges are 1 to 100 for the pass rate, 1 to 999 for the number of questions and
    // 1 to 180 for the duration. A stored 1000 therefore shows as 999 in one field and 180 in
    // another, and 0 shows as 1 in all three.
    void clampsStoredNumbers_data()
    {
        QTest::addColumn<qint64>("passRate");
        QTest::addColumn<qint64>("numQuestions");
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<QString>("shownRate");
        QTest::addColumn<QString>("shownNum");
        QTest::addColumn<QString>("shownDuration");
        QTest::newRow("below") << qint64(0) << qint64(0) << qint64(0) << "1" << "1" << "1";
        QTest::newRow("above") << qint64(150) << qint64(1000) << qint64(1000) << "100" << "999" << "180";
        QTest::newRow("inside") << qint64(75) << qint64(25) << qint64(30) << "75" << "25" << "30";
    }
    void clampsStoredNumbers()
    {
        QFETCH(qint64, passRate);
        QFETCH(qint64, numQuestions);
        QFETCH(qint64, duration);
        SpUtil::savePassRate(passRate);
        SpUtil::saveNumQuestions(numQuestions);
        SpUtil::saveQuizDuration(duration);

        ConsoleFixture f;
        // The text fields and the values of rules() are checked separately, since both must hold
        // the clamped number.
        QTEST(f.logic->rules()->passRateController()->text(), "shownRate");
        QTEST(f.logic->rules()->numQuestionsController()->text(), "shownNum");
        QTEST(f.logic->rules()->quizDurationController()->text(), "shownDuration");
        QTEST(f.logic->rules()->passRate(), "shownRate");
        QTEST(f.logic->rules()->numQuestions(), "shownNum");
        QTEST(f.logic->rules()->quizDuration(), "shownDuration");
        // What is stored stays as it was.
        QCOMPARE(SpUtil::getPassRate(), passRate);
        QCOMPARE(SpUtil::getNumQuestions(), numQuestions);
        QCOMPARE(SpUtil::getQuizDuration(), duration);
    }

    void loadsDefaultsWhenNothingIsStored()
    {
        ConsoleFixture f;
        SettingLogic &l = *f.logic;
        QCOMPARE(l.currentTab(), 0);
        QCOMPARE(l.appearance()->currentBG(), QStringLiteral("assets/images/1.jpg"));
        QCOMPARE(l.appearance()->titleController()->text(), QStringLiteral("Corvane互动答题系统"));
        QCOMPARE(l.rules()->passRate(), QStringLiteral("60"));
        QCOMPARE(l.rules()->numQuestions(), QStringLiteral("10"));
        QCOMPARE(l.rules()->quizDuration(), QStringLiteral("10"));
        QCOMPARE(l.rules()->isRandom(), false);
        // The two switches have opposite defaults, so a missing key cannot simply be read as
        // false.
        QCOMPARE(l.rules()->isStartOnBoot(), true);
        QCOMPARE(l.saver()->isScreenOpen(), false);
        QCOMPARE(l.saver()->screenBackTime(), 60);
        QCOMPARE(l.saver()->screenSwitchTime(), 5);
        QVERIFY(l.saver()->saverImages().isEmpty());
        QVERIFY(l.security()->currentPasswordField()->text().isEmpty());
        // Nothing was written by opening the console.
        QVERIFY(!SpUtil::getPassRate());
        // Asks whether a title is stored at all; a saved empty title would count as stored.
        QVERIFY(!SpUtil::getShowTitle());
    }

    // The values saved here differ from the defaults, for example 7 against 60 and 999 against 5,
    // so a load that ignored the store would be noticed.
    void loadsStoredValues()
    {
        SpUtil::saveCurrentBG(QStringLiteral("/pictures/bg.png"));
        SpUtil::saveShowTitle(QString()); // an empty title stays empty
        SpUtil::saveRandomOrNot(true);
        SpUtil::saveIsStartOnBoot(false);
        SpUtil::saveIsScreenOpen(true);
        SpUtil::saveScreenBackTime(7);      // shown as stored: not clamped
        SpUtil::saveScreenSwitchTime(999);
        ConsoleFixture f;
        QCOMPARE(f.logic->appearance()->currentBG(), QStringLiteral("/pictures/bg.png"));
        QCOMPARE(f.logic->appearance()->titleController()->text(), QString());
        QCOMPARE(f.logic->rules()->isRandom(), true);
        QCOMPARE(f.logic->rules()->isStartOnBoot(), false);
        QCOMPARE(f.logic->saver()->isScreenOpen(), true);
        QCOMPARE(f.logic->saver()->screenBackTime(), 7);
        QCOMPARE(f.logic->saver()->screenSwitchTime(), 999);
    }

    void saverListKeepsOnlyExistingFilesWithoutWritingBack()
    {
        QTemporaryDir pictures;
        const QString kept = pictures.filePath(QStringLiteral("a.png"));
        // Only the path is made; no file is created for it.
        const QString gone = pictures.filePath(QStringLiteral("gone.png"));
        const QString keptToo = pictures.filePath(QStringLiteral("b.png"));
        // The files stay empty: the list is filtered by existence, not by whether a file can be
        // read as a picture.
        for (const QString &p : {kept, keptToo}) {
            QFile file(p);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // The missing file stands in the middle, so the filter has to close the gap and keep the
        // order of the others.
        const QStringList stored{kept, gone, keptToo};
        SpUtil::saveStringList(stored);

        ConsoleFixture f;
        QCOMPARE(f.logic->saver()->saverImages(), (QStringList{kept, keptToo}));
        // Two pictures are shown while the stored list still has its three entries.
        QCOMPARE(SpUtil::getStringList(), stored);
    }

    void closeReleasesTheSevenTextFields()
    {
        ConsoleFixture f;
        // A QPointer turns null when its object is destroyed, so the fields can be checked after
        // deletion without touching freed memory.
        const QList<QPointer<TextController>> fields{f.logic->appearance()->titleController(),
                                                     f.logic->rules()->passRateController(),
                                                     f.logic->rules()->numQuestionsController(),
                                                     f.logic->rules()->quizDurationController(),
                                                     f.logic->security()->currentPasswordField(),
                                                     f.logic->security()->newPasswordField(),
                                                     f.logic->security()->confirmPasswordField()};
        for (const auto &field : fields)
            QVERIFY(field);
        f.logic->onClose();
        QVERIFY(f.logic->fieldsReleased());
        // Objects given to deleteLater() go only when their DeferredDelete event is handled. The
        // test does not return to an event loop here, so it delivers those events itself.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const auto &field : fields)
            QVERIFY(!field);
    }

    // What a tab gets of the shell: the given picker and home, else the shared picker and
    // the registry's live home; notices and confirmations as the console's own.
    void tabsReachTheShellThroughTheirSeams()
    {
        const auto picker = std::make_shared<FakePicker>();
        // Never registered, so the tab can reach it only through the given homeController.
        FakeHome own;
        SettingLogic::Seams given;
        given.filePicker = picker;
        given.homeController = [&own]() -> HomeSync * { return &own; };
        const TabSeams mine = SettingLogic::tabSeams(given);
        QCOMPARE(mine.filePicker().get(), picker.get());
        QCOMPARE(mine.home(), static_cast<HomeSync *>(&own));

        const TabSeams program = SettingLogic::tabSeams({});
        QCOMPARE(program.filePicker().get(), FilePicker::shared().get());
        // No home was given and init() emptied the registry, so the lookup finds none.
        QCOMPARE(program.home(), static_cast<HomeSync *>(nullptr));
        FakeHome *live = FakeHome::registerLive();
        // The same TabSeams object now finds the home registered after it was made: the registry
        // is asked at each call, not once at construction.
        QCOMPARE(program.home(), static_cast<HomeSync *>(live));

        SnackSpy snacks;
        ConfirmSpy confirms;
        int runs = 0;
        program.notify(QStringLiteral("标题"), QStringLiteral("内容"), NoticeTone::warning);
        QCOMPARE(snacks.lastTitle(), QStringLiteral("标题"));
        QCOMPARE(snacks.lastBackground(), QColor(0xE08700));
        // The order here is title, message, action, whereas showConfirmDialog() takes message,
        // action, title.
        program.confirm(QStringLiteral("问题"), QStringLiteral("说明"), [&] { ++runs; });
        QCOMPARE(confirms.lastRequest().value("title").toString(), QStringLiteral("问题"));
        QCOMPARE(confirms.lastRequest().value("message").toString(), QStringLiteral("说明"));
        Notices::instance()->answer(confirms.lastId(), true);
        QCOMPARE(runs, 1);
    }

    void snackCarriesToneColourForTwoSeconds_data()
    {
        QTest::addColumn<SettingLogic::SnackTone>("tone");
        QTest::addColumn<QColor>("background");
        QTest::newRow("success") << SettingLogic::SnackTone::success << QColor(0x12A150);
        QTest::newRow("warning") << SettingLogic::SnackTone::warning << QColor(0xE08700);
        QTest::newRow("danger") << SettingLogic::SnackTone::danger << QColor(0xDC3545);
        QTest::newRow("neutral") << SettingLogic::SnackTone::neutral << QColor(0x16191F);
    }
    // The notice is raised before snack() returns, so it is read without waiting. Apart from the
    // background, the tones share one look.
    void snackCarriesToneColourForTwoSeconds()
    {
        QFETCH(SettingLogic::SnackTone, tone);
        ConsoleFixture f;
        SnackSpy snacks;
        f.logic->snack(QStringLiteral("标题"), QStringLiteral("内容"), tone);
        QCOMPARE(snacks.count(), 1);
        const QVariantMap s = snacks.last();
        QTEST(s.value("background").value<QColor>(), "background");
        QCOMPARE(s.value("foreground").value<QColor>(), QColor(Qt::white));
        QCOMPARE(s.value("title").toString(), QStringLiteral("标题"));
        QCOMPARE(s.value("message").toString(), QStringLiteral("内容"));
        QCOMPARE(s.value("top").toBool(), true);
        QCOMPARE(s.value("durationMs").toInt(), 2000);
        QCOMPARE(s.value("margin").toInt(), 16);
        QCOMPARE(s.value("radius").toInt(), 10);
    }

    void confirmDialogRunsTheActionBeforeClosing()
    {
        ConsoleFixture f;
        ConfirmSpy confirms;
        QStringList events;
        // Context object of the connection below. Notices outlives this test, and the lambda
        // refers to the local list; declared after that list, the listener is destroyed first and
        // takes the connection with it.
        QObject listener;
        connect(Notices::instance(), &Notices::confirmClosed, &listener, [&] { events << QStringLiteral("closed"); });
        f.logic->showConfirmDialog(QStringLiteral("消息"), [&] { events << QStringLiteral("action"); },
                                   QStringLiteral("标题"));
        QCOMPARE(confirms.count(), 1);
        QCOMPARE(confirms.lastRequest().value("title").toString(), QStringLiteral("标题"));
        QCOMPARE(confirms.lastRequest().value("message").toString(), QStringLiteral("消息"));
        QCOMPARE(confirms.lastRequest().value("tone").toString(), QStringLiteral("danger"));
        QCOMPARE(confirms.lastRequest().value("confirmLabel").toString(), QStringLiteral("确定"));
        QCOMPARE(confirms.lastRequest().value("dismissible").toBool(), true);
        Notices::instance()->answer(confirms.lastId(), true);
        // One list records both the action and the signal, so comparing it whole checks their
        // order as well as their number.
        QCOMPARE(events, (QStringList{QStringLiteral("action"), QStringLiteral("closed")}));
        // A second answer (the dialog's own close after the action) runs nothing.
        Notices::instance()->answer(confirms.lastId(), true);
        QCOMPARE(events.count(QStringLiteral("action")), 1);
    }

    void dismissedConfirmDialogRunsNothing()
    {
        ConsoleFixture f;
        ConfirmSpy confirms;
        int runs = 0;
        f.logic->showConfirmDialog(QStringLiteral("消息"), [&] { ++runs; }, QStringLiteral("标题"));
        Notices::instance()->answer(confirms.lastId(), false); // 取消, close button, outside
        // The same id again: the refusal has used up the request, so a later yes finds no action
        // to run.
        Notices::instance()->answer(confirms.lastId(), true);  // too late
        QCOMPARE(runs, 0);
        QVERIFY(Notices::pendingConfirmations().isEmpty());
    }

    void exitClosesTheWindowOnlyOnYes()
    {
        ConsoleFixture f;
        ConfirmSpy confirms;
        f.logic->confirmExit();
        QCOMPARE(confirms.lastRequest().value("title").toString(), QStringLiteral("确定退出系统？"));
        QCOMPARE(confirms.lastRequest().value("confirmLabel").toString(), QStringLiteral("确定退出"));
        QCOMPARE(confirms.lastRequest().value("maxWidth").toInt(), 400);
        Notices::instance()->answer(confirms.lastId(), false);
        // The fixture counts requests to close the window, so a refusal must leave the count at 0.
        QCOMPARE(f.windowCloses, 0);

        // The first request is spent after its answer, so a second one is opened and its new id is
        // read from the spy.
        f.logic->confirmExit();
        Notices::instance()->answer(confirms.lastId(), true);
        QCOMPARE(f.windowCloses, 1);
    }

    void backHomeLeavesTheRoute()
    {
        ConsoleFixture f;
        f.logic->backHome();
        QCOMPARE(f.routeLeaves, 1);
    }

    // Starting from tab 0, the calls with 3, 3 and 9 give two signals, 0 to 3 and 3 to 9.
    // Repeating an index is silent, and one beyond the last tab is neither clamped nor refused.
    void tabIndexIsKeptAsGiven()
    {
        ConsoleFixture f;
        QSignalSpy changed(f.logic.get(), &SettingLogic::currentTabChanged);
        f.logic->setCurrentTab(3);
        f.logic->setCurrentTab(3);
        f.logic->setCurrentTab(9); // shown as an empty area
        QCOMPARE(changed.count(), 2);
        QCOMPARE(f.logic->currentTab(), 9);
    }

    void loadPushesTheBankSizeToALiveHomeController()
    {
        awaitTask(QuestionDbService().saveQuestions({makeQuestion("1"), makeQuestion("2"), makeQuestion("3")}));
        // Registered before the fixture is built, because the push belongs to the load that the
        // fixture starts.
        FakeHome *home = FakeHome::registerLive();
        // Makes the controller look for its home in the registry, so the push reaches the one
        // registered above.
        ConsoleFixture f(ConsoleFixture::registryHome);
        // The load may still be running when the constructor returns, so this retries until the
        // push arrives. Exactly one is expected, carrying the 3 saved questions.
        QTRY_COMPARE(home->totals.size(), 1);
        QCOMPARE(home->totals.last(), 3);
        QVERIFY(!home->numQuestions && !home->passRate); // only the bank size
    }

    void loadWithoutAHomeControllerPushesNothing()
    {
        awaitTask(QuestionDbService().saveQuestions({makeQuestion("1")}));
        // Registered but never created: not live, so nothing is created for the push.
        ControllerRegistry::instance().lazyPut<FakeHome>([] { return new FakeHome; });
        ConsoleFixture f(ConsoleFixture::registryHome);
        // Without waiting for the load to end, the next check could pass merely because the push
        // had not been tried yet.
        QVERIFY(f.waitLoaded());
        // existing() reports only an instance already made. A null result shows that the load did
        // not call the factory to get a home for its push.
        QVERIFY(!ControllerRegistry::instance().existing(&FakeHome::staticMetaObject));
    }
};

QUIZMOOR_TEST_MAIN(TestSettingLogic)
#include "tst_settinglogic.moc"
