#pragma once

#include <QString>
#include <QStringView>

// Text forms of worksheet cell values and references.
namespace CellValue {

// The sheet's limits: columns A to XFD, rows 1 to 1048576.
constexpr int maxColumn = 16384;
constexpr int maxRow = 1048576;

// A stored number as people read it: plain decimal, no exponent for ordinary values,
// no trailing ".0", rounded to the 15 significant digits a spreadsheet keeps
// ("1", "0.5", "12345678901"). Text that is not a number is returned unchanged.
QString plainNumber(QStringView stored);

// Undoes the format's escapes of characters XML cannot carry ("_x000D_" for CR;
// "_x005F_" escapes an underscore).
QString unescape(QString text);

// A decimal number of digits only, white space around it allowed (row numbers, string
// indexes); -1 when it is anything else or above `limit`.
qint64 parseCount(QStringView text, qint64 limit);

// The 1-based column of a reference such as "C7" (3), 0 when the letters are missing,
// -1 when they are malformed or past XFD. `row` gets the digits' value (0 when none,
// -1 when malformed or past the last row).
int parseReference(QStringView reference, int *row = nullptr);

} // namespace CellValue
