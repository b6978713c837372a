/*
 * Gathers station reports into one entry per station id and sums the answers per question of the
 * published workbook. Each report goes through add(), where keep() decides between two reports of
 * one station and count() adds the winner's answers or takes the loser's back. finish() then sets
 * the flags, sorts the stations and rebuilds the id index, so it must run before flags or order
 * are read. The daily, total and hardest-question figures are worked out anew at each call from
 * what was gathered.
 */
#include "fleetview.h"

#include <QFileInfo>
#include <algorithm>
#include <numeric>

namespace Fleet {

namespace {

constexpr qint64 kDaySecs = 24 * 3600;

} // namespace

QString flagWords(Flag flag)
{
    switch (flag) {
    case Flag::silent:
        return QStringLiteral("长时间未上报");
    case Flag::failing:
        return QStringLiteral("检查失败");
    case Flag::behind:
        return QStringLiteral("题库版本落后");
    case Flag::noVersion:
        return QStringLiteral("未同步题库");
    case Flag::otherBank:
        return QStringLiteral("其他题库");
    case Flag::clock:
        return QStringLiteral("时钟异常");
    case Flag::oldProgram:
        return QStringLiteral("旧版程序，信息不全");
    }
    return QString();
}

QString Station::title() const
{
    return health && !health->name.isEmpty() ? health->name : id;
}

// Both ends are included; a station without health gives 0.
qint64 Station::runsOn(const QDate &from, const QDate &to) const
{
    qint64 runs = 0;
    if (health)
        for (const StationHealth::Day &day : health->daily)
            if (day.date >= from && day.date <= to)
                runs += day.runs;
    return runs;
}

// m_slots reads m_published, not the moved-from parameter. This works because m_published is
// declared earlier in the class, and members are initialised in that order.
View::View(Published published, QDateTime now, qint64 intervalMinutes)
    : m_published(std::move(published))
    , m_now(std::move(now))
    , m_intervalMinutes(intervalMinutes)
    , m_slots(m_published.questions)
{
    m_counts.resize(m_slots.count());
    // Rows that share a slot overwrite each other, so going backwards lets the lowest row win: of
    // rows 2 and 7, row 2's question stays.
    for (qsizetype row = m_published.questions.size() - 1; row >= 0; --row)
        m_counts[m_slots.slotOfRow(row)].question = m_published.questions[row]; // the first copy's
}

// `sign` is 1 to add a report and -1 to take the same report back. Reports on a different workbook
// are ignored both ways, so the two calls cancel out.
void View::count(const StationReport &report, int sign)
{
    if (report.workbookSha256 != m_published.sha256)
        return;
    for (const StationReport::Entry &entry : report.questions) {
        const qsizetype slot = m_slots.find(entry.hash);
        if (slot < 0)
            continue;
        HardQuestion &counts = m_counts[slot];
        counts.shown += sign * entry.shown;
        counts.correct += sign * entry.correct;
        // A station counts for a question only if it showed it at least once.
        if (entry.shown > 0)
            counts.stations += sign;
    }
}

bool View::isLater(const std::optional<StationHealth> &a, const StationReport::Entry &totalsA,
                   const std::optional<StationHealth> &b, const StationReport::Entry &totalsB)
{
    if (a && b && a->sentAt.isValid() && b->sentAt.isValid() && a->sentAt != b->sentAt)
        return a->sentAt > b->sentAt;
    // Reached when a time is missing or both are equal. The comparison is strict, so on a full tie
    // the report already kept stays.
    return totalsA.shown > totalsB.shown || (totalsA.shown == totalsB.shown && totalsA.correct > totalsB.correct);
}

bool View::keep(Station &&station)
{
    const auto earlier = m_stationAt.constFind(station.id);
    if (earlier == m_stationAt.cend()) {
        // The size before the append is the index the new station gets.
        m_stationAt.insert(station.id, m_stations.size());
        m_stations.append(std::move(station));
        return true;
    }
    // Two reports of one station (from two folders).
    Station &kept = m_stations[*earlier];
    const bool later = isLater(station.health, station.totals, kept.health, kept.totals);
    // Here `why` holds the file that won, not a reason. Both paths must be noted before `kept` is
    // overwritten below.
    m_superseded.append({later ? kept.file : station.file, later ? station.file : kept.file});
    if (later) {
        // Its counts are taken back: read again, as they were added.
        if (m_counting) {
            // A Station has only totals, not the counts per question, so the replaced report is
            // read from its file again, while `kept` still names it. Without add() nothing was
            // counted and there is nothing to take back.
            if (FleetReports::Opened again = FleetReports::open(kept.file, std::nullopt); again.why.isEmpty())
                count(again.report, -1);
        }
        kept = std::move(station);
    }
    return later;
}

void View::addStation(Station &&station)
{
    keep(std::move(station));
}

void View::add(FleetReports::Opened &&opened)
{
    if (!opened.why.isEmpty()) {
        m_leftOut.append({opened.file, opened.why});
        return;
    }
    Station station;
    station.id = opened.report.stationId;
    station.file = opened.file;
    station.seenAt = QFileInfo(opened.file).lastModified().toUTC();
    station.workbookSha256 = opened.report.workbookSha256;
    station.health = opened.report.health;
    for (const StationReport::Entry &entry : opened.report.questions) {
        station.totals.shown += entry.shown;
        station.totals.correct += entry.correct;
    }
    m_counting = true;
    // Only `station` was moved, so the report still has its entries. They are counted only if the
    // station was stored; a report that loses at once never enters the counts.
    if (keep(std::move(station)))
        count(opened.report, 1);
}

void View::finish()
{
    // In seconds: an interval of 15 minutes gives 86400 + 1800 = 88200, or 24.5 hours.
    const qint64 silentSecs = kDaySecs + 2 * 60 * m_intervalMinutes;
    for (Station &station : m_stations) {
        QList<Flag> &flags = station.flags;
        // Starting empty keeps a second call from doubling the flags.
        flags.clear();
        if (station.seenAt.secsTo(m_now) > silentSecs)
            flags << Flag::silent;
        // The checks below need health, so such a station carries this flag and at most `silent`.
        if (!station.health) {
            flags << Flag::oldProgram;
            continue;
        }
        const StationHealth &health = *station.health;
        if (health.checkFailed)
            flags << Flag::failing;
        // At most one of these three applies. Serials are compared last because they say nothing
        // across different banks.
        if (health.bankName.isEmpty())
            flags << Flag::noVersion;
        else if (!m_published.bankName.isEmpty() && health.bankName != m_published.bankName)
            flags << Flag::otherBank;
        else if (health.bankSerial < m_published.newestSerial)
            flags << Flag::behind;
        // More than an hour between the station's own time and the file's, in either direction, or
        // no usable time at all.
        if (!health.sentAt.isValid() || std::abs(health.sentAt.secsTo(station.seenAt)) > 3600)
            flags << Flag::clock;
        // The sorting below looks only at the first flag, so it must be the most pressing one.
        std::sort(flags.begin(), flags.end());
    }
    // Problems first, the most pressing first; then by name.
    std::stable_sort(m_stations.begin(), m_stations.end(), [](const Station &a, const Station &b) {
        // Stations without flags get 7, above the highest flag value of 6, and so come last.
        const int worstA = a.flags.isEmpty() ? flagCount : int(a.flags.constFirst());
        const int worstB = b.flags.isEmpty() ? flagCount : int(b.flags.constFirst());
        if (worstA != worstB)
            return worstA < worstB;
        return a.title() < b.title();
    });
    // Sorting moved the stations, so the old indexes no longer fit.
    m_stationAt.clear();
    for (qsizetype i = 0; i < m_stations.size(); ++i)
        m_stationAt.insert(m_stations[i].id, i);
}

QList<Day> View::daily(int days) const
{
    const QDate last = today();
    // Today is one of the days: 7 days ending on the 10th start on the 4th.
    const QDate first = last.addDays(1 - days);
    QList<Day> list(days);
    for (int i = 0; i < days; ++i)
        list[i].date = first.addDays(i);
    for (const Station &station : m_stations) {
        if (!station.health)
            continue;
        for (const StationHealth::Day &day : station.health->daily) {
            if (day.date < first || day.date > last)
                continue;
            // The check above keeps this index between 0 and days - 1. Days without runs keep
            // their zeros, so the list has no holes.
            Day &into = list[first.daysTo(day.date)];
            into.runs += day.runs;
            into.finished += day.finished;
            into.passed += day.passed;
            into.scoreSum += day.scoreSum;
            into.durationSum += day.durationSum;
        }
    }
    return list;
}

Figures View::figures(int days) const
{
    Figures figures;
    for (const Day &day : daily(days)) {
        figures.runs += day.runs;
        figures.finished += day.finished;
        figures.passed += day.passed;
    }
    return figures;
}

QList<HardQuestion> View::hardest(int count) const
{
    QList<HardQuestion> shown;
    // Questions never shown are dropped, which also keeps the divisions below from having a zero
    // divisor.
    for (const HardQuestion &q : m_counts)
        if (q.shown > 0)
            shown.append(q);
    // Equal fractions divide to the same double.
    std::stable_sort(shown.begin(), shown.end(), [](const HardQuestion &a, const HardQuestion &b) {
        const double rateA = double(a.correct) / double(a.shown);
        const double rateB = double(b.correct) / double(b.shown);
        if (rateA != rateB)
            return rateA < rateB;
        // At equal rates the question shown more often comes first: 6 of 20 goes before 3 of 10.
        return a.shown > b.shown;
    });
    return shown.mid(0, count);
}

// A station with several flags is counted under each, so these numbers can add up to more than
// needingAttention().
int View::flagged(Flag flag) const
{
    return int(std::count_if(m_stations.cbegin(), m_stations.cend(),
                             [flag](const Station &s) { return s.flags.contains(flag); }));
}

int View::needingAttention() const
{
    return int(std::count_if(m_stations.cbegin(), m_stations.cend(), [](const Station &s) {
        return !s.flags.isEmpty();
    }));
}

} // namespace Fleet
