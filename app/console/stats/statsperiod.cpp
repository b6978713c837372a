/*
 * Turns a kind of period and its end day into actual dates: the days shown, the days to compare
 * them with, and the chart's step. Only the open-ended kind reads the history, to find its start.
 */
#include "statsperiod.h"

#include "../../bank/usagehistory.h"

StatsPeriod StatsPeriod::of(Kind kind, const QDate &day, const UsageHistory &history)
{
    StatsPeriod p;
    p.kind = kind;
    p.last = day;
    // The same number of days just before; a year against the year before it.
    auto previousDays = [&p](qint64 days) {
        // Both ends count: 7 days ending on 20 March start on 14 March, and the days before run
        // from 7 to 13 March.
        p.first = p.last.addDays(1 - days);
        p.previousFirst = p.first.addDays(-days);
        p.previousLast = p.first.addDays(-1);
    };
    switch (kind) {
    case today:
        previousDays(1);
        p.step = Step::hour;
        break;
    case week:
        previousDays(7);
        break;
    case month:
        previousDays(30);
        break;
    case year:
        // Whole months up to a partial last one: 15 March 2024 gives 1 April 2023 onwards,
        // compared with 1 April 2022 to 15 March 2023.
        p.first = QDate(day.year(), day.month(), 1).addMonths(-11);
        p.previousFirst = p.first.addMonths(-12);
        p.previousLast = p.last.addMonths(-12);
        p.step = Step::month;
        break;
    case all: {
        // From the first run on or after the floor (runs dated before it are left out).
        const QDate floor = earliest(day);
        p.first = day;
        for (const UsageDay &d : history.days()) {
            if (d.date() >= floor) {
                // Stopping at the first match needs days() in ascending order. A run dated after
                // the end day is capped, so first never passes last.
                p.first = std::min(d.date(), day);
                break;
            }
        }
        p.step = Step::month;
        break;
    }
    }
    return p;
}

QDate StatsPeriod::earliest(const QDate &today)
{
    return QDate(today.year() - 10, 1, 1);
}

QString StatsPeriod::label(Kind kind)
{
    switch (kind) {
    case today:
        return QStringLiteral("今天");
    case week:
        return QStringLiteral("近 7 天");
    case month:
        return QStringLiteral("近 30 天");
    case year:
        return QStringLiteral("近 12 个月");
    case all:
        break;
    }
    return QStringLiteral("全部");
}
