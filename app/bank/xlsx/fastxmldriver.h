#pragma once

#include "xmlhandler.h"

#include <QByteArray>
#include <QString>
#include <QVarLengthArray>
#include <string>
#include <string_view>
#include <vector>

// Thrown by FastXmlDriver on anything outside the XML it reads; the part is then read
// again by QtXmlDriver, which accepts or rejects it with authority.
struct FastXmlDecline
{
};

// A tokenizer for the XML that spreadsheet programs write: UTF-8, elements with ASCII
// names, attributes, text, the five predefined entities and character references,
// comments, namespace prefixes. It checks well-formedness as it goes and declines
// (FastXmlDecline) whatever else it meets - another encoding, a DTD, CDATA, processing
// instructions - rather than read it differently from
// QtXmlDriver. For what it accepts it hands the handler exactly what QtXmlDriver would,
// several times faster.
class FastXmlDriver
{
public:
    explicit FastXmlDriver(XmlHandler &handler);

    void feed(const QByteArray &chunk);
    // After the last chunk: the document must be complete.
    void finish();

private:
    enum class Stage { start, prolog, content, epilog };

    // Parses what is complete in [begin, end); returns where it stopped.
    const char *parse(const char *begin, const char *end, bool final);
    const char *declaration(const char *p, const char *end, bool final);
    const char *startTag(const char *p, const char *end);
    // The usual start tag, or nullptr to leave it to startTag() (see there).
    const char *plainStartTag(const char *p, const char *end);
    void openElement(std::string_view qualified, QStringView localName, quint32 prefixMark, bool selfClosing);
    const char *endTag(const char *p, const char *end);
    // Reports the end of the innermost open element and pops it.
    void closeElement();
    void text(const char *p, const char *end);
    // Decodes XML text (entities, UTF-8) into `out`, returning the end of what it wrote.
    char16_t *decode(const char *p, const char *end, char16_t *out, bool attribute);
    bool prefixDeclared(std::string_view prefix) const;

    XmlHandler &m_handler;
    Stage m_stage = Stage::start;
    QByteArray m_pending;

    std::string m_openNames; // qualified names of the open elements, concatenated
    std::vector<quint32> m_nameLengths;
    std::vector<std::string> m_prefixes; // declared namespace prefixes, innermost last
    std::vector<quint32> m_prefixMarks;  // how many were declared before each open element

    std::vector<char16_t> m_scratch; // decoded names and values of one tag
    std::vector<char16_t> m_text;
    std::vector<XmlAttribute> m_attributes; // cleared, never shrunk
};
