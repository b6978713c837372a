#pragma once

#include <QString>
#include <functional>
#include <xlsxwriter.h>

// Writes workbooks with libxlsxwriter so that the file at the target path is replaced
// only by a complete workbook: it is written beside the target under a temporary name
// and renamed over it, and nothing is left behind on failure.
namespace WorkbookWriter {

// Throws std::runtime_error with `text`, a text fit for an operator.
[[noreturn]] void fail(const QString &text);
// Throws for any error but LXW_NO_ERROR.
void check(lxw_error error);

// How the rows are written: each to disk as it goes (inline strings, no shared-string
// table in memory: rows of a sheet in ascending order, one sheet after the other), or
// all kept until the workbook closes (what placing pictures by the rows' heights needs,
// and charts, which carry the values they show).
enum class Rows { streamed, inMemory };

// Draws a chart's series as a line of `colour` with a dot on every point, so that a
// stretch of a single day or month shows as a dot rather than nothing.
void drawLineWithMarkers(lxw_chart_series *series, lxw_color_t colour);

// `fill` adds the sheets to the workbook. Synchronous; throws std::runtime_error (from
// `fill` too) when the file cannot be written.
void write(const QString &path, const std::function<void(lxw_workbook *)> &fill, Rows rows = Rows::streamed);

} // namespace WorkbookWriter
