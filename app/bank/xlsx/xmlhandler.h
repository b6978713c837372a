#pragma once

#include <QStringView>
#include <span>

// One attribute of a start tag: its qualified name as written, its value decoded.
struct XmlAttribute
{
    QStringView name;
    QStringView value;
};

// What a part's parser sees of its XML, whichever tokenizer read it. Names are local
// names (prefix removed); namespace declarations are not attributes. The views are
// valid during the call only. Text may come in several pieces.
class XmlHandler
{
public:
    virtual ~XmlHandler() = default;
    virtual void startElement(QStringView localName, std::span<const XmlAttribute> attributes) = 0;
    virtual void endElement() = 0;
    virtual void characters(QStringView text) = 0;

    // Where a tokenizer that decodes text itself may decode the next text, with room for
    // `units` UTF-16 units; null for its own buffer. characters() then gets a view that
    // starts there. Asked only of handlers that set `decodesInPlace`.
    virtual char16_t *textRoom(qsizetype units)
    {
        Q_UNUSED(units);
        return nullptr;
    }
    bool decodesInPlace = false;

    // Whether a name is this literal (inline: parsers ask it for every element).
    template<size_t N> static bool is(QStringView name, const char16_t (&literal)[N])
    {
        if (name.size() != qsizetype(N - 1))
            return false;
        for (size_t i = 0; i + 1 < N; ++i) {
            if (name[qsizetype(i)] != QChar(literal[i]))
                return false;
        }
        return true;
    }

    // The value of the attribute with this qualified name, or an empty view.
    template<size_t N> static QStringView attribute(std::span<const XmlAttribute> attributes, const char16_t (&name)[N])
    {
        for (const XmlAttribute &a : attributes) {
            if (is(a.name, name))
                return a.value;
        }
        return {};
    }
};
