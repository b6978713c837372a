// Statistics tab states (use with --route /setting --state tab:6).
//   --state usage[:DAYS]       a run log of DAYS days up to today (400 unless given): busier
//                              at weekends and around 10:00 and 15:00, a few quits
//   --state usage-clock        besides, two runs dated by a wrong clock (1970 and 2099)
//   --state usage-broken       a run log table of another layout (the tab cannot read it)
//   --state stats-period:N     the period chosen (0 today ... 4 全部)
//   --state stats-tip          today's bar tapped (its value shown)
//   --state stats-reset        asking whether to reset the run log

#include "../screenshotstate.h"

#include "bank/questiondbservice.h"
#include "console/shell/settinglogic.h"
#include "console/stats/statslogic.h"
#include "core/router.h"

#include <QCoro/QCoroTask>
#include <QQuickItem>
#include <QRandomGenerator>
#include <QTimer>
#include <cmath>
#include <sqlite3.h>

namespace {

StatsLogic *stats()
{
    auto *logic = qobject_cast<SettingLogic *>(Router::instance()->controllerFor(QStringLiteral("/setting")));
    return logic ? logic->stats() : nullptr;
}

void seedUsage(ScreenshotContext &context)
{
    const int days = context.argument.isEmpty() ? 400 : context.argument.toInt();
    QRandomGenerator random(7);
    const QDate today = QDate::currentDate();
    // Visitors by hour of the day: the station opens at 9 and closes at 18.
    const double byHour[24] = {0, 0, 0, 0, 0, 0, 0, 0, 0.2, 0.7, 1.0, 0.9, 0.5, 0.6, 0.9, 1.0, 0.8, 0.5, 0.2, 0.05,
                               0, 0, 0, 0};
    QList<UsageRun> runs;
    for (int d = days - 1; d >= 0; --d) {
        const QDate date = today.addDays(-d);
        const bool weekend = date.dayOfWeek() >= 6;
        const double season = 1.0 + 0.35 * std::sin(date.dayOfYear() / 58.0);
        for (int h = 0; h < 24; ++h) {
            const int visitors = int(std::lround(byHour[h] * (weekend ? 5.5 : 2.2) * season * (0.4 + random.bounded(1.2))));
            for (int v = 0; v < visitors; ++v) {
                const QDateTime start(date, QTime(h, random.bounded(60), random.bounded(60)));
                if (start > QDateTime::currentDateTime())
                    continue; // today's later hours have not come yet
                UsageRun run = UsageRun::startingAt(start);
                const int roll = random.bounded(100);
                run.end = roll < 70 ? RunEnd::allAnswered : roll < 80 ? RunEnd::timeUp : roll < 95 ? RunEnd::quit
                                                                                               : RunEnd::idle;
                run.questions = 10;
                run.answered = run.end == RunEnd::allAnswered ? 10 : random.bounded(1, 10);
                run.correct = std::min(run.answered, int(std::lround((3.0 + random.bounded(7.5)) - (d % 90) / 60.0)));
                run.score = run.correct * 10;
                run.passed = run.finished() && run.score >= 60;
                run.durationSeconds = run.end == RunEnd::timeUp ? 600 : 90 + random.bounded(360);
                runs.append(run);
            }
        }
    }
    QCoro::waitFor(QuestionDbService().recordRuns(runs));
}

void seedWrongClock(ScreenshotContext &)
{
    UsageRun early = UsageRun::startingAt(QDateTime(QDate(1970, 1, 1), QTime(8, 0)));
    UsageRun late = UsageRun::startingAt(QDateTime(QDate(2099, 12, 31), QTime(10, 0)));
    QCoro::waitFor(QuestionDbService().recordRuns({early, late}));
}

void breakUsage(ScreenshotContext &)
{
    const QString path = QuestionDbService::openedPath();
    QuestionDbService::closeForTesting();
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK) {
        sqlite3_exec(db, "DROP TABLE UsageRun; CREATE TABLE UsageRun (startedAt INTEGER, visitor TEXT)", nullptr,
                     nullptr, nullptr);
    }
    sqlite3_close(db);
    QCoro::waitFor(QuestionDbService::openFile(path));
}

void choosePeriod(ScreenshotContext &context)
{
    if (StatsLogic *s = stats())
        s->setPeriod(context.argument.toInt());
}

QQuickItem *findShown(QQuickItem *item, const QString &name)
{
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName() == name && child->isVisible())
            return child;
        if (QQuickItem *found = findShown(child, name))
            return found;
    }
    return nullptr;
}

void tapToday(ScreenshotContext &context)
{
    // The tab reads the log when shown: tap once it is drawn.
    QQuickItem *root = context.root;
    QTimer::singleShot(600, root, [root] {
        if (QQuickItem *chart = findShown(root, QStringLiteral("runsChart")))
            chart->setProperty("selected", chart->property("count").toInt() - 1);
    });
}

void askReset(ScreenshotContext &)
{
    if (StatsLogic *s = stats())
        s->resetUsage();
}

} // namespace

static const ScreenshotState usage(QStringLiteral("usage"), QStringLiteral("a run log of DAYS days (usage:DAYS)"),
                                   seedUsage, nullptr);
static const ScreenshotState usageClock(QStringLiteral("usage-clock"),
                                        QStringLiteral("two runs dated by a wrong clock (1970, 2099)"), seedWrongClock,
                                        nullptr);
static const ScreenshotState usageBroken(QStringLiteral("usage-broken"),
                                         QStringLiteral("a run log table of another layout"), breakUsage, nullptr);
static const ScreenshotState statsPeriod(QStringLiteral("stats-period"),
                                         QStringLiteral("the statistics period (stats-period:0..4)"), nullptr,
                                         choosePeriod);
static const ScreenshotState statsTip(QStringLiteral("stats-tip"), QStringLiteral("today's bar tapped"), nullptr,
                                      tapToday);
static const ScreenshotState statsReset(QStringLiteral("stats-reset"),
                                        QStringLiteral("asking whether to reset the run log"), nullptr, askReset);
