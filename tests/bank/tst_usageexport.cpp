// `quizbank usage`: the run log of a stretch of days as a workbook, read back with openpyxl
// (sheets, numbers, and each sheet's native chart), and the command's refusals.

#include "banktesting.h"
#include "testhome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

namespace {

// An exitCode of -1 stands for a process that did not start, timed out or crashed, so it matches
// none of the codes 0, 1 and 2 that the tests expect.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Blocks until the program ends, for 60 seconds at most. On a timeout or a failed start the
// default Run comes back, with empty output; a process still running is killed when the local
// QProcess is destroyed.
Run runProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    Run run;
    if (!process.waitForFinished(60000))
        return run;
    // After a crash exitCode() has no valid value, so the exit status is asked first.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// The hour is a wall-clock hour at UTC+8, fixed by the offset rather than taken from the machine's
// time zone, so the expected days and hours hold wherever the test runs.
UsageRun run(const QDate &date, int hour, RunEnd end, int score, bool passed, int duration)
{
    UsageRun r = UsageRun::startingAt(QDateTime(date, QTime(hour, 0), QTimeZone(8 * 3600)));
    r.end = end;
    r.score = score;
    r.passed = passed;
    r.durationSeconds = duration;
    r.questions = 10;
    return r;
}

} // namespace

// The bank is filled once in initTestCase() and the test functions only read it through the
// command, so they do not depend on each other's order.
class TestUsageExport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_bank;

    // The script prints one JSON object with the keys "sheets", "cells" and "charts". If it fails,
    // its error output is logged and unparsable output gives an empty object, so the caller's
    // first comparison of sheet names fails.
    QJsonObject readBack(const QString &path)
    {
        const Run read = runProgram(QStringLiteral("/usr/bin/python3"), {QStringLiteral(READ_WORKBOOK_PY), path});
        if (read.exitCode != 0)
            qWarning("%s", read.err.constData());
        return QJsonDocument::fromJson(read.out).object();
    }

private slots:
    void initTestCase()
    {
        m_bank = m_dir.filePath(QStringLiteral("bank.sqlite"));
        // openFile() reports success as an empty string.
        QCOMPARE(QCoro::waitFor(QuestionDbService::openFile(m_bank)), QString());
        // 2 May 2024 (a Thursday): two finished runs at 10:00, one passed; 3 May: one quit
        // at 15:00; a run of the year before.
        QVERIFY(!awaitTask(QuestionDbService().recordRuns(
                               {run(QDate(2024, 5, 2), 10, RunEnd::allAnswered, 85, true, 200),
                                run(QDate(2024, 5, 2), 10, RunEnd::timeUp, 45, false, 600),
                                run(QDate(2024, 5, 3), 15, RunEnd::quit, 10, false, 30),
                                run(QDate(2023, 6, 1), 9, RunEnd::allAnswered, 100, true, 100)}))
                     .failed());
        // The command opens this file from a process of its own, so the bank is closed here once
        // the runs are stored.
        QuestionDbService::closeForTesting();
    }

    // The month leaves out the run of June 2023 and counts 3; the year begins on that run's very
    // day and counts 4. Only the longer stretch expects the sheet by month.
    void workbookReadsBack_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("sheets");
        QTest::addColumn<int>("runs");
        QTest::newRow("a month") << "2024-05-01" << "2024-05-31"
                                 << QStringList{"概览", "每日", "时段", "得分分布"} << 3;
        QTest::newRow("a year, by month too") << "2023-06-01" << "2024-05-31"
                                              << QStringList{"概览", "每日", "每月", "时段", "得分分布"} << 4;
    }

    void workbookReadsBack()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, sheets);
        QFETCH(int, runs);
        // The start date in the name gives each data row its own workbook.
        const QString out = m_dir.filePath(QStringLiteral("统计 %1.xlsx").arg(from));
        const Run made = runProgram(QStringLiteral(QUIZBANK_PATH),
                                    {QStringLiteral("--db"), m_bank, QStringLiteral("usage"), QStringLiteral("--from"),
                                     from, QStringLiteral("--to"), to, QStringLiteral("--out"), out});
        QVERIFY2(made.exitCode == 0, made.err.constData());
        // Standard output must hold nothing but the number of runs: toInt() gives 0 for other
        // text, which neither data row expects.
        QCOMPARE(made.out.trimmed().toInt(), runs);

        const QJsonObject book = readBack(out);
        QCOMPARE(book.value(QStringLiteral("sheets")).toVariant().toStringList(), sheets);
        const QJsonObject cells = book.value(QStringLiteral("cells")).toObject();
        const QJsonObject charts = book.value(QStringLiteral("charts")).toObject();
        // Row and column count from 0, and row 0 is the sheet's heading. An index past the end
        // gives an invalid variant, which toInt() turns into 0.
        auto cell = [&cells](const char *sheet, int row, int col) {
            return cells.value(QString::fromUtf8(sheet)).toArray().at(row).toArray().at(col).toVariant();
        };

        // The overview: runs, finished, completion and pass rates.
        QCOMPARE(cell("概览", 5, 1).toInt(), runs);
        // The days: one row each, zeros included; 2 May is the second day of May.
        const int may2 = from == u"2024-05-01" ? 2 : QDate(2023, 6, 1).daysTo(QDate(2024, 5, 2)) + 1;
        // For the year, 336 days lie between 1 June 2023 and 2 May 2024, so with the heading the
        // day stands in row 337.
        QCOMPARE(cell("每日", may2, 0).toString(), QStringLiteral("2024-05-02T00:00:00"));
        QCOMPARE(cell("每日", may2, 1).toInt(), 2);  // runs
        QCOMPARE(cell("每日", may2, 2).toInt(), 2);  // finished
        QCOMPARE(cell("每日", may2, 4).toInt(), 1);  // passed
        QCOMPARE(cell("每日", may2, 5).toDouble(), 0.5); // pass rate
        // (85 + 45) / 2 finished runs.
        QCOMPARE(cell("每日", may2, 6).toDouble(), 65.0); // average score
        QCOMPARE(cell("每日", may2 + 1, 3).toInt(), 1); // 3 May: one not finished
        QVERIFY(cell("每日", may2 + 1, 5).isNull()); // and no pass rate: nobody finished
        // daysTo() leaves out the last day, so 2 is added for that day and the heading: 30 + 2 =
        // 32 rows for May.
        QCOMPARE(cells.value(QStringLiteral("每日")).toArray().size(),
                 QDate::fromString(from, Qt::ISODate).daysTo(QDate::fromString(to, Qt::ISODate)) + 2);
        // Thursday 10:00 holds the two runs of 2 May; the week's total of that hour too.
        QCOMPARE(cell("时段", 11, 4).toInt(), 2);
        // Row 11 is hour 10 below the heading, and column 8 follows the seven weekdays. The run of
        // 1 June 2023 was on a Thursday too, but at 9:00, so it adds nothing to this row in the
        // longer stretch.
        QCOMPARE(cell("时段", 11, 8).toInt(), 2);
        // Score bands: 45 and 85 (the quit run's 10 is no finished score).
        QCOMPARE(cell("得分分布", 5, 1).toInt(), 1);
        // A band is ten points wide and stands in row score / 10 + 1: 45 in row 5, 85 in row 9.
        // The quit run's 10 would have shown in row 2.
        QCOMPARE(cell("得分分布", 9, 1).toInt(), 1);
        QCOMPARE(cell("得分分布", 2, 1).toInt(), 0);

        // Each sheet's charts: runs stacked and the pass rate as a line, by day and month.
        const auto kinds = [&charts](const char *sheet) {
            // Gives "kind/grouping" for each chart in sheet order, so a missing, extra or
            // reordered chart shows in the comparison.
            QStringList out;
            for (const QJsonValue &c : charts.value(QString::fromUtf8(sheet)).toArray())
                out << c.toObject().value(QStringLiteral("kind")).toString() + QLatin1Char('/') +
                           c.toObject().value(QStringLiteral("grouping")).toString();
            return out;
        };
        QCOMPARE(kinds("每日"), (QStringList{"BarChart/stacked", "LineChart/standard"}));
        if (sheets.contains(QStringLiteral("每月")))
            QCOMPARE(kinds("每月"), (QStringList{"BarChart/stacked", "LineChart/standard"}));
        QCOMPARE(kinds("时段"), QStringList{"BarChart/clustered"});
        QCOMPARE(kinds("得分分布"), QStringList{"BarChart/clustered"});
    }

    // Exit code 2 is for arguments that are refused, 1 for good arguments whose workbook cannot be
    // written.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        // A path that could be written, so that in the rows using it only the argument under test
        // can cause the refusal.
        const QString out = m_dir.filePath(QStringLiteral("x.xlsx"));
        QTest::newRow("no --to") << QStringList{"usage", "--from", "2024-05-01", "--out", out} << 2;
        QTest::newRow("not a date") << QStringList{"usage", "--from", "2024-13-01", "--to", "2024-12-31", "--out", out}
                                    << 2;
        QTest::newRow("ends before it starts")
            << QStringList{"usage", "--from", "2024-05-02", "--to", "2024-05-01", "--out", out} << 2;
        QTest::newRow("longer than ten years")
            << QStringList{"usage", "--from", "2000-01-01", "--to", "2024-01-01", "--out", out} << 2;
        QTest::newRow("folder that does not exist")
            << QStringList{"usage", "--from", "2024-05-01", "--to", "2024-05-02", "--out",
                           m_dir.filePath(QStringLiteral("none/x.xlsx"))}
            << 1;
    }

    // Each refusal needs its exit code, some text on standard error, and no workbook left behind.
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        const Run made = runProgram(QStringLiteral(QUIZBANK_PATH), QStringList{QStringLiteral("--db"), m_bank} + arguments);
        QCOMPARE(made.exitCode, exitCode);
        QVERIFY(!made.err.isEmpty());
        // The rows share this path and the directory, so a file left by one refusal would fail the
        // later rows as well.
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("x.xlsx"))));
    }
};

QUIZMOOR_TEST_MAIN(TestUsageExport)
#include "tst_usageexport.moc"
