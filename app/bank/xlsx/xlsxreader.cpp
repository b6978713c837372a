#include "xlsxreader.h"

#include "fastxmldriver.h"
#include "qtxmldriver.h"
#include "sharedstrings.h"
#include "workbookparts.h"
#include "zipreader.h"

#include <functional>
#include <future>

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

// The shared strings and the sheet are inflated and parsed at the same time, each on
// its own thread with its own handle on the archive (libzip handles are not shared
// between threads); the sheet's string cells are filled in when both are done.
QList<SheetRow> readFirstSheet(const std::function<ZipReader()> &open, int maxColumns, XlsxReader::Xml xml)
{
    const ZipReader zip = open();
    const WorkbookParts parts = WorkbookParts::locate(zip);
    if (parts.firstWorksheet.isEmpty())
        return {};

    std::future<QStringList> shared;
    if (!parts.sharedStrings.isEmpty()) {
        shared = std::async(std::launch::async, [&open, &parts, xml] {
            const ZipReader own = open();
            return parsePart(own, parts.sharedStrings, xml, [] { return SharedStringsParser(); }).take();
        });
    }
    // Whatever happens to the sheet, the strings' thread is waited for before the
    // handles and parts it uses go away (the future's destructor waits).
    SheetParser sheet = parsePart(zip, parts.firstWorksheet, xml, [maxColumns] { return SheetParser(maxColumns); });
    return sheet.take(shared.valid() ? shared.get() : QStringList());
}

} // namespace

QList<SheetRow> XlsxReader::readFirstSheet(const QString &path, int maxColumns, Xml xml)
{
    return ::readFirstSheet([&path] { return ZipReader::openFile(path); }, maxColumns, xml);
}

QList<SheetRow> XlsxReader::readFirstSheet(const QByteArray &data, int maxColumns, Xml xml)
{
    return ::readFirstSheet([&data] { return ZipReader::openData(data); }, maxColumns, xml);
}
