#pragma once

#include "fleetview.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// quizbank dashboard: one self-contained HTML page of the whole fleet for the publisher's
// web server: the fleet's use (today, 7 and 30 days, and day by day for 35 days), every
// station with what needs attention first, the hardest questions, and the reports that were
// left out. Inline CSS and SVG only: no script, nothing fetched from elsewhere; it reads on
// a phone, a laptop and a wall screen and prints on A4. Every text a station wrote is
// escaped.
namespace Dashboard {

// The page of a fleet view.
QByteArray page(const Fleet::View &view);

// Reads the reports, writes the page to `out` (a temporary file renamed into place).
// Returns quizbank's exit code: 0 done; 1 the workbook or the keys unreadable, or the page
// not written; 3 no question in the workbook; 5 written, but reports were left out.
int run(const QString &book, const QStringList &reports, const QString &out, const QString &keys,
        qint64 intervalMinutes);

} // namespace Dashboard
