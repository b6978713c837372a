/*
 * Fills two sheets of a workbook that the caller opened and still has to close: one row per
 * station, then one row per day with two charts beside the table. Both sheets are built alike: a
 * sheet is added, header() fills row 0, and data rows follow from row 1, with the column numbers
 * matching the order of the titles. Cell writes pass through text() and number(), which hand the
 * library's result to WorkbookWriter::check. The figures come ready from the view, so its finish()
 * has to run first: without it no station has a flag and each would read as normal.
 */
#include "fleetsheets.h"

#include "bank/workbookwriter.h"

namespace FleetSheets {

namespace {

lxw_worksheet *addSheet(lxw_workbook *workbook, const char *name)
{
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, name);
    if (!sheet)
        WorkbookWriter::fail(QStringLiteral("无法创建工作表（临时文件夹不可写）"));
    return sheet;
}

// An empty value writes nothing, so the cell stays truly blank and gets no format either. The
// UTF-8 bytes are a temporary that lives until the call ends.
void text(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t col, const QString &value, lxw_format *format = nullptr)
{
    if (!value.isEmpty())
        WorkbookWriter::check(worksheet_write_string(sheet, row, col, value.toUtf8().constData(), format));
}

void number(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t col, double value, lxw_format *format = nullptr)
{
    WorkbookWriter::check(worksheet_write_number(sheet, row, col, value, format));
}

// `widths` must have at least as many entries as `titles`, since both are read by the same index.
void header(lxw_worksheet *sheet, const QStringList &titles, const QList<double> &widths, lxw_format *bold)
{
    for (qsizetype c = 0; c < titles.size(); ++c) {
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
        text(sheet, 0, lxw_col_t(c), titles[c], bold);
    }
    // Row 0 and column 0 stay in view while the rest scrolls.
    worksheet_freeze_panes(sheet, 1, 1);
}

// Gives local time to the minute; an invalid time becomes an empty string, which text() leaves as
// a blank cell.
QString timeText(const QDateTime &time)
{
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
}

void stations(lxw_workbook *workbook, const Fleet::View &fleet, lxw_format *bold)
{
    lxw_worksheet *sheet = addSheet(workbook, "终端状态");
    header(sheet,
           {QStringLiteral("终端名称"), QStringLiteral("终端编号"), QStringLiteral("状态"), QStringLiteral("最近上报"),
            QStringLiteral("题库名称"), QStringLiteral("版本号"), QStringLiteral("最近检查"),
            QStringLiteral("检查结果"), QStringLiteral("连续失败次数"), QStringLiteral("程序版本"),
            QStringLiteral("启动时间"), QStringLiteral("今日答题"), QStringLiteral("近 7 天答题")},
           {18, 18, 24, 17, 14, 8, 17, 36, 12, 10, 17, 10, 12}, bold);
    const QDate today = fleet.today();
    lxw_row_t row = 1;
    for (const Fleet::Station &station : fleet.stations()) {
        QStringList flags;
        for (const Fleet::Flag flag : station.flags)
            flags << Fleet::flagWords(flag);
        // The name alone, not title(): the id has its own column, so a station without a name
        // shows a blank here.
        text(sheet, row, 0, station.health ? station.health->name : QString());
        text(sheet, row, 1, station.id);
        text(sheet, row, 2, flags.isEmpty() ? QStringLiteral("正常") : flags.join(QStringLiteral("、")));
        text(sheet, row, 3, timeText(station.seenAt));
        if (const std::optional<StationHealth> &health = station.health) {
            text(sheet, row, 4, health->bankName);
            // A serial means something only together with a bank, so without a bank name the cell
            // stays blank instead of showing a number.
            if (!health->bankName.isEmpty())
                number(sheet, row, 5, double(health->bankSerial));
            text(sheet, row, 6, timeText(health->checkedAt));
            text(sheet, row, 7, health->checkWords);
            number(sheet, row, 8, double(health->failuresInRow));
            text(sheet, row, 9, health->program);
            text(sheet, row, 10, timeText(health->startedAt));
        }
        number(sheet, row, 11, double(station.runsOn(today, today)));
        // Both ends count, so six days back makes seven days: on the 10th this covers the 4th to
        // the 10th.
        number(sheet, row, 12, double(station.runsOn(today.addDays(-6), today)));
        ++row;
    }
    // `row` is one past the last station: three stations leave it at 4 and the filter covers rows
    // 0 to 3. With no station there is nothing to filter.
    if (row > 1)
        worksheet_autofilter(sheet, 0, 0, row - 1, 12);
}

void daily(lxw_workbook *workbook, const Fleet::View &fleet, lxw_format *bold, lxw_format *percent)
{
    // The charts refer to their cells by this name, so the sheet and the series must share it.
    const char *name = "每日使用";
    lxw_worksheet *sheet = addSheet(workbook, name);
    header(sheet,
           {QStringLiteral("日期"), QStringLiteral("答题人次"), QStringLiteral("完成"), QStringLiteral("未完成"),
            QStringLiteral("通过"), QStringLiteral("通过率"), QStringLiteral("平均得分"),
            QStringLiteral("平均用时（秒）")},
           {12, 10, 8, 8, 8, 9, 10, 14}, bold);
    const QList<Fleet::Day> days = fleet.daily();
    lxw_row_t row = 1;
    for (const Fleet::Day &day : days) {
        text(sheet, row, 0, day.date.toString(Qt::ISODate));
        number(sheet, row, 1, double(day.runs));
        number(sheet, row, 2, double(day.finished));
        number(sheet, row, 3, double(day.runs - day.finished));
        number(sheet, row, 4, double(day.passed));
        // The rate and averages are over finished runs, so a day without any leaves these cells
        // blank rather than dividing by zero. With 10 runs, 8 finished and 6 passed, the row shows
        // 2 unfinished and 75%.
        if (day.finished > 0) {
            number(sheet, row, 5, double(day.passed) / double(day.finished), percent);
            number(sheet, row, 6, double(day.scoreSum) / double(day.finished));
            number(sheet, row, 7, double(day.durationSum) / double(day.finished));
        }
        ++row;
    }
    const lxw_row_t last = row - 1;

    // Runs as stacked columns (finished, not finished), and the pass rate as a line below.
    lxw_chart *runs = workbook_add_chart(workbook, LXW_CHART_COLUMN_STACKED);
    lxw_chart *rate = workbook_add_chart(workbook, LXW_CHART_LINE);
    if (!runs || !rate)
        WorkbookWriter::fail(QStringLiteral("无法创建图表"));
    // Adds one column of the table as a series, with the dates of column 0 as its categories; rows
    // 1 to `last` leave out the header.
    const auto series = [&](lxw_chart *chart, lxw_col_t col, const char *title) {
        lxw_chart_series *s = chart_add_series(chart, nullptr, nullptr);
        chart_series_set_categories(s, name, 1, 0, last, 0);
        chart_series_set_values(s, name, 1, col, last, col);
        chart_series_set_name(s, title);
        return s;
    };
    chart_title_set_name(runs, "每日答题人次");
    chart_legend_set_position(runs, LXW_CHART_LEGEND_BOTTOM);
    // Finished and unfinished add up to the day's runs, so the height of a stack is the total.
    // `colours` goes by the same index.
    const std::pair<lxw_col_t, const char *> parts[] = {{2, "完成"}, {3, "未完成"}};
    const lxw_color_t colours[] = {0x2F6BFF, 0xC9D8FF};
    for (int i = 0; i < 2; ++i) {
        lxw_chart_fill fill{};
        fill.color = colours[i];
        chart_series_set_fill(series(runs, parts[i].first, parts[i].second), &fill);
    }
    chart_set_series_gap(runs, 60);
    chart_set_series_overlap(runs, 100);

    chart_title_set_name(rate, "每日通过率");
    chart_legend_set_position(rate, LXW_CHART_LEGEND_NONE);
    WorkbookWriter::drawLineWithMarkers(series(rate, 5, "通过率"), 0x12A150);
    chart_axis_set_num_format(rate->y_axis, "0%");
    chart_axis_set_min(rate->y_axis, 0);
    chart_axis_set_max(rate->y_axis, 1);
    // Days with a blank rate break the line instead of pulling it down to 0%.
    chart_show_blanks_as(rate, LXW_CHART_BLANKS_AS_GAP);

    lxw_chart_options options{};
    options.x_scale = 1.8;
    options.y_scale = 1.2;
    // Column 9 leaves one column free after the table's eight. At the library's default sizes a
    // chart 1.2 times as high spans about 17 rows, so the second one at row 20 clears the first.
    WorkbookWriter::check(worksheet_insert_chart_opt(sheet, 1, 9, runs, &options));
    WorkbookWriter::check(worksheet_insert_chart_opt(sheet, 20, 9, rate, &options));
}

} // namespace

void write(lxw_workbook *workbook, const Fleet::View &fleet, lxw_format *bold, lxw_format *percent)
{
    stations(workbook, fleet, bold);
    daily(workbook, fleet, bold, percent);
}

} // namespace FleetSheets
