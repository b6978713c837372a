#pragma once

#include "cellvalue.h"
#include "sheetparser.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

class SharedStringTable;
class WorkbookPictures;

// Reads the cells of an .xlsx workbook's first worksheet as text (see SheetRow and
// CellValue for the text forms). Every failure - not a zip, not a workbook, broken or
// truncated XML, an index or size past its limits - is an XlsxError. A workbook
// without any worksheet has no rows.
class XlsxReader
{
public:
    // How the XML of the sheet and its strings is tokenized: the fast reader, which
    // hands anything unusual to Qt's; or Qt's reader alone (the reference, for tests).
    enum class Xml { fast, reference };
    using Order = SheetParser::Order;
    using RowHandler = SheetParser::RowHandler;

    // Hands the rows to `onRow` in ascending order of their numbers while the workbook
    // is still being read: the shared strings are parsed on a second thread, and with
    // Order::asWritten each row goes as soon as it and its strings are read (see
    // SheetParser::Order). An XlsxError may come after rows were handed over; a throw
    // from `onRow` stops the reading. `strings`, when given, is an empty table for the
    // workbook's shared strings that the caller keeps: one that lends its texts must
    // outlive every row handed over. Without it the reader uses a table of its own.
    // `pictures`, when given, receives where the sheet's pictures are before the first
    // row is handed over, and the rows name the cells that hold pictures; it is left
    // empty (and nothing of the pictures is read) when the workbook has none.
    static void readFirstSheet(const QString &path, int maxColumns, Xml xml, Order order, const RowHandler &onRow,
                               SharedStringTable *strings = nullptr, WorkbookPictures *pictures = nullptr);
    static void readFirstSheet(const QByteArray &data, int maxColumns, Xml xml, Order order, const RowHandler &onRow,
                               SharedStringTable *strings = nullptr, WorkbookPictures *pictures = nullptr);

    // All rows at once (in any sheet order).
    static QList<SheetRow> readFirstSheet(const QString &path, int maxColumns = CellValue::maxColumn,
                                          Xml xml = Xml::fast);
    static QList<SheetRow> readFirstSheet(const QByteArray &data, int maxColumns = CellValue::maxColumn,
                                          Xml xml = Xml::fast);
};
