/*
 * Writes a stretch of the run log as an .xlsx workbook through libxlsxwriter. exportRange is the
 * asynchronous way in: it checks the dates, awaits the history from the database service, then
 * runs writeWorkbook on a pool thread and turns exceptions into an Outcome. writeWorkbook hands
 * the open book to one function per sheet, which takes its figures from UsageHistory and writes
 * them as cells through Sheet. Charts hold no figures of their own but point at those cells by
 * sheet name, row and column, so these have to agree between the writing code and the chart code.
 */
#include "usageexport.h"

#include "questiondbservice.h"
#include "workbookwriter.h"

#include <QCoro/QCoroFuture>
#include <QDateTime>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>

namespace {

// Colours are 0xRRGGBB. finishedColour is also the top of the heat map's scale in perHour, so a
// change shows there too.
constexpr lxw_color_t finishedColour = 0x2E64F0;
constexpr lxw_color_t unfinishedColour = 0xC9D8FC;
constexpr lxw_color_t passColour = 0x12A150;

// Monday first, as in the rows of UsageHistory::hourOfWeek: index d here is column d + 1 of the
// hour sheet.
const char *const weekdayNames[7] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};

// The formats belong to the workbook, which frees them when it is closed. These are plain pointers
// for use while the book is open.
struct Formats
{
    lxw_format *bold;
    lxw_format *title;
    lxw_format *percent;
    lxw_format *decimal;
    lxw_format *date;
    lxw_format *wrap;

    explicit Formats(lxw_workbook *book)
        : bold(workbook_add_format(book))
        , title(workbook_add_format(book))
        , percent(workbook_add_format(book))
        , decimal(workbook_add_format(book))
        , date(workbook_add_format(book))
        , wrap(workbook_add_format(book))
    {
        format_set_bold(bold);
        format_set_bold(title);
        format_set_font_size(title, 14);
        // The cells hold fractions and the format multiplies by 100: 0.705 is shown as 70.5%.
        format_set_num_format(percent, "0.0%");
        format_set_num_format(decimal, "0.0");
        format_set_num_format(date, "yyyy-mm-dd");
        format_set_text_wrap(wrap);
        // The note's row is several lines high, and a cell's text sits at the bottom unless told
        // otherwise.
        format_set_align(wrap, LXW_ALIGN_VERTICAL_TOP);
    }
};

// The sheet's writer: texts as UTF-8, numbers, a fraction as a percentage, a blank where
// a rate has nothing to divide by.
class Sheet
{
public:
    Sheet(lxw_workbook *book, const char *name, const Formats &formats);

    lxw_worksheet *get() const { return m_sheet; }
    void text(int row, int col, const QString &value, lxw_format *format = nullptr)
    {
        const QByteArray utf8 = value.toUtf8();
        WorkbookWriter::check(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(col), utf8.constData(), format));
    }
    // A cell's number is a double, so callers convert their qint64 counts; they stay exact up to
    // 2^53.
    void number(int row, int col, double value, lxw_format *format = nullptr)
    {
        WorkbookWriter::check(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(col), value, format));
    }
    // part / whole, blank when whole is 0.
    void ratio(int row, int col, qint64 part, qint64 whole, lxw_format *format)
    {
        // An unwritten cell is not the same as 0: a pass rate of 0% would say that everybody
        // failed on a day when nobody finished.
        if (whole > 0)
            number(row, col, double(part) / double(whole), format);
    }
    void header(int row, const QStringList &titles);
    void widths(std::initializer_list<double> widths)
    {
        lxw_col_t col = 0;
        // Widths are in characters and go to the columns from 0 on, one each, which is why first
        // and last column are the same.
        for (const double w : widths)
            worksheet_set_column(m_sheet, col, col, w, nullptr), ++col;
    }

private:
    lxw_worksheet *m_sheet;
    lxw_format *m_bold;
};


// libxlsxwriter returns no sheet for a name that is invalid or already used in the book, so each
// sheet function needs a name of its own.
Sheet::Sheet(lxw_workbook *book, const char *name, const Formats &formats)
    : m_sheet(workbook_add_worksheet(book, name))
    , m_bold(formats.bold)
{
    if (!m_sheet)
        WorkbookWriter::fail(QStringLiteral("无法创建工作表"));
}

void Sheet::header(int row, const QStringList &titles)
{
    for (int c = 0; c < titles.size(); ++c)
        text(row, c, titles[c], m_bold);
}

// A chart of the workbook's look: title, legend below, no border.
lxw_chart *newChart(lxw_workbook *book, uint8_t type, const char *title)
{
    lxw_chart *chart = workbook_add_chart(book, type);
    if (!chart)
        WorkbookWriter::fail(QStringLiteral("无法创建图表"));
    chart_title_set_name(chart, title);
    chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM);
    return chart;
}

// A series of `chart` over rows [first, last] of `col`, the categories in column 0.
lxw_chart_series *addSeries(lxw_chart *chart, const char *sheet, int first, int last, int col, const char *name)
{
    // The series starts without ranges, and the calls below set them by number. Rows and columns
    // count from 0: a month of 31 days is rows 1 to 31, which a spreadsheet shows as 2 to 32.
    lxw_chart_series *series = chart_add_series(chart, nullptr, nullptr);
    chart_series_set_categories(series, sheet, lxw_row_t(first), 0, lxw_row_t(last), 0);
    chart_series_set_values(series, sheet, lxw_row_t(first), lxw_col_t(col), lxw_row_t(last), lxw_col_t(col));
    chart_series_set_name(series, name);
    return series;
}

void fillSeries(lxw_chart_series *series, lxw_color_t colour)
{
    // Zeroed first, so that what is not set here keeps the library's default. The library copies
    // the values, so a local is enough.
    lxw_chart_fill fill{};
    fill.color = colour;
    chart_series_set_fill(series, &fill);
}

// The chart's top left corner goes to the given cell. An unscaled chart is 480 by 288 pixels, so
// the default scales make it 768 by about 346.
void place(lxw_worksheet *sheet, int row, int col, lxw_chart *chart, double xScale = 1.6, double yScale = 1.2)
{
    lxw_chart_options options{};
    options.x_scale = xScale;
    options.y_scale = yScale;
    WorkbookWriter::check(worksheet_insert_chart_opt(sheet, lxw_row_t(row), lxw_col_t(col), chart, &options));
}

// Rows of a stretch (days or months): label in column 0, then runs, finished, not
// finished, passed, pass rate, average score, average duration. Returns the last row.
struct Row
{
    // A function rather than a text, because perDay writes a real date cell and perMonth a string.
    // writeRows calls it with the row it has reached.
    std::function<void(Sheet &, int row)> label;
    UsageTotals totals;
};

// Row 0 is the header and the data starts at row 1, so the returned last row equals the number of
// rows. For an empty list it is 0, which chartRows takes as nothing to draw.
int writeRows(Sheet &sheet, const Formats &f, const QList<Row> &rows)
{
    sheet.header(0, {QStringLiteral("日期"), QStringLiteral("答题人次"), QStringLiteral("完成"),
                     QStringLiteral("未完成"), QStringLiteral("通过"), QStringLiteral("通过率"),
                     QStringLiteral("平均得分"), QStringLiteral("平均用时（秒）")});
    sheet.widths({12, 10, 8, 8, 8, 9, 10, 14});
    int r = 1;
    for (const Row &row : rows) {
        const UsageTotals &t = row.totals;
        row.label(sheet, r);
        sheet.number(r, 1, double(t.runs()));
        sheet.number(r, 2, double(t.finished()));
        // A column of its own, although it follows from the two before it, because the stacked
        // chart needs cells to point at.
        sheet.number(r, 3, double(t.runs() - t.finished()));
        sheet.number(r, 4, double(t.passed));
        sheet.ratio(r, 5, t.passed, t.finished(), f.percent);
        // Scores and durations are summed over finished runs only (HourTotals::add), so they are
        // divided by those and not by all runs. A score sum of 2310 over 31 finished runs gives
        // 74.5. Without finished runs both cells stay blank.
        if (t.finished() > 0) {
            sheet.number(r, 6, double(t.scoreSum) / double(t.finished()), f.decimal);
            sheet.number(r, 7, double(t.durationSum) / double(t.finished()), f.decimal);
        }
        ++r;
    }
    // Keeps the header row and the label column in view; a long stretch has thousands of rows.
    worksheet_freeze_panes(sheet.get(), 1, 1);
    return r - 1;
}

// The two charts of a stretch's sheet: runs stacked finished / not finished, and the pass
// rate as a line.
// `dayFormat`: the categories are dates, shown so on the axis (LibreOffice shows a date
// cell's serial number there unless the axis has a format of its own).
void chartRows(lxw_workbook *book, Sheet &sheet, const char *name, int lastRow, const char *unit,
               const char *dayFormat = nullptr)
{
    // Without data rows a series would run from row 1 back to row 0, the header.
    if (lastRow < 1)
        return;
    const QByteArray runsTitle = QByteArray("每") + unit + "答题人次";
    lxw_chart *runs = newChart(book, LXW_CHART_COLUMN_STACKED, runsTitle.constData());
    // Columns 2, 3 and, below, 5 are where writeRows puts finished, not finished and pass rate; a
    // column moved there has to move here too. The series added first is the lower part of the
    // stack.
    fillSeries(addSeries(runs, name, 1, lastRow, 2, "完成"), finishedColour);
    fillSeries(addSeries(runs, name, 1, lastRow, 3, "未完成"), unfinishedColour);
    chart_set_series_gap(runs, 60);
    // An overlap of 100 puts both parts of a stack exactly above each other.
    chart_set_series_overlap(runs, 100);
    if (dayFormat)
        chart_axis_set_num_format(runs->x_axis, dayFormat);
    // The table takes columns 0 to 7; column 8 stays free between it and the charts.
    place(sheet.get(), 1, 9, runs);

    const QByteArray passTitle = QByteArray("每") + unit + "通过率";
    lxw_chart *pass = newChart(book, LXW_CHART_LINE, passTitle.constData());
    WorkbookWriter::drawLineWithMarkers(addSeries(pass, name, 1, lastRow, 5, "通过率"), passColour);
    if (dayFormat)
        chart_axis_set_num_format(pass->x_axis, dayFormat);
    chart_axis_set_num_format(pass->y_axis, "0%");
    // The axis is fixed at 0 to 1, the fractions for 0% and 100%, so that small changes are not
    // stretched to the chart's full height.
    chart_axis_set_min(pass->y_axis, 0);
    chart_axis_set_max(pass->y_axis, 1);
    // A day without finished runs has a blank rate. As a gap it breaks the line instead of pulling
    // it down to 0.
    chart_show_blanks_as(pass, LXW_CHART_BLANKS_AS_GAP);
    // The chart above starts at row 1 and is about 346 pixels high, some 17 rows of the default 20
    // pixels, so row 20 is clear of it.
    place(sheet.get(), 20, 9, pass);
}

// Fills the summary sheet from totals already added up; the dates serve only for the text of the
// range. `r` is the next free row, moved on by each of the three lambdas, so the order of their
// calls is the order of the lines.
void overview(lxw_workbook *book, const Formats &f, const UsageTotals &t, const QDate &first, const QDate &last)
{
    Sheet sheet(book, "概览", f);
    sheet.widths({16, 22});
    sheet.text(0, 0, QStringLiteral("答题使用统计"), f.title);
    sheet.text(1, 0, QStringLiteral("时间范围"));
    sheet.text(1, 1, first.toString(Qt::ISODate) + QStringLiteral(" 至 ") + last.toString(Qt::ISODate));
    sheet.text(2, 0, QStringLiteral("导出时间"));
    sheet.text(2, 1, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    sheet.header(4, {QStringLiteral("指标"), QStringLiteral("数值")});
    int r = 5;
    auto count = [&](const QString &label, qint64 value) {
        sheet.text(r, 0, label);
        sheet.number(r++, 1, double(value));
    };
    auto rate = [&](const QString &label, qint64 part, qint64 whole) {
        sheet.text(r, 0, label);
        // `r++` is evaluated before the call, so the row moves on even when ratio leaves the cell
        // blank.
        sheet.ratio(r++, 1, part, whole, f.percent);
    };
    auto average = [&](const QString &label, qint64 sum) {
        sheet.text(r, 0, label);
        if (t.finished() > 0)
            sheet.number(r, 1, double(sum) / double(t.finished()), f.decimal);
        // Outside the condition: if a blank average did not move on, the next label would
        // overwrite this one.
        ++r;
    };
    count(QStringLiteral("答题人次"), t.runs());
    count(QStringLiteral("完成"), t.finished());
    // The two rates have different bases: with 40 runs, 31 finished and 22 passed, completion is
    // 31 / 40 = 77.5% and the pass rate 22 / 31 = 71.0%.
    rate(QStringLiteral("完成率"), t.finished(), t.runs());
    count(QStringLiteral("通过"), t.passed);
    rate(QStringLiteral("通过率"), t.passed, t.finished());
    average(QStringLiteral("平均得分"), t.scoreSum);
    average(QStringLiteral("平均用时（秒）"), t.durationSum);
    count(QStringLiteral("全部答完"), t.allAnswered);
    count(QStringLiteral("时间到"), t.timeUp);
    count(QStringLiteral("中途退出"), t.quit);
    count(QStringLiteral("无人操作返回"), t.idle);
    ++r;
    // Column 2 holds nothing but the right part of the merged note below, which needs the width.
    worksheet_set_column(sheet.get(), 2, 2, 60, nullptr);
    sheet.text(r, 0, QStringLiteral("说明"));
    const QByteArray note = QStringLiteral("完成指到达成绩页（全部答完或时间到）。通过率、平均得分和平均用时按完成的答题"
                                           "计算。只记录答题的时间、时长与成绩，不含任何访客信息。")
                                .toUtf8();
    WorkbookWriter::check(
        worksheet_merge_range(sheet.get(), lxw_row_t(r), 1, lxw_row_t(r), 2, note.constData(), f.wrap));
    // Spreadsheets do not fit a row's height to the text of a merged cell, so it is set here, in
    // points.
    worksheet_set_row(sheet.get(), lxw_row_t(r), 48, nullptr);
}

// UsageHistory::perDay has an entry for each day, with or without runs, so entry i is the day
// first + i and the chart's axis has no missing dates.
void perDay(lxw_workbook *book, const Formats &f, const UsageHistory &history, qint64 first, qint64 last)
{
    Sheet sheet(book, "每日", f);
    const QList<UsageTotals> days = history.perDay(first, last);
    QList<Row> rows;
    rows.reserve(days.size());
    for (qsizetype i = 0; i < days.size(); ++i) {
        const QDate date = dateOfEpochDay(first + i);
        // `date` is captured by value, as the label runs later, inside writeRows, when this loop's
        // variable is gone. `f` outlives the rows and can be a reference.
        rows.append({[date, &f](Sheet &s, int r) {
                         lxw_datetime when{date.year(), uint8_t(date.month()), uint8_t(date.day()), 0, 0, 0};
                         WorkbookWriter::check(worksheet_write_datetime(s.get(), lxw_row_t(r), 0, &when, f.date));
                     },
                     days[i]});
    }
    // The inner call writes the cells and returns the last row, which the charts then cover. The
    // name has to be the one the sheet was created with.
    chartRows(book, sheet, "每日", writeRows(sheet, f, rows), "日", "m/d");
}

void perMonth(lxw_workbook *book, const Formats &f, const UsageHistory &history, qint64 first, qint64 last)
{
    Sheet sheet(book, "每月", f);
    QList<Row> rows;
    for (const UsageHistory::Month &m : history.perMonth(first, last)) {
        // A text rather than a date, so that the chart's axis shows it as it stands and needs no
        // format.
        const QString label = m.month.toString(QStringLiteral("yyyy-MM"));
        rows.append({[label](Sheet &s, int r) { s.text(r, 0, label); }, m.totals});
    }
    const int lastRow = writeRows(sheet, f, rows);
    // Replaces the day heading that writeRows has put there. It goes back to row 0 after later
    // rows, which libxlsxwriter ignores in its constant-memory mode, so the rows have to be kept
    // in memory.
    sheet.text(0, 0, QStringLiteral("月份"), f.bold);
    chartRows(book, sheet, "每月", lastRow, "月");
}

void perHour(lxw_workbook *book, const Formats &f, const UsageHistory &history, qint64 first, qint64 last)
{
    Sheet sheet(book, "时段", f);
    QStringList titles{QStringLiteral("时段")};
    for (const char *name : weekdayNames)
        titles << QString::fromUtf8(name);
    titles << QStringLiteral("合计");
    sheet.header(0, titles);
    sheet.widths({14, 7, 7, 7, 7, 7, 7, 7, 8});
    const auto cells = history.hourOfWeek(first, last);
    for (int h = 0; h < 24; ++h) {
        // Hour 9 gives 09:00-10:00 and hour 23 gives 23:00-24:00.
        sheet.text(h + 1, 0, QStringLiteral("%1:00-%2:00").arg(h, 2, 10, QLatin1Char('0')).arg(h + 1, 2, 10, QLatin1Char('0')));
        qint64 sum = 0;
        for (int d = 0; d < 7; ++d) {
            // The array runs day by day while the sheet has hours as rows and days as columns.
            // Tuesday at 10:00 is cells[1 * 24 + 10] = cells[34] and goes to row 11, column 2.
            const qint64 n = cells[size_t(d) * 24 + size_t(h)];
            sum += n;
            sheet.number(h + 1, d + 1, double(n));
        }
        sheet.number(h + 1, 8, double(sum));
    }
    // The busy hours stand out as in the console's heat map.
    lxw_conditional_format scale{};
    scale.type = LXW_CONDITIONAL_2_COLOR_SCALE;
    scale.min_color = 0xFFFFFF;
    scale.max_color = finishedColour;
    // Columns 1 to 7 only: the sums in column 8 are larger and would take the strong colours,
    // leaving the single hours pale.
    WorkbookWriter::check(worksheet_conditional_format_range(sheet.get(), 1, 1, 24, 7, &scale));
    worksheet_freeze_panes(sheet.get(), 1, 1);

    lxw_chart *chart = newChart(book, LXW_CHART_COLUMN, "各时段答题人次（一周合计）");
    fillSeries(addSeries(chart, "时段", 1, 24, 8, "答题人次"), finishedColour);
    chart_set_series_gap(chart, 40);
    place(sheet.get(), 1, 10, chart);
}

void perBand(lxw_workbook *book, const Formats &f, const UsageHistory &history, qint64 first, qint64 last)
{
    Sheet sheet(book, "得分分布", f);
    sheet.header(0, {QStringLiteral("分数段"), QStringLiteral("人次"), QStringLiteral("占比")});
    sheet.widths({10, 8, 8});
    const auto bands = history.bands(first, last);
    // The shares are of the runs in the bands, so they add up to 100%. If nobody finished this is
    // 0 and the share cells stay blank.
    qint64 all = 0;
    for (const qint64 n : bands)
        all += n;
    for (int b = 0; b < scoreBandCount; ++b) {
        // A band covers ten scores (band 3 is 30-39), but the last one takes in 100 as well.
        const QString label = b == scoreBandCount - 1 ? QStringLiteral("90-100")
                                                      : QStringLiteral("%1-%2").arg(b * 10).arg(b * 10 + 9);
        sheet.text(b + 1, 0, label);
        sheet.number(b + 1, 1, double(bands[size_t(b)]));
        sheet.ratio(b + 1, 2, bands[size_t(b)], all, f.percent);
    }
    lxw_chart *chart = newChart(book, LXW_CHART_COLUMN, "得分分布（完成的答题）");
    fillSeries(addSeries(chart, "得分分布", 1, scoreBandCount, 1, "人次"), finishedColour);
    chart_set_series_gap(chart, 40);
    place(sheet.get(), 1, 4, chart, 1.4, 1.1);
}

} // namespace

QString UsageExport::checkRange(const QDate &first, const QDate &last)
{
    // Tested first, because the comparisons below mean nothing for an invalid date.
    if (!first.isValid() || !last.isValid())
        return QStringLiteral("日期无效");
    if (last < first)
        return QStringLiteral("结束日期早于开始日期");
    // Both ends count: from the 1st to the 31st daysTo gives 30, but the stretch is 31 days long.
    if (first.daysTo(last) + 1 > maxDays)
        return QStringLiteral("时间范围过长（最多 %1 天）").arg(maxDays);
    return QString();
}

void UsageExport::writeWorkbook(const QString &path, const UsageHistory &history, const QDate &first,
                                const QDate &last)
{
    // Checked here too, as this can be called without exportRange, and before the file is begun.
    const QString invalid = checkRange(first, last);
    if (!invalid.isEmpty())
        WorkbookWriter::fail(invalid);
    const qint64 from = epochDay(first), to = epochDay(last);
    WorkbookWriter::write(
        path,
        [&](lxw_workbook *book) {
            // Made before the sheets, which all share them. The order of the calls below is the
            // order of the tabs.
            const Formats formats(book);
            overview(book, formats, history.totals(from, to), first, last);
            perDay(book, formats, history, from, to);
            // Two months in a row have at most 62 days. The difference has to be more than that,
            // so a stretch of 64 days is the shortest that gets the monthly sheet.
            if (from + 62 < to)
                perMonth(book, formats, history, from, to);
            perHour(book, formats, history, from, to);
            perBand(book, formats, history, from, to);
        },
        WorkbookWriter::Rows::inMemory);
}

// The parameters are taken by value because the coroutine is suspended while it reads and writes;
// references to the caller's objects could dangle by then.
QCoro::Task<UsageExport::Outcome> UsageExport::exportRange(QString path, QDate first, QDate last)
{
    const QString invalid = checkRange(first, last);
    if (!invalid.isEmpty())
        co_return Outcome{false, 0, invalid};
    UsageHistory history;
    try {
        auto reading = QuestionDbService().getUsageHistory(epochDay(first), epochDay(last));
        history = co_await reading;
    } catch (const std::exception &e) {
        co_return Outcome{false, 0, QString::fromUtf8(e.what())};
    }
    // The history and path move into the pool thread's function, which then shares no data with
    // the coroutine. Exceptions are caught inside it, so a failed write comes back as an Outcome
    // with its text and `runs` still 0.
    auto writing = QtConcurrent::run([path = std::move(path), history = std::move(history), first, last] {
        Outcome outcome;
        try {
            writeWorkbook(path, history, first, last);
            outcome.written = true;
            outcome.runs = history.totals(epochDay(first), epochDay(last)).runs();
        } catch (const std::exception &e) {
            outcome.error = QString::fromUtf8(e.what());
        }
        return outcome;
    });
    co_return co_await writing;
}

QString UsageExport::fileName(const QDate &first, const QDate &last)
{
    return QStringLiteral("使用统计_%1_%2.xlsx").arg(first.toString(QStringLiteral("yyyyMMdd")),
                                                    last.toString(QStringLiteral("yyyyMMdd")));
}
