#pragma once

#include "sheetparser.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

class ZipReader;
struct WorkbookParts;

// A picture of the first worksheet and where it sits.
struct SheetPicture
{
    int row = 0;    // 1-based sheet row of its top-left cell; 0: anchored to no cell
    int column = 0; // 1-based column of that cell; 0: anchored to no cell
    QString part;   // the picture's part in the package; empty when it cannot be followed
    QString problem; // why it cannot (an operator's text)
};

// The pictures of a workbook's first worksheet: those floating over it (its drawing,
// anchored to a cell or to none) and those that cells may hold (WPS's cell images,
// Excel's rich values), each traced to its picture part. Relationship targets are
// followed inside the package only; one that leads elsewhere, to a part the package
// lacks or to nothing is a picture with a problem, never an error of the workbook.
class WorkbookPictures
{
public:
    // A part that cannot be read (broken XML, too large) costs its pictures only: its
    // problem is kept (problems()) and the rest is read.
    static WorkbookPictures read(const ZipReader &zip, const WorkbookParts &parts);

    // Why a part that places pictures could not be read, one text each.
    const QStringList &problems() const { return m_problems; }

    // Whether the sheet's cells must be looked at for pictures (SheetParser).
    bool inCells() const { return !m_cellImages.isEmpty() || !m_richValues.isEmpty(); }
    bool isEmpty() const { return m_floating.isEmpty() && !inCells() && m_problems.isEmpty(); }

    // The floating pictures anchored to rows up to `row` that were not taken yet, in
    // row and column order (those anchored to no cell come first). Rows are asked for
    // in ascending order; INT_MAX takes the rest.
    QList<SheetPicture> takeFloatingUpTo(int row);

    // The picture a cell of `row` holds; none when the cell refers to nothing that is a
    // picture (for example a rich value of another kind).
    std::optional<SheetPicture> inCell(const CellPicture &cell, int row) const;

    // A text naming a column as the sheet does ("J").
    static QString columnName(int column);

private:
    QList<SheetPicture> m_floating; // sorted by row and column
    qsizetype m_nextFloating = 0;
    QHash<QString, SheetPicture> m_cellImages; // WPS image id -> picture (row and column unset)
    QList<std::optional<SheetPicture>> m_richValues; // by vm - 1
    QStringList m_problems;
};
