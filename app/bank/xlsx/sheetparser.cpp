#include "sheetparser.h"

#include "cellvalue.h"
#include "sharedstringtable.h"
#include "xlsxerror.h"

#include <algorithm>
#include <limits>

namespace {
constexpr qsizetype referenceBlock = 64 * 1024;
}

SheetParser::SheetParser(int maxColumns)
    : m_maxColumns(std::clamp(maxColumns, 1, CellValue::maxColumn))
{
}

void SheetParser::startElement(QStringView name, std::span<const XmlAttribute> attributes)
{
    const Kind parent = m_stack.isEmpty() ? Other : m_stack.last();
    Kind kind = Other;
    if (m_stack.isEmpty()) {
        kind = Worksheet;
    } else if (parent == SheetData && name == u"row") {
        kind = Row;
        startRow(attribute(attributes, u"r"));
    } else if (parent == Row && name == u"c") {
        kind = Cell;
        startCell(attribute(attributes, u"r"), attribute(attributes, u"t"));
    } else if (parent == Cell && name == u"v") {
        kind = Value;
    } else if (parent == Cell && name == u"is") {
        kind = InlineString;
        m_hasInline = true;
    } else if ((parent == InlineString || parent == Run) && name == u"t") {
        kind = Text;
    } else if (parent == InlineString && name == u"r") {
        kind = Run;
    } else if (parent == Worksheet && name == u"sheetData") {
        kind = SheetData;
    } else if (parent == Worksheet && name == u"dimension") {
        checkDimension(attribute(attributes, u"ref"));
    }
    m_stack.append(kind);
}

void SheetParser::characters(QStringView text)
{
    if (m_stack.isEmpty())
        return;
    if (m_stack.last() == Value)
        m_value.append(text);
    else if (m_stack.last() == Text)
        m_inline.append(text);
}

void SheetParser::endElement()
{
    if (m_stack.isEmpty())
        return;
    const Kind ended = m_stack.last();
    m_stack.removeLast();
    if (ended == Cell)
        endCell();
    else if (ended == Row)
        endRow();
}

void SheetParser::checkDimension(QStringView reference)
{
    // A claim of the sheet's extent; nothing is sized by it, but one past the
    // sheet's limits marks a file that was not written by a spreadsheet program.
    for (QStringView corner : reference.split(u':')) {
        int row = 0;
        if (CellValue::parseReference(corner, &row) < 0 || row < 0)
            throw XlsxError(QStringLiteral("无效的范围 ") + reference.toString());
    }
}

void SheetParser::startRow(QStringView number)
{
    const int previous = m_rows.isEmpty() ? 0 : m_rows.constLast().number;
    int row = previous + 1;
    if (!number.isEmpty()) {
        bool ok = false;
        row = number.toInt(&ok);
        if (!ok)
            row = -1;
    }
    if (row < 1 || row > CellValue::maxRow)
        throw XlsxError(QStringLiteral("无效的行号 ") + number.toString());
    if (row <= previous)
        m_ordered = false;
    m_row.number = row;
    m_row.cells.clear();
    m_column = 0;
}

void SheetParser::startCell(QStringView reference, QStringView type)
{
    if (reference.isEmpty()) {
        if (++m_column > CellValue::maxColumn)
            throw XlsxError(QStringLiteral("列数超出范围"));
    } else {
        int row = 0;
        m_column = CellValue::parseReference(reference, &row);
        if (m_column <= 0 || row < 0)
            throw XlsxError(QStringLiteral("无效的单元格引用 ") + reference.toString());
    }
    if (type.isEmpty() || type == u"n")
        m_cellType = CellType::Number;
    else if (type == u"s")
        m_cellType = CellType::Shared;
    else if (type == u"inlineStr")
        m_cellType = CellType::Inline;
    else if (type == u"b")
        m_cellType = CellType::Boolean;
    else
        m_cellType = CellType::Plain; // "str" (formula text), "e" (error), "d" (ISO date)
    m_value.clear();
    m_inline.clear();
    m_hasInline = false;
}

void SheetParser::endCell()
{
    QString text;
    switch (m_cellType) {
    case CellType::Shared: {
        bool ok = false;
        const qsizetype index = m_value.trimmed().toLongLong(&ok);
        if (!ok || index < 0 || index > std::numeric_limits<quint32>::max())
            throw XlsxError(QStringLiteral("共享字符串索引无效: ") + m_value);
        if (m_column <= m_maxColumns) {
            if (m_referenceCount % referenceBlock == 0)
                m_references.push_back(std::make_unique_for_overwrite<SharedReference[]>(referenceBlock));
            m_references.back()[m_referenceCount % referenceBlock] = {quint32(m_rows.size()), quint32(m_column),
                                                                      quint32(index)};
            ++m_referenceCount;
        } else
            m_largestIgnoredIndex = std::max(m_largestIgnoredIndex, index);
        break;
    }
    case CellType::Inline:
        text = m_hasInline ? CellValue::unescape(m_inline) : m_value;
        break;
    case CellType::Boolean: {
        const QString value = m_value.trimmed();
        if (!value.isEmpty())
            text = value == u"1" || value == u"true" ? QStringLiteral("true") : QStringLiteral("false");
        break;
    }
    case CellType::Number:
        if (!m_value.isEmpty())
            text = CellValue::plainNumber(m_value);
        break;
    case CellType::Plain:
        text = CellValue::unescape(m_value);
        break;
    }
    if (m_column > m_maxColumns)
        return;
    if (m_row.cells.size() < m_column)
        m_row.cells.resize(m_column);
    m_row.cells[m_column - 1] = text;
}

void SheetParser::endRow()
{
    m_rows.append(std::move(m_row));
    m_row = SheetRow();
}

const SheetParser::SharedReference &SheetParser::reference(qsizetype i) const
{
    return m_references[size_t(i / referenceBlock)][i % referenceBlock];
}

void SheetParser::resolve(SharedStringTable *table, const SharedReference &reference)
{
    if (!table)
        throw XlsxError(QStringLiteral("共享字符串索引越界: ") + QString::number(reference.index));
    m_rows[reference.row].cells[reference.column - 1] = table->at(reference.index);
}

void SheetParser::deliver(SharedStringTable *table, const std::function<void(SheetRow &&)> &onRow)
{
    if (m_ordered) {
        // The references are in row order: each row goes as soon as its strings are in.
        qsizetype next = 0;
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            for (; next < m_referenceCount && qsizetype(reference(next).row) == i; ++next)
                resolve(table, reference(next));
            onRow(std::move(m_rows[i]));
            m_rows[i] = SheetRow(); // freed as it goes
        }
    } else {
        // Rows out of order or repeated: place them by number once all strings are in;
        // a repeated row adds its cells to the earlier one, later cells winning.
        for (qsizetype i = 0; i < m_referenceCount; ++i)
            resolve(table, reference(i));
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [](const SheetRow &a, const SheetRow &b) { return a.number < b.number; });
        QList<SheetRow> merged;
        for (SheetRow &row : m_rows) {
            if (merged.isEmpty() || merged.constLast().number != row.number) {
                merged.append(std::move(row));
                continue;
            }
            QStringList &cells = merged.last().cells;
            if (cells.size() < row.cells.size())
                cells.resize(row.cells.size());
            for (qsizetype i = 0; i < row.cells.size(); ++i) {
                if (!row.cells[i].isNull())
                    cells[i] = row.cells[i];
            }
        }
        for (SheetRow &row : merged)
            onRow(std::move(row));
    }
    // Strings referred to only from columns that are not read must exist all the same.
    if (m_largestIgnoredIndex >= 0) {
        if (!table)
            throw XlsxError(QStringLiteral("共享字符串索引越界: ") + QString::number(m_largestIgnoredIndex));
        table->at(m_largestIgnoredIndex);
    }
    m_rows.clear();
    m_references.clear();
    m_referenceCount = 0;
}
