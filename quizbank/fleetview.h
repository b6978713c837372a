#pragma once

#include "bank/question.h"
#include "bank/stationreport.h"
#include "fleetreports.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

// The fleet as the publisher sees it at one moment, from the stations' latest reports: each
// station's health with what needs attention flagged, the fleet's use day by day, and the
// hardest questions of the published workbook. What `quizbank dashboard` and the health
// sheets of `quizbank stats merge` show.
namespace Fleet {

// What needs attention at a station, most pressing first.
enum class Flag {
    silent,     // no report for longer than a day and two check intervals
    failing,    // its last check failed
    behind,     // it holds an older version than the newest published
    noVersion,  // it holds no published version
    otherBank,  // it follows another bank
    clock,      // its clock is far off the server's
    oldProgram, // a report without health (an older program)
};
constexpr int flagCount = 7;

// The words for a flag, as the page and the workbook show them.
QString flagWords(Flag flag);

struct Station
{
    QString id;
    QString file;
    QDateTime seenAt; // when the server took its report (the file's time)
    StationReport::Entry totals;
    QString workbookSha256;
    std::optional<StationHealth> health;
    QList<Flag> flags;

    // "3号馆东门", or the id when it has no name.
    QString title() const;
    qint64 runsOn(const QDate &from, const QDate &to) const;
};

struct Day
{
    QDate date;
    qint64 runs = 0;
    qint64 finished = 0;
    qint64 passed = 0;
    qint64 scoreSum = 0;
    qint64 durationSum = 0;
};

struct Figures
{
    qint64 runs = 0;
    qint64 finished = 0;
    qint64 passed = 0;
    // passed / finished, or -1 when nothing finished.
    double passRate() const { return finished > 0 ? double(passed) / double(finished) : -1; }
};

struct HardQuestion
{
    Question question;
    qint64 shown = 0;
    qint64 correct = 0;
    qint64 stations = 0;
};

struct LeftOut
{
    QString file;
    QString why;
};

using FleetReports::Published;

class View
{
public:
    View(Published published, QDateTime now, qint64 intervalMinutes);

    // Takes a report as read; of two of one station the later one counts (see isLater).
    void add(FleetReports::Opened &&opened);
    // Takes a station whose report was read elsewhere: its health only, no question counts.
    void addStation(Station &&station);
    // Of two reports of one station, the one that counts: the later by the times the
    // station wrote in them, else the one with the larger totals (totals only grow).
    static bool isLater(const std::optional<StationHealth> &a, const StationReport::Entry &totalsA,
                        const std::optional<StationHealth> &b, const StationReport::Entry &totalsB);
    // Flags the stations and orders them, problems first. Call once all are added.
    void finish();

    const Published &published() const { return m_published; }
    QDateTime now() const { return m_now; }
    QDate today() const { return m_now.toLocalTime().date(); }
    qint64 intervalMinutes() const { return m_intervalMinutes; }
    const QList<Station> &stations() const { return m_stations; }
    const QList<LeftOut> &leftOut() const { return m_leftOut; }
    // The fleet's use on each of the last `days` days, oldest first.
    QList<Day> daily(int days = StationHealth::dailyDays) const;
    Figures figures(int days) const; // the last `days` days, today included
    // The hardest questions of the workbook by the reports of stations that hold it.
    QList<HardQuestion> hardest(int count) const;
    // Reports of a station that a later one of it replaced.
    const QList<LeftOut> &superseded() const { return m_superseded; }
    // How many stations carry each flag.
    int flagged(Flag flag) const;
    int needingAttention() const;

private:
    Published m_published;
    QDateTime m_now;
    qint64 m_intervalMinutes;
    QList<Station> m_stations;
    QHash<QString, qsizetype> m_stationAt;
    QList<LeftOut> m_leftOut;
    QList<LeftOut> m_superseded;
    FleetReports::QuestionSlots m_slots;
    // Per slot of the workbook: shown, correct and stations, from reports of it.
    QList<HardQuestion> m_counts;
    bool m_counting = false; // reports come with their question counts (add)

    void count(const StationReport &report, int sign);
    // Keeps `station` unless an earlier report of it is later; true when it was kept.
    bool keep(Station &&station);
};

} // namespace Fleet
