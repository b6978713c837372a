/*
 * Builds the JSON text of a question by hand, which keeps the fields in a fixed order:
 * questionJson() opens the object with the id, and the helpers append one escaped field after
 * another.
 */
#include "jsonlines.h"

#include <cstdio>

namespace {

void appendString(QByteArray &out, const QString &text)
{
    out += '"';
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// Starts with a comma, so a field must already stand before it. `name` is written unescaped.
void appendField(QByteArray &out, const char *name, const QString &text)
{
    out += ",\"";
    out += name;
    out += "\":";
    appendString(out, text);
}

// Absent text becomes null, while present but empty text becomes "".
void appendField(QByteArray &out, const char *name, const std::optional<QString> &text)
{
    if (text) {
        appendField(out, name, *text);
        return;
    }
    out += ",\"";
    out += name;
    out += "\":null";
}

} // namespace

QByteArray questionJson(const Question &q)
{
    QByteArray out = "{\"id\":" + QByteArray::number(q.id);
    appendField(out, "seqNumber", q.seqNumber);
    appendField(out, "type", q.type);
    appendField(out, "content", q.content);
    appendField(out, "optionA", q.optionA);
    appendField(out, "optionB", q.optionB);
    appendField(out, "optionC", q.optionC);
    appendField(out, "optionD", q.optionD);
    appendField(out, "correctAnswer", q.correctAnswer);
    appendField(out, "explanation", q.explanation);
    out += '}';
    return out;
}
