#pragma once

#include <QString>
#include <QStringList>

// quizbank stats merge: the answer counts that many stations reported, merged against the
// workbook they follow, into a workbook an operator reads.
//
// Sheet "题目统计": every question of the workbook (number, type, content), its counts from
// the stations that hold this very workbook (shown, correct, rate, stations that showed it),
// and the counts of the same question (same type, content and options) from stations that
// hold another version, each set apart; hardest first (lowest rate, then more shown, then
// workbook order), questions never shown last in workbook order. Copies of one question in
// the workbook show the same counts: stations count them together.
// Sheet "题库版本": this workbook and each other version that reported (SHA-256 prefix,
// stations, total shown and correct, rate).
//
// With `keys`, a file of the enrolled stations' public key lines (one a line, as the
// console and `quizbank station-key` show them; blank lines and lines starting with "#"
// are passed over), only reports signed by an enrolled station count. Without it any
// signed report whose signature is its own key's counts, and so do unsigned reports of
// older stations, and the merge says on stderr that the reports are not authenticated.
// In every case a report must be in a file named after its station ("<station id>.json"),
// name each question once, keep every count within StationReport::maxCount and the sums
// within range, and be at most 16 MiB (refused before it is read).
//
// A report that is refused is named on stderr with the reason and left out; the others
// are merged and the workbook written all the same. Of two reports of one station (from
// two folders) the one with the larger totals counts (a warning names both).
namespace StatsMerge {

// Exit codes beyond quizbank's own: the workbook was written, but reports were left out.
constexpr int reportsSkipped = 5;

constexpr qint64 maxReportSize = qint64(16) << 20;

// Returns quizbank's exit code: 0 done; 1 the workbook or the keys unreadable, or the
// output not written or naming an input; 3 no question in the workbook; reportsSkipped.
int run(const QString &book, const QStringList &reports, const QString &out, const QString &keys = QString());

} // namespace StatsMerge
