// The XML of a sheet or a shared-string table, read by the fast tokenizer in chunks of a
// fuzzed size and by Qt's reader in one piece. Where the fast one accepts, both must
// hand the parser the same document: the same rows, strings or error.
//
// Input: one byte choosing the part (even: sheet, odd: shared strings), one byte for
// the chunk size (0: the whole input), then the XML.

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
#include <optional>

namespace {

// The rows of a sheet as one text, with three shared strings to refer to.
QString take(SheetParser &sheet, SharedStringTable &)
{
    SharedStringTable strings;
    for (const QString &text : {QStringLiteral("s0"), QStringLiteral("甲乙"), QString()})
        strings.append(text);
    strings.finish();
    QString text;
    sheet.deliver(&strings, [&text](SheetRow &&row) {
        text += QString::number(row.number) + u':' + row.cells.join(u'|') + u'\n';
    });
    return text;
}

// The strings of a shared-string table as one text.
QString take(SharedStringsParser &, SharedStringTable &table)
{
    table.finish();
    QString text;
    for (qsizetype i = 0; i < table.size(); ++i)
        text += table.at(i) + u'\n';
    return text + QString::number(table.size());
}

template<typename Handler, typename Make>
std::optional<QString> readFast(const QByteArray &xml, qsizetype chunk, Make make, bool *declined)
{
    SharedStringTable table;
    Handler handler = make(table);
    FastXmlDriver driver(handler);
    try {
        for (qsizetype at = 0; at < xml.size(); at += chunk)
            driver.feed(xml.mid(at, chunk));
        driver.finish();
        return take(handler, table);
    } catch (const FastXmlDecline &) {
        *declined = true;
    } catch (const XlsxError &) {
    }
    return std::nullopt;
}

template<typename Handler, typename Make> std::optional<QString> readReference(const QByteArray &xml, Make make)
{
    Handler handler = make();
    QtXmlDriver driver(QStringLiteral("part"), handler);
    try {
        driver.feed(xml);
        driver.finish();
        return take(handler, table);
    } catch (const XlsxError &) {
    }
    return std::nullopt;
}

template<typename Handler, typename Make> void compare(const QByteArray &xml, qsizetype chunk, Make make)
{
    bool declined = false;
    const std::optional<QString> fast = readFast<Handler>(xml, chunk, make, &declined);
    if (declined)
        return;
    const std::optional<QString> reference = readReference<Handler>(xml, make);
    if (fast == reference)
        return;
    std::fprintf(stderr, "fast and reference readers differ (chunk %lld)\nfast: %s\nreference: %s\n",
                 static_cast<long long>(chunk), fast ? qPrintable(*fast) : "<error>",
                 reference ? qPrintable(*reference) : "<error>");
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const QByteArray xml(reinterpret_cast<const char *>(data) + 2, qsizetype(size) - 2);
    const qsizetype chunk = data[1] == 0 ? std::max<qsizetype>(xml.size(), 1) : data[1];
    if (data[0] % 2 == 0)
        compare<SheetParser>(xml, chunk, [](SharedStringTable &) { return SheetParser(9); });
    else
        compare<SharedStringsParser>(xml, chunk, [](SharedStringTable &table) { return SharedStringsParser(table); });
    return 0;
}
