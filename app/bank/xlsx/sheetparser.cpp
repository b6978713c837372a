/*
 * Turns the element events of a worksheet into rows of cell texts and hands them to a callback.
 * startElement() keeps a stack of element kinds, characters() collects text by the innermost kind,
 * and endElement() closes cells and rows. A cell that refers to a shared string leaves an empty
 * slot and a reference, which is filled at the end of its row (asWritten) or in finish()
 * (byNumber). Call finish() after the last event: byNumber hands over no row before it, and both
 * orders make their last index check there.
 */
#include "sheetparser.h"

#include "cellvalue.h"
#include "sharedstringtable.h"
#include "xlsxerror.h"

#include <algorithm>
#include <limits>

namespace {
// Counted in references, not bytes: at 12 bytes each, a block takes 768 KiB.
constexpr qsizetype referenceBlock = 64 * 1024;
}

// The column limit is clamped, so 0 or a negative maxColumns still reads column A.
SheetParser::SheetParser(int maxColumns, Order order, SharedStringTable *strings, RowHandler onRow, int skipThrough)
    : m_maxColumns(std::clamp(maxColumns, 1, CellValue::maxColumn))
    , m_order(order)
    , m_strings(strings)
    , m_onRow(std::move(onRow))
    , m_skipThrough(skipThrough)
{
}

void SheetParser::startElement(QStringView name, std::span<const XmlAttribute> attributes)
{
    // An element's meaning depends on its parent's kind, so a t counts as text directly under an
    // inline string or a run, but not inside an element classed as Other. The root is taken as the
    // worksheet whatever its name.
    const Kind parent = m_stack.isEmpty() ? Other : m_stack.last();
    Kind kind = Other;
    if (m_stack.isEmpty()) {
        kind = Worksheet;
    } else if (parent == SheetData && is(name, u"row")) {
        kind = Row;
        startRow(attribute(attributes, u"r"));
    } else if (parent == Row && is(name, u"c")) {
        kind = Cell;
        startCell(attribute(attributes, u"r"), attribute(attributes, u"t"));
        if (m_pictureCells) {
            const QStringView vm = attribute(attributes, u"vm");
            m_valueMetadata = vm.isEmpty() ? 0 : int(CellValue::parseCount(vm, CellValue::maxRow));
            m_formula.clear();
        }
    } else if (parent == Cell && is(name, u"v")) {
        kind = Value;
    } else if (parent == Cell && m_pictureCells && is(name, u"f")) {
        kind = Formula;
    } else if (parent == Cell && is(name, u"is")) {
        kind = InlineString;
        m_hasInline = true;
    } else if ((parent == InlineString || parent == Run) && is(name, u"t")) {
        kind = Text;
    } else if (parent == InlineString && is(name, u"r")) {
        kind = Run;
    } else if (parent == Worksheet && is(name, u"sheetData")) {
        kind = SheetData;
    } else if (parent == Worksheet && is(name, u"dimension")) {
        checkDimension(attribute(attributes, u"ref"));
    }
    // Unknown elements are pushed too, because endElement() pops one entry per end tag.
    m_stack.append(kind);
}

void SheetParser::characters(QStringView text)
{
    if (m_stack.isEmpty())
        return;
    // Text is appended because an element's content may arrive in several pieces.
    if (m_stack.last() == Value)
        m_value.append(text.utf16(), size_t(text.size()));
    else if (m_stack.last() == Text)
        m_inline.append(text);
    else if (m_stack.last() == Formula)
        m_formula.append(text);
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
    // A row without a number follows the previous one: after row 7 it becomes row 8.
    const int previous = m_lastRow;
    int row = previous + 1;
    if (!number.isEmpty())
        row = int(CellValue::parseCount(number, CellValue::maxRow));
    if (row < 1 || row > CellValue::maxRow)
        throw XlsxError(QStringLiteral("无效的行号 ") + number.toString());
    // An equal number counts as unordered too: rows 1, 2, 2 throw at the second 2 in asWritten,
    // after the rows before it were handed over. In byNumber the flag makes deliverByNumber() sort
    // and merge.
    if (row <= previous) {
        if (m_order == Order::asWritten)
            throw SheetRowsUnordered();
        m_ordered = false;
    }
    m_lastRow = row;
    m_row.number = row;
    m_row.cells.clear();
    if (m_maxColumns <= 64)
        m_row.cells.reserve(m_maxColumns); // one allocation per row
    m_column = 0;
}

void SheetParser::startCell(QStringView reference, QStringView type)
{
    // A cell without a reference takes the next column: after C5 it is column 4, D.
    if (reference.isEmpty()) {
        if (++m_column > CellValue::maxColumn)
            throw XlsxError(QStringLiteral("列数超出范围"));
    } else {
        // The row in the reference is only checked for validity; the cell goes into the row
        // element that encloses it.
        int row = 0;
        m_column = CellValue::parseReference(reference, &row);
        if (m_column <= 0 || row < 0)
            throw XlsxError(QStringLiteral("无效的单元格引用 ") + reference.toString());
    }
    if (type.isEmpty() || is(type, u"n"))
        m_cellType = CellType::Number;
    else if (is(type, u"s"))
        m_cellType = CellType::Shared;
    else if (is(type, u"inlineStr"))
        m_cellType = CellType::Inline;
    else if (is(type, u"b"))
        m_cellType = CellType::Boolean;
    else
        m_cellType = CellType::Plain; // "str" (formula text), "e" (error), "d" (ISO date)
    m_value.clear();
    m_inline.clear();
    m_hasInline = false;
}

// WPS's =DISPIMG("ID_...",1), in the formula or in the text it left as the value; Excel's
// rich value, by the cell's value metadata.
void SheetParser::notePictureCell(QStringView value)
{
    // The formula is searched before the value, and the first non-empty quoted id wins. In
    // DISPIMG("ID_1",1) the quotes are at 8 and 13, so mid(9, 4) gives ID_1. A missing quote
    // leaves close at -1 and fails the test below.
    CellPicture picture{m_column, m_valueMetadata, {}};
    for (const QStringView text : {QStringView(m_formula), value}) {
        const qsizetype call = text.indexOf(u"DISPIMG(");
        if (call < 0)
            continue;
        const qsizetype open = text.indexOf(u'"', call);
        const qsizetype close = open < 0 ? -1 : text.indexOf(u'"', open + 1);
        if (close > open + 1) {
            picture.imageId = text.mid(open + 1, close - open - 1).toString();
            break;
        }
    }
    if (picture.valueMetadata > 0 || !picture.imageId.isEmpty())
        m_row.pictures.append(std::move(picture));
}

void SheetParser::endCell()
{
    const QStringView value(m_value.data(), qsizetype(m_value.size()));
    // Done before the column limit is applied below, so that pictures in columns past it are noted
    // as well.
    if (m_pictureCells)
        notePictureCell(value);
    QString text;
    switch (m_cellType) {
    case CellType::Shared: {
        // The limit is what SharedReference::index can hold.
        const qsizetype index = CellValue::parseCount(value, std::numeric_limits<quint32>::max());
        if (index < 0)
            throw XlsxError(QStringLiteral("共享字符串索引无效: ") + value.toString());
        if (m_column <= m_maxColumns) {
            // m_rows.size() is the position this row will get when endRow() appends it. The text
            // stays null here, but the slot is still created below, so filling it later is in
            // range.
            m_rowReferences.append({quint32(m_rows.size()), quint32(m_column), quint32(index)});
        } else {
            // The table has no gaps, so if the largest index exists the smaller ones do too: for 7
            // and 3, checking 7 is enough.
            m_largestIgnoredIndex = std::max(m_largestIgnoredIndex, index);
        }
        break;
    }
    case CellType::Inline:
        text = m_hasInline ? CellValue::unescape(m_inline) : value.toString();
        break;
    case CellType::Boolean: {
        const QStringView trimmed = value.trimmed();
        // An empty boolean stays a null text; any other value than 1 or true reads as false.
        if (!trimmed.isEmpty())
            text = trimmed == u"1" || trimmed == u"true" ? QStringLiteral("true") : QStringLiteral("false");
        break;
    }
    case CellType::Number:
        if (!value.isEmpty())
            text = CellValue::plainNumber(value);
        break;
    case CellType::Plain:
        text = CellValue::unescape(value.toString());
        break;
    }
    if (m_column > m_maxColumns)
        return;
    if (m_row.cells.size() < m_column)
        m_row.cells.resize(m_column);
    m_row.cells[m_column - 1] = std::move(text);
}

QString SheetParser::sharedString(qsizetype index)
{
    if (!m_strings)
        throw XlsxError(QStringLiteral("共享字符串索引越界: ") + QString::number(index));
    return m_strings->text(index);
}

void SheetParser::endRow()
{
    if (m_order == Order::asWritten) {
        // Waits for the strings this row needs, if they are not in yet.
        for (const SharedReference &reference : std::as_const(m_rowReferences))
            m_row.cells[reference.column - 1] = sharedString(reference.index);
        m_rowReferences.clear();
        // The strings were fetched before this test, so an index out of range throws even in a row
        // that is skipped.
        if (m_row.number > m_skipThrough)
            m_onRow(std::move(m_row));
        // startRow() clears the cells but not the pictures, so without this reset they could carry
        // over into the next row.
        m_row = SheetRow();
        return;
    }
    for (const SharedReference &reference : std::as_const(m_rowReferences)) {
        // Reference 65536 opens the second block and takes its slot 0. The blocks are not
        // initialised: only slots below m_referenceCount may be read.
        if (m_referenceCount % referenceBlock == 0)
            m_references.push_back(std::make_unique_for_overwrite<SharedReference[]>(referenceBlock));
        m_references.back()[m_referenceCount % referenceBlock] = reference;
        ++m_referenceCount;
    }
    m_rowReferences.clear();
    m_rows.append(std::move(m_row));
    m_row = SheetRow();
}

void SheetParser::finish()
{
    if (m_order == Order::byNumber)
        deliverByNumber();
    // Strings referred to only from columns that are not read must exist all the same.
    if (m_largestIgnoredIndex >= 0)
        sharedString(m_largestIgnoredIndex);
}

void SheetParser::deliverByNumber()
{
    // Must come before the sort, since reference.row is a position in reading order.
    for (qsizetype i = 0; i < m_referenceCount; ++i) {
        const SharedReference &reference = m_references[size_t(i / referenceBlock)][i % referenceBlock];
        m_rows[reference.row].cells[reference.column - 1] = sharedString(reference.index);
    }
    m_references.clear();
    m_referenceCount = 0;
    if (!m_ordered) {
        // Stable, so that rows with the same number stay in reading order and the merge lets the
        // later one win.
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [](const SheetRow &a, const SheetRow &b) { return a.number < b.number; });
        QList<SheetRow> merged;
        for (SheetRow &row : m_rows) {
            if (merged.isEmpty() || merged.constLast().number != row.number) {
                merged.append(std::move(row));
                continue;
            }
            merged.last().pictures += std::move(row.pictures);
            QStringList &cells = merged.last().cells;
            if (cells.size() < row.cells.size())
                cells.resize(row.cells.size());
            for (qsizetype i = 0; i < row.cells.size(); ++i) {
                // A null text marks a cell the later row does not give: a, b merged with null, c
                // becomes a, c.
                if (!row.cells[i].isNull())
                    cells[i] = row.cells[i];
            }
        }
        m_rows = std::move(merged);
    }
    for (SheetRow &row : m_rows) {
        m_onRow(std::move(row));
        row = SheetRow(); // freed as it goes
    }
    m_rows.clear();
}
