// Run log benchmark: a station's usage history of RUNS runs (1,000,000 unless given) spread
// over three years up to today, against an empty one.
//   bytes a run   the bank file's growth per run before folding, recorded in one batch and
//                 one run per transaction (as the quiz does)
//   fold          deleting the rows older than 400 days (their totals stay)
//   recording     what ending a quiz run costs the UI thread (QuizLogic::finishQuiz, which
//                 hands the answer counts and the run's row to the database thread)
//   tab           in a child process per bank, on the real console route at 1920x1080 with
//                 the software scene graph: from choosing "数据统计" to the first frame with
//                 every chart drawn; from choosing a period to the frame that shows it;
//                 resident memory with the tab shown
//   export        a year's workbook with its charts
// Usage: usagebench [RUNS=1000000] [REPEATS=5]

#include "../common/childrun.h"
#include "../common/median.h"
#include "bank/dbworker.h"
#include "bank/questiondbservice.h"
#include "bank/usageexport.h"
#include "console/shell/settinglogic.h"
#include "console/stats/statslogic.h"
#include "core/router.h"
#include "core/sputil.h"
#include "privatehome.h"
#include "quiz/quizlogic.h"
#include "shell/appui.h"
#include "shell/injection.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Compares a large run log with an empty one, in two roles of the same program. parent builds the
// databases, times recording, folding and export, closes the database and then starts the program
// again with --child, once per folder. child opens its folder, drives the console through Probe
// and prints lines of a name and a number, which parse turns into the maps behind parent's table.
// The names printed in child and looked up in parent must therefore stay the same.
long rssKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // The second field of statm is the resident size in pages. With 4096-byte pages the factor is
    // 4, so 5000 pages give 20000 KiB.
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// The bank file's size with its write-ahead log folded in.
qint64 bankBytes(const QString &path)
{
    sqlite3 *db = nullptr;
    // The checkpoint moves the log's pages into the main file, whose size alone is read below.
    // Rows still in the -wal file would otherwise be missing from the growth figures.
    if (sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK)
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    // Closed after a failed open too: SQLite usually hands out a handle even then, and closing a
    // null one does nothing.
    sqlite3_close(db);
    return QFileInfo(path).size();
}

// Runs as a busy hall sees them: more at weekends, around 10:00 and 15:00.
QList<UsageRun> makeRuns(QRandomGenerator &random, const QDate &first, qsizetype count, qsizetype days)
{
    // Repeats are weights: of the 16 slots, 10 and 15 hold three each, while 9, 12, 13 and 17 hold
    // one.
    static const int hours[] = {9, 10, 10, 10, 11, 11, 12, 13, 14, 14, 15, 15, 15, 16, 16, 17};
    QList<UsageRun> runs;
    runs.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        // Days are drawn evenly from first to first + days - 1, since bounded() leaves out its
        // upper limit.
        const QDate date = first.addDays(qint64(random.bounded(quint32(days))));
        UsageRun run = UsageRun::startingAt(
            QDateTime(date, QTime(hours[random.bounded(16)], int(random.bounded(60)), int(random.bounded(60)))));
        const int roll = int(random.bounded(100));
        // Rolls 0 to 71 answer everything (72 in 100), 72 to 81 run out of time (10), 82 to 94
        // quit (13) and 95 to 99 go idle (5).
        run.end = roll < 72 ? RunEnd::allAnswered : roll < 82 ? RunEnd::timeUp : roll < 95 ? RunEnd::quit : RunEnd::idle;
        run.questions = 10;
        // A run that ended early has 0 to 9 answers, so ten answers occur with allAnswered alone.
        // The + 1 on the next line lets all given answers be right and keeps the limit above zero
        // when none were given.
        run.answered = run.end == RunEnd::allAnswered ? 10 : int(random.bounded(10));
        run.correct = int(random.bounded(run.answered + 1));
        run.score = run.correct * 10;
        // Ten points a right answer, so six right make 60 and pass, provided the run counts as
        // finished.
        run.passed = run.finished() && run.score >= 60;
        run.durationSeconds = run.end == RunEnd::timeUp ? 600 : 60 + int(random.bounded(500));
        runs.append(run);
    }
    return runs;
}

// Records on the database thread without folding (a today before every run).
void recordUnfolded(QList<UsageRun> runs)
{
    // The rows are moved into the job because it runs on another thread. The wait below makes the
    // call return after the job is done, so the callers' timers include the writing.
    auto job = DbWorker::run([runs = std::move(runs)](DbWorker::Slot &slot) {
        slot.require().usage().record(runs, QDate(1900, 1, 1));
    });
    job.waitForFinished();
}

// Keeps the lines that split into exactly two parts at a space and skips the rest, so longer log
// messages in the child's output do no harm. "open_ms 12.50" becomes values["open_ms"] = 12.5, and
// a repeated name keeps its last number.
std::map<std::string, double> parse(const std::string &output)
{
    std::map<std::string, double> values;
    for (const QByteArray &line : QByteArray::fromStdString(output).split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2)
            values[parts[0].toStdString()] = parts[1].toDouble();
    }
    return values;
}

// The service is opened on one folder at a time, with closeForTesting() before the next init().
// File growth has to be read before the fold, and the children have to start after the last close.
// Returns 1 when an export or a child fails.
int parent(const char *self, qsizetype count, int repeats)
{
    QTemporaryDir emptyDir, fullTemp, singleDir;
    // QUIZMOOR_USAGEBENCH_KEEP=DIR keeps the large log in DIR for runs of the child alone
    // (usagebench --child DIR [REPEATS]).
    const QString keep = qEnvironmentVariable("QUIZMOOR_USAGEBENCH_KEEP");
    QDir fullDir(keep.isEmpty() ? fullTemp.path() : keep);
    fullDir.mkpath(QStringLiteral("."));
    const QDate today = QDate::currentDate();
    const QDate first = today.addYears(-3).addDays(1);
    // Both ends count. Three years without a leap day give first.daysTo(today) = 1094 and days =
    // 1095, so the largest offset makeRuns draws, 1094, falls on today.
    const qsizetype days = first.daysTo(today) + 1;
    // A fixed seed, so the same arguments draw the same sequence of runs each time.
    QRandomGenerator random(20240515);

    // Growth per run, one run a transaction as the quiz writes them.
    QCoro::waitFor(QuestionDbService::init(singleDir.path()));
    // Asked for while the database is open, because the size is read again after it has been
    // closed.
    const QString singlePath = QuestionDbService::openedPath();
    // Taken after init(), so the tables' own pages are not charged to the runs.
    const qint64 singleBefore = bankBytes(singlePath);
    const int singles = 2000;
    QElapsedTimer timer;
    timer.start();
    // Each run goes in as a list of one, which gives it a transaction of its own. Offsets 0 to 59
    // from 60 days ago end at yesterday.
    for (const UsageRun &run : makeRuns(random, today.addDays(-60), singles, 60))
        recordUnfolded({run});
    const double singleMs = timer.nsecsElapsed() / 1e6;
    QuestionDbService::closeForTesting();
    const double singleBytes = double(bankBytes(singlePath) - singleBefore) / singles;

    // The large log, in batches.
    std::printf("recording %lld runs over %lld days...\n", static_cast<long long>(count), static_cast<long long>(days));
    std::fflush(stdout);
    QCoro::waitFor(QuestionDbService::init(emptyDir.path()));
    // A new database without runs is the baseline subtracted from the large file below. The same
    // folder later serves as the empty log for the first child.
    const qint64 emptyBytes = bankBytes(QuestionDbService::openedPath());
    QuestionDbService::closeForTesting();
    QCoro::waitFor(QuestionDbService::init(fullDir.path()));
    const QString fullPath = QuestionDbService::openedPath();
    timer.restart();
    // The last batch takes what is left: 250,000 runs go in as 100,000, 100,000 and 50,000. The
    // rows are made inside the timed span, so batchMs includes drawing them.
    for (qsizetype done = 0; done < count; done += 100000)
        recordUnfolded(makeRuns(random, first, std::min<qsizetype>(100000, count - done), days));
    const double batchMs = timer.nsecsElapsed() / 1e6;
    const double batchBytes = double(bankBytes(fullPath) - emptyBytes) / double(count);

    timer.restart();
    // Recording held folding back, so this one call has all the old rows to delete. The limit is a
    // day number, today's less foldAfterDays.
    auto folding = DbWorker::run([today](DbWorker::Slot &slot) {
        return slot.require().usage().fold(epochDay(today) - UsageLog::foldAfterDays);
    });
    folding.waitForFinished();
    const double foldMs = timer.nsecsElapsed() / 1e6;
    // -1 stands for a job that gave no value, which keeps it apart from a fold that removed 0
    // rows.
    const qint64 folded = folding.result().value.value_or(-1);
    auto left = DbWorker::run([](DbWorker::Slot &slot) { return slot.require().usage().runRowCount(); });
    left.waitForFinished();

    // A year's workbook.
    QList<double> exports;
    for (int r = 0; r < repeats; ++r) {
        timer.restart();
        // Day -364 to today, both included, makes 365 days. Each repeat writes to the same file
        // name.
        const UsageExport::Outcome outcome =
            QCoro::waitFor(UsageExport::exportRange(fullDir.filePath(QStringLiteral("year.xlsx")), today.addDays(-364), today));
        exports << timer.nsecsElapsed() / 1e6;
        if (!outcome.written) {
            std::fprintf(stderr, "export failed: %s\n", qPrintable(outcome.error));
            return 1;
        }
    }
    // The children are processes of their own that open these folders next, so this process lets
    // go of the database first.
    QuestionDbService::closeForTesting();

    std::printf("measuring the tab...\n");
    std::fflush(stdout);
    const std::string repeatsText = std::to_string(repeats);
    // One after the other, so that the two children do not compete for the processor while they
    // measure.
    const ChildRun empty = runChild({self, "--child", emptyDir.path().toStdString(), repeatsText});
    const ChildRun full = runChild({self, "--child", fullDir.path().toStdString(), repeatsText});
    if (empty.exitCode != 0 || full.exitCode != 0) {
        std::fprintf(stderr, "a child failed:\n%s\n%s\n", empty.output.c_str(), full.output.c_str());
        return 1;
    }
    auto e = parse(empty.output);
    auto f = parse(full.output);

    std::printf("\nbank file, bytes a run before folding\n");
    std::printf("  one run a transaction (%d runs, %.1f ms each)   %8.1f\n", singles, singleMs / singles, singleBytes);
    std::printf("  %lld runs in batches of 100,000 (%.1f s)      %8.1f\n", static_cast<long long>(count),
                batchMs / 1000, batchBytes);
    std::printf("fold of the rows older than %d days: %lld rows in %.0f ms, %lld rows left\n", UsageLog::foldAfterDays,
                static_cast<long long>(folded), foldMs, static_cast<long long>(left.result().value.value_or(-1)));
    std::printf("export of a year (365 days), median of %d: %.0f ms\n", repeats, median(exports));
    std::printf("\nstatistics tab, median of %d, ms              empty log   %lld runs\n", repeats,
                static_cast<long long>(count));
    // Looking up a name the child did not print yields 0 in both maps, so a row of zeros points to
    // a name that differs between the two sides.
    auto row = [&](const char *what, const char *key) { std::printf("  %-40s %9.1f %9.1f\n", what, e[key], f[key]); };
    row("choose the tab, every chart drawn", "open_ms");
    row("  of it: reading the log", "read_ms");
    row("choose a period, shown (median)", "period_ms");
    row("choose a period, shown (slowest)", "period_max_ms");
    // The digit in these names is the StatsPeriod value the child printed, so the labels depend on
    // the order of those values.
    row("  今天 (24 hours)", "period0_ms");
    row("  近 7 天", "period1_ms");
    row("  近 30 天", "period2_ms");
    row("  近 12 个月", "period3_ms");
    row("  全部 (months)", "period4_ms");
    std::printf("  %-40s %9.1f %9.1f   (over empty: %.1f)\n", "resident memory, tab shown (MiB)", e["rss_kib"] / 1024,
                f["rss_kib"] / 1024, (f["rss_kib"] - e["rss_kib"]) / 1024);
    std::printf("  %-40s %9.3f %9.3f\n", "ending the first quiz run, UI thread", e["record_first_ms"],
                f["record_first_ms"]);
    std::printf("  %-40s %9.3f %9.3f\n", "ending a quiz run, UI thread (median)", e["record_ms"], f["record_ms"]);
    std::printf("  %-40s %9.3f %9.3f\n", "ending a quiz run, UI thread (slowest)", e["record_max_ms"],
                f["record_max_ms"]);
    // Opening and memory are differences from the empty log, but the period change is the large
    // log's slowest time as it stands. The targets are printed for reading and do not affect the
    // exit code.
    std::printf("\n  open over empty: %.1f ms (target 150); period change: %.1f ms (target 50); memory over empty: "
                "%.1f MiB (target 30)\n",
                f["open_ms"] - e["open_ms"], f["period_max_ms"], (f["rss_kib"] - e["rss_kib"]) / 1024);
    return 0;
}

// ---- The child: one log, measured on the console route ----------------------------------

class Probe
{
public:
    explicit Probe(QQuickWindow *window)
        : m_window(window)
    {}

    // Milliseconds from `action` to the end of the first frame after which `done` holds.
    double timeToFrame(const std::function<void()> &action, const std::function<bool()> &done)
    {
        // Set from frameSwapped, so a state that is reached but not yet drawn does not stop the
        // clock. The window is also the context object, which makes the handler run on the
        // window's thread.
        bool reached = false;
        QElapsedTimer timer;
        QMetaObject::Connection c = QObject::connect(m_window, &QQuickWindow::frameSwapped, m_window, [&] {
            if (!reached && done())
                reached = true;
        });
        timer.start();
        action();
        m_window->update();
        // Each turn asks for another frame, because `done` is looked at after a frame and the
        // action may leave nothing to redraw. After 20 seconds the wait is given up and -1
        // returned.
        while (!reached && timer.elapsed() < 20000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            m_window->update();
        }
        const double ms = timer.nsecsElapsed() / 1e6;
        QObject::disconnect(c);
        return reached ? ms : -1;
    }

    // Keeps events and frames going for the given time, so that work left over from the previous
    // step is not charged to the next measurement.
    void settle(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            m_window->update();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }

private:
    // Not owned. child declares the window before the probe, so the window outlives it.
    QQuickWindow *m_window;
};

// A visible item of that name in the visual tree (items made by a Repeater have no QObject
// parent, so findChildren does not reach them).
QQuickItem *shownIn(QQuickItem *parent, QLatin1String name)
{
    for (QQuickItem *child : parent->childItems()) {
        // A hidden or fully transparent item is skipped with its whole subtree. Opacity is checked
        // at each level because a child's own value stays 1 under a transparent parent.
        if (!child->isVisible() || child->opacity() <= 0)
            continue;
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = shownIn(child, name))
            return found;
    }
    return nullptr;
}

// Null means that no such item is showing, so callers can use the result as a condition.
QQuickItem *shown(QQuickWindow *window, const char *name)
{
    return shownIn(window->contentItem(), QLatin1String(name));
}

// Measures in an order that matters: the tab and the periods first, the quiz runs last, because
// those add to the log. A failed setup step returns 1, which makes parent stop and print both
// children's output.
int child(const QString &folder, int repeats)
{
    // The scene graph backend has to be chosen before the first QQuickWindow is made.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    if (!QCoro::waitFor(QuestionDbService::init(folder)).isEmpty())
        return 1;
    QString error;
    if (!Injection::openSettings(&error))
        return 1;
    Injection::registerThemeService();
    QQuickWindow window;
    window.resize(1920, 1080);
    if (!AppUi::start(&window))
        return 1;
    window.show();
    Probe probe(&window);
    probe.settle(500);
    Router::instance()->push(QStringLiteral("/setting"));
    probe.settle(800);
    auto *console = qobject_cast<SettingLogic *>(Router::instance()->controllerFor(QStringLiteral("/setting")));
    if (!console)
        return 1;
    StatsLogic *stats = console->stats();

    // Every chart drawn: the figures, the runs chart with its bars, the heat map and the
    // score bands (or, for an empty log, the empty state).
    auto drawn = [&window, stats] {
        if (stats->state() == StatsLogic::NoRuns)
            return shown(&window, "statsEmpty") != nullptr;
        if (stats->state() != StatsLogic::Ready)
            return false;
        QQuickItem *runs = shown(&window, "runsChart");
        return runs && runs->property("count").toInt() > 0 && shown(&window, "heatMap") && shown(&window, "bandChart") &&
               shown(&window, "figure4");
    };
    QList<double> opens, reads;
    for (int r = 0; r < repeats; ++r) {
        // Tab 1 is chosen and given time to settle first, so each timed opening starts from the
        // same screen.
        console->setCurrentTab(1);
        probe.settle(400);
        opens << probe.timeToFrame([console] { console->setCurrentTab(SettingLogic::statsTab); }, drawn);
        probe.settle(400);
        QElapsedTimer timer;
        timer.start();
        // The widest possible range, so the whole history is read. This is a separate read after
        // the tab has opened, not a part cut out of open_ms.
        QCoro::waitFor(QuestionDbService().getUsageHistory(std::numeric_limits<qint64>::min(),
                                                           std::numeric_limits<qint64>::max()));
        reads << timer.nsecsElapsed() / 1e6;
    }
    probe.settle(1000);
    // Memory is read here because the statistics tab, chosen last in each round, is still showing
    // and has had a second to settle.
    std::printf("open_ms %.2f\nread_ms %.2f\nrss_kib %ld\n", median(opens), median(reads), rssKiB());

    // An unset or non-numeric variable gives 0 and skips this block. When it runs, the child ends
    // here and prints none of the later figures.
    if (const int spins = qEnvironmentVariableIntValue("QUIZMOOR_USAGEBENCH_SPIN"); spins > 0) {
        // For a profiler: period changes only, without drawing.
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < spins; ++i) {
            stats->setPeriod(i % 5);
            // This loop does not return to the event loop, so objects given to deleteLater() would
            // pile up unless their deletion is sent by hand.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        std::printf("spin_ms %.3f\n", timer.nsecsElapsed() / 1e6 / spins);
        return 0;
    }
    {
        // The state object alone, without a view: what adding up a period costs.
        StatsLogic alone(SettingLogic::tabSeams({}));
        // Waits until the log has been read, so the loop below times setPeriod() on loaded data.
        QCoro::waitFor(alone.refreshTask());
        QList<double> sums;
        for (int r = 0; r < repeats; ++r) {
            // No two neighbours are equal, not even from one round to the next (week, then today),
            // so after the first step each call really changes the period.
            for (const int period : {StatsPeriod::today, StatsPeriod::month, StatsPeriod::year, StatsPeriod::all,
                                     StatsPeriod::week}) {
                QElapsedTimer t;
                t.start();
                alone.setPeriod(period);
                sums << t.nsecsElapsed() / 1e6;
            }
        }
        // parent's table does not show these two figures; they can be seen when the child is run
        // alone.
        std::printf("sum_ms %.3f\nsum_max_ms %.3f\n", median(sums), *std::max_element(sums.cbegin(), sums.cend()));
    }
    QList<double> periods;
    std::map<int, QList<double>> byPeriod, calls;
    for (int r = 0; r < repeats; ++r) {
        for (const int period : {StatsPeriod::today, StatsPeriod::month, StatsPeriod::year, StatsPeriod::all,
                                 StatsPeriod::week}) {
            double call = 0;
            // The action stores the cost of setPeriod() alone in `call`, while the returned time
            // runs on to the frame that follows. Both are kept per period, which separates
            // computing from drawing.
            const double ms = probe.timeToFrame(
                [stats, period, &call] {
                    QElapsedTimer t;
                    t.start();
                    stats->setPeriod(period);
                    call = t.nsecsElapsed() / 1e6;
                },
                [stats, period] { return stats->period() == period; });
            calls[period] << call;
            periods << ms;
            byPeriod[period] << ms;
            probe.settle(200);
        }
    }
    std::printf("period_ms %.2f\nperiod_max_ms %.2f\n", median(periods),
                *std::max_element(periods.cbegin(), periods.cend()));
    // The map goes through the periods in ascending number. `calls` was filled beside byPeriod, so
    // it has a list for each of them.
    for (const auto &[period, times] : byPeriod)
        std::printf("period%d_ms %.2f\nperiod%d_call_ms %.2f\n", period, median(times), period, median(calls[period]));

    // Ending quiz runs: what the UI thread spends in finishQuiz.
    QList<Question> bank;
    for (int i = 0; i < 10; ++i) {
        Question q;
        q.type = QuestionType::single;
        q.content = QStringLiteral("题目 %1").arg(i);
        q.optionA = QStringLiteral("甲");
        q.optionB = QStringLiteral("乙");
        q.correctAnswer = QStringLiteral("A");
        bank << q;
    }
    // Comes after the tab figures on purpose: the 50 quiz runs below are recorded in this same
    // database, and the empty log would no longer be empty.
    QCoro::waitFor(QuestionDbService().saveQuestions(bank));
    QList<double> records;
    for (int r = 0; r < 50; ++r) {
        QuizLogic quiz(24h);
        quiz.onInit();
        QElapsedTimer loading;
        loading.start();
        // The questions arrive through the event loop, so events are processed until some are
        // there or five seconds have passed.
        while (quiz.questionCount() == 0 && loading.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        for (int q = 0; q < quiz.questionCount(); ++q) {
            quiz.toggleOption(QStringLiteral("A"), QuestionType::single);
            // Stops short of the last question: with ten, nine steps are taken here untimed and
            // the tenth is left for the timer below.
            if (q + 1 < quiz.questionCount())
                quiz.nextQuestion();
        }
        QElapsedTimer timer;
        timer.start();
        quiz.nextQuestion(); // the last: ends the run
        records << timer.nsecsElapsed() / 1e6;
        quiz.onClose();
    }
    // The count itself is not used. Waiting for it gives the database thread time to get through
    // the recordings handed to it before the child ends.
    QCoro::waitFor(QuestionDbService().countQuestions());
    // The first run is reported by itself and taken out of the list, so the median and the slowest
    // cover the other 49.
    const double firstRecord = records.takeFirst();
    std::printf("record_first_ms %.4f\nrecord_ms %.4f\nrecord_max_ms %.4f\n", firstRecord, median(records),
                *std::max_element(records.cbegin(), records.cend()));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && QByteArray(argv[1]) == "--child") {
        PrivateHome home;
        // Set before the application object is made, since Qt picks its platform plug-in at that
        // point. The child then needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return child(QString::fromLocal8Bit(argv[2]), argc > 3 ? QByteArray(argv[3]).toInt() : 5);
    }
    PrivateHome home;
    QGuiApplication app(argc, argv);
    const qsizetype count = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    const int repeats = argc > 2 ? QByteArray(argv[2]).toInt() : 5;
    // argv[0] is passed on because parent starts this same program again for its children.
    return parent(argv[0], count, repeats);
}
