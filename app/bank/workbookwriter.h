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

// `fill` adds the sheets to a workbook that writes each row to disk as it goes (inline
// strings, no shared-string table in memory): rows of a sheet in ascending order, one
// sheet after the other. Synchronous; throws std::runtime_error (from `fill` too) when
// the file cannot be written. A small workbook with charts is kept in memory until it is
// closed instead (`rowByRow` false), so that its charts carry the values they show.
void write(const QString &path, const std::function<void(lxw_workbook *)> &fill, bool rowByRow = true);

} // namespace WorkbookWriter
