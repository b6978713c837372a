/*
 * Builds and reads small xlsx files for tests. A test gets a file either through libxlsxwriter,
 * from typed cells, or through libzip, from raw XML parts, which allows contents that a normal
 * writer would not produce. Reading back goes the other way: a sheet's XML is taken out of the
 * archive, wrapped in a fresh one-sheet workbook and passed to XlsxReader, whose entry point takes
 * the first sheet. Failed QtTest checks in the writing helpers return from the helper itself, so
 * the calling test carries on with its next line.
 */
#include "workbooks.h"

#include "bank/xlsx/xlsxreader.h"

#include <QtTest>
#include <xlsxwriter.h>
#include <zip.h>

namespace Workbooks {

void write(const QString &path, const QList<Sheet> &sheets, bool constantMemory)
{
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *workbook = workbook_new_opt(path.toUtf8().constData(), &options);
    QVERIFY(workbook);
    for (const Sheet &sheet : sheets) {
        lxw_worksheet *worksheet =
            workbook_add_worksheet(workbook, sheet.name.isEmpty() ? nullptr : sheet.name.toUtf8().constData());
        // Cells go out in ascending row order, which constant memory mode requires: there
        // libxlsxwriter flushes a row once a later one is begun.
        for (qsizetype r = 0; r < sheet.rows.size(); ++r) {
            for (qsizetype c = 0; c < sheet.rows[r].size(); ++c) {
                const QVariant &cell = sheet.rows[r][c];
                const auto row = lxw_row_t(r);
                const auto col = lxw_col_t(c);
                switch (cell.typeId()) {
                case QMetaType::QString:
                    worksheet_write_string(worksheet, row, col, cell.toString().toUtf8().constData(), nullptr);
                    break;
                case QMetaType::Bool:
                    worksheet_write_boolean(worksheet, row, col, cell.toBool(), nullptr);
                    break;
                case QMetaType::Int:
                case QMetaType::Double:
                    worksheet_write_number(worksheet, row, col, cell.toDouble(), nullptr);
                    break;
                // Besides an invalid QVariant, every type not listed above ends here without a
                // cell, so a 64-bit integer has to be passed as an int or double.
                default:
                    break;
                }
            }
        }
    }
    QCOMPARE(workbook_close(workbook), LXW_NO_ERROR);
}

void writeZip(const QString &path, const Parts &parts)
{
    int error = 0;
    // ZIP_TRUNCATE drops whatever an existing file at this path held, so no old parts survive.
    zip_t *zip = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(zip);
    for (const auto &[name, data] : parts) {
        // libzip reads the buffers at zip_close, while `parts` is still alive.
        zip_source_t *source = zip_source_buffer(zip, data.constData(), zip_uint64_t(data.size()), 0);
        QVERIFY(source);
        QVERIFY(zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) >= 0);
    }
    QCOMPARE(zip_close(zip), 0);
}

Parts minimal(const QByteArray &sheetData, const QByteArray &sharedStrings)
{
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const QByteArray pkg = "http://schemas.openxmlformats.org/package/2006/relationships";
    QByteArray workbookRels = "<Relationships xmlns=\"" + pkg + "\"><Relationship Id=\"rId1\" Type=\"" + rel +
                              "/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    // The test is for null, not empty: passing "" still adds a table, with no strings in it.
    if (!sharedStrings.isNull())
        workbookRels += "<Relationship Id=\"rId2\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    workbookRels += "</Relationships>";
    Parts parts = {
        {QStringLiteral("_rels/.rels"), "<Relationships xmlns=\"" + pkg + "\"><Relationship Id=\"rId1\" Type=\"" + rel +
                                            "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {QStringLiteral("xl/workbook.xml"), "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel +
                                                "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/>"
                                                "</sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRels},
        {QStringLiteral("xl/worksheets/sheet1.xml"),
         "<worksheet xmlns=\"" + main + "\"><sheetData>" + sheetData + "</sheetData></worksheet>"},
    };
    // Same condition as for the relationship above, so the part and the reference to it come and
    // go together.
    if (!sharedStrings.isNull())
        parts.append(
            {QStringLiteral("xl/sharedStrings.xml"), "<sst xmlns=\"" + main + "\">" + sharedStrings + "</sst>"});
    return parts;
}

QByteArray part(const QString &path, const char *name)
{
    int error = 0;
    zip_t *zip = zip_open(path.toUtf8().constData(), ZIP_RDONLY, &error);
    if (!zip)
        return {};
    QByteArray bytes;
    if (zip_file_t *file = zip_fopen(zip, name, 0)) {
        char buffer[8192];
        zip_int64_t read = 0;
        // zip_fread gives 0 at the end and -1 on an error; both end the loop.
        while ((read = zip_fread(file, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, qsizetype(read));
        zip_fclose(file);
    }
    zip_close(zip);
    return bytes;
}

QList<QStringList> sheetCells(const QString &path, int n)
{
    const QByteArray xml = part(path, "xl/worksheets/sheet" + QByteArray::number(n) + ".xml");
    const qsizetype from = xml.indexOf("<sheetData>");
    const qsizetype to = xml.indexOf("</sheetData>");
    // A missing end tag gives -1, which is below any valid start, so this covers it too. A
    // self-closed <sheetData/> also ends here, as no cells.
    if (from < 0 || to < from)
        return {};
    const QString copy = path + QStringLiteral(".sheet%1.xlsx").arg(n);
    // 11 is the length of "<sheetData>": with from 100 and to 150, the 39 bytes from 111 on are
    // taken. The copy has no shared-string table, so texts must be inline in the cells.
    writeZip(copy, minimal(xml.mid(from + 11, to - from - 11)));
    QList<QStringList> cells;
    for (SheetRow &row : XlsxReader::readFirstSheet(copy))
        cells.append(std::move(row.cells));
    QFile::remove(copy);
    return cells;
}

} // namespace Workbooks
