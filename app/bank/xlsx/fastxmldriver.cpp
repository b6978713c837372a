/*
 * Parses a narrow subset of UTF-8 XML straight from byte chunks into startElement(), characters()
 * and endElement() calls on the handler. feed() takes the chunks in order and finish() ends the
 * document; both run parse(), which returns the first byte it could not use yet, and feed() keeps
 * the rest in m_pending. Input outside the subset throws FastXmlDecline, possibly after events
 * have already reached the handler. openElement() and closeElement() move the stacks of open
 * elements together. Tags are decoded into the shared m_scratch, so views passed to startElement()
 * last until the next start tag or comment.
 */
#include "fastxmldriver.h"

#include "xmlcontent.h"
#include "xmllimits.h"

#include <array>
#include <cstring>
#include <string_view>

namespace {

// A text longer than this without a tag is left to the reference reader, which
// streams it instead of holding it whole.
constexpr qsizetype maxPending = 64 << 20;
// startTag() compares each new attribute name with those before it, so this also bounds that work:
// 64 attributes take at most 2016 comparisons.
constexpr int maxAttributes = 64;

// Does not return: the callers go on as if the condition they tested were false, with no further
// check.
[[noreturn]] void decline()
{
    throw FastXmlDecline{};
}

inline bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Character classes of name bytes: 1 may start a name, 2 may continue one.
constexpr std::array<quint8, 256> nameClasses = [] {
    // A letter gets 3, a digit 2. ':' and bytes from 0x80 get 0, so scanName() stops at them and
    // decides itself, and plainStartTag() gives up.
    std::array<quint8, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool rest = start || (c >= '0' && c <= '9') || c == '-' || c == '.';
        classes[size_t(c)] = quint8((start ? 1 : 0) | (rest ? 2 : 0));
    }
    return classes;
}();

// Bytes of an attribute value that decodeContent() would not copy as they are.
constexpr std::array<quint8, 256> needsDecoding = [] {
    // Tabs and line breaks are in the set because XML turns them into spaces in attribute values.
    // The quotes are not: the scans using this table stop at the closing quote.
    std::array<quint8, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[size_t(c)] = c < 0x20 || c >= 0x80 || c == '&' || c == '<';
    return table;
}();

inline bool isNameStart(char c)
{
    // The cast matters where char is signed: a byte such as 0xE4 would give a negative index.
    return nameClasses[static_cast<unsigned char>(c)] & 1;
}

inline bool isNameChar(char c)
{
    return nameClasses[static_cast<unsigned char>(c)] & 2;
}

// The first `c` in [p, end), or nullptr. Most of what is searched in a sheet is a few
// bytes long: those are looked at here, longer stretches by memchr.
inline const char *findByte(const char *p, const char *end, char c)
{
    // A range of 20 bytes ends in the loop; one of 100 has 32 bytes looked at here and 68 left to
    // memchr.
    const char *near = end - p > 32 ? p + 32 : end;
    for (; p < near; ++p) {
        if (*p == c)
            return p;
    }
    return p == end ? nullptr : static_cast<const char *>(std::memchr(p, c, size_t(end - p)));
}

// Where the ':' of a (short) name is, or npos.
inline size_t colonIn(std::string_view name)
{
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':')
            return i;
    }
    return std::string_view::npos;
}

// Whether two (short) names are the same.
inline bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// The end of the qualified name at `p`, or nullptr when the buffer ends inside it.
// Accepts ASCII names with at most one prefix; declines anything else.
const char *scanName(const char *p, const char *end)
{
    if (p == end)
        return nullptr;
    if (!isNameStart(*p))
        decline();
    bool prefixed = false;
    for (++p; p < end; ++p) {
        if (isNameChar(*p))
            continue;
        if (*p != ':')
            return static_cast<unsigned char>(*p) >= 0x80 ? (decline(), nullptr) : p;
        if (prefixed)
            decline();
        // The byte after ':' has to start a name again, so "x:row" passes while "x:1" and "a:b:c"
        // decline.
        prefixed = true;
        if (++p == end)
            return nullptr;
        if (!isNameStart(*p))
            decline();
    }
    // A name touching the end of the buffer counts as cut, since the next chunk may continue it:
    // "ro" could become "row".
    return nullptr;
}

} // namespace

FastXmlDriver::FastXmlDriver(XmlHandler &handler)
    : m_handler(handler)
{
}

void FastXmlDriver::feed(const QByteArray &chunk)
{
    const char *data = chunk.constData();
    const qsizetype size = chunk.size();
    qsizetype offset = 0;
    // A construct cut by the previous chunk's end: complete it with a little of this
    // chunk at a time, then go on in the chunk itself (no copy of the whole chunk).
    while (!m_pending.isEmpty() && offset < size) {
        const qsizetype before = m_pending.size();
        const qsizetype take = std::min(size - offset, qsizetype(4096));
        m_pending.append(data + offset, take);
        const qsizetype consumed =
            parse(m_pending.constData(), m_pending.constData() + m_pending.size(), false) - m_pending.constData();
        // The stop lies within this chunk, which can be read in place from there. With 10 bytes
        // pending and 4096 added, a stop at 4000 means byte 3990 of the chunk, if none of it was
        // used before.
        if (consumed >= before) {
            offset += consumed - before;
            m_pending.clear();
            break;
        }
        // The old construct is still incomplete: drop what was used, keep the rest and add the
        // next piece.
        m_pending.remove(0, consumed);
        offset += take;
    }
    if (m_pending.isEmpty() && offset < size) {
        const char *stop = parse(data + offset, data + size, false);
        // Copied, because the chunk need not outlive this call.
        m_pending = QByteArray(stop, data + size - stop);
    }
    if (m_pending.size() > maxPending)
        decline();
}

void FastXmlDriver::finish()
{
    // With the final flag set, a tag or comment still cut short declines instead of waiting for
    // more.
    parse(m_pending.constData(), m_pending.constData() + m_pending.size(), true);
    m_pending.clear();
    // The epilog is reached when the root element closes, so an empty document or one with open
    // elements declines.
    if (m_stage != Stage::epilog)
        decline();
}

const char *FastXmlDriver::parse(const char *p, const char *end, bool final)
{
    // A declaration may stand only at the very start, so this stage is left for good once it has
    // been read or found absent.
    if (m_stage == Stage::start) {
        const char *after = declaration(p, end, final);
        if (!after)
            return p;
        p = after;
        m_stage = Stage::prolog;
    }
    while (p < end) {
        if (*p != '<') {
            const char *lt = findByte(p, end, '<');
            if (!lt && !final) {
                // A long text: hand over what is surely complete, cut before a possible
                // reference, "]]>" or UTF-8 sequence that the next chunk finishes.
                const char *cut = end;
                const char *amp = static_cast<const char *>(std::memchr(p, '&', size_t(end - p)));
                while (amp) {
                    const char *semi = static_cast<const char *>(std::memchr(amp, ';', size_t(end - amp)));
                    if (!semi) {
                        // A '&' with no ';' after it may be half a reference: for "a &am" the cut
                        // falls before the '&'.
                        cut = amp;
                        break;
                    }
                    amp = static_cast<const char *>(std::memchr(semi, '&', size_t(end - semi)));
                }
                // Steps back over the trailing continuation bytes to find the byte that leads the
                // last sequence.
                const char *lead = cut;
                while (lead > p && cut - lead < 4 && (static_cast<unsigned char>(lead[-1]) & 0xC0) == 0x80)
                    --lead;
                if (lead > p && static_cast<unsigned char>(lead[-1]) >= 0xC0) {
                    const unsigned char first = static_cast<unsigned char>(lead[-1]);
                    const int length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
                    // Example: E2 82 are two bytes of a three-byte character. The count 2 is below
                    // 3, so the cut moves before E2; with the third byte present it stays.
                    if (cut - lead + 1 < length)
                        cut = lead - 1;
                }
                // A ']' may begin "]]>". A '\r' waits too, because XML reads "\r\n" as one line
                // break and the '\n' may come with the next chunk.
                while (cut > p && (cut[-1] == ']' || cut[-1] == '\r'))
                    --cut;
                // Short pieces wait for more input, which spares the handler a call for every few
                // bytes. A long text can still reach it in several characters() calls.
                if (cut - p < 4096)
                    return p;
                text(p, cut);
                p = cut;
                continue;
            }
            text(p, lt ? lt : end);
            p = lt ? lt : end;
            continue;
        }
        const char *after = nullptr;
        // The second byte tells the constructs apart; with just '<' in the buffer "after" stays
        // null and the construct waits.
        if (end - p >= 2) {
            if (p[1] == '/') {
                after = endTag(p, end);
            } else if (p[1] == '!') {
                if (end - p >= 4 && std::memcmp(p, "<!--", 4) != 0)
                    decline(); // CDATA, DOCTYPE
                // The end of a comment: "--" must be followed by '>'.
                const char *dashes = end - p >= 4 ? p + 4 : end;
                // The search starts behind the four opening bytes, so their own dashes cannot
                // count as part of the end. With fewer than four bytes in the buffer it does not
                // run at all.
                while (dashes < end) {
                    dashes = static_cast<const char *>(std::memchr(dashes, '-', size_t(end - dashes)));
                    // Judging the end takes three bytes; a dash nearer the buffer's end leaves the
                    // comment waiting, and it is then read again from its start.
                    if (!dashes || end - dashes < 3)
                        break;
                    if (dashes[1] == '-') {
                        if (dashes[2] != '>')
                            decline();
                        // One unit per byte suffices, since UTF-8 never decodes to more UTF-16
                        // units than it has bytes. The decoded comment is not passed to the
                        // handler.
                        m_scratch.resize(size_t(dashes - p));
                        decodeContent(p + 4, dashes, m_scratch.data(), Content::comment);
                        after = dashes + 3;
                        break;
                    }
                    ++dashes;
                }
            } else if (p[1] == '?') {
                decline(); // processing instructions
            } else {
                after = startTag(p, end);
            }
        }
        if (!after) {
            if (final)
                decline();
            return p;
        }
        p = after;
    }
    return p;
}

const char *FastXmlDriver::declaration(const char *p, const char *end, bool final)
{
    // Six bytes are what the test for the opening and the white space behind it looks at.
    if (end - p < 6 && !final)
        return nullptr;
    if (end - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0)
        p += 3;
    if (p < end && (*p == 0 || static_cast<unsigned char>(*p) >= 0xFE))
        decline(); // UTF-16 or UTF-32
    // No declaration, which is fine: it is optional. The white space test keeps "xml-stylesheet"
    // from passing as one; parse() then declines that as a processing instruction.
    if (end - p < 6 || std::memcmp(p, "<?xml", 5) != 0 || !isSpace(p[5]))
        return p;

    const char *close = nullptr;
    for (const char *q = p + 5; q + 1 < end; ++q) {
        if (q[0] == '?' && q[1] == '>') {
            close = q;
            break;
        }
    }
    if (!close) {
        if (final)
            decline();
        // Just the local p has moved, so parse() keeps a byte order mark in the pending bytes and
        // reads it again with more input.
        return nullptr;
    }
    // version="1.0", then optionally encoding (UTF-8 only) and standalone, in order.
    const std::string_view body(p + 5, size_t(close - p - 5));
    size_t at = 0;
    int expect = 0; // 0 version, 1 encoding, 2 standalone
    // With version="1.0" encoding="UTF-8" after one space, the first round has start 1, eq 8,
    // quoteAt 9 and valueEnd 13. The next search begins at 14 and finds the 'e' at 15, which
    // proves the white space between them.
    while (true) {
        const size_t start = body.find_first_not_of(" \t\n\r", at);
        if (start == std::string_view::npos)
            break;
        if (start == at)
            decline(); // pseudo-attributes are separated by white space
        const size_t eq = body.find('=', start);
        if (eq == std::string_view::npos)
            decline();
        std::string_view name = body.substr(start, eq - start);
        while (!name.empty() && isSpace(name.back()))
            name.remove_suffix(1);
        const size_t quoteAt = body.find_first_not_of(" \t\n\r", eq + 1);
        if (quoteAt == std::string_view::npos || (body[quoteAt] != '"' && body[quoteAt] != '\''))
            decline();
        const size_t valueEnd = body.find(body[quoteAt], quoteAt + 1);
        if (valueEnd == std::string_view::npos)
            decline();
        const std::string_view value = body.substr(quoteAt + 1, valueEnd - quoteAt - 1);
        std::string lowered(value);
        for (char &c : lowered)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        // Encoding names are case-insensitive; the other values are not.
        if (name == "version" && expect == 0 && value == "1.0")
            expect = 1;
        else if (name == "encoding" && expect == 1 && lowered == "utf-8")
            expect = 2;
        else if (name == "standalone" && expect >= 1 && expect <= 2 && (value == "yes" || value == "no"))
            expect = 3;
        else
            decline();
        at = valueEnd + 1;
    }
    // The version is required, so a declaration without pseudo-attributes declines.
    if (expect == 0)
        decline();
    return close + 2;
}

bool FastXmlDriver::prefixDeclared(std::string_view prefix) const
{
    // closeElement() has cut off the entries of closed elements, so a prefix found here is in
    // scope.
    for (auto it = m_prefixes.rbegin(); it != m_prefixes.rend(); ++it) {
        if (*it == prefix)
            return true;
    }
    return false;
}

const char *FastXmlDriver::plainStartTag(const char *p, const char *end)
{
    // What sheets and shared strings are made of: <name a="v" b="w">, names without a
    // prefix, one space before each attribute, none around '=', double quotes, values
    // that read as written, no namespace declaration. Anything else, and a tag the
    // buffer cuts, goes to startTag()'s general reading, which reads these the same way.
    constexpr int most = 8;
    struct Attribute
    {
        const char *name;
        const char *value;
        quint32 nameSize;
        quint32 valueSize;
    };
    // These point into the input. No member is written until the whole tag has passed, so
    // startTag() can begin afresh after a nullptr.
    Attribute attributes[most];
    int count = 0;
    const char *s = p + 1;
    if (s == end || !isNameStart(*s))
        return nullptr;
    while (++s < end && isNameChar(*s)) {
    }
    const char *nameEnd = s;
    for (;;) {
        if (s == end)
            return nullptr;
        if (*s != ' ')
            break;
        const char *name = ++s;
        if (s == end || !isNameStart(*s))
            return nullptr;
        while (++s < end && isNameChar(*s)) {
        }
        if (end - s < 2 || s[0] != '=' || s[1] != '"' || count == most)
            return nullptr;
        const std::string_view attributeName(name, size_t(s - name));
        // The default namespace declaration; one with a prefix has already failed above at its
        // ':'.
        if (attributeName.substr(0, 5) == "xmlns")
            return nullptr;
        for (int i = 0; i < count; ++i) {
            if (sameName(attributeName, std::string_view(attributes[i].name, attributes[i].nameSize)))
                return nullptr; // redefined
        }
        const char *value = s + 2;
        quint8 decoding = 0;
        for (s = value; s < end && *s != '"'; ++s)
            decoding |= needsDecoding[static_cast<unsigned char>(*s)];
        if (s == end || decoding)
            return nullptr;
        attributes[count++] = {name, value, quint32(attributeName.size()), quint32(s - value)};
        ++s;
    }
    bool selfClosing = false;
    if (*s == '/') {
        if (end - s < 2 || s[1] != '>')
            return nullptr;
        selfClosing = true;
        // Leaves s on the '>', as for a tag that stays open, so s + 1 is the byte behind the tag
        // in both cases.
        ++s;
    } else if (*s != '>') {
        return nullptr;
    }
    // A second root or too deep a nesting is left for startTag() to decline.
    if (m_stage == Stage::epilog || qsizetype(m_nameLengths.size()) >= XmlLimits::maxDepth)
        return nullptr;

    const std::string_view qualified(p + 1, size_t(nameEnd - p - 1));
    // Makes room for all names and values before any is written: growing m_scratch later would
    // invalidate the views already made. A tag c with r="A1" and s="2" needs 1 + (1 + 2) + (1 + 1)
    // = 6 units.
    size_t needed = qualified.size();
    for (int i = 0; i < count; ++i)
        needed += attributes[i].nameSize + attributes[i].valueSize;
    if (m_scratch.size() < needed)
        m_scratch.resize(needed);
    char16_t *out = m_scratch.data();
    // Widening byte by byte is right because the scans above let only ASCII through. "out" moves
    // on, so the strings lie one after another.
    auto widen = [&out](const char *ascii, size_t size) {
        char16_t *begin = out;
        for (size_t i = 0; i < size; ++i)
            *out++ = char16_t(ascii[i]);
        return QStringView(begin, out - begin);
    };
    m_attributes.clear();
    for (int i = 0; i < count; ++i) {
        const QStringView name = widen(attributes[i].name, attributes[i].nameSize);
        m_attributes.push_back({name, widen(attributes[i].value, attributes[i].valueSize)});
    }
    // This tag declared no prefix, so the mark is the current count and closing the element
    // removes none.
    openElement(qualified, widen(qualified.data(), qualified.size()), quint32(m_prefixes.size()), selfClosing);
    return s + 1;
}

void FastXmlDriver::openElement(std::string_view qualified, QStringView localName, quint32 prefixMark,
                                bool selfClosing)
{
    // m_openNames is the open names run together, and the lengths tell where the last one starts.
    // With worksheet and row open it holds "worksheetrow" and the lengths are 9 and 3.
    m_openNames.append(qualified);
    m_nameLengths.push_back(quint32(qualified.size()));
    m_prefixMarks.push_back(prefixMark);
    m_stage = Stage::content;
    m_handler.startElement(localName, std::span<const XmlAttribute>(m_attributes.data(), m_attributes.size()));
    // A self-closing tag gives the handler its endElement() too, and the stacks return to where
    // they were.
    if (selfClosing)
        closeElement();
}

const char *FastXmlDriver::startTag(const char *p, const char *end)
{
    if (const char *after = plainStartTag(p, end))
        return after;
    if (m_stage == Stage::epilog)
        decline(); // a second root element
    const char *nameEnd = scanName(p + 1, end);
    if (!nameEnd)
        return nullptr;

    struct Raw
    {
        std::string_view name;
        const char *value;
        const char *valueEnd;
        bool plain; // printable ASCII without '&' or '<': the value reads as written
    };
    QVarLengthArray<Raw, 8> raw;
    const char *s = nameEnd;
    bool selfClosing = false;
    // Reaching the end of the buffer in this loop returns nullptr before any member has changed;
    // the whole tag is read again when more bytes are there.
    for (;;) {
        const char *beforeSpace = s;
        while (s < end && isSpace(*s))
            ++s;
        if (s == end)
            return nullptr;
        if (*s == '>') {
            ++s;
            break;
        }
        if (*s == '/') {
            if (s + 1 == end)
                return nullptr;
            if (s[1] != '>')
                decline();
            s += 2;
            selfClosing = true;
            break;
        }
        // Two attributes without white space between them, as in a="1"b="2".
        if (s == beforeSpace)
            decline();
        const char *attributeName = s;
        s = scanName(s, end);
        if (!s)
            return nullptr;
        const std::string_view name(attributeName, size_t(s - attributeName));
        while (s < end && isSpace(*s))
            ++s;
        if (s == end)
            return nullptr;
        if (*s != '=')
            decline();
        ++s;
        while (s < end && isSpace(*s))
            ++s;
        if (s == end)
            return nullptr;
        if (*s != '"' && *s != '\'')
            decline();
        // The closing quote, noting on the way whether the value needs decoding.
        const char quote = *s;
        const char *value = s + 1;
        const char *valueEnd = value;
        quint8 decoding = 0;
        // Looking for the quote alone lets a '>' inside a value pass without ending the tag.
        for (; valueEnd < end && *valueEnd != quote; ++valueEnd)
            decoding |= needsDecoding[static_cast<unsigned char>(*valueEnd)];
        const bool plain = decoding == 0;
        if (valueEnd == end)
            return nullptr;
        if (raw.size() >= maxAttributes)
            decline();
        for (const Raw &other : raw) {
            if (other.name == name)
                decline(); // redefined
        }
        raw.append({name, value, valueEnd, plain});
        s = valueEnd + 1;
    }
    if (qsizetype(m_nameLengths.size()) >= XmlLimits::maxDepth)
        decline();

    // The tag is complete: decode it into one buffer, sized first so views stay valid.
    const std::string_view qualified(p + 1, size_t(nameEnd - p - 1));
    // The byte counts are an upper bound for the decoded lengths: "&lt;" takes four bytes and
    // gives one unit.
    size_t needed = qualified.size();
    for (const Raw &a : raw)
        needed += a.name.size() + size_t(a.valueEnd - a.value);
    if (m_scratch.size() < needed)
        m_scratch.resize(needed);
    char16_t *out = m_scratch.data();
    auto widen = [&out](std::string_view ascii) {
        char16_t *begin = out;
        for (char c : ascii)
            *out++ = char16_t(c);
        return QStringView(begin, out - begin);
    };

    // Taken before this tag's own declarations are added: with two prefixes in scope and one more
    // declared here the mark is 2, and closeElement() shrinks the list back to 2.
    const quint32 mark = quint32(m_prefixes.size());
    m_attributes.clear();
    bool anyPrefixed = false;
    for (const Raw &a : raw) {
        const QStringView value = a.plain ? widen(std::string_view(a.value, size_t(a.valueEnd - a.value)))
                                          : [&] {
                                                char16_t *valueBegin = out;
                                                out = decodeContent(a.value, a.valueEnd, out, Content::attribute);
                                                return QStringView(valueBegin, out - valueBegin);
                                            }();
        if (a.name == "xmlns")
            continue; // the default namespace: local names are all that is read
        if (a.name.substr(0, 6) == "xmlns:") {
            const std::string_view prefix = a.name.substr(6);
            // Both names are reserved, and namespaces in XML 1.0 do not let an empty value
            // undeclare a prefix.
            if (prefix == "xml" || prefix == "xmlns" || value.isEmpty())
                decline();
            m_prefixes.emplace_back(prefix);
            continue;
        }
        anyPrefixed = anyPrefixed || colonIn(a.name) != std::string_view::npos;
        // An attribute keeps its prefix, as in "r:id", while the element's name loses its own
        // below.
        m_attributes.push_back({widen(a.name), value});
    }
    if (anyPrefixed) {
        // A second pass, because an attribute may stand before the declaration of its prefix in
        // the same tag.
        for (const Raw &a : raw) {
            const size_t colon = a.name.find(':');
            if (colon == std::string_view::npos || a.name.substr(0, colon) == "xmlns")
                continue;
            const std::string_view prefix = a.name.substr(0, colon);
            if (prefix != "xml" && !prefixDeclared(prefix))
                decline();
            // Two prefixes may name one namespace: leave same-named attributes to Qt.
            for (const Raw &other : raw) {
                // Names are compared from the colon on: "a:id" and "b:id" both give ":id" and
                // decline.
                const size_t otherColon = other.name.find(':');
                if (&other != &a && otherColon != std::string_view::npos &&
                    other.name.substr(0, otherColon) != "xmlns" &&
                    other.name.substr(otherColon) == a.name.substr(colon))
                    decline();
            }
        }
    }
    // Looked up after the tag's own declarations are in, since an element may use a prefix it
    // declares itself.
    const size_t colon = colonIn(qualified);
    if (colon != std::string_view::npos) {
        const std::string_view prefix = qualified.substr(0, colon);
        if (prefix == "xml" || prefix == "xmlns" || !prefixDeclared(prefix))
            decline();
    }
    const QStringView localName = widen(colon == std::string_view::npos ? qualified : qualified.substr(colon + 1));

    openElement(qualified, localName, mark, selfClosing);
    return s;
}

void FastXmlDriver::closeElement()
{
    // The caller makes sure that an element is open. Its name length and prefix mark are used
    // before they are popped. Once the last element is gone, only comments and white space may
    // follow.
    m_handler.endElement();
    m_openNames.resize(m_openNames.size() - m_nameLengths.back());
    m_nameLengths.pop_back();
    m_prefixes.resize(m_prefixMarks.back());
    m_prefixMarks.pop_back();
    if (m_nameLengths.empty())
        m_stage = Stage::epilog;
}

const char *FastXmlDriver::endTag(const char *p, const char *end)
{
    // Mostly the open element's name as it was written, then '>': that name was checked
    // when the element opened.
    if (!m_nameLengths.empty()) {
        const size_t length = m_nameLengths.back();
        // The end tag of c takes four bytes: p[3] must be '>' and reading goes on at p + 4. The
        // size test comes first, so nothing past the buffer is read.
        if (size_t(end - p) > length + 2 && p[length + 2] == '>' &&
            std::memcmp(p + 2, m_openNames.data() + m_openNames.size() - length, length) == 0) {
            closeElement();
            return p + length + 3;
        }
    }
    // Reached by a cut tag, by white space before '>' and by a name that does not match; the last
    // declines below.
    const char *nameEnd = scanName(p + 2, end);
    if (!nameEnd)
        return nullptr;
    const char *s = nameEnd;
    while (s < end && isSpace(*s))
        ++s;
    if (s == end)
        return nullptr;
    if (*s != '>' || m_nameLengths.empty())
        decline();
    const std::string_view name(p + 2, size_t(nameEnd - p - 2));
    const std::string_view open = std::string_view(m_openNames).substr(m_openNames.size() - m_nameLengths.back());
    if (!sameName(name, open))
        decline();
    closeElement();
    return s + 1;
}

void FastXmlDriver::text(const char *p, const char *end)
{
    // Outside the root element only white space is allowed, and the handler is not told of it.
    if (m_stage != Stage::content) {
        for (; p < end; ++p) {
            if (!isSpace(*p))
                decline();
        }
        return;
    }
    // One unit per byte is enough here as well. A handler that offers room has the text decoded
    // straight into it and gets a view of it; otherwise m_text serves, which the next text may
    // overwrite.
    char16_t *out = m_handler.decodesInPlace ? m_handler.textRoom(end - p) : nullptr;
    if (!out) {
        if (m_text.size() < size_t(end - p))
            m_text.resize(size_t(end - p));
        out = m_text.data();
    }
    const char16_t *decodedEnd = decodeContent(p, end, out, Content::text);
    if (decodedEnd != out)
        m_handler.characters(QStringView(out, decodedEnd - out));
}
