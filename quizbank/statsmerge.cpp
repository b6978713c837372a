/*
 * Merges the usage reports of many stations into one Excel workbook with sheets for questions,
 * bank versions and fleet health. run reads the inputs, then Merge takes the reports in batches:
 * take reads and matches them on worker threads, and the private add puts them into the sums one
 * by one on the calling thread. The sums per question slot and per version and the one report kept
 * for each station are shared state that must agree, so a replaced report is subtracted before its
 * successor is added. The view and the output are made after the last report is in.
 */
#include "statsmerge.h"

#include "bank/questionimport.h"
#include "bank/stationreport.h"
#include "bank/workbookwriter.h"
#include "console.h"
#include "fleetreports.h"
#include "fleetsheets.h"
#include "fleetview.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <array>
#include <exception>
#include <numeric>
#include <optional>

namespace {

enum Exit { done = 0, failed = 1, noQuestions = 3 };

struct Counts
{
    qint64 shown = 0;
    qint64 correct = 0;
};

// What one set of identical questions of the workbook gathered.
struct Slot
{
    Counts current;        // from stations holding this workbook
    qint64 stations = 0;   // ... that showed it
    Counts otherVersions;  // from stations holding another version
};

// One bank version that reported.
struct Version
{
    QString sha;
    qint64 stations = 0;
    Counts totals;
};

// The report that counts for a station.
struct Kept
{
    // Kept so that the report can be read a second time: its counts per question are not stored
    // here, and add needs them to take the report back.
    QString file;
    Counts totals;
    QString sha;
    std::optional<StationHealth> health;
};

// One report, read and matched against the workbook's questions.
struct Taken
{
    QString file;
    QString why; // empty when it was read
    QString station;
    QString sha;
    Counts totals;
    struct Count
    {
        qsizetype slot;
        qint64 shown;
        qint64 correct;
    };
    // Entries whose hash is not in the workbook are missing here but still part of totals, so
    // totals can exceed the sum of these.
    std::vector<Count> counts; // of the questions in the workbook
    std::optional<StationHealth> health;
};

using FleetReports::shown;

// On overflow the sum is left holding the wrapped value, so a caller has to give it up once this
// returns false, as take does with its whole report.
bool addChecked(qint64 &sum, qint64 value)
{
    return !__builtin_add_overflow(sum, value, &sum);
}

class Merge
{
public:
    Merge(QList<Question> questions, QString sha, FleetReports::Enrolled enrolled, qint64 interval)
        : m_questions(std::move(questions))
        , m_sha(std::move(sha))
        , m_interval(interval)
        , m_slotOf(m_questions)
        , m_enrolled(std::move(enrolled))
    {
        // Identical questions share a slot, so there can be fewer slots than rows. The size stays
        // fixed from here on, and slot numbers index this list.
        m_slots.resize(m_slotOf.count());
        // This workbook's version is entered before any report, with no stations. Later versions
        // are appended, so it stays first; stationsOfThisVersion and writeVersions rely on that.
        m_versions.append({m_sha, 0, {}});
    }

    // Takes the report files in the given order; returns how many were left out as unreadable.
    // Reports are read and matched on all cores, a few at a time, and added in order.
    qsizetype add(const QStringList &files)
    {
        qsizetype skipped = 0;
        // Bounds how many read reports are held at once: 8 threads give batches of 32 files. The
        // max keeps the step above zero.
        const qsizetype batch = 4 * std::max(1, QThread::idealThreadCount());
        for (qsizetype from = 0; from < files.size(); from += batch) {
            // The call waits for the whole batch and returns the results in file order. So no
            // worker is inside take while the loop below changes the sums, and the outcome does
            // not depend on which file was read first.
            const QList<Taken> taken = QtConcurrent::blockingMapped<QList<Taken>>(
                files.mid(from, batch), [this](const QString &file) { return take(file); });
            for (const Taken &report : taken)
                skipped += add(report) ? 0 : 1;
        }
        return skipped;
    }

    qsizetype stations() const { return m_kept.size(); }
    qint64 stationsOfThisVersion() const { return m_versions.constFirst().stations; }

    void write(const QString &out, const Fleet::View &fleet) const
    {
        // The formats belong to this workbook and are created once for all its sheets. The
        // question and version sheets come first, the fleet's after them.
        WorkbookWriter::write(out, [this, &fleet](lxw_workbook *workbook) {
            lxw_format *bold = workbook_add_format(workbook);
            format_set_bold(bold);
            lxw_format *percent = workbook_add_format(workbook);
            format_set_num_format(percent, "0.0%");
            writeQuestions(workbook, bold, percent);
            writeVersions(workbook, bold, percent);
            FleetSheets::write(workbook, fleet, bold, percent);
        });
    }

    // The stations whose reports counted, as the fleet's health sheets show them.
    Fleet::View fleet(Fleet::Published published) const
    {
        Fleet::View view(std::move(published), QDateTime::currentDateTimeUtc(), m_interval);
        for (auto it = m_kept.cbegin(); it != m_kept.cend(); ++it) {
            Fleet::Station station;
            station.id = it.key();
            station.file = it->file;
            station.seenAt = QFileInfo(it->file).lastModified().toUTC();
            station.totals = {{}, it->totals.shown, it->totals.correct};
            station.workbookSha256 = it->sha;
            station.health = it->health;
            view.addStation(std::move(station));
        }
        view.finish();
        return view;
    }

private:
    // Safe on any thread: reads the file and the workbook's hashes only.
    Taken take(const QString &file) const
    {
        // Totals cover each entry of the report, counts only those found in the workbook. A
        // failure is passed back in why instead of printed here, so the messages come from add, in
        // file order.
        FleetReports::Opened opened = FleetReports::open(file, m_enrolled);
        Taken taken;
        taken.file = file;
        taken.why = opened.why;
        if (!taken.why.isEmpty())
            return taken;
        const StationReport &report = opened.report;
        taken.station = report.stationId;
        taken.sha = report.workbookSha256;
        taken.health = report.health;
        taken.counts.reserve(size_t(report.questions.size()));
        for (const StationReport::Entry &entry : report.questions) {
            if (!addChecked(taken.totals.shown, entry.shown) || !addChecked(taken.totals.correct, entry.correct)) {
                taken.why = QStringLiteral("计数累计超出范围");
                return taken;
            }
            const qsizetype slot = m_slotOf.find(entry.hash);
            if (slot >= 0) // else not in this workbook
                taken.counts.push_back({slot, entry.shown, entry.correct});
        }
        return taken;
    }

    // False when the report is left out.
    bool add(const Taken &report)
    {
        const QString why = !report.why.isEmpty() ? report.why
                            : !fits(report)       ? QStringLiteral("计数累计超出范围")
                                                  : QString();
        if (!why.isEmpty()) {
            printLine(stderr, QStringLiteral("跳过 ") + shown(report.file) + QStringLiteral("：") + why);
            return false;
        }
        const auto earlier = m_kept.find(report.station);
        if (earlier == m_kept.end()) {
            apply(report, 1);
            m_kept.insert(report.station, {report.file, report.totals, report.sha, report.health});
            return true;
        }
        // The later one counts: by the times the station wrote in them, else by the totals,
        // which only grow.
        const Counts &before = earlier->totals;
        const bool byTime = report.health && earlier->health;
        const bool larger = Fleet::View::isLater(report.health, {{}, report.totals.shown, report.totals.correct},
                                                 earlier->health, {{}, before.shown, before.correct});
        const QString kept = larger ? report.file : earlier->file;
        const QString dropped = larger ? earlier->file : report.file;
        printLine(stderr, QStringLiteral("终端 ") + report.station + QStringLiteral(" 有多份统计：采用 ") +
                              shown(kept) + QStringLiteral("，略过 ") + shown(dropped) +
                              (byTime ? QStringLiteral("（较早的统计）") : QStringLiteral("（累计次数较少）")));
        // When the earlier report stays, the sums are already right and nothing changes. The
        // result is true either way, so a duplicate is not counted as skipped.
        if (larger) {
            // The earlier report is taken back: read again, it must be what was added.
            const Taken again = take(earlier->file);
            // Subtracting other numbers than were added would corrupt the sums without a trace.
            // The exception ends the run before write is reached, so no output is made from them.
            if (!again.why.isEmpty() || again.station != report.station || again.totals.shown != before.shown ||
                again.totals.correct != before.correct)
                throw std::runtime_error((QStringLiteral("读取期间文件被修改：") + shown(earlier->file)).toStdString());
            apply(again, -1);
            apply(report, 1);
            *earlier = {report.file, report.totals, report.sha, report.health};
        }
        return true;
    }

    // The report's counts can be added to every sum they go into.
    bool fits(const Taken &report) const
    {
        // The test covers the sums before apply changes one, so a refused report leaves nothing
        // half added. sum is a copy, and the builtin writes its result there, not into the stored
        // sum. A station's earlier report is still included while its replacement is tested.
        const auto fitsIn = [](qint64 sum, qint64 value) { return !__builtin_add_overflow(sum, value, &sum); };
        for (const Version &version : m_versions) {
            if (version.sha == report.sha &&
                (!fitsIn(version.totals.shown, report.totals.shown) ||
                 !fitsIn(version.totals.correct, report.totals.correct)))
                return false;
        }
        const bool current = report.sha == m_sha;
        for (const Taken::Count &count : report.counts) {
            const Counts &sum = current ? m_slots[count.slot].current : m_slots[count.slot].otherVersions;
            if (!fitsIn(sum.shown, count.shown) || !fitsIn(sum.correct, count.correct))
                return false;
        }
        return true;
    }

    // Adds (sign 1) or takes back (sign -1) a report's counts.
    void apply(const Taken &report, int sign)
    {
        const bool current = report.sha == m_sha;
        auto version = std::find_if(m_versions.begin(), m_versions.end(),
                                    [&report](const Version &v) { return v.sha == report.sha; });
        if (version == m_versions.end()) {
            // Appending may move the list's elements, so the iterator is fetched again afterwards.
            m_versions.append({report.sha, 0, {}});
            version = m_versions.end() - 1;
        }
        // The same steps run for both signs, so -1 undoes what 1 did for the same report. For this
        // workbook, an entry with 10 shown and 7 correct adds 10, 7 and one station to its slot,
        // and -1 takes the same away.
        version->stations += sign;
        version->totals.shown += sign * report.totals.shown;
        version->totals.correct += sign * report.totals.correct;
        for (const Taken::Count &count : report.counts) {
            Slot &slot = m_slots[count.slot];
            Counts &counts = current ? slot.current : slot.otherVersions;
            counts.shown += sign * count.shown;
            counts.correct += sign * count.correct;
            // A station that holds this workbook but reports zero showings of the question does
            // not count for it.
            if (current && count.shown > 0)
                slot.stations += sign;
        }
    }

    // Rows of the workbook, hardest first.
    QList<qsizetype> order() const
    {
        QList<qsizetype> rows(m_questions.size());
        std::iota(rows.begin(), rows.end(), 0);
        // The stable sort leaves rows that compare equal in workbook order. That applies to
        // questions never shown and to identical questions, which share a slot.
        std::stable_sort(rows.begin(), rows.end(), [this](qsizetype a, qsizetype b) {
            const Counts &x = m_slots[m_slotOf.slotOfRow(a)].current;
            const Counts &y = m_slots[m_slotOf.slotOfRow(b)].current;
            if ((x.shown > 0) != (y.shown > 0))
                return x.shown > 0;
            // Both are zero here. Returning false calls them equal and keeps the divisions below
            // from 0 / 0.
            if (x.shown == 0)
                return false;
            // Equal fractions divide to the same double.
            const double rateX = double(x.correct) / double(x.shown);
            const double rateY = double(y.correct) / double(y.shown);
            if (rateX != rateY)
                return rateX < rateY;
            // At equal rates the larger sample goes first: 30 of 100 comes before 3 of 10, while 2
            // of 10 precedes both for its lower rate.
            return x.shown > y.shown;
        });
        return rows;
    }

    static void header(lxw_worksheet *sheet, const QStringList &texts, const QList<double> &widths, lxw_format *bold)
    {
        for (qsizetype c = 0; c < texts.size(); ++c) {
            worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
            WorkbookWriter::check(
                worksheet_write_string(sheet, 0, lxw_col_t(c), texts[c].toUtf8().constData(), bold));
        }
        worksheet_freeze_panes(sheet, 1, 0);
    }

    // Shown, correct and the rate (empty when never shown) from column `from` on.
    static void counts(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t from, const Counts &counts,
                       lxw_format *percent)
    {
        WorkbookWriter::check(worksheet_write_number(sheet, row, from, double(counts.shown), nullptr));
        WorkbookWriter::check(worksheet_write_number(sheet, row, from + 1, double(counts.correct), nullptr));
        // With 8 shown and 6 correct from column 3, columns 3 to 5 hold 8, 6 and 0.75, displayed
        // as 75.0%.
        if (counts.shown > 0)
            WorkbookWriter::check(worksheet_write_number(sheet, row, from + 2,
                                                         double(counts.correct) / double(counts.shown), percent));
    }

    static lxw_worksheet *sheet(lxw_workbook *workbook, const char *name)
    {
        lxw_worksheet *sheet = workbook_add_worksheet(workbook, name);
        if (!sheet)
            WorkbookWriter::fail(QStringLiteral("无法创建工作表（临时文件夹不可写）"));
        return sheet;
    }

    void writeQuestions(lxw_workbook *workbook, lxw_format *bold, lxw_format *percent) const
    {
        lxw_worksheet *questions = sheet(workbook, "题目统计");
        header(questions,
               {QStringLiteral("序号"), QStringLiteral("题型"), QStringLiteral("题目内容"), QStringLiteral("展示次数"),
                QStringLiteral("答对次数"), QStringLiteral("正确率"), QStringLiteral("终端数"),
                QStringLiteral("其他版本展示次数"), QStringLiteral("其他版本答对次数"),
                QStringLiteral("其他版本正确率")},
               {8, 10, 60, 10, 10, 10, 8, 16, 16, 14}, bold);
        // The range includes the header row, so 200 questions give rows 0 to 200; 9 is the last of
        // the ten columns.
        worksheet_autofilter(questions, 0, 0, lxw_row_t(m_questions.size()), 9);
        lxw_row_t row = 1;
        for (const qsizetype index : order()) {
            const Question &q = m_questions[index];
            // Rows of identical questions read the same slot and show the same numbers, so adding
            // up a column counts them more than once.
            const Slot &slot = m_slots[m_slotOf.slotOfRow(index)];
            WorkbookWriter::check(worksheet_write_string(questions, row, 0, q.seqNumber.toUtf8().constData(), nullptr));
            WorkbookWriter::check(worksheet_write_string(questions, row, 1, q.type.toUtf8().constData(), nullptr));
            // The library refuses a text over Excel's cell limit and the cell stays empty; the
            // row's other cells are still written.
            const lxw_error error = worksheet_write_string(questions, row, 2, q.content.toUtf8().constData(), nullptr);
            if (error != LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED) // the import takes what Excel cannot hold
                WorkbookWriter::check(error);
            counts(questions, row, 3, slot.current, percent);
            WorkbookWriter::check(worksheet_write_number(questions, row, 6, double(slot.stations), nullptr));
            counts(questions, row, 7, slot.otherVersions, percent);
            ++row;
        }
    }

    void writeVersions(lxw_workbook *workbook, lxw_format *bold, lxw_format *percent) const
    {
        lxw_worksheet *versions = sheet(workbook, "题库版本");
        header(versions,
               {QStringLiteral("题库摘要（SHA-256 前 16 位）"), QStringLiteral("说明"), QStringLiteral("终端数"),
                QStringLiteral("展示次数"), QStringLiteral("答对次数"), QStringLiteral("正确率")},
               {30, 10, 8, 10, 10, 10}, bold);
        // This workbook first, then the others, most stations first.
        QList<Version> others(m_versions.cbegin() + 1, m_versions.cend());
        // A version drops to zero stations when its last report was replaced by a later one with
        // another hash.
        others.removeIf([](const Version &v) { return v.stations == 0; });
        // The hash breaks ties, so the order does not depend on the order of the reports.
        std::sort(others.begin(), others.end(), [](const Version &a, const Version &b) {
            return a.stations != b.stations ? a.stations > b.stations : a.sha < b.sha;
        });
        // Put in front after the sort, so it leads even with no stations, and row 1 below can
        // stand for this workbook.
        others.prepend(m_versions.constFirst());
        lxw_row_t row = 1;
        for (const Version &version : others) {
            WorkbookWriter::check(worksheet_write_string(versions, row, 0, version.sha.left(16).toUtf8().constData(), nullptr));
            const QString note = row == 1 ? QStringLiteral("本题库") : QStringLiteral("其他版本");
            WorkbookWriter::check(worksheet_write_string(versions, row, 1, note.toUtf8().constData(), nullptr));
            WorkbookWriter::check(worksheet_write_number(versions, row, 2, double(version.stations), nullptr));
            counts(versions, row, 3, version.totals, percent);
            ++row;
        }
    }

    // Has to stay declared above m_slotOf, which the constructor builds from this member: the
    // parameter is already moved from by then.
    QList<Question> m_questions;
    QString m_sha;
    qint64 m_interval;
    FleetReports::QuestionSlots m_slotOf; // row and content hash -> slot
    QList<Slot> m_slots;
    QList<Version> m_versions; // this workbook's first
    QHash<QString, Kept> m_kept; // station id -> its report
    FleetReports::Enrolled m_enrolled;
};

} // namespace

int StatsMerge::run(const QString &book, const QStringList &reports, const QString &out, const QString &keys,
                    qint64 interval)
{
    FleetReports::Enrolled enrolled;
    FleetReports::Published published;
    if (const int code = FleetReports::readInputs(book, reports, out, keys, &enrolled, &published); code != done)
        return code;
    const qsizetype count = published.questions.size();
    try {
        // Questions and hash are copied, since published is still needed whole for fleet; enrolled
        // is moved, as nothing here uses it again.
        Merge merge(published.questions, published.sha256, std::move(enrolled), interval);
        const qsizetype skipped = merge.add(reports);
        merge.write(out, merge.fleet(std::move(published)));
        // Counts kept stations, not files: 12 stations with 9 on this workbook leave 3 others.
        const qint64 others = merge.stations() - merge.stationsOfThisVersion();
        printLine(stdout, QStringLiteral("已写入 %1：%2 道题，%3 个终端")
                              .arg(shown(out))
                              .arg(count)
                              .arg(merge.stationsOfThisVersion()) +
                              (others > 0 ? QStringLiteral("（另有 %1 个终端使用其他版本的题库）").arg(others)
                                          : QString()));
        // The output is already written at this point; the separate code tells the caller that
        // some reports are not in it.
        if (skipped > 0) {
            printLine(stderr, QStringLiteral("%1 份统计未采用，已跳过").arg(skipped));
            return reportsSkipped;
        }
        return done;
    } catch (const std::exception &e) {
        printLine(stderr, QStringLiteral("统计合并失败: ") + QString::fromUtf8(e.what()));
        return failed;
    }
}
