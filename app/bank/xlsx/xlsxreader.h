#pragma once

#include "../../core/appexport.h"
#include "cellvalue.h"
#include "sheetparser.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Reads the cells of an .xlsx workbook's first worksheet as text (see SheetRow and
// CellValue for the text forms). Every failure - not a zip, not a workbook, broken or
// truncated XML, an index or size past its limits - is an XlsxError; nothing is
// partial. A workbook without any worksheet has no rows.
class APP_EXPORT XlsxReader
{
public:
    // How the XML of the sheet and its strings is tokenized: the fast reader, which
    // hands anything unusual to Qt's; or Qt's reader alone (the reference, for tests).
    enum class Xml { fast, reference };

    static QList<SheetRow> readFirstSheet(const QString &path, int maxColumns = CellValue::maxColumn,
                                          Xml xml = Xml::fast);
    static QList<SheetRow> readFirstSheet(const QByteArray &data, int maxColumns = CellValue::maxColumn,
                                          Xml xml = Xml::fast);
};
