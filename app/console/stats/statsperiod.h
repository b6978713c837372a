#pragma once

#include <QDate>
#include <QString>
#include <optional>

class UsageHistory;

// A period the statistics tab shows: its days, the days it is compared with, and how its
// runs chart steps (hours for today, days for a week or a month, months beyond).
struct StatsPeriod
{
    enum Kind { today, week, month, year, all };
    enum class Step { hour, day, month };

    Kind kind = week;
    QDate first;
    QDate last;
    std::optional<QDate> previousFirst; // none for "全部"
    std::optional<QDate> previousLast;
    Step step = Step::day;

    // The period ending today. "全部" starts at the first run, but no earlier than ten
    // years back: a clock that once said 1970 does not stretch the chart over decades.
    static StatsPeriod of(Kind kind, const QDate &day, const UsageHistory &history);
    // The earliest day "全部" reaches back to.
    static QDate earliest(const QDate &today);
    static QString label(Kind kind);
};
