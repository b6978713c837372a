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

    // The value of the attribute with this qualified name, or an empty view.
    static QStringView attribute(std::span<const XmlAttribute> attributes, QStringView name)
    {
        for (const XmlAttribute &a : attributes) {
            if (a.name == name)
                return a.value;
        }
        return {};
    }
};
