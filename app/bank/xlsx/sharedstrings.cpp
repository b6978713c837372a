#include "sharedstrings.h"

#include "cellvalue.h"
#include "xlsxerror.h"

void SharedStringsParser::startElement(QStringView name, std::span<const XmlAttribute> attributes)
{
    const Kind parent = m_stack.isEmpty() ? Other : m_stack.last();
    Kind kind = Other;
    if (m_stack.isEmpty() && name == u"sst") {
        kind = Table;
        const qsizetype expected = attribute(attributes, u"uniqueCount").toLongLong();
        // Sized once from the count the table claims (capped: the claim may lie);
        // memory reserved but never filled is never touched.
        if (expected > 0)
            m_strings.reserve(std::min(expected, maxStrings));
    } else if (parent == Table && name == u"si") {
        kind = Item;
        m_text.clear();
    } else if ((parent == Item || parent == Run) && name == u"t") {
        kind = Text;
    } else if (parent == Item && name == u"r") {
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
    if (m_strings.size() >= maxStrings || m_characters > maxCharacters)
        throw XlsxError(QStringLiteral("共享字符串过多"));
    if (m_text.capacity() > m_text.size() + 16)
        m_text.squeeze();
    m_strings.append(CellValue::unescape(std::move(m_text)));
    m_text = QString();
}
