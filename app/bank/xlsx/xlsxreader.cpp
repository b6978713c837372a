#include "xlsxreader.h"

#include "fastxmldriver.h"
#include "qtxmldriver.h"
#include "sharedstrings.h"
#include "workbookparts.h"
#include "zipreader.h"

#include <optional>

namespace {

// Parses one part into a handler made by `make`: with the fast tokenizer first when
// allowed, and with Qt's reader when the fast one declines (from a fresh handler).
template<typename Make> auto parsePart(const ZipReader &zip, const QString &part, XlsxReader::Xml xml, Make make)
{
    if (xml == XlsxReader::Xml::fast) {
        auto handler = make();
        FastXmlDriver driver(handler);
        try {
            zip.stream(part, [&](const QByteArray &chunk) { driver.feed(chunk); });
            driver.finish();
            return handler;
        } catch (const FastXmlDecline &) {
        }
    }
    auto handler = make();
    QtXmlDriver driver(part, handler);
    zip.stream(part, [&](const QByteArray &chunk) { driver.feed(chunk); });
    driver.finish();
    return handler;
}

QList<SheetRow> readFirstSheet(const ZipReader &zip, int maxColumns, XlsxReader::Xml xml)
{
    const WorkbookParts parts = WorkbookParts::locate(zip);
    if (parts.firstWorksheet.isEmpty())
        return {};

    QStringList shared;
    if (!parts.sharedStrings.isEmpty())
        shared = parsePart(zip, parts.sharedStrings, xml, [] { return SharedStringsParser(); }).take();
    return parsePart(zip, parts.firstWorksheet, xml, [&] { return SheetParser(shared, maxColumns); }).take();
}

} // namespace

QList<SheetRow> XlsxReader::readFirstSheet(const QString &path, int maxColumns, Xml xml)
{
    return ::readFirstSheet(ZipReader::openFile(path), maxColumns, xml);
}

QList<SheetRow> XlsxReader::readFirstSheet(const QByteArray &data, int maxColumns, Xml xml)
{
    return ::readFirstSheet(ZipReader::openData(data), maxColumns, xml);
}
