// The run log in the bank file: what the days add up to (by each run's own local day, at
// midnight and across a change of offset, with a clock that was wrong), folding old rows
// without changing a total, surviving the bank's replacement and clearing, and a log table
// that cannot be used leaving the bank working.

#include "banktesting.h"
#include "bank/questiondb.h"
#include "bank/usagehistory.h"
#include "testhome.h"

#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>
#include <numeric>
#include <sqlite3.h>

// Lets lists of these types be columns of test data, which QtTest stores as QVariant.
Q_DECLARE_METATYPE(UsageRun)
Q_DECLARE_METATYPE(DailyUsage)

char *toString(const DailyUsage &d)
{
    // QCOMPARE prints this when two values differ and frees the returned string afterwards, so it
    // has to come from QTest::toString().
    return QTest::toString(QStringLiteral("%1: runs %2 finished %3 passed %4 score %5 duration %6")
                               .arg(d.date.toString(Qt::ISODate))
                               .arg(d.runs)
                               .arg(d.finished)
                               .arg(d.passed)
                               .arg(d.scoreSum)
                               .arg(d.durationSum));
}

namespace {

// A run started at a local time ("2024-05-03T23:59:59") with its offset in minutes.
UsageRun run(const char *local, int offsetMinutes, RunEnd end = RunEnd::allAnswered, int score = 80,
             bool passed = true, int duration = 120)
{
    // The text carries no offset, so it is parsed as machine time; only its date and clock time
    // are used, and the given offset is attached to them.
    const QDateTime at = QDateTime::fromString(QString::fromLatin1(local), Qt::ISODate);
    UsageRun r = UsageRun::startingAt(QDateTime(at.date(), at.time(), QTimeZone(offsetMinutes * 60)));
    r.durationSeconds = duration;
    r.questions = 10;
    r.answered = 10;
    // Whole tens only, out of the ten questions: 80 gives 8, and 99 gives 9.
    r.correct = score / 10;
    r.score = score;
    r.passed = passed;
    r.end = end;
    return r;
}

// The arguments follow the field order of DailyUsage, which the braces fill by position; swapping
// two of the counts would still compile.
DailyUsage day(const char *date, qint64 runs, qint64 finished, qint64 passed, qint64 scoreSum, qint64 durationSum)
{
    return {QDate::fromString(QString::fromLatin1(date), Qt::ISODate), runs, finished, passed, scoreSum, durationSum};
}

QDate date(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
}

// A today before every run: nothing is old enough to be folded.
const QDate beforeAll(1900, 1, 1);

} // namespace

// Each test opens a bank file of its own, so no runs carry over from one test or data row to the
// next.
class TestUsageLog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Only ever counts up, and numbers the damaged files too, so no file name is used twice in the
    // directory.
    int m_files = 0;

    // The caller owns the bank, and destroying it closes the file.
    std::unique_ptr<QuestionDb> freshBank()
    {
        return QuestionDb::open(m_dir.filePath(QStringLiteral("bank%1.sqlite").arg(++m_files)));
    }

private slots:
    // Each row gives the runs to record, the stretch to ask for with both ends included, and the
    // days expected back in order.
    void dailyTotals_data()
    {
        QTest::addColumn<QList<UsageRun>>("runs");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QList<DailyUsage>>("expected");

        // At UTC+8 both instants fall on 3 May in UTC (15:59:59 and 16:00:00), so grouping by the
        // UTC day would put them together.
        QTest::newRow("either side of midnight")
            << QList<UsageRun>{run("2024-05-03T23:59:59", 480), run("2024-05-04T00:00:00", 480)}
            << date("2024-05-03") << date("2024-05-04")
            << QList<DailyUsage>{day("2024-05-03", 1, 1, 1, 80, 120), day("2024-05-04", 1, 1, 1, 80, 120)};
        // One instant (23:30 UTC) under two offsets: each run goes by the clock it was
        // taken under, as the visitor saw it.
        QTest::newRow("offset changed between runs")
            << QList<UsageRun>{run("2024-03-30T23:30:00", 0), run("2024-03-31T00:30:00", 60)}
            << date("2024-03-30") << date("2024-03-31")
            << QList<DailyUsage>{day("2024-03-30", 1, 1, 1, 80, 120), day("2024-03-31", 1, 1, 1, 80, 120)};
        // The run of 1 May lies outside the stretch; each day asked for still gets an entry.
        QTest::newRow("days without runs are zeros")
            << QList<UsageRun>{run("2024-05-01T10:00:00", 480)} << date("2024-05-10") << date("2024-05-12")
            << QList<DailyUsage>{day("2024-05-10", 0, 0, 0, 0, 0), day("2024-05-11", 0, 0, 0, 0, 0),
                                 day("2024-05-12", 0, 0, 0, 0, 0)};
        // The quit and idle runs carry a score and a pass, yet only raise the number of runs to 3.
        // Running out of time does count as finished, so the score of 40 and the 600 seconds come
        // from the last run alone.
        QTest::newRow("unfinished runs add no score, time or pass")
            << QList<UsageRun>{run("2024-05-01T10:00:00", 480, RunEnd::quit, 50, true),
                               run("2024-05-01T11:00:00", 480, RunEnd::idle, 90, true),
                               run("2024-05-01T12:00:00", 480, RunEnd::timeUp, 40, false, 600)}
            << date("2024-05-01") << date("2024-05-01") << QList<DailyUsage>{day("2024-05-01", 3, 1, 0, 40, 600)};
        // Five seconds past local midnight at UTC+8 is 28795 seconds before the Unix epoch. A
        // negative start time must still land on 1 January, not on the day before or after.
        QTest::newRow("a clock set back to 1970")
            << QList<UsageRun>{run("1970-01-01T00:00:05", 480), run("2024-05-01T10:00:00", 480)}
            << date("1970-01-01") << date("1970-01-01") << QList<DailyUsage>{day("1970-01-01", 1, 1, 1, 80, 120)};
        // A reversed stretch gives an empty list, not an error.
        QTest::newRow("end before start") << QList<UsageRun>{run("2024-05-01T10:00:00", 480)} << date("2024-05-02")
                                          << date("2024-05-01") << QList<DailyUsage>{};
    }

    void dailyTotals()
    {
        QFETCH(QList<UsageRun>, runs);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QList<DailyUsage>, expected);
        auto db = freshBank();
        // With a today in 1900 no run is old enough to fold, which the row count below relies on.
        db->usage().record(runs, beforeAll);
        QCOMPARE(db->usage().daily(first, last), expected);
        // Every run is kept as it came.
        QCOMPARE(db->usage().runRowCount(), runs.size());
    }

    // Odd durations and dates are accepted and stay within the day they belong to.
    void clockFaultsStayInTheirDays()
    {
        auto db = freshBank();
        // -300 seconds count as 0 and ten days as 86400, so the day's duration is 0 + 86400 while
        // both scores are added in full.
        db->usage().record({run("2024-05-01T10:00:00", 480, RunEnd::allAnswered, 80, true, -300),
                            run("2024-05-01T11:00:00", 480, RunEnd::allAnswered, 80, true, 10 * 86400),
                            run("2099-12-31T23:00:00", 480)},
                           beforeAll);
        // Durations are taken within 0 to a day; the far future is a day like any other.
        QCOMPARE(db->usage().daily(date("2024-05-01"), date("2024-05-01")),
                 QList<DailyUsage>{day("2024-05-01", 2, 2, 2, 160, 86400)});
        QCOMPARE(db->usage().daily(date("2099-12-31"), date("2099-12-31")),
                 QList<DailyUsage>{day("2099-12-31", 1, 1, 1, 80, 120)});
    }

    // Checks the sums UsageHistory makes from the stored days: scores by band, runs by hour of the
    // week, and runs by month.
    void bandsAndBusyHours()
    {
        auto db = freshBank();
        QList<UsageRun> runs;
        for (const int score : {-5, 0, 9, 10, 99, 100, 150})
            runs << run("2024-05-06T08:15:00", 480, RunEnd::allAnswered, score); // a Monday
        // Its score of 100 must stay out of the top band because the run was quit, but its hour is
        // still counted as busy.
        runs << run("2024-05-05T23:59:00", 480, RunEnd::quit, 100);              // a Sunday, unfinished
        db->usage().record(runs, beforeAll);
        // The widest possible limits fetch every stored day; the history then cuts out the stretch
        // each call asks for.
        const UsageHistory history(db->usage().days(std::numeric_limits<qint64>::min(),
                                                    std::numeric_limits<qint64>::max()));
        const qint64 first = epochDay(date("2024-05-05")), last = epochDay(date("2024-05-06"));
        // -5, 0 and 9 fall in the first band, 10 opens the second, and 99, 100 and 150 share the
        // last: scores outside 0 to 100 are held to the end bands.
        QCOMPARE(history.bands(first, last), (std::array<qint64, 10>{3, 1, 0, 0, 0, 0, 0, 0, 0, 3}));
        const auto hours = history.hourOfWeek(first, last);
        // The index is weekday * 24 + hour with Monday as 0, so Sunday 23:00 is 6 * 24 + 23 = 167,
        // the last of the week's 168 hours.
        QCOMPARE(hours[0 * 24 + 8], 7);
        QCOMPARE(hours[6 * 24 + 23], 1);
        // All eight runs appear once, the unfinished one included.
        QCOMPARE(std::accumulate(hours.cbegin(), hours.cend(), qint64(0)), 8);
        // Months cut at the stretch's ends count only its days.
        const auto months = history.perMonth(epochDay(date("2024-04-20")), epochDay(date("2024-05-05")));
        // April is listed although it has no runs, and is named by its first day although the
        // stretch starts on the 20th. May reaches only to the 5th, so it holds the Sunday run and
        // none of the seven of the 6th.
        QCOMPARE(months.size(), 2);
        QCOMPARE(months[0].month, date("2024-04-01"));
        QCOMPARE(months[0].totals.runs(), 0);
        QCOMPARE(months[1].totals.runs(), 1);
    }

    // Reads all the days before and after folding and compares them one by one, since a reader of
    // the totals must not notice which rows were folded.
    void foldedDaysCountLikeRawOnes()
    {
        auto db = freshBank();
        const QDate today = date("2026-03-01");
        QList<UsageRun> runs;
        // One run a day for 601 days. End, score, pass and duration follow d in different rhythms,
        // so totals put on a wrong day are unlikely to match by chance.
        for (int d = 0; d <= 600; ++d) {
            const QDate when = today.addDays(-d);
            // The temporary string behind qPrintable() lives until run() has returned, which is
            // long enough because run() parses it at once.
            runs << run(qPrintable(when.toString(Qt::ISODate) + QStringLiteral("T09:30:00")), 480,
                        d % 3 ? RunEnd::allAnswered : RunEnd::quit, d % 101, d % 2 == 0, d);
        }
        db->usage().record(runs, today.addYears(-5)); // folds nothing: nothing is old then
        const auto everything = [&db] {
            return db->usage().days(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
        };
        const QList<UsageDay> before = everything();
        QCOMPARE(before.size(), 601);
        QCOMPARE(db->usage().runRowCount(), 601);

        // The next run recorded folds the rows older than 400 days; every total stays.
        db->usage().record({run("2026-03-01T10:00:00", 480)}, today);
        // Rows 0 to 400 days old stay, the one of exactly 400 days among them, which makes 401;
        // the 200 older ones are folded, and the new run adds 1.
        QCOMPARE(db->usage().runRowCount(), 401 + 1);
        const QList<UsageDay> after = everything();
        // Folded days are still returned one by one, and the new run falls on a day already there.
        QCOMPARE(after.size(), before.size());
        // The last entry is today, which the new run has changed, so the loop stops before it and
        // the line after the loop checks it.
        for (qsizetype i = 0; i + 1 < after.size(); ++i) {
            QCOMPARE(after[i].totals, before[i].totals);
            QCOMPARE(after[i].bands, before[i].bands);
        }
        QCOMPARE(after.constLast().totals.runs(), before.constLast().totals.runs() + 1);
    }

    // The log shares the file with the questions but not their fate: neither side's clearing may
    // touch the other.
    void survivesReplacementAndClearing()
    {
        auto db = freshBank();
        db->save({makeQuestion(QStringLiteral("1")), makeQuestion(QStringLiteral("2"))});
        db->usage().record({run("2024-05-01T10:00:00", 480), run("2024-05-02T10:00:00", 480)}, beforeAll);
        const auto kept = db->usage().daily(date("2024-05-01"), date("2024-05-02"));

        QuestionQueue queue;
        queue.add(makeQuestion(QStringLiteral("new")));
        queue.finish();
        // The one question in the queue takes the place of the two saved before.
        QCOMPARE(db->replaceAll(queue), 1);
        QCOMPARE(db->usage().daily(date("2024-05-01"), date("2024-05-02")), kept);
        db->removeAll(); // "清空题库"
        db->resetCounts(); // "清零统计"
        QCOMPARE(db->usage().daily(date("2024-05-01"), date("2024-05-02")), kept);
        // Both runs are still rows of their own, not merely kept as totals.
        QCOMPARE(db->usage().runRowCount(), 2);

        // Its own reset leaves the questions' counts alone.
        db->save({makeQuestion(QStringLiteral("3"))});
        // The bank was emptied above, so the first question read is the one just saved.
        const qint64 id = db->readAll().constFirst().id;
        db->addAnswers({{id, true}});
        db->usage().reset();
        QCOMPARE(db->usage().runRowCount(), 0);
        // After a reset the day is reported as zeros, just like a day that never had runs.
        QCOMPARE(db->usage().daily(date("2024-05-01"), date("2024-05-01")),
                 QList<DailyUsage>{day("2024-05-01", 0, 0, 0, 0, 0)});
        QCOMPARE(db->readCounts().value(id), (AnswerCounts{1, 1}));
    }

    // Each statement makes a table under the expected name but in a form the log cannot use: one
    // lacks the columns, the other has columns but no primary key.
    void unusableLogLeavesTheBankWorking_data()
    {
        QTest::addColumn<QByteArray>("sql");
        QTest::newRow("runs table of another layout")
            << QByteArray("CREATE TABLE UsageRun (startedAt INTEGER, visitor TEXT)");
        QTest::newRow("totals without their key")
            << QByteArray("CREATE TABLE UsageTotals (day INTEGER, hour INTEGER, allAnswered, timeUp, quit, idle,"
                          " passed, scoreSum, durationSum, band0, band1, band2, band3, band4, band5, band6,"
                          " band7, band8, band9)");
    }

    // Makes a good bank, swaps one log table for a bad one through plain SQLite, and opens the
    // bank again. Opening must succeed and report the trouble through problem(); only use of the
    // log may throw.
    void unusableLogLeavesTheBankWorking()
    {
        QFETCH(QByteArray, sql);
        const QString path = m_dir.filePath(QStringLiteral("damaged%1.sqlite").arg(++m_files));
        {
            // The bank is closed at the end of this block, before the second connection changes
            // its tables. This first opening also creates the log tables, without which the DROP
            // below would fail.
            auto db = QuestionDb::open(path);
            db->save({makeQuestion(QStringLiteral("1"))});
        }
        sqlite3 *raw = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
        // The bad table takes the name of the good one, so the good one has to go first. Only the
        // first data row's statement contains "UsageRun".
        const QByteArray drop = sql.contains("UsageRun") ? "DROP TABLE UsageRun" : "DROP TABLE UsageTotals";
        QCOMPARE(sqlite3_exec(raw, drop.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);

        auto db = QuestionDb::open(path);
        QVERIFY(db->usage().problem().contains(QStringLiteral("使用记录")));
        QCOMPARE(db->readAll().size(), 1);
        // Writing and reading both throw; neither quietly drops the run nor answers with zeros.
        QVERIFY_THROWS_EXCEPTION(DbError, db->usage().record({run("2024-05-01T10:00:00", 480)}));
        QVERIFY_THROWS_EXCEPTION(DbError, db->usage().daily(date("2024-05-01"), date("2024-05-01")));
        // Saving after the two failures shows that they left the bank's connection usable: one
        // question before and one now make 2.
        db->save({makeQuestion(QStringLiteral("2"))});
        QCOMPARE(db->count(), 2);
    }
};

QUIZMOOR_TEST_MAIN(TestUsageLog)
#include "tst_usagelog.moc"
