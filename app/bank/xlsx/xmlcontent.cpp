/*
 * Turns a range of UTF-8 XML bytes into UTF-16 in one forward pass, trying the cheap cases first:
 * runs of three-byte characters, then plain ASCII, then the characters that markup or line-end
 * rules treat specially. The helpers for sequences and references move the source pointer
 * themselves and return one code point, which is then written as one or two units. Whatever is not
 * accepted throws FastXmlDecline, leaving the output half written, so the caller must drop it and
 * parse again by other means.
 */
#include "xmlcontent.h"

#include "fastxmldriver.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

[[noreturn]] void decline()
{
    throw FastXmlDecline{};
}

inline bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Writes one unit, or a surrogate pair above U+FFFF: U+1F600 less 0x10000 is 0xF600, giving D83D
// and DE00. The caller must pass a valid code point, as nothing is checked here.
inline char16_t *put(char16_t *out, char32_t c)
{
    if (c < 0x10000) {
        *out++ = char16_t(c);
    } else {
        c -= 0x10000;
        *out++ = char16_t(0xD800 + (c >> 10));
        *out++ = char16_t(0xDC00 + (c & 0x3FF));
    }
    return out;
}

// Decodes one UTF-8 sequence of two to four bytes at `s`; declines malformed ones,
// surrogates and the non-characters U+FFFE and U+FFFF.
inline char32_t utf8Sequence(const unsigned char *&s, const unsigned char *end)
{
    const unsigned char c = *s;
    // Tests the bound before reading byte `i`, so a sequence cut off at `end` declines; a
    // character must therefore not be split between two calls. `low` and `high` narrow the second
    // byte where the lead alone does not rule out bad values.
    auto continuation = [&](int i, unsigned char low = 0x80, unsigned char high = 0xBF) -> char32_t {
        if (s + i >= end || s[i] < low || s[i] > high)
            decline();
        return s[i] & 0x3F;
    };
    char32_t cp;
    // Leads C0 and C1 could only spell ASCII in two bytes, so they fall through to the decline, as
    // do stray continuation bytes.
    if (c >= 0xC2 && c < 0xE0) {
        cp = (char32_t(c & 0x1F) << 6) | continuation(1);
        s += 2;
    } else if (c >= 0xE0 && c < 0xF0) {
        // After E0 the second byte starts at A0, or the value would fit in two bytes; after ED it
        // ends at 9F, which keeps out the surrogates from U+D800.
        const unsigned char low = c == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = c == 0xED ? 0x9F : 0xBF;
        cp = (char32_t(c & 0x0F) << 12) | (continuation(1, low, high) << 6) | continuation(2);
        if (cp == 0xFFFE || cp == 0xFFFF)
            decline();
        s += 3;
    } else if (c >= 0xF0 && c < 0xF5) {
        // The same for four bytes: F0 90 begins at U+10000, and F4 8F ends at U+10FFFF, the last
        // code point.
        const unsigned char low = c == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = c == 0xF4 ? 0x8F : 0xBF;
        cp = (char32_t(c & 0x07) << 18) | (continuation(1, low, high) << 12) | (continuation(2) << 6) | continuation(3);
        s += 4;
    } else {
        decline();
    }
    return cp;
}

// An entity or character reference at `s` (on the '&').
inline char32_t reference(const unsigned char *&s, const unsigned char *end)
{
    const unsigned char *semi = s + 1;
    // The longest name let through has ten characters, as in "#x" with eight digits. The bound
    // also stops a lone '&' from scanning the rest of the text.
    const unsigned char *limit = std::min(end, s + 12);
    while (semi < limit && *semi != ';')
        ++semi;
    if (semi == limit)
        decline();
    const std::string_view name(reinterpret_cast<const char *>(s + 1), size_t(semi - s - 1));
    s = semi + 1;
    if (name == "lt")
        return '<';
    if (name == "gt")
        return '>';
    if (name == "amp")
        return '&';
    if (name == "quot")
        return '"';
    if (name == "apos")
        return '\'';
    if (name.size() < 2 || name[0] != '#')
        decline();
    const bool hex = name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    // Eight digits at most keep `value` within 32 bits even in hex (FFFFFFFF), so the loop cannot
    // wrap round to a valid character.
    if (digits.empty() || digits.size() > 8)
        decline();
    char32_t value = 0;
    for (char d : digits) {
        int v;
        if (d >= '0' && d <= '9')
            v = d - '0';
        else if (hex && d >= 'a' && d <= 'f')
            v = d - 'a' + 10;
        else if (hex && d >= 'A' && d <= 'F')
            v = d - 'A' + 10;
        else
            decline();
        value = value * (hex ? 16 : 10) + char32_t(v);
    }
    // Refuses such as "&#0;" and "&#xD800;". An accepted character is written as it is: "&#10;" in
    // an attribute stays a line feed, while a literal one becomes a space.
    if (!isXmlChar(value))
        decline();
    return value;
}

} // namespace

// The output cannot outgrow the input: sequences of one to three bytes give one unit, four bytes
// give two, and the shortest reference, "&lt;", takes four bytes for one unit. A new case must
// keep to this, since `out` is not checked for room.
char16_t *decodeContent(const char *begin, const char *end, char16_t *out, Content content)
{
    const auto *s = reinterpret_cast<const unsigned char *>(begin);
    const auto *e = reinterpret_cast<const unsigned char *>(end);
    while (s < e) {
        const unsigned char c = *s;
        if (c >= 0x80) {
            // Runs of three-byte sequences (CJK and its full-width punctuation), read four
            // bytes at a time: a lead byte E1 to EF but ED, two continuation bytes, and
            // not U+FFFE or U+FFFF. Those leads need no further check of the second byte.
            const unsigned char *run = s;
            // Four bytes are loaded though three are used, so a character in the last three bytes
            // is left to the code below.
            while (e - s >= 4) {
                quint32 w;
                std::memcpy(&w, s, 4);
                w = qFromLittleEndian(w);
                const quint32 lead = w & 0x0F;
                // With the first byte lowest, the mask tests all three bytes at once: E in the top
                // half of the lead, and binary 10 on top of the other two. Leads E0 and ED are
                // left out because their second byte has a narrower range.
                if ((w & 0xC0C0F0) != 0x8080E0 || lead == 0 || lead == 0xD)
                    break;
                // E4 B8 AD gives 0x4000, 0xE00 and 0x2D, together U+4E2D.
                const char16_t unit = char16_t((lead << 12) | ((w & 0x3F00) >> 2) | ((w >> 16) & 0x3F));
                if (unit >= 0xFFFE)
                    break;
                *out++ = unit;
                s += 3;
            }
            // `c` is stale once the run has moved `s`, so the loop starts over. If nothing was
            // taken, the same byte goes on to the checks below, which also get to decline U+FFFE
            // and U+FFFF.
            if (s != run)
                continue;
            // Anything else, and anything that needs checking, in utf8Sequence.
            if (c >= 0xE1 && c <= 0xEC && e - s >= 3 && (s[1] & 0xC0) == 0x80 && (s[2] & 0xC0) == 0x80) {
                *out++ = char16_t(((c & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F));
                s += 3;
                continue;
            }
            out = put(out, utf8Sequence(s, e));
            continue;
        }
        if (c >= 0x20 && c != '&' && c != '<' && c != ']') {
            *out++ = c;
            ++s;
            continue;
        }
        switch (c) {
        case '\t':
        case '\n':
            // Attribute values turn white space into spaces; text keeps it.
            *out++ = content == Content::attribute ? u' ' : char16_t(c);
            ++s;
            break;
        case '&':
            if (content == Content::comment) {
                *out++ = c;
                ++s;
            } else {
                out = put(out, reference(s, e));
            }
            break;
        case ']':
            if (content == Content::text && e - s >= 3 && s[1] == ']' && s[2] == '>')
                decline();
            *out++ = c;
            ++s;
            break;
        case '<':
            if (content != Content::comment)
                decline();
            *out++ = c;
            ++s;
            break;
        // The CR of a pair writes nothing and leaves the unit to the LF after it. A CR on the last
        // byte counts as a lone one, so a pair must not be split between calls.
        case '\r':
            // Line ends read as "\n": CR LF as one, a lone CR as well.
            if (s + 1 == e || s[1] != '\n')
                *out++ = content == Content::attribute ? u' ' : u'\n';
            ++s;
            break;
        default:
            decline(); // control characters
        }
    }
    return out;
}
