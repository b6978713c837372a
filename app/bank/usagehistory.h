#pragma once

#include "usagelog.h"

#include <QDate>
#include <QList>
#include <array>

// The run log's days held in memory (a screen, a workbook): any stretch of them added up
// without reading the file again. Days are local days since 1970-01-01; a stretch
// [first, last] includes both ends.
class UsageHistory
{
public:
    UsageHistory() = default;
    // `days` in ascending order, each day once (as UsageLog::days gives them).
    explicit UsageHistory(QList<UsageDay> days);

    bool isEmpty() const { return m_days.isEmpty(); }
    const QList<UsageDay> &days() const { return m_days; }
    // The first and last day with runs (0 when empty).
    qint64 firstDay() const;
    qint64 lastDay() const;

    UsageTotals totals(qint64 first, qint64 last) const;
    // One entry per day of the stretch, zeros where there were no runs.
    QList<UsageTotals> perDay(qint64 first, qint64 last) const;
    // One entry per calendar month the stretch touches, counting its days in the stretch.
    struct Month
    {
        QDate month; // its first day
        UsageTotals totals;
    };
    QList<Month> perMonth(qint64 first, qint64 last) const;
    // The 24 hours of one day.
    QList<UsageTotals> perHour(qint64 day) const;
    // Runs started in each hour of the week: [weekday * 24 + hour], Monday = 0.
    std::array<qint64, 7 * 24> hourOfWeek(qint64 first, qint64 last) const;
    // Finished runs per score band (scoreBand()).
    std::array<qint64, scoreBandCount> bands(qint64 first, qint64 last) const;
    // Runs on days outside the stretch.
    qint64 runsOutside(qint64 first, qint64 last) const;

    // Monday = 0 ... Sunday = 6.
    static int weekday(qint64 day);

private:
    // The days of the stretch, as a range of m_days.
    std::pair<qsizetype, qsizetype> span(qint64 first, qint64 last) const;

    QList<UsageDay> m_days;
};
