#pragma once

#include "xlsxerror.h"
#include "xmlhandler.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class SharedStringTable;

// A cell that holds a picture (placed in the cell rather than floating over it): WPS
// writes =DISPIMG("ID_...",1), Excel a rich value that the cell's value metadata (its vm
// attribute) leads to. See WorkbookPictures.
struct CellPicture
{
    int column = 0;
    int valueMetadata = 0; // Excel: the cell's vm (1-based); 0 when none
    QString imageId;       // WPS: the id inside DISPIMG(...)
};

// One row of a worksheet: its 1-based number and its cells' texts from column A on
// (a cell that is missing or empty is an empty text; the list ends at the last cell
// that the row holds), and the cells of any column that hold pictures when the parser
// looks for them.
struct SheetRow
{
    int number = 0;
    QStringList cells;
    QList<CellPicture> pictures;
};

// A sheet that lists a row after a row with a higher number, met after rows were
// already handed over in the sheet's order.
class SheetRowsUnordered : public XlsxError
{
public:
    SheetRowsUnordered()
        : XlsxError(QStringLiteral("工作表的行未按行号排列"))
    {
    }
};

// A worksheet part, parsed as it inflates. Rows and cells are placed by their
// references (those without one follow the previous); columns past `maxColumns` are
// dropped. Broken references, shared-string indexes out of range and sizes past the
// sheet's limits are XlsxError. Cells that refer to the shared strings take them from
// a table that another thread may still be filling.
class SheetParser : public XmlHandler
{
public:
    enum class Order {
        // Each row goes to the handler as soon as it is read (and its strings are in):
        // SheetRowsUnordered when a row's number is not above the one before.
        asWritten,
        // The sheet is read whole; finish() hands the rows over in ascending order of
        // their numbers, each number once (a repeated row adds its cells to the
        // earlier one, later cells winning).
        byNumber,
    };
    using RowHandler = std::function<void(SheetRow &&row)>;

    // `strings` may be null when the workbook has none. Rows numbered up to `skipThrough`
    // are read but not handed over (a reading that stopped part way handed them over).
    SheetParser(int maxColumns, Order order, SharedStringTable *strings, RowHandler onRow, int skipThrough = 0);

    // Also notes the cells that hold pictures, in every column (SheetRow::pictures).
    void readPictureCells() { m_pictureCells = true; }

    // After the parse.
    void finish();

    void startElement(QStringView name, std::span<const XmlAttribute> attributes) override;
    void endElement() override;
    void characters(QStringView text) override;

private:
    enum Kind : quint8 { Other, Worksheet, SheetData, Row, Cell, Value, InlineString, Run, Text, Formula };
    enum class CellType : quint8 { Number, Shared, Inline, Boolean, Plain };

    // A cell waiting for its shared string (12 bytes: there is one for most cells).
    struct SharedReference
    {
        quint32 row; // index in m_rows (byNumber)
        quint32 column;
        quint32 index;
    };

    void startRow(QStringView number);
    void startCell(QStringView reference, QStringView type);
    void notePictureCell(QStringView value);
    void endCell();
    void endRow();
    void checkDimension(QStringView reference);
    QString sharedString(qsizetype index);
    void deliverByNumber();

    const int m_maxColumns;
    const Order m_order;
    SharedStringTable *m_strings;
    RowHandler m_onRow;
    const int m_skipThrough;
    int m_lastRow = 0;
    bool m_ordered = true;

    QVarLengthArray<Kind, 16> m_stack;
    SheetRow m_row;
    QVarLengthArray<SharedReference, 16> m_rowReferences;
    int m_column = 0;
    CellType m_cellType = CellType::Number;
    // The <v> text: mostly a short number, kept off the heap (and clear() keeps what a
    // longer one took, where QVarLengthArray would reallocate each time).
    std::u16string m_value;
    QString m_inline;
    bool m_hasInline = false;
    qsizetype m_largestIgnoredIndex = -1; // in columns past the last one read
    bool m_pictureCells = false;
    int m_valueMetadata = 0; // the cell's vm, when looking for pictures
    QString m_formula;       // the cell's formula, when looking for pictures

    // byNumber: every row, and the references in blocks of 64 Ki (grows without
    // copying, and each block is handed back whole).
    QList<SheetRow> m_rows;
    std::vector<std::unique_ptr<SharedReference[]>> m_references;
    qsizetype m_referenceCount = 0;
};
