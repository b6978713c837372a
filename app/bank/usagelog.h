#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <limits>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// How a quiz run ended. Stored as its number: the values never change meaning.
enum class RunEnd : int {
    allAnswered = 0, // the last question answered ("查看成绩")
    timeUp = 1,      // the countdown ran out
    quit = 2,        // "确定退出" (or the route closed before the end)
    idle = 3,        // left unattended and sent home
};

// One quiz run as the station keeps it: when, how long, how it went. Nothing about the
// visitor and none of the answers given.
struct UsageRun
{
    qint64 startedAt = 0;     // seconds since the epoch (UTC), as the clock said then
    int utcOffsetMinutes = 0; // the local time's offset from UTC then
    int durationSeconds = 0;
    int questions = 0;
    int answered = 0;
    int correct = 0;
    int score = 0; // percent, the figure the result screen shows
    bool passed = false;
    RunEnd end = RunEnd::allAnswered;

    // It reached the result screen.
    bool finished() const { return end == RunEnd::allAnswered || end == RunEnd::timeUp; }
    // Its local day (days since 1970-01-01) and hour, by its own offset.
    qint64 localDay() const;
    int localHour() const;
    // A run that started at `start` (local time with its offset).
    static UsageRun startingAt(const QDateTime &start);
};

// Score bands: 0-9, 10-19, ..., 90-100.
inline constexpr int scoreBandCount = 10;
inline int scoreBand(int score)
{
    return score >= 100 ? scoreBandCount - 1 : score <= 0 ? 0 : score / 10;
}

// What the runs of a stretch of time add up to. Score and duration are summed over the
// finished runs (those reaching the result screen); a run passes only when it finished.
struct UsageTotals
{
    qint64 allAnswered = 0;
    qint64 timeUp = 0;
    qint64 quit = 0;
    qint64 idle = 0;
    qint64 passed = 0;
    qint64 scoreSum = 0;    // percent points
    qint64 durationSum = 0; // seconds

    qint64 runs() const { return allAnswered + timeUp + quit + idle; }
    qint64 finished() const { return allAnswered + timeUp; }
    UsageTotals &operator+=(const UsageTotals &other);
    bool operator==(const UsageTotals &) const = default;
};

// One local day of runs: its totals, those of the runs started in each hour, and the
// finished runs in each score band.
struct UsageDay
{
    qint64 day = 0; // days since 1970-01-01, local
    UsageTotals totals;
    std::array<UsageTotals, 24> hours{};
    std::array<qint64, scoreBandCount> bands{};

    QDate date() const;
};

// A day's totals in the form stations report them.
struct DailyUsage
{
    QDate date;
    qint64 runs = 0;
    qint64 finished = 0;
    qint64 passed = 0;
    qint64 scoreSum = 0;    // over the finished runs, percent points
    qint64 durationSum = 0; // over the finished runs, seconds

    bool operator==(const DailyUsage &) const = default;
};

// Days since 1970-01-01 of a date, and back.
qint64 epochDay(const QDate &date);
QDate dateOfEpochDay(qint64 day);

// The run log inside a bank file: one row per run (UsageRun), and the same runs added up
// per local day and hour (UsageTotals) in the same transaction, so that reading any
// stretch of time reads a few rows per day however many visitors came. Rows of runs older
// than foldAfterDays are deleted once in a while: their totals stay. Neither the
// questions' writes nor a replacement of the bank touch these tables.
//
// Used on the database thread by QuestionDb, on its connection. A run log that cannot be
// used (a table of another layout: damaged, or from a newer version that changed it) is
// reported by problem() and every operation throws DbError; the bank itself works on.
class UsageLog
{
public:
    static constexpr int foldAfterDays = 400;

    // Creates the tables when missing and checks them; never throws.
    UsageLog(sqlite3 *db, QString path);
    ~UsageLog();
    UsageLog(const UsageLog &) = delete;
    UsageLog &operator=(const UsageLog &) = delete;

    // Why the run log cannot be used, or empty.
    QString problem() const { return m_problem; }

    // One transaction each: the runs and their totals, or nothing. Now and then the rows
    // of old runs are folded afterwards (see fold), `today` deciding what is old.
    void record(const QList<UsageRun> &runs, const QDate &today = QDate::currentDate());
    // The days from `first` to `last` that have runs, in order.
    QList<UsageDay> days(qint64 first, qint64 last);
    // Every day from `first` to `last` (those without runs as zeros).
    QList<DailyUsage> daily(const QDate &first, const QDate &last);
    // Deletes the rows of runs whose local day is before `day`; returns how many.
    qint64 fold(qint64 day);
    qint64 runRowCount();
    // Everything back to nothing.
    void reset();

    // The tables' names, for the bank's check of whose file it is.
    static const char *const tableNames[2];

private:
    class Statement;
    sqlite3_stmt *statement(int which);
    void check();
    void requireUsable() const;
    [[noreturn]] void fail(const QString &what) const;

    sqlite3 *m_db;
    QString m_path;
    QString m_problem;
    qint64 m_lastFoldDay = std::numeric_limits<qint64>::min();
    std::unique_ptr<Statement> m_statements[6];
};
