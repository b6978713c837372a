#pragma once

#include "../../core/appexport.h"
#include "xmlhandler.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <functional>
#include <memory>
#include <vector>

// One row of a worksheet: its 1-based number and its cells' texts from column A on
// (a cell that is missing or empty is an empty text; the list ends at the last cell
// that the row holds).
struct APP_EXPORT SheetRow
{
    int number = 0;
    QStringList cells;
};

// A worksheet part, parsed as it inflates. Rows and cells are placed by their
// references (those without one follow the previous); columns past `maxColumns` are
// dropped. Broken references, shared-string indexes out of range and sizes past the
// sheet's limits are XlsxError. Cells that refer to the shared strings are filled in
// when the rows are handed over, so the strings can be parsed at the same time.
class SharedStringTable;

class SheetParser : public XmlHandler
{
public:
    explicit SheetParser(int maxColumns);

    // After the parse: hands over the rows in ascending order of their numbers, each
    // number once, each as soon as its shared strings are in `table` (which another
    // thread may still be filling; null when the workbook has none).
    void deliver(SharedStringTable *table, const std::function<void(SheetRow &&row)> &onRow);

    void startElement(QStringView name, std::span<const XmlAttribute> attributes) override;
    void endElement() override;
    void characters(QStringView text) override;

private:
    enum Kind : quint8 { Other, Worksheet, SheetData, Row, Cell, Value, InlineString, Run, Text };
    enum class CellType : quint8 { Number, Shared, Inline, Boolean, Plain };

    void startRow(QStringView number);
    void startCell(QStringView reference, QStringView type);
    void endCell();
    void endRow();
    void checkDimension(QStringView reference);

    // A cell waiting for its shared string (12 bytes: there is one for most cells).
    struct SharedReference
    {
        quint32 row;
        quint32 column;
        quint32 index;
    };

    void resolve(SharedStringTable *table, const SharedReference &reference);
    const SharedReference &reference(qsizetype i) const;

    const int m_maxColumns;
    // In blocks of 64 Ki: grows without copying, and each block is handed back whole.
    std::vector<std::unique_ptr<SharedReference[]>> m_references;
    qsizetype m_referenceCount = 0;
    qsizetype m_largestIgnoredIndex = -1; // in columns past the last one read
    QVarLengthArray<Kind, 16> m_stack;
    QList<SheetRow> m_rows;
    bool m_ordered = true;

    SheetRow m_row;
    int m_column = 0;
    CellType m_cellType = CellType::Number;
    QString m_value;
    QString m_inline;
    bool m_hasInline = false;
};
