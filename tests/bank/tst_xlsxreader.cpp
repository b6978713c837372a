/*
 * Checks how the first sheet of an .xlsx package becomes numbered rows of text. A test writes a
 * package with libxlsxwriter or the Workbooks helpers, or takes one from the test data, then
 * passes it to XlsxReader::readFirstSheet() and compares the rows, often flattened to strings by
 * describe(). Where a test has an xml column, its cases run through both tokenizers, and the
 * reference one also serves as the yardstick for the fast one. The last tests call CellValue
 * directly for the text of numbers and for cell references. The tests share only the temporary
 * directory, and write what they read from it themselves.
 */
#include "bank/xlsx/cellvalue.h"
#include "bank/xlsx/xlsxerror.h"
#include "bank/xlsx/xlsxreader.h"
#include "testhome.h"
#include "workbooks.h"

#include <QTemporaryDir>
#include <QtTest>
#include <xlsxwriter.h>

using Xml = XlsxReader::Xml;
// Lets the tokenizer be a column of test data.
Q_DECLARE_METATYPE(XlsxReader::Xml)

namespace {

// "row number: cell|cell|..." for every row, for comparisons that show what differs.
QStringList describe(const QList<SheetRow> &rows)
{
    // An empty cell shows as nothing between two bars, so "3: |B3||4" is row 3 with A and C empty.
    // The row number is kept because missing rows leave no entry of their own.
    QStringList lines;
    for (const SheetRow &row : rows)
        lines << QString::number(row.number) + QStringLiteral(": ") + row.cells.join(u'|');
    return lines;
}

void addXmlColumn()
{
    // QFETCH looks columns up by name, so this name has to match the variable xml in the tests.
    QTest::addColumn<Xml>("xml");
}

} // namespace

// The sheet reader on workbooks written by libxlsxwriter and on hand-made packages;
// every case is read with the fast tokenizer and with Qt's reader alone.
class TestXlsxReader : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // The same cells are stored in two ways, as strings in the shared table or inline in the
    // sheet, and must read alike from both.
    void valuesReadAsText_data()
    {
        QTest::addColumn<bool>("constantMemory");
        addXmlColumn();
        QTest::newRow("shared strings") << false << Xml::fast;
        QTest::newRow("shared strings, reference") << false << Xml::reference;
        QTest::newRow("inline strings") << true << Xml::fast;
        QTest::newRow("inline strings, reference") << true << Xml::reference;
    }

    void valuesReadAsText()
    {
        QFETCH(bool, constantMemory);
        QFETCH(Xml, xml);
        const QString path = m_dir.filePath(QStringLiteral("values-%1.xlsx").arg(constantMemory));
        lxw_workbook_options options{};
        // In constant memory mode libxlsxwriter writes each row out as it goes and so puts strings
        // inline. It also needs the cells in row order, which a single row keeps.
        options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
        lxw_workbook *book = workbook_new_opt(path.toUtf8().constData(), &options);
        lxw_worksheet *sheet = workbook_add_worksheet(book, "值");
        lxw_format *bold = workbook_add_format(book);
        format_set_bold(bold);
        lxw_format *date = workbook_add_format(book);
        format_set_num_format(date, "yyyy-mm-dd");
        // The outer spaces must survive, the markup characters must come back unescaped, and the
        // emoji lies outside the basic plane, so it takes two UTF-16 units in a QString.
        worksheet_write_string(sheet, 0, 0, "  文字 & <标记> \"引号\" 😀  ", nullptr);
        // A text cell keeps its leading zero; the number beside it reads as plain "1".
        worksheet_write_string(sheet, 0, 1, "01", nullptr);
        worksheet_write_number(sheet, 0, 2, 1, nullptr);
        worksheet_write_number(sheet, 0, 3, 0.5, nullptr);
        worksheet_write_number(sheet, 0, 4, -3.25, nullptr);
        worksheet_write_number(sheet, 0, 5, 12345678901, nullptr);
        // In binary this sum is slightly more than 0.3, and must still read as "0.3".
        worksheet_write_number(sheet, 0, 6, 0.1 + 0.2, nullptr);
        worksheet_write_boolean(sheet, 0, 7, 1, nullptr);
        worksheet_write_boolean(sheet, 0, 8, 0, nullptr);
        // libxlsxwriter does not calculate, so the result is passed in with the formula. The
        // reader returns that result and not the formula's text.
        worksheet_write_formula_num(sheet, 0, 9, "=1+1", nullptr, 2);
        worksheet_write_formula_str(sheet, 0, 10, "=\"a\"&\"b\"", nullptr, "ab");
        // A rich string is a list of pieces ended by a null pointer. Its formats are dropped on
        // reading and the pieces joined, here to "富文本".
        lxw_rich_string_tuple plain = {nullptr, const_cast<char *>("富")};
        lxw_rich_string_tuple strong = {bold, const_cast<char *>("文本")};
        lxw_rich_string_tuple *rich[] = {&plain, &strong, nullptr};
        worksheet_write_rich_string(sheet, 0, 11, rich, nullptr);
        // The file stores a date as a count of days, and the reader returns that number whatever
        // the cell's format: 1 May 2024 reads as "45413".
        lxw_datetime may = {2024, 5, 1, 0, 0, 0};
        worksheet_write_datetime(sheet, 0, 12, &may, date);
        // A large whole number is written out in full, 1 and twenty zeros, while the tiny one
        // after it keeps its exponent.
        worksheet_write_number(sheet, 0, 13, 1e20, nullptr);
        worksheet_write_number(sheet, 0, 14, 1.5e-9, nullptr);
        worksheet_write_string(sheet, 0, 15, "行一\n行二", nullptr);
        // Column 16 is skipped on purpose: the gap must read as an empty cell so that this text
        // keeps its place.
        worksheet_write_string(sheet, 0, 17, "尾", nullptr);
        // Writes the file and frees the workbook with its sheets and formats, so none of those
        // pointers may be used after this.
        QCOMPARE(workbook_close(book), LXW_NO_ERROR);

        const QList<SheetRow> rows = XlsxReader::readFirstSheet(path, CellValue::maxColumn, xml);
        QCOMPARE(rows.size(), 1);
        // libxlsxwriter counts rows from 0, the sheet itself from 1.
        QCOMPARE(rows[0].number, 1);
        const QStringList expected = {QStringLiteral("  文字 & <标记> \"引号\" 😀  "),
                                      QStringLiteral("01"),
                                      QStringLiteral("1"),
                                      QStringLiteral("0.5"),
                                      QStringLiteral("-3.25"),
                                      QStringLiteral("12345678901"),
                                      QStringLiteral("0.3"),
                                      QStringLiteral("true"),
                                      QStringLiteral("false"),
                                      QStringLiteral("2"),
                                      QStringLiteral("ab"),
                                      QStringLiteral("富文本"),
                                      QStringLiteral("45413"),
                                      QStringLiteral("100000000000000000000"),
                                      QStringLiteral("1.5e-09"),
                                      QStringLiteral("行一\n行二"),
                                      QString(),
                                      QStringLiteral("尾")};
        QCOMPARE(rows[0].cells, expected);
    }

    void rowsPlacedByNumberAndColumnsLimited_data()
    {
        addXmlColumn();
        QTest::newRow("fast") << Xml::fast;
        QTest::newRow("reference") << Xml::reference;
    }

    // Rows without cells are left out and the others keep their sheet numbers. Columns past the
    // limit are dropped, and only the first sheet is read.
    void rowsPlacedByNumberAndColumnsLimited()
    {
        QFETCH(Xml, xml);
        const QString path = m_dir.filePath(QStringLiteral("sparse.xlsx"));
        // An invalid variant marks a place in the row that gets no cell.
        const QVariant none;
        Workbooks::write(path, {{QStringLiteral("一"),
                                 {{QStringLiteral("头")},
                                  {},
                                  {none, QStringLiteral("B3"), none, 4, none, none, none, none, QStringLiteral("I3"),
                                   QStringLiteral("J3 不读")},
                                  {},
                                  {QStringLiteral("A5")}}},
                                {QStringLiteral("二"), {{QStringLiteral("第二个表")}}}});
        // With a limit of 9 the last column read is I, so J3 is left out. Row 1 has a single cell
        // and is not padded to nine.
        const QList<SheetRow> rows = XlsxReader::readFirstSheet(path, 9, xml);
        QCOMPARE(describe(rows),
                 (QStringList{QStringLiteral("1: 头"), QStringLiteral("3: |B3||4|||||I3"), QStringLiteral("5: A5")}));
    }

    // These packages hold forms that a single writing library would not produce together; each
    // case is added once for each tokenizer.
    void handMadePackages_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("expected");
        addXmlColumn();
        const QString header = QStringLiteral("1: 序号|题型|题目|A|B|C|D|答案|解析");
        // Among the cases, the sheet listed first in the workbook wins over the order of file
        // names, a formula error reads as its error text, and a date may come as ISO text or as a
        // day number, each returned as stored. Rows are returned sorted by number even if the file
        // has them in another order.
        const QList<std::tuple<const char *, QString, QStringList>> cases = {
            {"absolute targets", QStringLiteral("absolute-targets.xlsx"), {header, QStringLiteral("2: 甲||富文本")}},
            {"sheet order, not file names", QStringLiteral("sheet-order.xlsx"), {QStringLiteral("1: 第二个文件")}},
            {"formulas, errors, booleans, dates",
             QStringLiteral("formulas.xlsx"),
             {QStringLiteral("1: 2||ab||#DIV/0!|true|false|2024-05-01T00:00:00|45413")}},
            {"missing rows, references, escapes",
             QStringLiteral("sparse.xlsx"),
             {QStringLiteral("2: |第二行"), QStringLiteral("4: ||后写的第四行"),
              QStringLiteral("5: A|7|||富 文本|行一\r\n行二 _x0041_"), QStringLiteral("6: 6")}},
            {"strict namespaces, prefixes", QStringLiteral("strict-prefixed.xlsx"), {QStringLiteral("1: 前缀|1.5")}},
        };
        for (const auto &[name, file, expected] : cases) {
            QTest::newRow(name) << file << expected << Xml::fast;
            QTest::newRow((QByteArray(name) + ", reference").constData()) << file << expected << Xml::reference;
        }
    }

    void handMadePackages()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, expected);
        QFETCH(Xml, xml);
        const QList<SheetRow> rows = XlsxReader::readFirstSheet(testDataPath(QStringLiteral("xlsx/") + file), 9, xml);
        QCOMPARE(describe(rows), expected);
    }

    // The streaming form hands over each row as soon as it is read, so it cannot sort. It agrees
    // with the list form on an ordered sheet and throws on an unordered one.
    void rowsAsWritten()
    {
        auto asWritten = [](const QString &file) {
            QList<SheetRow> rows;
            // Each row is moved into the list. Rows delivered before an exception are lost with
            // this local list, so a caller that keeps them elsewhere has to discard them itself.
            XlsxReader::readFirstSheet(testDataPath(QStringLiteral("xlsx/") + file), 9, Xml::fast,
                                       XlsxReader::Order::asWritten,
                                       [&rows](SheetRow &&row) { rows.append(std::move(row)); });
            return rows;
        };
        const QString ordered = QStringLiteral("absolute-targets.xlsx");
        QCOMPARE(describe(asWritten(ordered)),
                 describe(XlsxReader::readFirstSheet(testDataPath(QStringLiteral("xlsx/") + ordered), 9)));
        // This is the file whose fourth row is written late, which the list form above returns in
        // its proper place.
        QVERIFY_THROWS_EXCEPTION(SheetRowsUnordered, asWritten(QStringLiteral("sparse.xlsx")));
    }

    void fromMemoryAsFromFile()
    {
        QFile file(testDataPath(QStringLiteral("xlsx/sparse.xlsx")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The same package is given once as bytes and once by path. Its gaps and late row make it
        // a harder case than a plain sheet.
        QCOMPARE(describe(XlsxReader::readFirstSheet(file.readAll(), 9)),
                 describe(XlsxReader::readFirstSheet(file.fileName(), 9)));
    }

    void workbookWithoutWorksheetHasNoRows()
    {
        const QString path = m_dir.filePath(QStringLiteral("no-sheets.xlsx"));
        // The parts are pairs of name and content, and the second one is the workbook. Replacing
        // it by index relies on the order in which Workbooks::minimal() returns them.
        Workbooks::Parts parts = Workbooks::minimal("");
        parts[1].second = "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheets/>"
                          "</workbook>";
        Workbooks::writeZip(path, parts);
        // A workbook with an empty sheet list gives no rows and does not throw.
        QVERIFY(XlsxReader::readFirstSheet(path).isEmpty());
    }

    // Each row holds XML that a quick tokenizer could easily read differently from a full parser;
    // the expected result is whatever the reference reads.
    void fastAndReferenceTokenizersAgree_data()
    {
        QTest::addColumn<QByteArray>("sheetData");
        QTest::addColumn<QByteArray>("sharedStrings");
        // Covers the five named references and numeric ones in hexadecimal and decimal. The last
        // lies above U+FFFF and becomes a surrogate pair.
        QTest::newRow("references") << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&lt;&amp;&gt;&quot;"
                                                  "&apos;&#x4E2D;&#25991;&#x1F600;</t></is></c></row>")
                                    << QByteArray();
        QTest::newRow("white space in text")
            << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> a\tb\nc </t></is>"
                          "</c></row>")
            << QByteArray();
        // XML has a parser turn both \r\n and a lone \r into \n, so the string reads as three
        // lines with plain line feeds between them.
        QTest::newRow("line ends") << QByteArray("<row r=\"1\">\r\n<c r=\"A1\" t=\"s\"><v>0</v></c></row>")
                                   << QByteArray("<si><t>一\r\n二\r三</t></si>");
        // A comment inside a value or a text splits it in two without ending it: the index is
        // still 0, and the string is still "甲乙".
        QTest::newRow("comments and self-closing")
            << QByteArray("<!-- 注释 --><row r=\"1\"><c r=\"A1\"/><c r=\"B1\" t=\"s\"><v>0<!-- x --></v></c></row>")
            << QByteArray("<si><t>甲<!-- y -->乙</t></si>");
        // All of this is legal XML: white space before the > of an end tag and around =, single
        // quotes, and references within attribute values, so that &#x41;1 means A1 and
        // inline&#x53;tr means inlineStr.
        QTest::newRow("end tags spaced, attribute values with references")
            << QByteArray("<row r=\"1\"><c r=\"&#x41;1\" t='s' ><v>0</v\n></c ><c r=\"B1\" t=\"inline&#x53;tr\">"
                          "<is><t>x</t ></is></c><c r=\"C1\"\tt=\"s\"><v>0</v></c><c r=\"D1\" s=\"1\"/>"
                          "<c  r=\"E1\" t = \"s\"><v>0</v></c></row>")
            << QByteArray("<si><t>甲</t></si>");
        // Items built in place in the table: runs joined, phonetic guides left out, an
        // empty item, an escape, and a text longer than a block of the table.
        QTest::newRow("shared strings in runs, escaped and long")
            << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                          "<c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"D1\" t=\"s\"><v>3</v></c>"
                          "<c r=\"E1\" t=\"s\"><v>4</v></c></row>")
            << QByteArray("<si><r><t>甲</t></r><r><rPr><b/></rPr><t>乙&amp;</t></r><rPh><t>jia</t></rPh></si>"
                          "<si><t/></si><si><t>a_x000D_b</t></si><si><t>") +
                   QByteArray(300000, 'x') + QByteArray("</t></si><si><t>末</t></si>");
        // Inside CDATA the characters <x> are text and not a tag.
        QTest::newRow("CDATA, left to Qt")
            << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t><![CDATA[<x>]]>"
                          "</t></is></c></row>")
            << QByteArray();
    }

    void fastAndReferenceTokenizersAgree()
    {
        QFETCH(QByteArray, sheetData);
        QFETCH(QByteArray, sharedStrings);
        const QString path = m_dir.filePath(QStringLiteral("agree.xlsx"));
        Workbooks::writeZip(path, Workbooks::minimal(sheetData, sharedStrings));
        const QList<SheetRow> reference = XlsxReader::readFirstSheet(path, 9, Xml::reference);
        QCOMPARE(describe(XlsxReader::readFirstSheet(path, 9, Xml::fast)), describe(reference));
        // Two empty results would agree as well, so the reference must have found at least one
        // row.
        QVERIFY(!reference.isEmpty());
    }

    // A stored number becomes the text a reader would expect: whole numbers without a decimal
    // point, others without binary noise.
    void plainNumbers_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("integer") << "42"
                                 << "42";
        QTest::newRow("negative integer") << "-7"
                                          << "-7";
        QTest::newRow("zero") << "0"
                              << "0";
        // The sign is dropped, so both zeros read the same.
        QTest::newRow("negative zero") << "-0"
                                       << "0";
        QTest::newRow("whole as real") << "1.0"
                                       << "1";
        QTest::newRow("half") << "0.5"
                              << "0.5";
        QTest::newRow("exponent integer") << "1E+20"
                                          << "100000000000000000000";
        // Fifteen significant digits are kept and the rest become zeros, so ...34567 ends as
        // ...34600.
        QTest::newRow("long integer") << "12345678901234567"
                                      << "12345678901234600";
        QTest::newRow("binary noise") << "0.30000000000000004"
                                      << "0.3";
        QTest::newRow("tiny") << "1.5E-9"
                              << "1.5e-09";
        // Cut to fifteen digits this would round up to 1.79769313486232e+308, beyond the largest
        // double, so here all seventeen digits stay.
        QTest::newRow("huge") << "1.7976931348623157E+308"
                              << "1.7976931348623157e+308";
        QTest::newRow("number written with leading zeros") << "007"
                                                           << "7";
        // Text that does not parse as a number is returned unchanged.
        QTest::newRow("not a number") << "abc"
                                      << "abc";
    }

    void plainNumbers()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QCOMPARE(CellValue::plainNumber(stored), expected);
    }

    // Columns and rows count from 1. -1 marks a part that is out of range or malformed, and 0 a
    // part that is absent; the two are judged separately, so a bad column can come with a good
    // row.
    void references_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::newRow("A1") << "A1" << 1 << 1;
        QTest::newRow("I9") << "I9" << 9 << 9;
        // Letters work as digits in base 26 with A as 1: 1 * 26 + 1 = 27.
        QTest::newRow("AA10") << "AA10" << 27 << 10;
        // X, F and D are 24, 6 and 4, so 24 * 676 + 6 * 26 + 4 = 16384, the last column; XFE in
        // the next row is one too many.
        QTest::newRow("last cell") << "XFD1048576" << 16384 << 1048576;
        QTest::newRow("past last column") << "XFE1" << -1 << 1;
        QTest::newRow("four letters") << "AAAA1" << -1 << 1;
        QTest::newRow("past last row") << "A1048577" << 1 << -1;
        QTest::newRow("row zero") << "A0" << 1 << -1;
        QTest::newRow("leading zero") << "B01" << 2 << 1;
        QTest::newRow("eight digits") << "A10000000" << 1 << -1;
        QTest::newRow("lower case") << "ab3" << 28 << 3;
        // The dollar sign is not a letter, so no column is found, and what follows is no row
        // number either.
        QTest::newRow("absolute") << "$A$1" << 0 << -1;
        QTest::newRow("letters only") << "C" << 3 << 0;
    }

    // The column is the return value, and the row comes back through the pointer.
    void references()
    {
        QFETCH(QString, reference);
        QFETCH(int, column);
        QFETCH(int, row);
        int parsedRow = 0;
        QCOMPARE(CellValue::parseReference(reference, &parsedRow), column);
        QCOMPARE(parsedRow, row);
    }
};

QUIZMOOR_TEST_MAIN(TestXlsxReader)
#include "tst_xlsxreader.moc"
