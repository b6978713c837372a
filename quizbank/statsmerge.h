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
// A report that cannot be read or is not a valid report is named on stderr and left out;
// the others are merged and the workbook written all the same. Of two reports of one
// station the one with the larger totals counts (a warning names both).
namespace StatsMerge {

// Exit codes beyond quizbank's own: the workbook was written, but reports were left out.
constexpr int reportsSkipped = 5;

// Returns quizbank's exit code: 0 done; 1 the workbook unreadable, or the output not
// written or naming an input; 3 no question in the workbook; reportsSkipped.
int run(const QString &book, const QStringList &reports, const QString &out);

} // namespace StatsMerge
