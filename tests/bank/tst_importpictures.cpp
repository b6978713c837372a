/*
 * Builds small .xlsx packages from XML strings and image bytes, imports them, and compares the
 * resulting questions, stored pictures and report notes with what each workbook should give. The
 * helpers stack up: cells make rows, rows go into a package, and a package may gain a drawing with
 * anchors and media. The data functions write their workbooks to a temporary folder and pass the
 * path on to the test. The tests share one database, which is emptied before each run, so absolute
 * counts can be compared. Pictures are plain colours, so the centre pixel of a stored picture
 * tells which image reached which question.
 */
#include "bank/bankpicture.h"
#include "bank/questionimport.h"
#include "banktesting.h"
#include "testhome.h"
#include "workbooks.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

namespace {

// Serves both as an XML namespace and as the prefix of relationship types, as in relNs + "/image".
const QByteArray relNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const QByteArray drawingNs = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
const QByteArray aNs = "http://schemas.openxmlformats.org/drawingml/2006/main";

// Each pair differs by more than 100 in some channel, far above the tolerance in near(), so no
// colour can pass for another.
const QColor red(220, 30, 30), green(30, 170, 60), blue(40, 60, 210);

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.write(image);
    return bytes;
}

QByteArray solid(const QColor &colour, const char *format = "png", QSize size = QSize(64, 48))
{
    if (qstrcmp(format, "gif") == 0) {
        // Qt reads GIF but does not write it: one pixel of the colour, by hand.
        QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
        // The size argument plays no part in this branch. The header above is given its length
        // because it contains zero bytes, at which a plain C string would end.
        gif += char(colour.red());
        gif += char(colour.green());
        gif += char(colour.blue());
        gif += QByteArray("\0\0\0\x2C\0\0\0\0\x01\0\x01\0\0\x02\x02\x44\x01\0\x3B", 21);
        return gif;
    }
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return encoded(image, format);
}

// A PNG that declares 50,000 x 50,000 pixels in a few hundred bytes (its data is cut short).
QByteArray bomb()
{
    QByteArray png = solid(red);
    const QByteArray ihdr = "IHDR";
    // Skips the four letters of the chunk type to reach the width, which the height follows
    // directly. Each is four bytes, highest byte first: 50000 is written as 00 00 C3 50, for the
    // width when i is 0 and for the height when i is 1. The pixel data stays that of the 64 x 48
    // image.
    const qsizetype at = png.indexOf(ihdr) + 4;
    for (int i = 0; i < 2; ++i) {
        const quint32 side = 50000;
        png[at + 4 * i] = char(side >> 24);
        png[at + 4 * i + 1] = char(side >> 16);
        png[at + 4 * i + 2] = char(side >> 8);
        png[at + 4 * i + 3] = char(side);
    }
    return png; // its CRC no longer matches either
}

QByteArray cell(int row, int column, const QString &text)
{
    // The row counts from 1 and the column from 0, so row 2, column 2 gives C2. One letter is all
    // there is room for, so the column must stay within 0 to 25. The text is inserted without XML
    // escaping and must not contain markup characters.
    return QByteArray("<c r=\"") + char('A' + column) + QByteArray::number(row) + "\" t=\"inlineStr\"><is><t>" +
           text.toUtf8() + "</t></is></c>";
}

// A question row: A to I; `extra` cells after it.
QByteArray questionRow(int row, const QString &content, const QByteArray &extra = {})
{
    // The position in this list is the column, so these eight texts fill A to H, and extra cells
    // must lie further right (the tests use J and K). Sheet row 2 carries question number 1, as
    // row 1 is the header.
    const QStringList texts = {QString::number(row - 1), QStringLiteral("单选题"), content, QStringLiteral("甲"),
                               QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁"), QStringLiteral("A")};
    QByteArray xml = "<row r=\"" + QByteArray::number(row) + "\">";
    for (int c = 0; c < texts.size(); ++c) {
        // An empty text leaves its cell out altogether. The later cells keep their columns, since
        // each reference is computed from c.
        if (!texts[c].isEmpty())
            xml += cell(row, c, texts[c]);
    }
    return xml + extra + "</row>";
}

QByteArray header()
{
    return "<row r=\"1\">" + cell(1, 0, QStringLiteral("序号")) + cell(1, 2, QStringLiteral("题目")) + "</row>";
}

QByteArray relationships(const QList<std::array<QByteArray, 3>> &entries)
{
    // A target is resolved against the folder of the part that owns the relationships: from
    // xl/drawings/drawing1.xml, ../media/image1.png means xl/media/image1.png.
    QByteArray xml = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (const auto &[id, type, target] : entries)
        xml += "<Relationship Id=\"" + id + "\" Type=\"" + type + "\" Target=\"" + target + "\"/>";
    return xml + "</Relationships>";
}

// A workbook whose first sheet holds `rows`, with more workbook relationships and parts.
Workbooks::Parts package(const QByteArray &rows, const QList<std::array<QByteArray, 3>> &workbookRels,
                         const Workbooks::Parts &more)
{
    // rId1 belongs to the worksheet, so the relationships a caller adds need other ids.
    QList<std::array<QByteArray, 3>> all = {{"rId1", relNs + "/worksheet", "worksheets/sheet1.xml"}};
    all += workbookRels;
    Workbooks::Parts parts = {
        {QStringLiteral("_rels/.rels"), relationships({{"rId1", relNs + "/officeDocument", "xl/workbook.xml"}})},
        {QStringLiteral("xl/workbook.xml"),
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" + relNs +
             "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), relationships(all)},
        {QStringLiteral("xl/worksheets/sheet1.xml"),
         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows +
             "</sheetData></worksheet>"},
    };
    return parts + more;
}

// One anchor of a drawing: a picture from a cell (0-based row and column), by its
// relationship id.
QByteArray anchor(int row, int column, const QByteArray &relId, const QByteArray &kind = "oneCellAnchor")
{
    // Rows count from 0 here but from 1 in cell() and in the report: anchor(1, 9, ...) sits on
    // sheet row 2, column J.
    return "<xdr:" + kind + "><xdr:from><xdr:col>" + QByteArray::number(column) + "</xdr:col><xdr:colOff>0</xdr:colOff>"
           "<xdr:row>" + QByteArray::number(row) + "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>"
           "<xdr:ext cx=\"600000\" cy=\"400000\"/><xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"1\" name=\"P\"/><xdr:cNvPicPr/>"
           "</xdr:nvPicPr><xdr:blipFill><a:blip r:embed=\"" + relId + "\"/></xdr:blipFill></xdr:pic><xdr:clientData/></xdr:" +
           kind + ">";
}

// A workbook with floating pictures: `anchors` in the drawing, `media` its images by
// relationship id (rId1 -> ../media/image1.png, ...) unless `targets` names them.
Workbooks::Parts floating(const QByteArray &rows, const QByteArray &anchors, const QList<QByteArray> &media,
                          const QList<QByteArray> &targets = {})
{
    QList<std::array<QByteArray, 3>> drawingRels;
    Workbooks::Parts parts;
    for (int i = 0; i < media.size(); ++i) {
        const QByteArray name = "image" + QByteArray::number(i + 1) + ".png";
        // An entry in targets changes only where the relationship points. The image itself is
        // still stored under its numbered name.
        const QByteArray target = i < targets.size() ? targets[i] : "../media/" + name;
        drawingRels.append({"rId" + QByteArray::number(i + 1), relNs + "/image", target});
        // A null entry writes the relationship but no part. That gives a picture whose media is
        // missing, or a second id for an image already there when targets points it at that one.
        if (!media[i].isNull())
            parts.append({QStringLiteral("xl/media/") + QString::fromLatin1(name), media[i]});
    }
    // The way to a picture runs from the sheet's relationships to the drawing, and from the
    // drawing's relationships to the media. The sheet XML made by package() has no drawing
    // element, so the relationship is the only link to the drawing.
    parts += Workbooks::Parts{
        {QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"),
         relationships({{"rId1", relNs + "/drawing", "../drawings/drawing1.xml"}})},
        {QStringLiteral("xl/drawings/drawing1.xml"),
         "<xdr:wsDr xmlns:xdr=\"" + drawingNs + "\" xmlns:a=\"" + aNs + "\" xmlns:r=\"" + relNs + "\">" + anchors +
             "</xdr:wsDr>"},
        {QStringLiteral("xl/drawings/_rels/drawing1.xml.rels"), relationships(drawingRels)},
    };
    return package(rows, {}, parts);
}

QColor centre(const QImage &image)
{
    // Integer division also works for the one-pixel GIF, whose centre is (0, 0).
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

bool near(const QColor &a, const QColor &b)
{
    // Exact equality would fail for green, which passes through lossy JPEG in some workbooks.
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 && std::abs(a.blue() - b.blue()) < 24;
}

} // namespace

// Pictures in workbooks: the three ways people place them, and what is done with pictures
// that cannot be taken.
class TestImportPictures : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The importer is given only a path, so the results can be read here only because both work on
    // the database that initTestCase() opens.
    QuestionDbService db;
    // Numbers the files so that no workbook overwrites another. Qt Test runs a whole data function
    // before its first row is tested, so all of its workbooks lie in the folder together.
    int m_books = 0;

    QString write(const Workbooks::Parts &parts)
    {
        const QString path = m_dir.filePath(QStringLiteral("book%1.xlsx").arg(++m_books));
        Workbooks::writeZip(path, parts);
        return path;
    }
    // Runs the import coroutine to its end, so that a test can look at the bank on the next line.
    static ImportOutcome import(const QString &path) { return QCoro::waitFor(QuestionImport::importWorkbook(path)); }
    QList<Question> bank() { return *awaitTask(db.getAllQuestions()).value; }
    // Decodes what the bank holds rather than what the workbook held, so the checks cover the
    // stored form of a picture.
    QImage stored(const QByteArray &hash) { return BankPictures::decode(*awaitTask(db.getPicture(hash)).value); }
    qint64 storedPictures() { return awaitTask(db.pictureHashes()).value->size(); }

    // The colours of the bank's pictures in question order (invalid: no picture).
    QList<QColor> colours()
    {
        // A question without a picture still adds an entry, which keeps index i in step with
        // question i.
        QList<QColor> found;
        for (const Question &q : bank())
            found.append(q.picture.isEmpty() ? QColor() : centre(stored(q.picture)));
        return found;
    }

private slots:
    // An empty string means that the database was opened. Everything else depends on this having
    // run first.
    void initTestCase() { QCOMPARE(QCoro::waitFor(QuestionDbService::init()), QString()); }
    // Runs before each data row as well as before each plain test. The exact picture counts in the
    // tests hold only if deleting the questions removes their pictures too.
    void init() { QVERIFY(!awaitTask(db.deleteAllQuestions()).failed()); }

    // Floating over the row (as openpyxl and LibreOffice write it), in a cell as WPS and as
    // Excel place it: each question gets its row's picture.
    void forms_data()
    {
        QTest::addColumn<QString>("path");
        // The two ready-made workbooks come from the folder named by this variable. If it is
        // unset, the path begins at /pictures/ and these rows fail.
        const QString data = qEnvironmentVariable("QUIZMOOR_TEST_DATA") + QStringLiteral("/pictures/");
        QTest::newRow("openpyxl, floating") << data + QStringLiteral("openpyxl-floating.xlsx");
        QTest::newRow("LibreOffice, floating") << data + QStringLiteral("libreoffice-floating.xlsx");

        const QByteArray rows = header() + questionRow(2, QStringLiteral("红")) +
                                questionRow(3, QStringLiteral("绿")) + questionRow(4, QStringLiteral("蓝"));
        // WPS: =DISPIMG("ID_...",1) in a cell, the pictures named in xl/cellimages.xml.
        QByteArray wpsRows = header();
        // A picture is found here in three steps: the formula in the cell holds an ID, the
        // cellImage whose name is that ID holds a relationship id, and the relationships of
        // cellimages.xml lead to the media. For i = 0 that is cell K2, the ID ending in 0, rId1
        // and image1.png.
        QByteArray cellImages = "<etc:cellImages xmlns:xdr=\"" + drawingNs + "\" xmlns:a=\"" + aNs + "\" xmlns:r=\"" +
                                relNs + "\" xmlns:etc=\"http://www.wps.cn/officeDocument/2017/etCustomData\">";
        QList<std::array<QByteArray, 3>> cellImageRels;
        Workbooks::Parts wpsParts;
        const QList<std::pair<QString, QByteArray>> wps = {
            {QStringLiteral("红"), solid(red)}, {QStringLiteral("绿"), solid(green, "jpeg")},
            {QStringLiteral("蓝"), solid(blue, "gif")}};
        for (int i = 0; i < 3; ++i) {
            const QByteArray id = "ID_4E5C0B2C5B8B4B0E8A7C4F5D6E7F8A9" + QByteArray::number(i);
            // The ID appears twice, in the formula with its _xlfn. prefix and in the cached value
            // without it. The quotes around it are escaped because both are element text.
            wpsRows += questionRow(i + 2, wps[i].first,
                                   "<c r=\"K" + QByteArray::number(i + 2) + "\" t=\"str\"><f>_xlfn.DISPIMG(&quot;" + id +
                                       "&quot;,1)</f><v>=DISPIMG(&quot;" + id + "&quot;,1)</v></c>");
            cellImages += "<etc:cellImage><xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"" + QByteArray::number(i + 2) +
                          "\" name=\"" + id + "\" descr=\"\"/><xdr:cNvPicPr/></xdr:nvPicPr><xdr:blipFill><a:blip r:embed=\"rId" +
                          QByteArray::number(i + 1) + "\"/></xdr:blipFill></xdr:pic></etc:cellImage>";
            // cellimages.xml lies directly in xl, so its targets begin with media/ and not with
            // ../media/ as those of a drawing do.
            cellImageRels.append({"rId" + QByteArray::number(i + 1), relNs + "/image",
                                  "media/image" + QByteArray::number(i + 1) + ".png"});
            // All three parts are called .png although the second holds a JPEG and the third a
            // GIF, so a reader that went by the extension would get two of them wrong.
            wpsParts.append({QStringLiteral("xl/media/image%1.png").arg(i + 1), wps[i].second});
        }
        wpsParts.append({QStringLiteral("xl/cellimages.xml"), cellImages + "</etc:cellImages>"});
        wpsParts.append({QStringLiteral("xl/_rels/cellimages.xml.rels"), relationships(cellImageRels)});
        QTest::newRow("WPS, in a cell")
            << write(package(wpsRows, {{"rId9", "http://www.wps.cn/officeDocument/2020/cellImage", "cellimages.xml"}},
                             wpsParts));

        // Excel's "Place in Cell": a cell's vm leads through the value metadata to a rich
        // value of the local image structure, which names the picture's relationship.
        const QByteArray rd = "http://schemas.microsoft.com/office/spreadsheetml/2017/richdata";
        // For row 2, vm="1" is the first valueMetadata entry, whose v="0" is the first
        // futureMetadata entry, whose i="2" is the last rich value; that holds 0, the first
        // relationship, which is red. Row 4 goes from vm="3" over 2 and rich value 0 to
        // relationship 2, blue. Only vm and t count from 1. Taking vm - 1 directly as the rich
        // value would give the first question the blue picture.
        QByteArray excelRows = header();
        for (int i = 0; i < 3; ++i) {
            // The blue one first among the rich values, so that the chain's indexes matter.
            excelRows += questionRow(i + 2, wps[i].first,
                                     "<c r=\"J" + QByteArray::number(i + 2) + "\" t=\"e\" vm=\"" +
                                         QByteArray::number(i + 1) + "\"><v>#VALUE!</v></c>");
        }
        // t="2" selects the second metadata type, XLRICHVALUE. XLDAPR stands before it so that the
        // type has to be looked up and cannot be taken to be the first.
        const QByteArray metadata =
            "<metadata xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:xlrd=\"" + rd +
            "\"><metadataTypes count=\"2\"><metadataType name=\"XLDAPR\"/><metadataType name=\"XLRICHVALUE\"/>"
            "</metadataTypes><futureMetadata name=\"XLRICHVALUE\" count=\"3\">"
            "<bk><extLst><ext uri=\"{3e2802c4-a4d2-4d8b-9148-e3be6c30e623}\"><xlrd:rvb i=\"2\"/></ext></extLst></bk>"
            "<bk><extLst><ext uri=\"{3e2802c4-a4d2-4d8b-9148-e3be6c30e623}\"><xlrd:rvb i=\"1\"/></ext></extLst></bk>"
            "<bk><extLst><ext uri=\"{3e2802c4-a4d2-4d8b-9148-e3be6c30e623}\"><xlrd:rvb i=\"0\"/></ext></extLst></bk>"
            "</futureMetadata><valueMetadata count=\"3\"><bk><rc t=\"2\" v=\"0\"/></bk><bk><rc t=\"2\" v=\"1\"/></bk>"
            "<bk><rc t=\"2\" v=\"2\"/></bk></valueMetadata></metadata>";
        // Rich value 0 is blue, 1 green, 2 red (relationships 2, 1, 0).
        const QByteArray richValues = "<rvData xmlns=\"" + rd + "\" count=\"3\"><rv s=\"0\"><v>2</v><v>5</v></rv>"
                                      "<rv s=\"0\"><v>1</v><v>5</v></rv><rv s=\"0\"><v>0</v><v>5</v></rv></rvData>";
        // The keys name the values of each rich value in order: the first v is the picture's
        // index, the second the CalcOrigin. The s="0" of each rich value refers to this structure.
        const QByteArray structures = "<rvStructures xmlns=\"" + rd + "\" count=\"1\"><s t=\"_localImage\">"
                                      "<k n=\"_rvRel:LocalImageIdentifier\" t=\"i\"/><k n=\"CalcOrigin\" t=\"i\"/></s>"
                                      "</rvStructures>";
        // The picture's index is a position in this list, counted from 0. The entry found there
        // gives the id to look up in the part's own relationships.
        const QByteArray valueRels = "<richValueRels xmlns=\"http://schemas.microsoft.com/office/spreadsheetml/2022/richvaluerel\""
                                     " xmlns:r=\"" + relNs + "\"><rel r:id=\"rId1\"/><rel r:id=\"rId2\"/><rel r:id=\"rId3\"/>"
                                     "</richValueRels>";
        QTest::newRow("Excel, placed in a cell")
            << write(package(
                   excelRows,
                   {{"rId5", relNs + "/sheetMetadata", "metadata.xml"},
                    {"rId6", "http://schemas.microsoft.com/office/2017/06/relationships/rdRichValue",
                     "richData/rdrichvalue.xml"},
                    {"rId7", "http://schemas.microsoft.com/office/2017/06/relationships/rdRichValueStructure",
                     "richData/rdrichvaluestructure.xml"},
                    {"rId8", "http://schemas.microsoft.com/office/2022/10/relationships/richValueRel",
                     "richData/richValueRel.xml"}},
                   {{QStringLiteral("xl/metadata.xml"), metadata},
                    {QStringLiteral("xl/richData/rdrichvalue.xml"), richValues},
                    {QStringLiteral("xl/richData/rdrichvaluestructure.xml"), structures},
                    {QStringLiteral("xl/richData/richValueRel.xml"), valueRels},
                    {QStringLiteral("xl/richData/_rels/richValueRel.xml.rels"),
                     relationships({{"rId1", relNs + "/image", "../media/image1.png"},
                                    {"rId2", relNs + "/image", "../media/image2.jpeg"},
                                    {"rId3", relNs + "/image", "../media/image3.gif"}})},
                    {QStringLiteral("xl/media/image1.png"), solid(red)},
                    {QStringLiteral("xl/media/image2.jpeg"), solid(green, "jpeg")},
                    {QStringLiteral("xl/media/image3.gif"), solid(blue, "gif")}}));
        Q_UNUSED(rows);
    }
    void forms()
    {
        QFETCH(QString, path);
        const ImportOutcome outcome = import(path);
        QVERIFY2(outcome.status == ImportOutcome::Status::imported, qPrintable(outcome.detail));
        QCOMPARE(outcome.count, 3);
        // The message may be built even when the check passes, so notes[0] is read only if there
        // is a note. For the Excel workbook this also requires that the #VALUE! in the picture
        // cells is not reported.
        QVERIFY2(outcome.report.isEmpty(), qPrintable(outcome.report.isEmpty() ? QString() : outcome.report.notes[0].text));
        const QList<QColor> found = colours();
        QCOMPARE(found.size(), 3);
        const QColor wanted[] = {red, green, blue};
        for (int i = 0; i < 3; ++i)
            QVERIFY2(found[i].isValid() && near(found[i], wanted[i]), qPrintable(QStringLiteral("question %1").arg(i + 1)));
        // The three pictures differ, so each must be stored once, with nothing left over.
        QCOMPARE(storedPictures(), 3);
    }

    // What cannot be taken is named in the report (reason and row), nothing of it is
    // stored, and the questions are imported all the same.
    void hostile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("reason"); // ImportNote::Reason
        // The sheet row as a user sees it, counted from 1, or 0 when the problem belongs to no
        // row.
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<bool>>("pictured"); // per question: stored with a picture

        // Questions stand on sheet rows 2 and 3, so pictured[0] is about row 2 and pictured[1]
        // about row 3.
        const QByteArray two = header() + questionRow(2, QStringLiteral("一")) + questionRow(3, QStringLiteral("二"));
        using R = ImportNote::Reason;
        // Anchor row 0 is the header, reported as row 1. The second picture, on sheet row 2, must
        // still reach its question.
        QTest::newRow("on the header") << write(floating(two, anchor(0, 9, "rId1") + anchor(1, 9, "rId2"),
                                                         {solid(red), solid(green)}))
                                       << int(R::pictureWithoutQuestion) << 1 << QList<bool>{true, false};
        // Anchor row 5 is sheet row 6, below the last question.
        QTest::newRow("on a row without a question")
            << write(floating(two, anchor(5, 9, "rId1"), {solid(red)})) << int(R::pictureWithoutQuestion) << 6
            << QList<bool>{false, false};
        // An absolute anchor has a position but no from cell, hence row 0 in the report.
        QTest::newRow("anchored to no cell")
            << write(floating(two,
                              "<xdr:absoluteAnchor><xdr:pos x=\"0\" y=\"0\"/><xdr:ext cx=\"1\" cy=\"1\"/><xdr:pic>"
                              "<xdr:blipFill><a:blip r:embed=\"rId1\"/></xdr:blipFill></xdr:pic></xdr:absoluteAnchor>",
                              {solid(red)}))
            << int(R::pictureWithoutQuestion) << 0 << QList<bool>{false, false};
        // The drawing lists column 11 before column 9, so the order in the file and the order by
        // column disagree.
        QTest::newRow("two on one row: the first (by column) is taken")
            << write(floating(two, anchor(1, 11, "rId1") + anchor(1, 9, "rId2"), {solid(red), solid(green)}))
            << int(R::extraPicture) << 2 << QList<bool>{true, false};
        QTest::newRow("text renamed .png")
            << write(floating(two, anchor(1, 9, "rId1"), {QByteArray("this is not a picture\n")}))
            << int(R::pictureUnreadable) << 2 << QList<bool>{false, false};
        QTest::newRow("decompression bomb") << write(floating(two, anchor(1, 9, "rId1"), {bomb()}))
                                            << int(R::pictureUnreadable) << 2 << QList<bool>{false, false};
        // The image does exist as xl/media/image1.png, but the relationship climbs above the root
        // of the archive. The picture must count as unreadable and not be found by some other way.
        QTest::newRow("target outside the archive")
            << write(floating(two, anchor(1, 9, "rId1"), {solid(red)}, {"../../../../etc/passwd"}))
            << int(R::pictureUnreadable) << 2 << QList<bool>{false, false};
        // The null entry leaves rId1 pointing at a part that is not in the archive. Anchor row 2
        // is reported as sheet row 3.
        QTest::newRow("missing media") << write(floating(two, anchor(2, 9, "rId1"), {QByteArray()}))
                                       << int(R::pictureUnreadable) << 3 << QList<bool>{false, false};
        // Starts from a sound workbook and spoils just the drawing part. Without readable anchors
        // there is no row to name, so the note has row 0.
        QTest::newRow("a drawing that is not XML")
            << write([&] {
                   Workbooks::Parts parts = floating(two, anchor(1, 9, "rId1"), {solid(red)});
                   for (auto &[name, data] : parts) {
                       if (name == u"xl/drawings/drawing1.xml")
                           data = "<xdr:wsDr><unclosed";
                   }
                   return parts;
               }())
            << int(R::pictureUnreadable) << 0 << QList<bool>{false, false};
    }
    void hostile()
    {
        QFETCH(QString, path);
        QFETCH(int, reason);
        QFETCH(int, row);
        QFETCH(QList<bool>, pictured);
        const ImportOutcome outcome = import(path);
        QVERIFY2(outcome.status == ImportOutcome::Status::imported, qPrintable(outcome.detail));
        QCOMPARE(outcome.count, 2);
        // This has to come before the search below: with exactly one such note, find_if cannot
        // return the end iterator that is then dereferenced.
        QCOMPARE(outcome.report.count(ImportNote::Reason(reason)), 1);
        const ImportNote &note = *std::find_if(outcome.report.notes.cbegin(), outcome.report.notes.cend(),
                                               [&](const ImportNote &n) { return int(n.reason) == reason; });
        QCOMPARE(note.row, row);
        QVERIFY(!note.text.isEmpty());
        const QList<Question> questions = bank();
        QCOMPARE(questions.size(), 2);
        qint64 withPictures = 0;
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(!questions[i].picture.isEmpty(), pictured[i]);
            withPictures += pictured[i];
        }
        // Compares the bank with the number of pictures expected on questions, so a refused
        // picture that was stored without belonging to any question would show up here.
        QCOMPARE(storedPictures(), withPictures);
    }

    // A picture is decoded and stored afresh: at most 1600 pixels on its long side, none
    // of what the file carried besides its pixels, once however often it is shown.
    void storedOnceScaledAndClean()
    {
        // Larger than the limit and twice as wide as high, so both the scaling and the kept
        // proportions can be checked.
        QImage big(2400, 1200, QImage::Format_RGB32);
        big.fill(blue);
        big.setText(QStringLiteral("Comment"), QStringLiteral("secret-in-the-file"));
        const QByteArray source = encoded(big, "png");
        // Makes sure the marker is readable in the source file. Otherwise its absence from the
        // stored picture further down would prove nothing.
        QVERIFY(source.contains("secret-in-the-file"));
        const QByteArray rows = header() + questionRow(2, QStringLiteral("一")) + questionRow(3, QStringLiteral("二"));
        // Both rows show the same picture, through two relationships to one part.
        const QString path = write(floating(rows, anchor(1, 9, "rId1") + anchor(2, 9, "rId2"), {source, QByteArray()},
                                            {"../media/image1.png", "../media/image1.png"}));
        QCOMPARE(import(path).count, 2);
        // The same questions are imported a second time and not skipped, which makes four in all,
        // while the picture count stays at one.
        QCOMPARE(import(path).count, 2); // again: the pictures are the bank's already
        QCOMPARE(storedPictures(), 1);
        const QList<Question> questions = bank();
        QCOMPARE(questions.size(), 4);
        // The key is the hash of the file's original bytes, not of the re-encoded picture, so all
        // four questions share it.
        for (const Question &q : questions)
            QCOMPARE(q.picture, BankPictures::hashOf(source));
        const QByteArray data = *awaitTask(db.getPicture(questions[0].picture)).value;
        QVERIFY(!data.contains("secret-in-the-file"));
        const QImage image = BankPictures::decode(data);
        // The long side shrinks from 2400 to 1600, a factor of two thirds, which takes 1200 to
        // 800.
        QCOMPARE(image.size(), QSize(1600, 800));
        QVERIFY(near(centre(image), blue));
        // With true as second argument the bank returns a smaller version of the same picture,
        // again twice as wide as high.
        QCOMPARE(BankPictures::decode(*awaitTask(db.getPicture(questions[0].picture, true)).value).size(),
                 QSize(240, 120));
    }

    // A question's picture is part of what makes it the same question: the same text with
    // another picture is no copy, with the same picture it is.
    void copiesGoByPictureToo()
    {
        const QByteArray rows = header() + questionRow(2, QStringLiteral("同")) + questionRow(3, QStringLiteral("同")) +
                                questionRow(4, QStringLiteral("同"));
        // The text is the same on all three rows, with red on sheet row 2, green on row 3 and red
        // again on row 4. Only row 4 repeats both the text and the picture of an earlier row.
        const QString path = write(floating(rows, anchor(1, 9, "rId1") + anchor(2, 9, "rId2") + anchor(3, 9, "rId1"),
                                            {solid(red), solid(green)}));
        const ImportOutcome outcome = import(path);
        // A duplicate is reported but still imported, so the count is three and not two.
        QCOMPARE(outcome.count, 3);
        QCOMPARE(outcome.report.count(ImportNote::Reason::duplicate), 1);
        // The note names the later copy, not the row it repeats.
        QCOMPARE(outcome.report.notes.constFirst().row, 4);
    }
};

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included below, after
// the class.
QUIZMOOR_TEST_MAIN(TestImportPictures)
#include "tst_importpictures.moc"
