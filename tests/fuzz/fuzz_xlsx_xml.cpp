// The XML of a sheet or a shared-string table, read by the fast tokenizer in chunks of a
// fuzzed size and by Qt's reader in one piece. Where the fast one accepts, both must
// hand the parser the same document: the same rows, strings or error.
//
// Input: one byte choosing the part (0: sheet, rows by number; 1: shared strings;
// 2: sheet, rows as written), one byte for the chunk size (0: the whole input), then
// the XML.

#include "fastxmldriver.h"
#include "qtxmldriver.h"
#include "sharedstrings.h"
#include "sharedstringtable.h"
#include "sheetparser.h"
#include "xlsxerror.h"

#include <QByteArray>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

namespace {

enum class Part { sheetByNumber, sharedStrings, sheetAsWritten };

// Feeds `xml` to the handler through the fast tokenizer, `chunk` bytes at a time.
bool readFast(XmlHandler &handler, const QByteArray &xml, qsizetype chunk)
{
    FastXmlDriver driver(handler);
    try {
        for (qsizetype at = 0; at < xml.size(); at += chunk)
            driver.feed(xml.mid(at, chunk));
        driver.finish();
    } catch (const FastXmlDecline &) {
        return false;
    }
    return true;
}

void readReference(XmlHandler &handler, const QByteArray &xml)
{
    QtXmlDriver driver(QStringLiteral("part"), handler);
    driver.feed(xml);
    driver.finish();
}

// What one reading yields as one text, or nothing when it failed; `declined` when the
// fast tokenizer gave the document up.
std::optional<QString> read(Part part, const QByteArray &xml, qsizetype chunk, bool fast, bool *declined)
{
    SharedStringTable strings;
    QString text;
    try {
        if (part == Part::sharedStrings) {
            SharedStringsParser parser(strings);
            if (fast && !readFast(parser, xml, chunk)) {
                *declined = true;
                return std::nullopt;
            }
            if (!fast)
                readReference(parser, xml);
            strings.finish();
            for (qsizetype i = 0; i < strings.size(); ++i)
                text += strings.text(i) + u'\n';
            return text + QString::number(strings.size());
        }
        for (const QString &s : {QStringLiteral("s0"), QStringLiteral("甲乙"), QString()})
            strings.append(s);
        strings.finish();
        SheetParser parser(
            9, part == Part::sheetAsWritten ? SheetParser::Order::asWritten : SheetParser::Order::byNumber, &strings,
            [&text](SheetRow &&row) { text += QString::number(row.number) + u':' + row.cells.join(u'|') + u'\n'; });
        if (fast && !readFast(parser, xml, chunk)) {
            *declined = true;
            return std::nullopt;
        }
        if (!fast)
            readReference(parser, xml);
        parser.finish();
        return text;
    } catch (const XlsxError &) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const Part part = Part(data[0] % 3);
    const QByteArray xml(reinterpret_cast<const char *>(data) + 2, qsizetype(size) - 2);
    const qsizetype chunk = data[1] == 0 ? std::max<qsizetype>(xml.size(), 1) : data[1];

    bool declined = false;
    const std::optional<QString> fast = read(part, xml, chunk, true, &declined);
    if (declined)
        return 0;
    const std::optional<QString> reference = read(part, xml, chunk, false, &declined);
    if (fast == reference)
        return 0;
    std::fprintf(stderr, "fast and reference readers differ (chunk %lld)\nfast: %s\nreference: %s\n",
                 static_cast<long long>(chunk), fast ? qPrintable(*fast) : "<error>",
                 reference ? qPrintable(*reference) : "<error>");
    std::abort();
}
