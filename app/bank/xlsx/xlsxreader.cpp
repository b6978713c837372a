#include "xlsxreader.h"

#include "fastxmldriver.h"
#include "qtxmldriver.h"
#include "sharedstrings.h"
#include "sharedstringtable.h"
#include "workbookparts.h"
#include "workbookpictures.h"
#include "zipreader.h"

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

// The shared strings are inflated and parsed on their own thread, with their own
// handle on the archive (libzip handles are not shared between threads), while this
// one reads the sheet and hands over its rows as their strings come in.
void read(const std::function<ZipReader()> &open, int maxColumns, XlsxReader::Xml xml, XlsxReader::Order order,
          const XlsxReader::RowHandler &onRow, SharedStringTable *strings, WorkbookPictures *pictures)
{
    const ZipReader zip = open();
    const WorkbookParts parts = WorkbookParts::locate(zip);
    if (parts.firstWorksheet.isEmpty())
        return;
    if (pictures && parts.mayHavePictures())
        *pictures = WorkbookPictures::read(zip, parts);
    const bool pictureCells = pictures && pictures->inCells();

    SharedStringTable own;
    SharedStringTable &table = strings ? *strings : own;
    std::future<void> stringsRead;
    if (!parts.sharedStrings.isEmpty()) {
        stringsRead = std::async(std::launch::async, [&open, &parts, &table, xml] {
            try {
                const ZipReader own = open();
                // A reading that the fast tokenizer gives up keeps what it added.
                parsePart(own, parts.sharedStrings, xml, [&table] { return SharedStringsParser(table, table.size()); });
                table.finish();
            } catch (const std::exception &e) {
                table.fail(QString::fromUtf8(e.what()));
                throw;
            }
        });
    }
    // However this thread leaves, the strings' thread is stopped and waited for before
    // the table and the parts it uses go away.
    struct Join
    {
        SharedStringTable &table;
        std::future<void> &strings;
        ~Join()
        {
            if (strings.valid()) {
                table.cancel();
                strings.wait();
            }
        }
    } join{table, stringsRead};

    // Rows handed over by a fast reading that gave up part way are not handed over again.
    int delivered = 0;
    const XlsxReader::RowHandler tracked = [&delivered, &onRow](SheetRow &&row) {
        delivered = row.number;
        onRow(std::move(row));
    };
    SharedStringTable *stringTable = stringsRead.valid() ? &table : nullptr;
    SheetParser sheet = parsePart(zip, parts.firstWorksheet, xml, [&] {
        SheetParser parser(maxColumns, order, stringTable, tracked, delivered);
        if (pictureCells)
            parser.readPictureCells();
        return parser;
    });
    sheet.finish();
    if (stringsRead.valid())
        stringsRead.get(); // a broken table fails the workbook even where no cell used it
}

QList<SheetRow> collect(const std::function<void(const XlsxReader::RowHandler &)> &read)
{
    QList<SheetRow> rows;
    read([&rows](SheetRow &&row) { rows.append(std::move(row)); });
    return rows;
}

} // namespace

void XlsxReader::readFirstSheet(const QString &path, int maxColumns, Xml xml, Order order, const RowHandler &onRow,
                                SharedStringTable *strings, WorkbookPictures *pictures)
{
    read([&path] { return ZipReader::openFile(path); }, maxColumns, xml, order, onRow, strings, pictures);
}

void XlsxReader::readFirstSheet(const QByteArray &data, int maxColumns, Xml xml, Order order, const RowHandler &onRow,
                                SharedStringTable *strings, WorkbookPictures *pictures)
{
    read([&data] { return ZipReader::openData(data); }, maxColumns, xml, order, onRow, strings, pictures);
}

QList<SheetRow> XlsxReader::readFirstSheet(const QString &path, int maxColumns, Xml xml)
{
    return collect([&](const RowHandler &onRow) { readFirstSheet(path, maxColumns, xml, Order::byNumber, onRow); });
}

QList<SheetRow> XlsxReader::readFirstSheet(const QByteArray &data, int maxColumns, Xml xml)
{
    return collect([&](const RowHandler &onRow) { readFirstSheet(data, maxColumns, xml, Order::byNumber, onRow); });
}
