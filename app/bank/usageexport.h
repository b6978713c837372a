#pragma once

#include "usagehistory.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>

// The run log of a stretch of days as a workbook: an overview, the runs per day (per month
// too for a stretch longer than two months), per hour of the week and per score band, each
// with a native chart (columns for runs, finished and not, a line for the pass rate) that
// Excel, WPS and LibreOffice open as charts. The file appears only when complete.
namespace UsageExport {

// The longest stretch one workbook takes: ten years of days.
inline constexpr qint64 maxDays = 3660;

struct Outcome
{
    bool written = false;
    qint64 runs = 0; // runs in the stretch
    QString error;   // why nothing was written, for the notice and the log
};

// Why a stretch cannot be exported, or empty.
QString checkRange(const QDate &first, const QDate &last);
// Synchronous (call it off the UI thread); throws std::runtime_error with a text fit for
// an operator.
void writeWorkbook(const QString &path, const UsageHistory &history, const QDate &first, const QDate &last);
// Reads the days on the database thread and writes on a pool thread. Never throws.
QCoro::Task<Outcome> exportRange(QString path, QDate first, QDate last);
// The name a save dialog proposes: "使用统计_<first>_<last>.xlsx".
QString fileName(const QDate &first, const QDate &last);

} // namespace UsageExport
