#include "sharedstrings.h"

#include "cellvalue.h"
#include "sharedstringtable.h"
#include "xlsxerror.h"

namespace {

// Whether "_x" occurs, which may start an escaped character: most texts have no '_' at
// all, which a search for that one character tells fastest.
bool mayHoldEscapes(QStringView text)
{
    for (qsizetype at = text.indexOf(u'_'); at >= 0 && at + 1 < text.size(); at = text.indexOf(u'_', at + 1)) {
        if (text[at + 1] == u'x')
            return true;
    }
    return false;
}

} // namespace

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
        m_null = true;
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
        m_null = text.isNull();
    m_text.append(text.utf16(), text.size());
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
    if (m_items++ < m_skip)
        return;
    const QStringView text = m_null ? QStringView() : QStringView(m_text.constData(), m_text.size());
    if (mayHoldEscapes(text))
        m_table->append(CellValue::unescape(text.toString())); // rare: escaped characters
    else
        m_table->append(text);
}
