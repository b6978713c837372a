#include "sharedstrings.h"

#include "cellvalue.h"
#include "sharedstringtable.h"
#include "xlsxerror.h"

SharedStringsParser::SharedStringsParser(SharedStringTable &table, qsizetype skip)
    : m_table(&table)
    , m_skip(skip)
{
}

void SharedStringsParser::startElement(QStringView name, std::span<const XmlAttribute>)
{
    const Kind parent = m_stack.isEmpty() ? Other : m_stack.last();
    Kind kind = Other;
    if (m_stack.isEmpty() && is(name, u"sst")) {
        kind = Table;
    } else if (parent == Table && is(name, u"si")) {
        kind = Item;
        m_text.clear();
    } else if ((parent == Item || parent == Run) && is(name, u"t")) {
        kind = Text;
    } else if (parent == Item && is(name, u"r")) {
        kind = Run; // a run of rich text; its <rPr> formatting and phonetic <rPh> are not text
    }
    m_stack.append(kind);
}

void SharedStringsParser::characters(QStringView text)
{
    if (m_stack.isEmpty() || m_stack.last() != Text)
        return;
    if (m_text.isEmpty())
        m_text = text.toString(); // the usual single piece, allocated to size
    else
        m_text.append(text);
}

void SharedStringsParser::endElement()
{
    if (m_stack.isEmpty())
        return;
    const Kind ended = m_stack.last();
    m_stack.removeLast();
    if (ended != Item)
        return;
    m_characters += m_text.size();
    if (m_characters > maxCharacters)
        throw XlsxError(QStringLiteral("共享字符串过多"));
    if (m_items++ < m_skip) {
        m_text = QString();
        return;
    }
    m_table->append(CellValue::unescape(std::move(m_text)));
    m_text = QString();
}
