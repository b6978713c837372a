#include "sharedstrings.h"

#include "cellvalue.h"
#include "sharedstringtable.h"
#include "xlsxerror.h"

#include <cstring>

namespace {

// Whether "_x" occurs, which may start an escaped character. The texts are short: a
// plain loop beats a call to a vectorised search.
bool mayHoldEscapes(QStringView text)
{
    const char16_t *p = text.utf16();
    const qsizetype last = text.size() - 1;
    for (qsizetype i = 0; i < last; ++i) {
        if (p[i] == u'_' && p[i + 1] == u'x')
            return true;
    }
    return false;
}

} // namespace

SharedStringsParser::SharedStringsParser(SharedStringTable &table, qsizetype skip)
    : m_table(&table)
    , m_skip(skip)
{
    decodesInPlace = true;
}

void SharedStringsParser::startElement(QStringView name, std::span<const XmlAttribute>)
{
    const Kind parent = m_stack.isEmpty() ? Other : m_stack.last();
    Kind kind = Other;
    if (m_stack.isEmpty() && is(name, u"sst")) {
        kind = Table;
    } else if (parent == Table && is(name, u"si")) {
        kind = Item;
        m_table->discardBuilt();
        m_null = true;
    } else if ((parent == Item || parent == Run) && is(name, u"t")) {
        kind = Text;
    } else if (parent == Item && is(name, u"r")) {
        kind = Run; // a run of rich text; its <rPr> formatting and phonetic <rPh> are not text
    }
    m_stack.append(kind);
}

char16_t *SharedStringsParser::textRoom(qsizetype units)
{
    if (m_stack.isEmpty() || m_stack.last() != Text)
        return nullptr;
    return m_table->room(units);
}

void SharedStringsParser::characters(QStringView text)
{
    if (m_stack.isEmpty() || m_stack.last() != Text)
        return;
    const QStringView built = m_table->builtText();
    if (built.isEmpty())
        m_null = text.isNull();
    // Decoded in place (see textRoom), or copied there.
    if (text.utf16() != built.utf16() + built.size())
        std::memcpy(m_table->room(text.size()), text.utf16(), size_t(text.size()) * sizeof(char16_t));
    m_table->built(text.size());
}

void SharedStringsParser::endElement()
{
    if (m_stack.isEmpty())
        return;
    const Kind ended = m_stack.last();
    m_stack.removeLast();
    if (ended != Item)
        return;
    const QStringView text = m_table->builtText();
    m_characters += text.size();
    if (m_characters > maxCharacters)
        throw XlsxError(QStringLiteral("共享字符串过多"));
    if (m_items++ < m_skip) {
        m_table->discardBuilt();
        return;
    }
    if (mayHoldEscapes(text))
        m_table->append(CellValue::unescape(text.toString())); // rare: escaped characters
    else
        m_table->appendBuilt(m_null);
}
