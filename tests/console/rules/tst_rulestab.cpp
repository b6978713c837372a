// The quiz rules tab's object on its own with fake seams: the number fields (accepted,
// rolled back with the caret at the end, saved, pushed), the random and
// start-with-the-system switches.

#include "../tabtesting.h"

#include "console/rules/ruleslogic.h"
#include "core/settingkeys.h"
#include "core/sputil.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

// The tests write to a field's controller and call the matching update method, as the view does,
// then compare three places: the tab's own value, the stored setting and what the fake home
// received. The start-up tests add a fake service whose answers are held back, so the state
// between request and answer can be checked.
class TestRulesTab : public QObject, private TabTestFiles
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString failure = openDatabase();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Without the reset, a setting saved by an earlier row would replace the defaults that the
    // rows below count on.
    void init() { resetStores(); }

    void numberFields_data()
    {
        QTest::addColumn<QString>("field"); // rate, num, duration
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");    // the field afterwards
        QTest::addColumn<QString>("accepted"); // the accepted text afterwards
        QTest::addColumn<qint64>("stored");    // -1: nothing stored
        // The fields start at the defaults: 60, 10 and 10.
        QTest::newRow("rate 101 rolls back") << "rate"
                                             << "101"
                                             << "60"
                                             << "60" << qint64(-1);
        // 1 and 100 are the outermost rates accepted; 0 and 101 on either side are turned back.
        QTest::newRow("rate 100") << "rate"
                                  << "100"
                                  << "100"
                                  << "100" << qint64(100);
        QTest::newRow("rate 1") << "rate"
                                << "1"
                                << "1"
                                << "1" << qint64(1);
        QTest::newRow("rate 0 restores") << "rate"
                                         << "0"
                                         << "60"
                                         << "60" << qint64(-1);
        // Zero is recognised by its value, not by its spelling, so "000" is treated like "0".
        QTest::newRow("rate 000 restores") << "rate"
                                           << "000"
                                           << "60"
                                           << "60" << qint64(-1);
        // An empty field is neither accepted nor rolled back: it stays empty on screen while 60
        // remains the accepted text, and nothing is saved.
        QTest::newRow("rate empty") << "rate"
                                    << ""
                                    << ""
                                    << "60" << qint64(-1);
        // The accepted text keeps its leading zeros as typed, while the stored number is 7.
        QTest::newRow("num 007") << "num"
                                 << "007"
                                 << "007"
                                 << "007" << qint64(7);
        QTest::newRow("num 999") << "num"
                                 << "999"
                                 << "999"
                                 << "999" << qint64(999);
        // 999 is the largest count accepted. The rollback restores the default 10, as nothing else
        // was accepted before.
        QTest::newRow("num 1000") << "num"
                                  << "1000"
                                  << "10"
                                  << "10" << qint64(-1);
        QTest::newRow("num not digits") << "num"
                                        << "1a"
                                        << "10"
                                        << "10" << qint64(-1);
        // The time limit ends at 180, so 181 is the first value refused.
        QTest::newRow("duration 181") << "duration"
                                      << "181"
                                      << "10"
                                      << "10" << qint64(-1);
        QTest::newRow("duration 180") << "duration"
                                      << "180"
                                      << "180"
                                      << "180" << qint64(180);
    }
    // The field name selects the controller, the update method, the accepted text and the stored
    // value in four separate places. A new field has to be added to each, otherwise it falls
    // through to the duration branch.
    void numberFields()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, accepted);
        QFETCH(qint64, stored);
        TabFixture<RulesLogic> f;
        RulesLogic &l = *f.tab;
        TextController *controller = field == "rate"  ? l.passRateController()
                                     : field == "num" ? l.numQuestionsController()
                                                      : l.quizDurationController();
        // The view writes the edit with the caret where the typing left it.
        controller->setText(typed);
        // Starting from the front means that a caret found at the end later was put there by the
        // rollback, not left by this setup.
        controller->setCursorPosition(0);
        if (field == "rate")
            l.updatePassRate(typed);
        else if (field == "num")
            l.updateNumQuestions(typed);
        else
            l.updateQuizDuration(typed);

        QCOMPARE(controller->text(), shown);
        const QString acceptedNow = field == "rate"  ? l.passRate()
                                    : field == "num" ? l.numQuestions()
                                                     : l.quizDuration();
        QCOMPARE(acceptedNow, accepted);
        // -1 lies outside every accepted range, so it can stand for a missing setting without
        // being mistaken for a saved one.
        const std::optional<qint64> saved = field == "rate"  ? SpUtil::getPassRate()
                                            : field == "num" ? SpUtil::getNumQuestions()
                                                             : SpUtil::getQuizDuration();
        QCOMPARE(saved.value_or(-1), stored);
        // For "101" the field goes back to "60" and the caret must be at 2. Where the text was
        // left alone, the caret is not checked.
        if (shown != typed) // rolled back: the caret stands after the last character
            QCOMPARE(controller->cursorPosition(), int(shown.size()));
    }

    void rollbackGoesToTheLastAcceptedText()
    {
        TabFixture<RulesLogic> f;
        RulesLogic &l = *f.tab;
        TextController *rate = l.passRateController();
        // This is "10" typed digit by digit: "1" is accepted first, then "10" replaces it as the
        // text to return to. The later 101 must therefore give 10, neither the default 60 nor the
        // first 1.
        for (const QString &text : {QStringLiteral("1"), QStringLiteral("10")}) {
            rate->setText(text);
            l.updatePassRate(text);
        }
        rate->setText(QStringLiteral("101"));
        l.updatePassRate(QStringLiteral("101"));
        QCOMPARE(rate->text(), QStringLiteral("10"));
        QCOMPARE(rate->cursorPosition(), 2);
        QCOMPARE(SpUtil::getPassRate(), qint64(10));

        // An emptied field, then 0: the accepted text comes back.
        rate->setText(QString());
        // Emptying the field does not clear the setting: the stored 10 outlives it.
        l.updatePassRate(QString());
        QCOMPARE(SpUtil::getPassRate(), qint64(10));
        rate->setText(QStringLiteral("0"));
        l.updatePassRate(QStringLiteral("0"));
        // The field was empty just before the 0, so this shows that rollback uses the last
        // accepted text and not the previous content.
        QCOMPARE(rate->text(), QStringLiteral("10"));
        QCOMPARE(rate->cursorPosition(), 2);
    }

    void passRateAndCountArePushedToALiveHomeOnly()
    {
        TabFixture<RulesLogic> f(ConsoleFixture::registryHome);
        RulesLogic &l = *f.tab;
        // No home controller registered: nothing is pushed, nothing breaks.
        l.updatePassRate(QStringLiteral("75"));
        // Saving does not depend on a home being there to receive the push.
        QCOMPARE(SpUtil::getPassRate(), qint64(75));

        // The home is registered after the tab was built, so the pushes below arrive only if the
        // tab looks for it at the time of each change.
        FakeHome *home = FakeHome::registerLive();
        QVERIFY(home);
        l.updatePassRate(QStringLiteral("80"));
        QCOMPARE(home->passRate, qint64(80));
        // One push carries both numbers. The count was never edited here, so its default 10 goes
        // along with the new rate.
        QCOMPARE(home->numQuestions, qint64(10));
        QVERIFY(home->totals.isEmpty()); // the bank size is not sent from here
        l.updateNumQuestions(QStringLiteral("007"));
        QCOMPARE(home->numQuestions, qint64(7));
        QCOMPARE(home->passRate, qint64(80));

        // The count so far is kept so that the following edits can be shown to add no push of rate
        // and count.
        const int pushes = home->configPushes;
        l.updateQuizDuration(QStringLiteral("30"));
        QCOMPARE(home->durationUpdates, 1); // the card states the limit
        l.updateQuizDuration(QStringLiteral("181")); // rolled back: nothing to read
        QCOMPARE(home->durationUpdates, 1);
        l.updateNumQuestions(QStringLiteral("0")); // rolled back: not pushed
        l.toggleRandom(true);
        QCOMPARE(home->configPushes, pushes);
        // The refused 181 left the earlier 30 in the store.
        QCOMPARE(SpUtil::getQuizDuration(), qint64(30));
        QCOMPARE(SpUtil::getRandomOrNot(), true);
        QCOMPARE(l.isRandom(), true);
    }

    // The two idle times: shown as stored (clamped), offered with "关闭", saved as chosen.
    void idleTimes()
    {
        // Both values are stored before the fixture is built, because the tab reads them while
        // loading.
        SpUtil::saveQuizIdleTime(0);
        SpUtil::saveResultIdleTime(7);
        TabFixture<RulesLogic> f;
        RulesLogic &l = *f.tab;
        // 0 means switched off and is left as it is, while 7 is raised to 15. The clamp must skip
        // 0, or an idle time that was turned off would come back on.
        QCOMPARE(l.quizIdleTime(), 0);
        QCOMPARE(l.resultIdleTime(), 15);
        // Each entry pairs the label with the seconds it saves, so "3 分钟" stands for 180.
        QCOMPARE(choiceLabels(RulesLogic::quizIdleTimeChoices()),
                 (QStringList{"关闭=0", "1 分钟=60", "90 秒=90", "3 分钟=180", "5 分钟=300"}));
        QCOMPARE(choiceLabels(RulesLogic::resultIdleTimeChoices()),
                 (QStringList{"关闭=0", "30 秒=30", "1 分钟=60", "2 分钟=120", "5 分钟=300"}));
        l.updateQuizIdleTime(180);
        l.updateResultIdleTime(0);
        QCOMPARE(l.quizIdleTime(), 180);
        QCOMPARE(l.resultIdleTime(), 0);
        QCOMPARE(SpUtil::getQuizIdleTime(), qint64(180));
        QCOMPARE(SpUtil::getResultIdleTime(), qint64(0));
        QVERIFY(f.home.saverPushes.isEmpty() && f.home.configPushes == 0); // each run reads them
    }

    // The button changes no setting: after the press the pass rate still has no stored value,
    // although the tab shows a default.
    void syncButtonOnlySaysSo()
    {
        TabFixture<RulesLogic> f;
        SnackSpy snacks;
        f.tab->onSyncConfig();
        QCOMPARE(snacks.lastTitle(), QStringLiteral("同步成功"));
        QCOMPARE(snacks.lastMessage(), QStringLiteral("当前配置已应用到客户端"));
        QCOMPARE(snacks.last().value("top").toBool(), false);
        QCOMPARE(snacks.lastBackground(), QColor(0x12A150));
        QVERIFY(!SpUtil::getPassRate());
    }

    // The note under the switch names where the entry really is on this system.
    void startupHintNamesWhereTheEntryIs()
    {
        // This ending is common to all the hints; only the part before it depends on the backend.
        const QString rest = QStringLiteral("，无需管理员权限；移动或升级程序后会自动修正路径");
        // startupHint() is static and reads the backend installed at that moment, so no tab is
        // needed and the backend can be swapped between checks.
        AutoStartService::setBackend(std::make_shared<RegAutoStart>(nullptr));
        QCOMPARE(RulesLogic::startupHint(), QStringLiteral("已写入当前用户启动项（注册表 HKCU\\...\\Run）") + rest);
        AutoStartService::setBackend(std::make_shared<XdgAutoStart>(QDir::homePath() + QStringLiteral("/.config")));
        QCOMPARE(RulesLogic::startupHint(),
                 QStringLiteral("已写入当前用户启动项（自动启动文件夹 ~/.config/autostart/CorvaneZudavoviz.desktop）") +
                     rest);
        // A folder inside the home directory is shortened to "~", as above; /etc/xdg lies outside
        // it and is shown in full.
        AutoStartService::setBackend(std::make_shared<XdgAutoStart>(QStringLiteral("/etc/xdg")));
        QVERIFY(RulesLogic::startupHint().contains(QStringLiteral("/etc/xdg/autostart/CorvaneZudavoviz.desktop")));
        // A backend with no place to name gets the plain sentence without brackets.
        AutoStartService::setBackend(std::make_shared<MemoryAutoStart>());
        QCOMPARE(RulesLogic::startupHint(), QStringLiteral("已写入当前用户启动项") + rest);
        // The backend is shared by the whole process, so the last one set here is not left for the
        // tests that follow.
        AutoStartService::setBackend(nullptr);
    }

    void startOnBootMovesAtOnceAndRollsBackOnFailure()
    {
        TabFixture<RulesLogic> f;
        RulesLogic &l = *f.tab;
        // The fake now holds each request until answerNext() is called, whose argument is the
        // system's result: false means the write failed, whatever position the switch asked for.
        f.autoStart->setAnswerAtOnce(false);
        SnackSpy snacks;

        l.toggleStartOnBoot(false);
        QCOMPARE(l.isStartOnBoot(), false); // before the system answered
        QVERIFY(f.autoStart->answerNext(false));
        QCOMPARE(f.autoStart->calls(), QList<bool>{false});
        QVERIFY(waitForSnacks(snacks, 1));
        // The switch was on at the start, so the failed request to turn it off puts it back on.
        QCOMPARE(l.isStartOnBoot(), true);
        QCOMPARE(snacks.lastTitle(), QStringLiteral("设置失败"));
        QCOMPARE(snacks.lastMessage(), QStringLiteral("无法写入系统开机启动项，请检查权限后重试"));
        QCOMPARE(snacks.lastBackground(), QColor(0xDC3545));
        // No stored value at all is expected here, which is not the same as a stored false.
        QVERIFY(!SpUtil::getIsStartOnBoot()); // nothing saved

        l.toggleStartOnBoot(false);
        // The request reaches the service some time after the toggle. Waiting until it is held
        // there makes the next check fall between request and answer.
        QVERIFY(QTest::qWaitFor([&] { return f.autoStart->pendingCount() == 1; }, 5000));
        QVERIFY(!SpUtil::getIsStartOnBoot()); // saved only after success
        QVERIFY(f.autoStart->answerNext(true));
        QVERIFY(waitForSnacks(snacks, 2));
        QCOMPARE(snacks.lastTitle(), QStringLiteral("已关闭"));
        QCOMPARE(snacks.lastMessage(), QStringLiteral("重启设备后不再自动启动"));
        QCOMPARE(snacks.lastBackground(), QColor(0x16191F));
        // This time the optional must hold a false: turning the switch off is stored as a choice,
        // unlike the missing value above.
        QCOMPARE(SpUtil::getIsStartOnBoot(), false);
        QCOMPARE(l.isStartOnBoot(), false);

        l.toggleStartOnBoot(true);
        QVERIFY(f.autoStart->answerNext(true));
        QVERIFY(waitForSnacks(snacks, 3));
        QCOMPARE(snacks.lastTitle(), QStringLiteral("已开启"));
        QCOMPARE(snacks.lastMessage(), QStringLiteral("重启设备后将自动启动答题系统"));
        QCOMPARE(snacks.lastBackground(), QColor(0x12A150));
        QCOMPARE(SpUtil::getIsStartOnBoot(), true);
        // The service was asked to switch, not merely to re-apply.
        QCOMPARE(f.autoStart->calls(), (QList<bool>{false, false, true}));

        // The same value again does nothing.
        l.toggleStartOnBoot(true);
        // A request sent by mistake would arrive with a delay; without this pause the count of 3
        // could be read before a fourth came in.
        QTest::qWait(20);
        QCOMPARE(f.autoStart->calls().size(), 3);
        QCOMPARE(f.autoStart->pendingCount(), 0);
    }

    // Leaving the console must not lose a change the system is still working on: its result is
    // saved and announced all the same.
    void startOnBootAnswerAfterTheConsoleWasLeft()
    {
        SnackSpy snacks;
        TabFixture<RulesLogic> f;
        f.autoStart->setAnswerAtOnce(false);
        f.tab->toggleStartOnBoot(false);
        // The request has to be pending before the console is left, or the test would not cover an
        // answer that comes too late for the tab.
        QVERIFY(QTest::qWaitFor([&] { return f.autoStart->pendingCount() == 1; }, 5000));
        f.leave();
        QVERIFY(f.autoStart->answerNext(true));
        QVERIFY(waitForSnacks(snacks, 1));
        // After leaving, only the message and the stored value are examined, not the tab.
        QCOMPARE(snacks.lastTitle(), QStringLiteral("已关闭"));
        QCOMPARE(SpUtil::getIsStartOnBoot(), false);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its .moc has to be included below the class;
// the slots are found through it.
QUIZMOOR_TEST_MAIN(TestRulesTab)
#include "tst_rulestab.moc"
