// The statistics tab's state object over a real run log, with a clock of the test's own:
// each period's figures and charts and their comparison with the period before, runs
// dated by a wrong clock kept out, the empty and unreadable log, export, reset, a hardest
// question opening in the bank tab; and the tab through the console page.

#include "../consoletesting.h"

#include "bank/questiondbservice.h"
#include "console/bank/banklogic.h"
#include "console/bank/questioneditor.h"
#include "console/stats/statslogic.h"
#include "core/controllerregistry.h"
#include "shell/appui.h"
#include "testhome.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// "Now" for the tab: Wednesday 15 May 2024, 14:00 local time.
const QDateTime now(QDate(2024, 5, 15), QTime(14, 0));

// Each run made here has 10 questions, so a score stands for 10 points per right answer: 80 gives
// 8 correct. A quit run counts 3 answered, any other end counts all 10. Score and passed come from
// the caller separately and are stored as given, so keep them consistent when adding a run.
UsageRun runAt(const QDateTime &start, RunEnd end, int score, bool passed, int duration = 100)
{
    UsageRun r = UsageRun::startingAt(start);
    r.durationSeconds = duration;
    r.questions = 10;
    r.answered = end == RunEnd::quit ? 3 : 10;
    r.correct = score / 10;
    r.score = score;
    r.passed = passed;
    r.end = end;
    return r;
}

// Places a run at ten past the hour, on a day counted back from the fixed now in local time. With
// 6 days and hour 20 it starts on 9 May 2024 at 20:10.
UsageRun daysAgo(int days, int hour, RunEnd end, int score, bool passed, int duration = 100)
{
    return runAt(QDateTime(now.date().addDays(-days), QTime(hour, 10)), end, score, passed, duration);
}

// Options and answer are the same for each question made here; content alone tells two of them
// apart.
Question question(const QString &content)
{
    Question q;
    q.type = QuestionType::single;
    q.content = content;
    q.optionA = QStringLiteral("甲");
    q.optionB = QStringLiteral("乙");
    q.correctAnswer = QStringLiteral("A");
    return q;
}

// Takes one entry out of each figure's map, in the order the tab lists them. A missing key comes
// out as an empty string, so the result keeps the length of figures and a comparison shows which
// one is wrong.
QStringList texts(const QVariantList &figures, const char *key)
{
    QStringList out;
    for (const QVariant &f : figures)
        out << f.toMap().value(QString::fromLatin1(key)).toString();
    return out;
}

} // namespace

// The tests share one database folder, opened once, and init() empties the run log and the
// question bank before each test. A test therefore writes its own runs first and loads a tab
// afterwards.
class TestStatsTab : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dbDir;

    // Hands back a tab whose read has ended, so a test can compare values at once. The clock
    // always returns the fixed now, which keeps the periods the same on whatever day the tests
    // run. The default argument makes a new picker for each call; pass one in to set its answer.
    std::unique_ptr<StatsLogic> loadedTab(const std::shared_ptr<FakePicker> &picker = std::make_shared<FakePicker>())
    {
        SettingLogic::Seams seams;
        seams.filePicker = picker;
        auto tab = std::make_unique<StatsLogic>(SettingLogic::tabSeams(seams), nullptr, [] { return now; });
        QCoro::waitFor(tab->refreshTask());
        return tab;
    }

    // Blocks until the runs are written, so that a tab loaded afterwards finds them.
    static void record(QList<UsageRun> runs) { QCoro::waitFor(QuestionDbService().recordRuns(std::move(runs))); }

    // This week: four runs (three finished, two passed); the week before: two, both passed.
    static void seedTwoWeeks()
    {
        // The offsets sit on the edges of the two weeks. Counting back from 15 May, 6 days is 9
        // May, the first day of this week; 7 days is 8 May, the last day of the week before; 13
        // days is 2 May, its first. A period limit wrong by one day would move a run and change
        // the figures.
        record({daysAgo(0, 9, RunEnd::allAnswered, 80, true, 120), daysAgo(1, 9, RunEnd::timeUp, 60, true, 600),
                daysAgo(1, 15, RunEnd::allAnswered, 40, false, 180), daysAgo(6, 20, RunEnd::quit, 20, false, 30),
                daysAgo(7, 9, RunEnd::allAnswered, 100, true, 100), daysAgo(13, 9, RunEnd::allAnswered, 90, true, 100)});
    }

private slots:
    void initTestCase()
    {
        AppUi::loadFonts();
        // init() returns an error text; an empty one means that the database is open.
        QCOMPARE(QCoro::waitFor(QuestionDbService::init(m_dbDir.path())), QString());
    }
    // Clears what outlives a single test: the settings store, the registered controllers, the run
    // log and the question bank. The old settings are dropped before the store is opened again, so
    // no saved value is carried over.
    void init()
    {
        dropTestSettings();
        openTestSettings();
        ControllerRegistry::instance().clear();
        QCoro::waitFor(QuestionDbService().resetUsage());
        QCoro::waitFor(QuestionDbService().deleteAllQuestions());
    }

    // The values are the run count, the share of finished runs, the share of passes among the
    // finished, the average score and the average time, both averages over finished runs. The
    // changes follow in the same order.
    void periods_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("periodText");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<int>("bars");
        QTest::addColumn<QString>("firstLabel");

        // Finished are 3 of 4, passed 2 of those 3; 80, 60 and 40 average 60 points, and 120, 600
        // and 180 seconds average 300. The week before has 2 runs, all finished and passed, with
        // averages of 95 points and 100 seconds. The count thus doubles, the shares differ in
        // percentage points, and the time grows by 200 seconds.
        QTest::newRow("week") << int(StatsPeriod::week) << "2024-05-09 至 2024-05-15"
                              << QStringList{"4", "75%", "66.7%", "60 分", "5 分"}
                              << QStringList{"较上期 ↑100%", "较上期 ↓25 个百分点", "较上期 ↓33.3 个百分点",
                                             "较上期 ↓35 分", "较上期 ↑3 分 20 秒"}
                              << 7 << "5/9";
        // Yesterday had 2 finished runs, one passed, averaging 50 points and 390 seconds. Today's
        // single run took 120 seconds, 270 less. Equal shares of finished runs give the "same as
        // before" text instead of a zero. One day is drawn by hours, hence 24 bars.
        QTest::newRow("today against yesterday")
            << int(StatsPeriod::today) << "2024-05-15" << QStringList{"1", "100%", "100%", "80 分", "2 分"}
            << QStringList{"较上期 ↓50%", "与上期持平", "较上期 ↑50 个百分点", "较上期 ↑30 分", "较上期 ↓4 分 30 秒"}
            << 24 << "0";
        // Of 6 runs 5 finished and 4 of those passed; 370 points over 5 is 74, 1100 seconds over 5
        // is 220. The 30 days reach back to 16 April and take in all the seeded runs, so the 30
        // days before are empty and no change can be worked out.
        QTest::newRow("month, nothing before it")
            << int(StatsPeriod::month) << "2024-04-16 至 2024-05-15"
            << QStringList{"6", "83.3%", "80%", "74 分", "3 分 40 秒"}
            << QStringList{"上期无记录", "上期无记录", "上期无记录", "上期无记录", "上期无记录"} << 30 << "4/16";
        // The year starts on the first of a month, not 365 days back: June 2023 to May 2024 makes
        // 12 monthly bars, the last one reaching only to today.
        QTest::newRow("year by months") << int(StatsPeriod::year) << "2023-06-01 至 2024-05-15"
                                        << QStringList{"6", "83.3%", "80%", "74 分", "3 分 40 秒"}
                                        << QStringList{"上期无记录", "上期无记录", "上期无记录", "上期无记录",
                                                       "上期无记录"}
                                        << 12 << "2023年6月";
        // The period starts on the day of the oldest seeded run, 2 May. Nothing can lie before it,
        // so the change texts are empty rather than saying that the earlier period has no record.
        QTest::newRow("all, no comparison") << int(StatsPeriod::all) << "2024-05-02 至 2024-05-15"
                                            << QStringList{"6", "83.3%", "80%", "74 分", "3 分 40 秒"}
                                            << QStringList{"", "", "", "", ""} << 1 << "2024年5月";
    }

    void periods()
    {
        QFETCH(int, period);
        seedTwoWeeks();
        auto tab = loadedTab();
        QCOMPARE(tab->state(), StatsLogic::Ready);
        QSignalSpy redrawn(tab.get(), &StatsLogic::viewChanged);
        tab->setPeriod(period);
        // A new tab already shows the week, so choosing the week again must not redraw; any other
        // period announces exactly one change.
        QCOMPARE(redrawn.count(), period == StatsPeriod::week ? 0 : 1);
        QTEST(tab->periodText(), "periodText");
        QTEST(texts(tab->figures(), "value"), "values");
        QTEST(texts(tab->figures(), "change"), "changes");
        const QStringList labels = tab->runChart().value(QStringLiteral("labels")).toStringList();
        QTEST(int(labels.size()), "bars");
        QTEST(labels.constFirst(), "firstLabel");
    }

    void runsChartOfAWeek()
    {
        seedTwoWeeks();
        auto tab = loadedTab();
        const QVariantMap chart = tab->runChart();
        const auto ints = [&chart](const char *key) {
            QList<int> out;
            for (const QVariant &v : chart.value(QString::fromLatin1(key)).toList())
                out << v.toInt();
            return out;
        };
        // 9 May (six days ago) holds the quit run; 14 May two finished runs, one passed.
        QCOMPARE(ints("finished"), (QList<int>{0, 0, 0, 0, 0, 2, 1}));
        QCOMPARE(ints("unfinished"), (QList<int>{1, 0, 0, 0, 0, 0, 0}));
        const QVariantList rates = chart.value(QStringLiteral("rates")).toList();
        QCOMPARE(rates[0].toDouble(), -1.0); // nobody finished: no point on the line
        QCOMPARE(rates[5].toDouble(), 0.5);
        QVERIFY(chart.value(QStringLiteral("tips")).toStringList()[5].contains(QStringLiteral("5月14日 周二")));
        // The busy hours: Tuesday 9:00 and 15:00, Thursday 20:00 (the quit), Wednesday 9:00.
        const QVariantList heat = tab->heatMap().value(QStringLiteral("values")).toList();
        // The heat map is one flat list indexed by weekday times 24 plus hour, with Monday as 0:
        // Tuesday 9:00 is entry 33, Wednesday 9:00 entry 57, Thursday 20:00 entry 92. Quit runs
        // count here too.
        QCOMPARE(heat[1 * 24 + 9].toInt(), 1);
        QCOMPARE(heat[1 * 24 + 15].toInt(), 1);
        QCOMPARE(heat[3 * 24 + 20].toInt(), 1);
        QCOMPARE(heat[2 * 24 + 9].toInt(), 1);
        QCOMPARE(tab->heatMap().value(QStringLiteral("max")).toInt(), 1);
        const QVariantList bands = tab->bandChart().value(QStringLiteral("values")).toList();
        // A band's index is the score divided by 10, so the three finished runs land in 4, 6 and
        // 8.
        QCOMPARE(bands[4].toInt() + bands[6].toInt() + bands[8].toInt(), 3); // 40, 60, 80
        QCOMPARE(bands[2].toInt(), 0); // the quit run's 20 is no finished score
    }

    // Were the runs of 1970 and 2099 counted, the whole-log period would start in 1970 and need a
    // bar for each month since. They are left out of the count and the period and mentioned in the
    // note instead.
    void wrongClockKeptOutOfTheCharts()
    {
        record({daysAgo(1, 9, RunEnd::allAnswered, 80, true),
                runAt(QDateTime(QDate(1970, 1, 1), QTime(0, 5)), RunEnd::allAnswered, 50, false),
                runAt(QDateTime(QDate(2099, 12, 31), QTime(23, 0)), RunEnd::allAnswered, 50, false)});
        auto tab = loadedTab();
        tab->setPeriod(StatsPeriod::all);
        QCOMPARE(tab->periodText(), QStringLiteral("2024-05-14 至 2024-05-15"));
        QCOMPARE(texts(tab->figures(), "value").constFirst(), QStringLiteral("1"));
        QVERIFY2(tab->outsideNote().contains(QStringLiteral("另有 2 次")), qPrintable(tab->outsideNote()));
        QCOMPARE(tab->runChart().value(QStringLiteral("labels")).toStringList().size(), 1);
    }

    // Without runs there is nothing to divide by: the count reads 0 and the other four figures
    // show a dash.
    void emptyLog()
    {
        auto tab = loadedTab();
        QCOMPARE(tab->state(), StatsLogic::NoRuns);
        QCOMPARE(texts(tab->figures(), "value"), (QStringList{"0", "—", "—", "—", "—"}));
        QVERIFY(tab->periodEmpty());
        QVERIFY(tab->hardest().isEmpty());
    }

    // Destroys the tab while the read started by refresh() may still be under way. There is no
    // value to compare; the test fails by crashing if the end of the read touches the destroyed
    // tab.
    void leavingWhileItReads()
    {
        seedTwoWeeks();
        SettingLogic::Seams seams;
        auto tab = std::make_unique<StatsLogic>(SettingLogic::tabSeams(seams), nullptr, [] { return now; });
        tab->refresh();
        tab.reset();
        QCoro::waitFor(QuestionDbService().countQuestions()); // the read has ended meanwhile
    }

    void exportWritesTheShownPeriod()
    {
        seedTwoWeeks();
        QTemporaryDir out;
        auto picker = std::make_shared<FakePicker>();
        // The picked name has no extension; the file check below expects .xlsx to be added.
        picker->answer = {out.filePath(QStringLiteral("周报"))};
        auto tab = loadedTab(picker);
        SnackSpy snacks;
        QCoro::waitFor(tab->exportStatsTask());
        QCOMPARE(picker->requests.size(), 1);
        // The suggested name carries the first and last day of the period shown, here the week a
        // new tab starts with. The message counts the 4 runs of that week, not the 6 in the log.
        QCOMPARE(picker->requests[0].suggestedName, QStringLiteral("使用统计_20240509_20240515.xlsx"));
        QVERIFY(QFile::exists(out.filePath(QStringLiteral("周报.xlsx"))));
        QCOMPARE(snacks.lastTitle(), QStringLiteral("导出成功"));
        QVERIFY(snacks.lastMessage().contains(QStringLiteral("4 次")));
        QVERIFY(!tab->exporting());

        picker->answer = {}; // cancelled: nothing said
        QCoro::waitFor(tab->exportStatsTask());
        QCOMPARE(snacks.count(), 1);
        QVERIFY(!tab->exporting());
    }

    void resetAsksFirst()
    {
        seedTwoWeeks();
        auto tab = loadedTab();
        ConfirmSpy asked;
        // The call only puts the question; clearing waits for the answer. After the refusal the
        // tab reads the log again, because an unchanged state could otherwise come from the
        // earlier read.
        tab->resetUsage();
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.lastRequest().value(QStringLiteral("title")).toString(), QStringLiteral("清零使用记录？"));
        Notices::instance()->answer(asked.lastId(), false);
        QCoro::waitFor(tab->refreshTask());
        QCOMPARE(tab->state(), StatsLogic::Ready);

        SnackSpy snacks;
        tab->resetUsage();
        Notices::instance()->answer(asked.lastId(), true);
        QTRY_COMPARE(tab->state(), StatsLogic::NoRuns);
        QCOMPARE(snacks.lastTitle(), QStringLiteral("已清零"));
    }

    void hardestQuestionOpensInTheBankTab()
    {
        const QList<Question> saved = QCoro::waitFor(QuestionDbService().saveQuestions(
            {question(QStringLiteral("容易")), question(QStringLiteral("难"))}));
        // The first question is answered right 2 times of 2, the second 1 of 2. The lower rate
        // leads the list, so the second question comes first with 50%.
        QCoro::waitFor(QuestionDbService().recordAnswers(
            {{saved[0].id, true}, {saved[0].id, true}, {saved[1].id, false}, {saved[1].id, true}}));
        ConsoleFixture console;
        QVERIFY(console.waitLoaded());
        StatsLogic *stats = console.logic->stats();
        QCoro::waitFor(stats->refreshTask());
        QCOMPARE(stats->hardest().size(), 2);
        const QVariantMap first = stats->hardest().constFirst().toMap();
        QCOMPARE(first.value(QStringLiteral("id")).toLongLong(), saved[1].id);
        QCOMPARE(first.value(QStringLiteral("rate")).toString(), QStringLiteral("50%"));

        console.logic->setCurrentTab(SettingLogic::statsTab);
        // The change of tab and the sort order are checked right after the call, so they must
        // happen within it. The editor may come later and is polled.
        stats->openQuestion(saved[1].id);
        QCOMPARE(console.logic->currentTab(), SettingLogic::bankTab);
        QVERIFY(console.logic->bank()->hardestFirst());
        QTRY_VERIFY(console.logic->bank()->editor());
        QCOMPARE(console.logic->bank()->editor()->contentField()->text(), QStringLiteral("难"));
    }

    // The tab as the operator sees it: the console page over a real SettingLogic.
    void tabOnThePage()
    {
        // The console gets no clock from this test, so the runs are dated from the real day. Noon
        // today and noon two days ago both fall into the seven days shown at first.
        const QDateTime noon(QDate::currentDate(), QTime(12, 0));
        record({runAt(noon, RunEnd::allAnswered, 90, true), runAt(noon.addDays(-2), RunEnd::quit, 10, false)});
        ConsoleFixture console;
        std::unique_ptr<QQmlEngine> engine(AppUi::createEngine());
        QQuickWindow window;
        window.resize(1280, 1400); // the runs chart in view without scrolling
        QQmlComponent component(engine.get(), QUrl(QStringLiteral("qrc:/Quizmoor/console/shell/SettingPage.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{QStringLiteral("logic"), QVariant::fromValue(console.logic.get())}})));
        QVERIFY(page);
        // This sets the visual parent only; the unique_ptr still owns the page.
        page->setParentItem(window.contentItem());
        page->setSize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        console.logic->setCurrentTab(SettingLogic::statsTab);
        QTRY_COMPARE(console.logic->stats()->state(), StatsLogic::Ready);
        QTest::qWait(350);
        // Searches the visual tree depth first and keeps the first visible item with the name. The
        // lambda is held in a std::function because it has to call itself.
        auto find = [&page](const char *name) {
            QQuickItem *found = nullptr;
            const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
                for (QQuickItem *child : item->childItems()) {
                    if (!found && child->objectName() == QLatin1String(name) && child->isVisible())
                        found = child;
                    walk(child);
                }
            };
            walk(page.get());
            return found;
        };
        QQuickItem *chart = find("runsChart");
        QVERIFY(chart);
        QCOMPARE(chart->property("count").toInt(), 7);
        QVERIFY(chart->height() > 200);
        QQuickItem *figure = find("figure0");
        QVERIFY(figure);
        QCOMPARE(findChildValue(figure), QStringLiteral("2"));

        // A tap on today's bar shows its value.
        QQuickItem *tip = chart->findChild<QQuickItem *>(QStringLiteral("chartTip"));
        // The tip is hidden before the tap, so find() would pass over it. findChild follows the
        // QObject parents and returns hidden items too.
        QVERIFY(tip && !tip->isVisible());
        const qreal plotX = chart->property("plotX").toReal(), slot = chart->property("slot").toReal();
        // Today is the last of 7 bars, index 6, so its middle lies 6.5 slots right of the plot's
        // left edge. The point is mapped to the scene because the click is given in window
        // coordinates.
        const QPointF bar = chart->mapToScene(QPointF(plotX + 6.5 * slot, chart->height() - 40));
        QTest::mouseClick(&window, Qt::LeftButton, {}, bar.toPoint());
        QTRY_VERIFY(tip->isVisible());
        QVERIFY(tip->property("text").toString().contains(QStringLiteral("答题 1 次")));
        page.reset();
    }

private:
    // Gives an empty string if the figure has no such child, so the comparison fails with a
    // readable text instead of following a null pointer.
    static QString findChildValue(QQuickItem *figure)
    {
        const auto *value = figure->findChild<QObject *>(QStringLiteral("figureValue"));
        return value ? value->property("text").toString() : QString();
    }
};

QUIZMOOR_TEST_MAIN(TestStatsTab)
#include "tst_statstab.moc"
