#pragma once

// Decoding the character data of the XML that FastXmlDriver reads: UTF-8 to UTF-16, the
// predefined entities and character references, and line ends as XML reads them.
// Anything outside what the fast reader accepts (malformed UTF-8, characters XML does
// not allow, unknown entities, "]]>" in text, '<' in a value) is FastXmlDecline.

enum class Content { text, attribute, comment };

// Decodes [begin, end) into `out`, which has room for end - begin units (never more
// are written); returns the end of what was written.
char16_t *decodeContent(const char *begin, const char *end, char16_t *out, Content content);
