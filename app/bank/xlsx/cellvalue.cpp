/*
 * Converts the text of worksheet cells, keeping no state between calls. Numbers and references
 * first try a cheap scan for the usual spelling and fall back to a slower reading that settles odd
 * or malformed input. Bad input shows in the result, as unchanged text, -1 or 0, rather than as an
 * exception. parseReference() hands unusual row digits to parseCount().
 */
#include "cellvalue.h"

#include <QLocale>
#include <cmath>

namespace CellValue {

QString plainNumber(QStringView stored)
{
    // Fast path: the integers (row numbers, counts) that make up most numeric cells.
    const QStringView digits = stored.startsWith(u'-') ? stored.mid(1) : stored;
    // Up to 15 digits survive the rounding below unchanged, so such text needs no conversion. A
    // leading zero, as in "007", goes the slow way and comes out as "7".
    if (!digits.isEmpty() && digits.size() <= 15 && (digits.size() == 1 || digits.front() != u'0')) {
        bool plain = true;
        for (QChar c : digits)
            plain = plain && c >= u'0' && c <= u'9';
        if (plain)
            return digits == u"0" ? QStringLiteral("0") : stored.toString();
    }

    bool ok = false;
    double value = stored.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return stored.toString();
    const double rounded = QString::number(value, 'g', 15).toDouble();
    // Rounding the largest doubles to 15 digits can overflow to infinity; the unrounded value is
    // kept then.
    if (std::isfinite(rounded))
        value = rounded;
    // Also catches "-0.0", which would otherwise print with its sign.
    if (value == 0)
        return QStringLiteral("0");
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e-7 && magnitude < 1e21)
        return QString::number(value, 'f', QLocale::FloatingPointShortest);
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString unescape(QString text)
{
    if (!text.contains(u'_'))
        return text;
    qsizetype at = text.indexOf(u"_x");
    if (at < 0)
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    while (at >= 0) {
        bool ok = false;
        const uint code =
            at + 7 <= text.size() && text[at + 6] == u'_' ? QStringView(text).mid(at + 2, 4).toUInt(&ok, 16) : 0;
        if (ok) {
            out.append(QStringView(text).mid(from, at - from));
            out.append(QChar(char16_t(code)));
            // The search goes on behind the whole escape, so "_x005F_x000D_" becomes "_x000D_" and
            // is not decoded a second time.
            from = at + 7;
            at = text.indexOf(u"_x", from);
        } else {
            // Not an escape: "from" stays put, so these characters are copied along with the next
            // stretch.
            at = text.indexOf(u"_x", at + 1);
        }
    }
    out.append(QStringView(text).mid(from));
    return out;
}

qint64 parseCount(QStringView text, qint64 limit)
{
    const auto isBlank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    const char16_t *begin = reinterpret_cast<const char16_t *>(text.utf16());
    const char16_t *end = begin + text.size();
    while (begin < end && isBlank(*begin))
        ++begin;
    while (end > begin && isBlank(end[-1]))
        --end;
    if (begin == end || end - begin > 19)
        return -1;
    qint64 value = 0;
    for (; begin < end; ++begin) {
        // Characters below '0' wrap round to huge unsigned values, so one comparison rejects both
        // sides.
        const unsigned digit = unsigned(*begin) - u'0';
        if (digit > 9)
            return -1;
        value = value * 10 + digit;
    }
    return value <= limit ? value : -1;
}

int parseReference(QStringView reference, int *row)
{
    // What spreadsheet programs write ("C7"): capital letters, then digits, nothing else.
    {
        const qsizetype size = reference.size();
        qsizetype i = 0;
        int column = 0;
        while (i < size && i < 3 && reference[i] >= u'A' && reference[i] <= u'Z')
            column = column * 26 + (reference[i++].unicode() - u'A' + 1);
        qsizetype digits = i;
        int value = 0;
        while (digits < size && digits - i < 7 && reference[digits] >= u'0' && reference[digits] <= u'9')
            value = value * 10 + (reference[digits++].unicode() - u'0');
        // "XFD" gives (24 * 26 + 6) * 26 + 4 = 16384, the last column allowed.
        if (i > 0 && digits > i && digits == size && column <= maxColumn) {
            if (row)
                *row = value >= 1 && value <= maxRow ? value : -1;
            return column;
        }
    }
    qsizetype i = 0;
    int column = 0;
    while (i < reference.size() && reference[i].isLetter()) {
        char16_t c = reference[i].unicode();
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
        // Once -1, the column stays so, while the loop still runs over the remaining letters to
        // find where the digits start.
        if (c < u'A' || c > u'Z' || i >= 3)
            column = -1;
        else if (column >= 0)
            column = column * 26 + (c - u'A' + 1);
        ++i;
    }
    if (column > maxColumn)
        column = -1;
    if (row) {
        // An absolute reference ("$C$7") is not a cell's own reference: treat "$" as
        // malformed along with anything else.
        const QStringView rest = reference.mid(i);
        if (rest.isEmpty()) {
            *row = 0;
        } else {
            // parseCount() would skip white space around the digits; testing both ends first makes
            // "C 7" malformed. "C0" gives -1 as well.
            const qint64 value = rest.front().isDigit() && rest.back().isDigit() ? parseCount(rest, maxRow) : -1;
            *row = value >= 1 ? int(value) : -1;
        }
    }
    return column;
}

} // namespace CellValue
