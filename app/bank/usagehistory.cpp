/*
 * Adds up stretches of a list of days held in memory. The queries over a stretch get their part of
 * the list from span and walk it; days without runs are not in the list and so count as zeros. The
 * list has to be ascending with each day once, which is not checked here.
 */
#include "usagehistory.h"

#include <algorithm>

UsageHistory::UsageHistory(QList<UsageDay> days)
    : m_days(std::move(days))
{
}

qint64 UsageHistory::firstDay() const
{
    return m_days.isEmpty() ? 0 : m_days.constFirst().day;
}

qint64 UsageHistory::lastDay() const
{
    return m_days.isEmpty() ? 0 : m_days.constLast().day;
}

// Returns a half-open range of indices: with days 10, 12 and 15, the stretch [11, 14] gives {1,
// 2}. If last is before first, the loop stops at once and the range is empty.
std::pair<qsizetype, qsizetype> UsageHistory::span(qint64 first, qint64 last) const
{
    const auto byDay = [](const UsageDay &d, qint64 day) { return d.day < day; };
    const auto begin = std::lower_bound(m_days.cbegin(), m_days.cend(), first, byDay);
    auto end = begin;
    while (end != m_days.cend() && end->day <= last)
        ++end;
    return {begin - m_days.cbegin(), end - m_days.cbegin()};
}

UsageTotals UsageHistory::totals(qint64 first, qint64 last) const
{
    UsageTotals sum;
    const auto [begin, end] = span(first, last);
    for (qsizetype i = begin; i < end; ++i)
        sum += m_days[i].totals;
    return sum;
}

QList<UsageTotals> UsageHistory::perDay(qint64 first, qint64 last) const
{
    QList<UsageTotals> out;
    if (last < first)
        return out;
    out.resize(last - first + 1);
    const auto [begin, end] = span(first, last);
    // span yields only days within the stretch, so the index stays between 0 and last - first.
    for (qsizetype i = begin; i < end; ++i)
        out[m_days[i].day - first] = m_days[i].totals;
    return out;
}

QList<UsageHistory::Month> UsageHistory::perMonth(qint64 first, qint64 last) const
{
    QList<Month> out;
    if (last < first)
        return out;
    const QDate from = dateOfEpochDay(first), to = dateOfEpochDay(last);
    // Starts at the first of the month, so addMonths never has to shorten a day such as the 31st.
    for (QDate month(from.year(), from.month(), 1); month <= to; month = month.addMonths(1))
        out.append(Month{month, {}});
    const auto [begin, end] = span(first, last);
    for (qsizetype i = begin; i < end; ++i) {
        const QDate date = m_days[i].date();
        // Months since the first entry: from November 2026, January 2027 is 12 + 1 - 11 = 2.
        const qsizetype index = (date.year() - from.year()) * 12 + date.month() - from.month();
        out[index].totals += m_days[i].totals;
    }
    return out;
}

std::array<qint64, 7 * 24> UsageHistory::hourOfWeek(qint64 first, qint64 last) const
{
    std::array<qint64, 7 * 24> cells{};
    const auto [begin, end] = span(first, last);
    for (qsizetype i = begin; i < end; ++i) {
        const size_t row = size_t(weekday(m_days[i].day)) * 24;
        for (size_t h = 0; h < 24; ++h)
            cells[row + h] += m_days[i].hours[h].runs();
    }
    return cells;
}

std::array<qint64, scoreBandCount> UsageHistory::bands(qint64 first, qint64 last) const
{
    std::array<qint64, scoreBandCount> out{};
    const auto [begin, end] = span(first, last);
    for (qsizetype i = begin; i < end; ++i) {
        for (size_t b = 0; b < out.size(); ++b)
            out[b] += m_days[i].bands[b];
    }
    return out;
}

QList<UsageTotals> UsageHistory::perHour(qint64 day) const
{
    QList<UsageTotals> out(24);
    const auto [begin, end] = span(day, day);
    // A day without runs has no entry, and the 24 zeros stay.
    if (begin < end)
        std::copy(m_days[begin].hours.cbegin(), m_days[begin].hours.cend(), out.begin());
    return out;
}

qint64 UsageHistory::runsOutside(qint64 first, qint64 last) const
{
    qint64 all = 0;
    for (const UsageDay &d : m_days)
        all += d.totals.runs();
    return all - totals(first, last).runs();
}

// Day 0 gives 3, Thursday. The second modulo is for days before 1970: day -4 leaves -1, which
// becomes 6, Sunday.
int UsageHistory::weekday(qint64 day)
{
    // 1970-01-01 was a Thursday.
    return int(((day + 3) % 7 + 7) % 7);
}
