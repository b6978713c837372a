/*
 * Adds up the run log over a period and turns the sums into texts and plain lists for the view.
 * Each builder asks the history for the days from the period's first to its last, passed as day
 * numbers, and keeps nothing between calls, so it has to run again when the period or the history
 * changes. For the figure cards, a value with nothing to divide by travels as an empty optional
 * and becomes a dash or a missing comparison only when the text is made.
 */
#include "statsview.h"

#include "../../bank/usagehistory.h"

#include <QLocale>
#include <cmath>

namespace {

// Monday comes first. QDate counts weekdays from 1 for Monday, so callers holding a date subtract
// 1, while the heat map uses its row number directly.
const QString weekdayNames[7] = {QStringLiteral("周一"), QStringLiteral("周二"), QStringLiteral("周三"),
                                 QStringLiteral("周四"), QStringLiteral("周五"), QStringLiteral("周六"),
                                 QStringLiteral("周日")};

qint64 from(const StatsPeriod &p)
{
    return epochDay(p.first);
}

qint64 to(const StatsPeriod &p)
{
    return epochDay(p.last);
}

// One decimal, without a trailing ".0".
QString oneDecimal(double value)
{
    // Rounding comes before the whole-number test, so 99.96 becomes 100 and is shown as "100", not
    // "100.0".
    const double rounded = std::round(value * 10) / 10;
    return QString::number(rounded, 'f', rounded == std::floor(rounded) ? 0 : 1);
}

QString hourText(int hour)
{
    return QStringLiteral("%1:00-%2:00").arg(hour, 2, 10, QLatin1Char('0')).arg(hour + 1, 2, 10, QLatin1Char('0'));
}

// A figure's comparison with the previous period: a difference already in the figure's
// unit, its text, and whether a rise is good news.
struct Change
{
    QString text;
    QString trend;
    QString tone;
};

// Compares two values that are already in the unit to be shown; magnitude formats the size of the
// difference and unitText follows it. A missing earlier value is tested first, so it decides the
// text when both are missing. In both missing cases the trend stays empty.
Change compare(std::optional<double> now, std::optional<double> before, const QString &unitText, bool riseIsGood,
               const std::function<QString(double)> &magnitude)
{
    if (!before)
        return {QStringLiteral("上期无记录"), QString(), QStringLiteral("neutral")};
    if (!now)
        return {QString(), QString(), QStringLiteral("neutral")};
    const double diff = *now - *before;
    const QString shown = magnitude(std::abs(diff));
    // The formatted texts are compared, not the numbers, so a difference too small to show counts
    // as unchanged: 0.04 points is written "0", the same as no difference.
    if (shown == magnitude(0))
        return {QStringLiteral("与上期持平"), QStringLiteral("flat"), QStringLiteral("neutral")};
    const bool up = diff > 0;
    // The tone depends on whether the direction matches riseIsGood, so a fall would be good news
    // for a figure where a rise is not.
    return {QStringLiteral("较上期 ") + (up ? QStringLiteral("↑") : QStringLiteral("↓")) + shown + unitText,
            up ? QStringLiteral("up") : QStringLiteral("down"),
            up == riseIsGood ? QStringLiteral("success") : QStringLiteral("danger")};
}

// The scale is applied before dividing: 3 of 8 with scale 100 gives 37.5. An empty result keeps
// "nothing to divide by" apart from a real zero.
std::optional<double> ratio(qint64 part, qint64 whole, double scale = 1)
{
    if (whole <= 0)
        return std::nullopt;
    return double(part) * scale / double(whole);
}

QVariantMap figure(const QString &label, const QString &value, const QString &icon, const QString &tone,
                   const Change &change, bool highlight = false)
{
    return {{QStringLiteral("label"), label},         {QStringLiteral("value"), value},
            {QStringLiteral("icon"), icon},           {QStringLiteral("tone"), tone},
            {QStringLiteral("highlight"), highlight}, {QStringLiteral("change"), change.text},
            {QStringLiteral("trend"), change.trend},  {QStringLiteral("changeTone"), change.tone}};
}

// The bars of the runs chart: one per step of the period.
struct Bar
{
    QString label;
    QString tipTitle;
    UsageTotals totals;
};

// Gives the runs chart one bar per hour, day or month, each with a short axis label and a longer
// title for its tip.
QList<Bar> bars(const UsageHistory &history, const StatsPeriod &period)
{
    QList<Bar> out;
    switch (period.step) {
    case StatsPeriod::Step::hour: {
        // Only the first day is passed, because the hour step is used for a period of a single
        // day. The loop below needs 24 entries back.
        const QList<UsageTotals> hours = history.perHour(from(period));
        for (int h = 0; h < 24; ++h)
            out.append({QString::number(h), hourText(h), hours[h]});
        break;
    }
    case StatsPeriod::Step::day: {
        const QList<UsageTotals> days = history.perDay(from(period), to(period));
        for (qsizetype i = 0; i < days.size(); ++i) {
            // The position in the list is the offset from the first day, so the dates are right
            // only while perDay returns an entry for every day, including those without runs.
            const QDate date = period.first.addDays(i);
            out.append({QStringLiteral("%1/%2").arg(date.month()).arg(date.day()),
                        QStringLiteral("%1月%2日 %3").arg(date.month()).arg(date.day()).arg(weekdayNames[date.dayOfWeek() - 1]),
                        days[i]});
        }
        break;
    }
    case StatsPeriod::Step::month: {
        const QList<UsageHistory::Month> months = history.perMonth(from(period), to(period));
        for (qsizetype i = 0; i < months.size(); ++i) {
            const QDate m = months[i].month;
            // The year is shown on the first bar and on each January, enough to place the rest:
            // 2023年11月, 12月, 2024年1月, 2月.
            const bool withYear = i == 0 || m.month() == 1;
            out.append({withYear ? QStringLiteral("%1年%2月").arg(m.year()).arg(m.month())
                                 : QStringLiteral("%1月").arg(m.month()),
                        QStringLiteral("%1年%2月").arg(m.year()).arg(m.month()), months[i].totals});
        }
        break;
    }
    }
    return out;
}

} // namespace

QString StatsView::percentText(qint64 part, qint64 whole)
{
    const auto r = ratio(part, whole, 100);
    return r ? oneDecimal(*r) + QStringLiteral("%") : QStringLiteral("—");
}

QString StatsView::durationText(qint64 seconds)
{
    // A negative duration is shown as 0 seconds.
    seconds = std::max<qint64>(0, seconds);
    if (seconds < 60)
        return QStringLiteral("%1 秒").arg(seconds);
    if (seconds < 3600)
        return seconds % 60 == 0 ? QStringLiteral("%1 分").arg(seconds / 60)
                                 : QStringLiteral("%1 分 %2 秒").arg(seconds / 60).arg(seconds % 60);
    // From an hour on, the leftover seconds are dropped: 3900 gives 1 hour 5 minutes, and 3659
    // gives 1 hour 0 minutes.
    return QStringLiteral("%1 小时 %2 分").arg(seconds / 3600).arg(seconds % 3600 / 60);
}

// Totals both periods once, then derives every card from those two sums. The change lambda applies
// the same formula to each total and leaves the wording to compare.
QVariantList StatsView::figures(const UsageHistory &history, const StatsPeriod &period)
{
    const UsageTotals now = history.totals(from(period), to(period));
    // Stays empty both when the period has no predecessor and when the predecessor had no runs.
    // The change lambda tells them apart: the first shows no comparison at all, the second says
    // there is no earlier record.
    std::optional<UsageTotals> before;
    if (period.previousFirst) {
        // previousLast is read without a check, so whoever builds a StatsPeriod must set both
        // previous dates or neither.
        const UsageTotals t = history.totals(epochDay(*period.previousFirst), epochDay(*period.previousLast));
        if (t.runs() > 0)
            before = t;
    }
    // A figure of each period (none where it has nothing to divide by) compared.
    auto change = [&](const std::function<std::optional<double>(const UsageTotals &)> &value, const QString &unit,
                      bool riseIsGood, const std::function<QString(double)> &magnitude) {
        if (!period.previousFirst)
            return Change{QString(), QString(), QStringLiteral("neutral")};
        return compare(value(now), before ? value(*before) : std::nullopt, unit, riseIsGood, magnitude);
    };
    const auto points = [](double v) { return oneDecimal(v); };
    // Rounds to whole seconds, so average times less than half a second apart count as unchanged.
    const auto seconds = [](double v) { return durationText(qint64(std::llround(v))); };

    // The runs as a share of the previous period's: the change in percent.
    const Change runs = change(
        [&before](const UsageTotals &t) { return before ? ratio(t.runs(), before->runs(), 100) : std::nullopt; },
        QStringLiteral("%"), true, points);

    // Scaled to percent, so that subtracting two rates gives percentage points: 80% after 75% is a
    // rise of 5 points, not of 6.7%.
    const auto finishedRate = [](const UsageTotals &t) { return ratio(t.finished(), t.runs(), 100); };
    // This rate and the two averages below divide by finished runs, so abandoned runs do not
    // enlarge the divisor.
    const auto passRate = [](const UsageTotals &t) { return ratio(t.passed, t.finished(), 100); };
    const auto averageScore = [](const UsageTotals &t) { return ratio(t.scoreSum, t.finished()); };
    const auto averageTime = [](const UsageTotals &t) { return ratio(t.durationSum, t.finished()); };

    const auto average = averageScore(now);
    const auto time = averageTime(now);
    return {
        figure(QStringLiteral("答题人次"), QString::number(now.runs()), QStringLiteral("people"),
               QStringLiteral("brand"), runs, true),
        figure(QStringLiteral("完成率"), percentText(now.finished(), now.runs()), QStringLiteral("task_alt"),
               QStringLiteral("success"), change(finishedRate, QStringLiteral(" 个百分点"), true, points)),
        figure(QStringLiteral("通过率"), percentText(now.passed, now.finished()), QStringLiteral("emoji_events"),
               QStringLiteral("warning"), change(passRate, QStringLiteral(" 个百分点"), true, points)),
        figure(QStringLiteral("平均得分"), average ? oneDecimal(*average) + QStringLiteral(" 分") : QStringLiteral("—"),
               QStringLiteral("grade"), QStringLiteral("accent"),
               change(averageScore, QStringLiteral(" 分"), true, points)),
        figure(QStringLiteral("平均用时"), time ? durationText(qint64(std::llround(*time))) : QStringLiteral("—"),
               QStringLiteral("timer"), QStringLiteral("neutral"), [&] {
                   // compare colours every rise or fall, so the tone is replaced afterwards and
                   // the direction passed in has no effect. With an empty trend the tone is
                   // already neutral.
                   Change c = change(averageTime, QString(), true, seconds);
                   if (!c.trend.isEmpty())
                       c.tone = QStringLiteral("neutral"); // longer is neither better nor worse
                   return c;
               }()),
    };
}

QVariantMap StatsView::runChart(const UsageHistory &history, const StatsPeriod &period)
{
    const QList<Bar> all = bars(history, period);
    QStringList labels, tips;
    QVariantList finished, unfinished, rates;
    for (const Bar &b : all) {
        const UsageTotals &t = b.totals;
        labels << b.label;
        finished << t.finished();
        unfinished << t.runs() - t.finished();
        // A fraction here but a percentage in the tip: 3 passed of 4 finished gives 0.75 and
        // "75%". The -1 keeps a step without finished runs apart from one where nobody passed.
        rates << (t.finished() > 0 ? double(t.passed) / double(t.finished()) : -1.0);
        QString tip = b.tipTitle + QStringLiteral("\n答题 %1 次，完成 %2 次").arg(t.runs()).arg(t.finished());
        if (t.finished() > 0)
            tip += QStringLiteral("\n通过率 ") + percentText(t.passed, t.finished());
        tips << tip;
    }
    const QString title = period.step == StatsPeriod::Step::hour   ? QStringLiteral("每小时答题人次")
                          : period.step == StatsPeriod::Step::day ? QStringLiteral("每日答题人次")
                                                                   : QStringLiteral("每月答题人次");
    return {{QStringLiteral("labels"), labels},         {QStringLiteral("finished"), finished},
            {QStringLiteral("unfinished"), unfinished}, {QStringLiteral("rates"), rates},
            {QStringLiteral("tips"), tips},             {QStringLiteral("title"), title}};
}

QVariantMap StatsView::bandChart(const UsageHistory &history, const StatsPeriod &period)
{
    const auto bands = history.bands(from(period), to(period));
    // The shares in the tips are taken from the sum of the bands themselves. When it is 0,
    // percentText gives a dash.
    qint64 all = 0;
    for (const qint64 n : bands)
        all += n;
    QStringList labels, tips;
    QVariantList values;
    for (int b = 0; b < scoreBandCount; ++b) {
        // Bands are ten points wide, 0-9, 10-19 and so on, but the last also takes the full score
        // of 100. The labels fit only while scoreBandCount is 10.
        const QString label = b == scoreBandCount - 1 ? QStringLiteral("90-100")
                                                      : QStringLiteral("%1-%2").arg(b * 10).arg(b * 10 + 9);
        labels << label;
        values << bands[size_t(b)];
        tips << QStringLiteral("%1 分\n%2 人次，占 %3").arg(label).arg(bands[size_t(b)]).arg(percentText(bands[size_t(b)], all));
    }
    return {{QStringLiteral("labels"), labels}, {QStringLiteral("values"), values}, {QStringLiteral("tips"), tips}};
}

QVariantMap StatsView::heatMap(const UsageHistory &history, const StatsPeriod &period)
{
    const auto cells = history.hourOfWeek(from(period), to(period));
    QVariantList values;
    QStringList tips, rows;
    // Stays 0 for a period without runs, which a view scaling its colours by it must allow for.
    qint64 max = 0;
    for (int d = 0; d < 7; ++d) {
        rows << weekdayNames[d];
        for (int h = 0; h < 24; ++h) {
            // The cells lie row by row, 24 hours to a weekday: Wednesday at 15:00 is 2 * 24 + 15 =
            // 63. Values and tips are appended in the same order and so share that index.
            const qint64 n = cells[size_t(d) * 24 + size_t(h)];
            max = std::max(max, n);
            values << n;
            tips << QStringLiteral("%1 %2\n答题 %3 次").arg(weekdayNames[d], hourText(h)).arg(n);
        }
    }
    return {{QStringLiteral("rows"), rows},
            {QStringLiteral("values"), values},
            {QStringLiteral("max"), max},
            {QStringLiteral("tips"), tips}};
}
