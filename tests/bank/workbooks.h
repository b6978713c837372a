#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

// Workbooks for tests, written to files in a temporary folder.
namespace Workbooks {

// A workbook written by libxlsxwriter: each row a list of cells from column A, a
// QString as text, an int or double as a number, a bool as a boolean, an invalid
// QVariant as no cell. Shared strings, or inline strings when `constantMemory`.
struct Sheet
{
    QString name;
    QList<QVariantList> rows; // rows[0] is row 1
};
void write(const QString &path, const QList<Sheet> &sheets, bool constantMemory = false);

// A zip archive of the given parts, deflated.
using Parts = QList<std::pair<QString, QByteArray>>;
void writeZip(const QString &path, const Parts &parts);

// The parts of a minimal workbook whose only sheet holds `sheetData` (the XML inside
// <sheetData>); with a shared-string table when `sharedStrings` (the XML inside <sst>)
// is given.
Parts minimal(const QByteArray &sheetData, const QByteArray &sharedStrings = QByteArray());

// The bytes of one part of a workbook (or any zip), empty when it has none of that name.
QByteArray part(const QString &path, const char *name);

// The cells' texts of sheet `n` (1-based, as its part is named) of a workbook, as the
// reader gives them: the sheet's data is read from a copy that holds that sheet only.
QList<QStringList> sheetCells(const QString &path, int n);

} // namespace Workbooks
