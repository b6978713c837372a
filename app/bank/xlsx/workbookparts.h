#pragma once

#include <QString>

class ZipReader;

// Where the parts of a workbook that the reader needs live in its package.
struct WorkbookParts
{
    QString workbook;
    QString firstWorksheet; // empty when the workbook has no worksheet
    QString sharedStrings;  // empty when it has no shared string table

    // Follows the package's relationships: the root's office document, the workbook's
    // sheets in their order, the first one that is a worksheet. XlsxError when the
    // package is not a workbook or names a part it does not hold.
    static WorkbookParts locate(const ZipReader &zip);
};
