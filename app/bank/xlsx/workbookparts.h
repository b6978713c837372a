#pragma once

#include <QString>

class ZipReader;

// Where the parts of a workbook that the reader needs live in its package.
struct WorkbookParts
{
    QString workbook;
    QString firstWorksheet; // empty when the workbook has no worksheet
    QString sharedStrings;  // empty when it has no shared string table

    // The parts that place pictures; each empty when the workbook has none.
    QString drawing;       // the first worksheet's drawing (pictures floating over cells)
    QString cellImages;    // pictures placed in cells by WPS (=DISPIMG("ID_...",1))
    QString cellMetadata;  // the cells' value metadata, which leads to rich values
    QString richValues;    // rich values (Excel's pictures placed in cells) ...
    QString richStructures; // ... their structures ...
    QString richValueRels; // ... and the relationships to their pictures

    // Whether the first worksheet may hold pictures at all: only then are they looked for.
    bool mayHavePictures() const { return !drawing.isEmpty() || !cellImages.isEmpty() || !richValues.isEmpty(); }

    // Follows the package's relationships: the root's office document, the workbook's
    // sheets in their order, the first one that is a worksheet. XlsxError when the
    // package is not a workbook or names a part it does not hold.
    static WorkbookParts locate(const ZipReader &zip);
};
