/*
 * Keeps quiz runs in two SQLite tables: a row for each run, and totals per local day and hour.
 * record writes both in one transaction and then, once a day, lets fold delete old run rows; the
 * totals stay, and days and daily read only those. The constructor checks or creates the tables
 * and keeps a failure as text, which requireUsable throws from the later calls. Statements are
 * prepared at first use, kept with the object and reset after each use.
 */
#include "usagelog.h"

#include "dberror.h"
#include "sqlitetransaction.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>
#include <sqlite3.h>

namespace {

// The layout. A later version that changes what a column means renames the table; one
// that only adds columns gives them defaults, so that this version still writes its rows.
constexpr const char *createRunsSql = "CREATE TABLE IF NOT EXISTS UsageRun ("
                                      " startedAt INTEGER NOT NULL, utcOffset INTEGER NOT NULL,"
                                      " duration INTEGER NOT NULL, questions INTEGER NOT NULL,"
                                      " answered INTEGER NOT NULL, correct INTEGER NOT NULL,"
                                      " score INTEGER NOT NULL, passed INTEGER NOT NULL, endReason INTEGER NOT NULL)";

// A macro, so that it joins the string literals of the SQL below. The order is that of
// HourTotals::values and of `v` in days(): seven sums, then ten bands, 17 in all. check() splits
// it at comma and space, so the names have to stay separated by exactly these.
#define TOTAL_COLUMNS                                                                                                  \
    "allAnswered, timeUp, quit, idle, passed, scoreSum, durationSum,"                                                  \
    " band0, band1, band2, band3, band4, band5, band6, band7, band8, band9"

// The key on day and hour is what the upsert's ON CONFLICT refers to. Without a rowid the rows are
// stored in key order, so a range of days is read in one piece.
constexpr const char *createTotalsSql = "CREATE TABLE IF NOT EXISTS UsageTotals ("
                                        " day INTEGER NOT NULL, hour INTEGER NOT NULL,"
                                        " allAnswered INTEGER NOT NULL, timeUp INTEGER NOT NULL,"
                                        " quit INTEGER NOT NULL, idle INTEGER NOT NULL, passed INTEGER NOT NULL,"
                                        " scoreSum INTEGER NOT NULL, durationSum INTEGER NOT NULL,"
                                        " band0 INTEGER NOT NULL, band1 INTEGER NOT NULL, band2 INTEGER NOT NULL,"
                                        " band3 INTEGER NOT NULL, band4 INTEGER NOT NULL, band5 INTEGER NOT NULL,"
                                        " band6 INTEGER NOT NULL, band7 INTEGER NOT NULL, band8 INTEGER NOT NULL,"
                                        " band9 INTEGER NOT NULL, PRIMARY KEY (day, hour)) WITHOUT ROWID";

constexpr int totalColumns = 17; // after day and hour

// Indices into statementSql and UsageLog's cached statements; both lists have to keep the same
// order.
enum StatementId { InsertRun, AddTotals, SelectTotals, FoldRuns, CountRuns, StatementCount };

// In the upsert `excluded` is the row being offered: an hour that holds 3 passed runs and is
// offered 2 then holds 5. The select has to stay ordered by day, as days() starts a new entry
// whenever the day changes. The delete compares local start times with the local midnight that
// begins day ?1, so that day itself is kept.
constexpr const char *statementSql[StatementCount] = {
    "INSERT INTO UsageRun (startedAt, utcOffset, duration, questions, answered, correct, score, passed, endReason)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
    "INSERT INTO UsageTotals (day, hour, " TOTAL_COLUMNS ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11,"
    " ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19) ON CONFLICT (day, hour) DO UPDATE SET"
    " allAnswered = allAnswered + excluded.allAnswered, timeUp = timeUp + excluded.timeUp,"
    " quit = quit + excluded.quit, idle = idle + excluded.idle, passed = passed + excluded.passed,"
    " scoreSum = scoreSum + excluded.scoreSum, durationSum = durationSum + excluded.durationSum,"
    " band0 = band0 + excluded.band0, band1 = band1 + excluded.band1, band2 = band2 + excluded.band2,"
    " band3 = band3 + excluded.band3, band4 = band4 + excluded.band4, band5 = band5 + excluded.band5,"
    " band6 = band6 + excluded.band6, band7 = band7 + excluded.band7, band8 = band8 + excluded.band8,"
    " band9 = band9 + excluded.band9",
    "SELECT day, hour, " TOTAL_COLUMNS " FROM UsageTotals WHERE day BETWEEN ?1 AND ?2 ORDER BY day, hour",
    "DELETE FROM UsageRun WHERE startedAt + utcOffset * 60 < ?1 * 86400",
    "SELECT count(*) FROM UsageRun",
};

constexpr qint64 secondsPerDay = 86400;
// Offsets beyond any time zone's are taken as the nearest one for placing a run in a day.
constexpr int maxOffsetMinutes = 18 * 60;
// A duration past a day is a clock's fault: totals take at most a day.
constexpr qint64 maxDurationSeconds = secondsPerDay;

// Division rounded down, where C++ rounds toward zero. One second before 1970 is -1 / 86400 = 0 in
// C++, but there is a remainder and the signs differ, so the result is -1, the day before.
qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// The start as the local clock showed it, in seconds since 1970-01-01 00:00 local time: an offset
// of 480 minutes adds 28800. The offset is limited only here; the run's row keeps it as given.
qint64 localSeconds(const UsageRun &run)
{
    return run.startedAt + qint64(std::clamp(run.utcOffsetMinutes, -maxOffsetMinutes, maxOffsetMinutes)) * 60;
}

// One run's share of its hour's totals, in the column order of UsageTotals.
struct HourTotals
{
    // 0 to 3 count the four ends, 4 the passed runs, 5 and 6 sum score and duration, 7 to 16 count
    // the bands.
    std::array<qint64, totalColumns> values{};

    void add(const UsageRun &run)
    {
        switch (run.end) {
        case RunEnd::allAnswered:
            ++values[0];
            break;
        case RunEnd::timeUp:
            ++values[1];
            break;
        case RunEnd::quit:
            ++values[2];
            break;
        case RunEnd::idle:
            ++values[3];
            break;
        }
        // An unfinished run adds to the count of its end and nothing else. Pass rates and averages
        // can therefore be divided by the finished runs.
        if (!run.finished())
            return;
        // Limited before it picks a band, which keeps the index below within 7 to 16. A score of
        // 85 lies in the band 80-89 and counts in values[15].
        const int score = std::clamp(run.score, 0, 100);
        values[4] += run.passed ? 1 : 0;
        values[5] += score;
        values[6] += std::clamp<qint64>(run.durationSeconds, 0, maxDurationSeconds);
        ++values[7 + scoreBand(score)];
    }
};

// Resets a statement however the scope that used it ends.
struct ResetOnExit
{
    sqlite3_stmt *stmt;
    // A statement has to be reset before it can be bound again, and a select left unfinished would
    // hold its read lock. Resetting keeps the bound values, so each use binds all its parameters
    // anew.
    ~ResetOnExit() { sqlite3_reset(stmt); }
};

} // namespace

qint64 UsageRun::localDay() const
{
    return floorDiv(localSeconds(*this), secondsPerDay);
}

// The remainder after whole days is 0 to 86399 even before 1970, as localDay rounds down, so the
// hour is 0 to 23. A start of 90000 at offset 480 is 118800 locally: day 1, then 32400 seconds,
// hour 9.
int UsageRun::localHour() const
{
    return int((localSeconds(*this) - localDay() * secondsPerDay) / 3600);
}

// Keeps the offset in force at the start, so the run stays in its day and hour if the machine's
// time zone changes later. Qt gives the offset in seconds, the log holds minutes.
UsageRun UsageRun::startingAt(const QDateTime &start)
{
    UsageRun run;
    run.startedAt = start.toSecsSinceEpoch();
    run.utcOffsetMinutes = start.offsetFromUtc() / 60;
    return run;
}

// Sums over hours, days and months pass through here, so a member added to UsageTotals has to be
// added here as well.
UsageTotals &UsageTotals::operator+=(const UsageTotals &other)
{
    allAnswered += other.allAnswered;
    timeUp += other.timeUp;
    quit += other.quit;
    idle += other.idle;
    passed += other.passed;
    scoreSum += other.scoreSum;
    durationSum += other.durationSum;
    return *this;
}

QDate UsageDay::date() const
{
    return dateOfEpochDay(day);
}

// Counts calendar days through Julian day numbers, so changes to and from summer time play no
// part. The date has to be valid.
qint64 epochDay(const QDate &date)
{
    static const qint64 epoch = QDate(1970, 1, 1).toJulianDay();
    return date.toJulianDay() - epoch;
}

QDate dateOfEpochDay(qint64 day)
{
    static const qint64 epoch = QDate(1970, 1, 1).toJulianDay();
    return QDate::fromJulianDay(day + epoch);
}

// check() relies on this order: the runs' table first, then the totals'.
const char *const UsageLog::tableNames[2] = {"UsageRun", "UsageTotals"};

// Owns one prepared statement and finalizes it at the end. SQLite wants that done before the
// connection is closed, so the log has to go before its database handle.
class UsageLog::Statement
{
public:
    explicit Statement(sqlite3_stmt *stmt)
        : m_stmt(stmt)
    {
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    sqlite3_stmt *get() const { return m_stmt; }

private:
    sqlite3_stmt *m_stmt;
};

// An error from check() does not leave the constructor. The object then exists but refuses its
// work, and the tables are not checked again during its life.
UsageLog::UsageLog(sqlite3 *db, QString path)
    : m_db(db)
    , m_path(std::move(path))
{
    try {
        check();
    } catch (const DbError &e) {
        m_problem = QString::fromUtf8(e.what());
    }
}

// Defined here, where Statement is complete, as the unique_ptrs in m_statements need that to
// delete it.
UsageLog::~UsageLog() = default;

// sqlite3_errmsg describes the latest call on the connection, so this has to be called right after
// the one that failed.
void UsageLog::fail(const QString &what) const
{
    throw DbError((what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(m_db))).toStdString());
}

void UsageLog::requireUsable() const
{
    if (!m_problem.isEmpty())
        throw DbError(m_problem.toStdString());
}

void UsageLog::check()
{
    // The columns each table has, and which make up its key.
    auto columnsOf = [this](const char *table) {
        QHash<QString, int> columns;
        sqlite3_stmt *stmt = nullptr;
        // For a table that does not exist this gives no rows rather than an error, so an empty
        // result means it has to be created. `pk` is 0 for an ordinary column, else its place in
        // the primary key, counted from 1.
        const QByteArray sql = QByteArray("SELECT name, pk FROM pragma_table_info('") + table + "')";
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            fail(QStringLiteral("无法读取使用记录"));
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            columns.insert(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))),
                           sqlite3_column_int(stmt, 1));
        // Finalized before the result is looked at, because fail() throws and would leave the
        // statement open.
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            fail(QStringLiteral("无法读取使用记录"));
        return columns;
    };
    QHash<QString, int> runs = columnsOf(tableNames[0]);
    QHash<QString, int> totals = columnsOf(tableNames[1]);
    // One missing table is enough to run both statements; IF NOT EXISTS leaves the other as it is.
    // The columns are then read again, so new tables go through the same test as old ones.
    if (runs.isEmpty() || totals.isEmpty()) {
        SqliteTransaction create(m_db, "BEGIN IMMEDIATE", [this](const QString &what) { fail(what); });
        for (const char *sql : {createRunsSql, createTotalsSql}) {
            if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
                fail(QStringLiteral("无法创建使用记录"));
        }
        create.commit();
        runs = columnsOf(tableNames[0]);
        totals = columnsOf(tableNames[1]);
    }
    static const QStringList runColumns = {
        QStringLiteral("startedAt"), QStringLiteral("utcOffset"), QStringLiteral("duration"),
        QStringLiteral("questions"), QStringLiteral("answered"),  QStringLiteral("correct"),
        QStringLiteral("score"),     QStringLiteral("passed"),    QStringLiteral("endReason")};
    static const QStringList totalColumnNames =
        QString::fromLatin1("day, hour, " TOTAL_COLUMNS).split(QStringLiteral(", "));
    // The upsert needs exactly day and hour, in the key, to find the row it adds to. Other columns
    // are only tested for being there: extra ones pass, a missing one makes the log unusable.
    bool fits = totals.value(QStringLiteral("day")) == 1 && totals.value(QStringLiteral("hour")) == 2;
    for (const QString &column : runColumns)
        fits = fits && runs.contains(column);
    for (const QString &column : totalColumnNames)
        fits = fits && totals.contains(column.trimmed());
    if (!fits)
        throw DbError(QStringLiteral("使用记录的表结构不符（文件损坏或来自更新的版本），本机不再记录答题: %1")
                          .arg(m_path)
                          .toStdString());
}

// Prepares the statement at its first use and hands out the same one from then on. The slot owns
// it: callers reset it but do not finalize it.
sqlite3_stmt *UsageLog::statement(int which)
{
    static_assert(StatementCount <= std::extent_v<decltype(m_statements)>);
    std::unique_ptr<Statement> &slot = m_statements[which];
    if (!slot) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v3(m_db, statementSql[which], -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
            fail(QStringLiteral("使用记录操作失败"));
        slot = std::make_unique<Statement>(stmt);
    }
    return slot->get();
}

// Stores each run as a row and adds it to the totals of its local hour. An empty list ends early,
// without the daily clean-up.
void UsageLog::record(const QList<UsageRun> &runs, const QDate &today)
{
    requireUsable();
    if (runs.isEmpty())
        return;
    {
        // This transaction has its own block because fold() below begins another, and SQLite does
        // not nest them.
        SqliteTransaction tx(m_db, "BEGIN IMMEDIATE", [this](const QString &what) { fail(what); });
        sqlite3_stmt *insert = statement(InsertRun);
        // Runs of the same local day and hour are gathered first, so each hour needs one upsert
        // however many runs it has.
        std::map<std::pair<qint64, int>, HourTotals> hours;
        for (const UsageRun &run : runs) {
            // Inside the loop, so that the statement is reset before the next run's values are
            // bound.
            ResetOnExit reset{insert};
            // In the order of the INSERT's columns, and as given: score, duration and offset are
            // limited only for the totals.
            const qint64 values[9] = {run.startedAt, run.utcOffsetMinutes, run.durationSeconds,
                                      run.questions, run.answered,         run.correct,
                                      run.score,     run.passed ? 1 : 0,   qint64(run.end)};
            for (int i = 0; i < 9; ++i)
                sqlite3_bind_int64(insert, i + 1, values[i]);
            if (sqlite3_step(insert) != SQLITE_DONE)
                fail(QStringLiteral("无法保存使用记录"));
            hours[{run.localDay(), run.localHour()}].add(run);
        }
        sqlite3_stmt *add = statement(AddTotals);
        for (const auto &[key, totals] : hours) {
            ResetOnExit reset{add};
            sqlite3_bind_int64(add, 1, key.first);
            sqlite3_bind_int(add, 2, key.second);
            // Parameters 1 and 2 are day and hour, so value 0 goes to parameter 3.
            for (int i = 0; i < totalColumns; ++i)
                sqlite3_bind_int64(add, i + 3, totals.values[size_t(i)]);
            if (sqlite3_step(add) != SQLITE_DONE)
                fail(QStringLiteral("无法保存使用记录"));
        }
        tx.commit();
    }
    // Once a day: the run is stored whether or not this works.
    const qint64 day = epochDay(today);
    // Any other day will do, so a clock set back also leads to a fold. The day is noted only after
    // success.
    if (day != m_lastFoldDay) {
        try {
            fold(day - foldAfterDays);
            m_lastFoldDay = day;
        } catch (const DbError &e) {
            // Tried again with the next run.
            qWarning("Run log: old runs not folded: %s", e.what());
        }
    }
}

QList<UsageDay> UsageLog::days(qint64 first, qint64 last)
{
    requireUsable();
    sqlite3_stmt *stmt = statement(SelectTotals);
    ResetOnExit reset{stmt};
    sqlite3_bind_int64(stmt, 1, first);
    sqlite3_bind_int64(stmt, 2, last);
    QList<UsageDay> days;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const qint64 day = sqlite3_column_int64(stmt, 0);
        // Rows come ordered by day, so a new day starts exactly when it differs from the last
        // entry's.
        if (days.isEmpty() || days.constLast().day != day)
            days.append(UsageDay{day, {}, {}, {}});
        UsageDay &d = days.last();
        qint64 v[totalColumns];
        // Columns 0 and 1 are day and hour. A negative value in the file counts as 0.
        for (int i = 0; i < totalColumns; ++i)
            v[i] = std::max<qint64>(0, sqlite3_column_int64(stmt, i + 2));
        const UsageTotals hour{v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
        d.totals += hour;
        const int h = sqlite3_column_int(stmt, 1);
        // A row with an hour outside 0 to 23 has no slot among the hours but still counts in the
        // day's totals and bands.
        if (h >= 0 && h < 24)
            d.hours[size_t(h)] += hour;
        for (int b = 0; b < scoreBandCount; ++b)
            d.bands[size_t(b)] += v[7 + b];
    }
    // The loop also ends on an error; throwing then keeps an incomplete list from passing for a
    // whole one.
    if (rc != SQLITE_DONE)
        fail(QStringLiteral("无法读取使用记录"));
    return days;
}

// Gives one entry per day of the stretch by walking the calendar and the stored days side by side.
// `next` moves on only when its day is reached: with runs on the first and third of three days,
// the middle entry keeps its zeros. Invalid or reversed dates give an empty list.
QList<DailyUsage> UsageLog::daily(const QDate &first, const QDate &last)
{
    QList<DailyUsage> out;
    if (!first.isValid() || !last.isValid() || last < first)
        return out;
    const qint64 from = epochDay(first), to = epochDay(last);
    const QList<UsageDay> held = days(from, to);
    out.reserve(to - from + 1);
    qsizetype next = 0;
    for (qint64 day = from; day <= to; ++day) {
        DailyUsage d{dateOfEpochDay(day)};
        if (next < held.size() && held[next].day == day) {
            const UsageTotals &t = held[next++].totals;
            d.runs = t.runs();
            d.finished = t.finished();
            d.passed = t.passed;
            d.scoreSum = t.scoreSum;
            d.durationSum = t.durationSum;
        }
        out.append(d);
    }
    return out;
}

// Deletes the run rows from before local day `day` and returns how many. No figures are lost, as
// record() added each run to the totals when it stored it.
qint64 UsageLog::fold(qint64 day)
{
    requireUsable();
    SqliteTransaction tx(m_db, "BEGIN IMMEDIATE", [this](const QString &what) { fail(what); });
    sqlite3_stmt *stmt = statement(FoldRuns);
    // Declared after the transaction and so destroyed before it: on a throw the statement is reset
    // first.
    ResetOnExit reset{stmt};
    sqlite3_bind_int64(stmt, 1, day);
    if (sqlite3_step(stmt) != SQLITE_DONE)
        fail(QStringLiteral("无法整理使用记录"));
    const qint64 removed = sqlite3_changes64(m_db);
    tx.commit();
    return removed;
}

qint64 UsageLog::runRowCount()
{
    requireUsable();
    sqlite3_stmt *stmt = statement(CountRuns);
    ResetOnExit reset{stmt};
    // count(*) gives one row even for an empty table, so anything else is an error.
    if (sqlite3_step(stmt) != SQLITE_ROW)
        fail(QStringLiteral("无法读取使用记录"));
    return sqlite3_column_int64(stmt, 0);
}

// Empties both tables in one transaction, so that totals are not left standing without their runs
// or the other way round.
void UsageLog::reset()
{
    requireUsable();
    SqliteTransaction tx(m_db, "BEGIN IMMEDIATE", [this](const QString &what) { fail(what); });
    for (const char *sql : {"DELETE FROM UsageRun", "DELETE FROM UsageTotals"}) {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(QStringLiteral("无法清零使用记录"));
    }
    tx.commit();
}
