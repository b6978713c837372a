/*
 * Sends questions out to a workbook and back in through the import, then compares the two banks.
 * Between export and import the bank is emptied, so whatever is found afterwards must have come
 * from the file. The bank is cleared before each test but the shared temporary folder is not,
 * which is why the tests using it write to different file names. The remaining checks look at the
 * file itself: where pictures are anchored, the order of sheets, permissions, and what a failed
 * write leaves in the folder.
 */
#include "bank/bankpicture.h"
#include "bank/questionexport.h"
#include "bank/questionimport.h"
#include "bank/xlsx/zipreader.h"
#include "banktesting.h"
#include "testhome.h"
#include "workbooks.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>
#include <zip.h>

// The export and the template: what they write imports back as the same questions, and a
// write that fails leaves no file and an existing one untouched.
class TestQuestionExport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QuestionDbService db;

    QList<Question> bank() { return *awaitTask(db.getAllQuestions()).value; }
    // QCoro::waitFor keeps an event loop running until the coroutine ends, so the tests can be
    // written as plain sequences of steps.
    static ImportOutcome import(const QString &path) { return QCoro::waitFor(QuestionImport::importWorkbook(path)); }
    static ExportOutcome exportTo(const QString &path) { return QCoro::waitFor(QuestionExport::exportBank(path)); }

    // The bank without ids, to compare two banks field for field.
    QList<Question> bankWithoutIds()
    {
        QList<Question> questions = bank();
        // Gives each question the same id value, so that equality is decided by the other fields.
        for (Question &q : questions)
            q.id = Question::autoIncrement;
        return questions;
    }

    // A file that cannot be opened gives empty bytes, just like an empty file, so compare the
    // result with content that is not empty.
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase() { QCOMPARE(QCoro::waitFor(QuestionDbService::init()), QString()); }

    // Clearing before each test, not after, keeps questions left by a test that stopped early out
    // of the next one.
    void init() { QVERIFY(!awaitTask(db.deleteAllQuestions()).failed()); }

    void roundTripKeepsEveryField()
    {
        const QVariant none;
        // 6 characters repeated 1200 times plus 2 make 7202, long for a cell but under the 32,767
        // characters a workbook cell may hold.
        const QString longText = QStringLiteral("很长的解析，").repeated(1200) + QStringLiteral("完。");
        const QString source = m_dir.filePath(QStringLiteral("source.xlsx"));
        // The first row serves as the header. The cells below run in the order sequence number,
        // type, content, options A to D, answer, explanation. Texts such as "007", "0.50" and
        // "1e3" would change if they were taken for numbers on the way, and the quotes, angle
        // brackets and ampersand need escaping in XML.
        Workbooks::write(
            source,
            {{QStringLiteral("题库"),
              {QVariantList{QStringLiteral("序号")},
               {QStringLiteral("007"), QStringLiteral("单选题"), QStringLiteral("数字当文本"), QStringLiteral("0.50"),
                QStringLiteral("1e3"), QStringLiteral("-0"), QStringLiteral("00"), QStringLiteral("A"), longText},
               {7, QStringLiteral("判断题"), QStringLiteral("数字单元格与空选项"), QStringLiteral("正确"),
                QStringLiteral("错误"), none, none, QStringLiteral("错误")},
               {none, QStringLiteral("多选题"), QStringLiteral("引号\"、<尖括号>&与\n换行"), QStringLiteral("甲"),
                none, QStringLiteral("丙"), QStringLiteral("丁"), QStringLiteral("C，A"), QStringLiteral("解析")},
               {QStringLiteral("x"), QStringLiteral("填空"), QStringLiteral("未知题型照存"), none, none, none, none,
                none, none},
               {}}}});
        // Five rows follow the header, but the last is empty and is not counted.
        QCOMPARE(import(source).count, 4);
        // Read after the first import, so anything the import itself adjusts is already in
        // `before`, and the second pass has to change nothing.
        const QList<Question> before = bankWithoutIds();

        const QString exported = m_dir.filePath(QStringLiteral("题库导出_20260101.xlsx"));
        const ExportOutcome outcome = exportTo(exported);
        QVERIFY2(outcome.written, qPrintable(outcome.error));
        QCOMPARE(outcome.count, 4);

        QVERIFY(!awaitTask(db.deleteAllQuestions()).failed());
        QCOMPARE(import(exported).count, 4);
        const QList<Question> after = bankWithoutIds();
        QCOMPARE(after.size(), before.size());
        for (qsizetype i = 0; i < after.size(); ++i)
            QCOMPARE(after[i], before[i]);
        // Comparing the two banks would miss a change that both imports make alike, so these
        // values are checked against the source rows.
        QCOMPARE(after[0].seqNumber, QStringLiteral("007"));
        QCOMPARE(after[0].explanation, std::optional<QString>(longText));
        // The source row gives the answer as the text 错误, which is its option B, and the bank
        // holds the letter.
        QCOMPARE(after[1].correctAnswer, QStringLiteral("B"));
        QCOMPARE(after[2].optionB, QString());
        // No temporary file stays beside the export.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden), QStringList());
    }

    void editorQuestionsWithoutOptionsRoundTripAsEmptyTexts()
    {
        // A question the editor stored with no option C/D or explanation (none) reads
        // back from the export as empty texts, which mean the same.
        Question q = makeQuestion(QStringLiteral("编辑器"));
        q.optionC = std::nullopt;
        q.explanation = std::nullopt;
        QVERIFY(!awaitTask(db.saveQuestions({q})).failed());
        const QString exported = m_dir.filePath(QStringLiteral("editor.xlsx"));
        QVERIFY(exportTo(exported).written);
        QVERIFY(!awaitTask(db.deleteAllQuestions()).failed());
        QCOMPARE(import(exported).count, 1);
        const Question back = bank().constFirst();
        QCOMPARE(back.content, q.content);
        // The "?" takes the place of an absent value, so this passes only if a text is present and
        // empty.
        QCOMPARE(back.optionC.value_or(QStringLiteral("?")), QString());
        QCOMPARE(back.explanation.value_or(QStringLiteral("?")), QString());
    }

    void emptyBankExportsTheHeaderOnly()
    {
        const QString exported = m_dir.filePath(QStringLiteral("empty.xlsx"));
        const ExportOutcome outcome = exportTo(exported);
        QVERIFY(outcome.written);
        QCOMPARE(outcome.count, 0);
        // This status shows that the file opened as a workbook and merely held no questions.
        QCOMPARE(import(exported).status, ImportOutcome::Status::noValidRows);
    }

    // Pictures go out floating over their rows, inside the row (made tall for them), and
    // come back as the same pictures: a graphic exactly, a photograph within what JPEG
    // keeps.
    void picturesRoundTrip()
    {
        QImage sign(300, 300, QImage::Format_ARGB32);
        sign.fill(Qt::transparent);
        {
            // The inner block destroys the painter, which ends the painting before the image is
            // copied and saved below.
            QPainter painter(&sign);
            painter.setBrush(QColor(200, 16, 46));
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(QRectF(10, 10, 280, 280));
        }
        QImage photo(1200, 800, QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y) {
            // A smooth gradient loses little in JPEG. At the centre (600, 400) it gives 600 * 255
            // / 1200 = 127 for red, 400 * 255 / 800 = 127 for green, and 128 for blue.
            for (int x = 0; x < photo.width(); ++x)
                photo.setPixel(x, y, qRgb(x * 255 / 1200, y * 255 / 800, 128));
        }
        QList<BankPicture> pictures;
        for (const auto &[image, format] : {std::pair{sign, "png"}, std::pair{photo, "jpeg"}}) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, format);
            // The prepared picture, not the drawn image, is what the bank receives, so its hash
            // names it and its data is what the graphic is compared with later.
            pictures.append(*BankPictures::prepare(bytes).picture);
        }
        QList<Question> questions = {makeQuestion(QStringLiteral("甲")), makeQuestion(QStringLiteral("乙")),
                                     makeQuestion(QStringLiteral("丙"))};
        // The middle question stays without a picture, so a picture that slipped by one row on the
        // way would be noticed.
        questions[0].picture = pictures[0].hash;
        questions[2].picture = pictures[1].hash;
        QVERIFY(!awaitTask(db.saveQuestions(questions, pictures)).failed());
        const QList<Question> before = bank();

        const QString path = m_dir.filePath(QStringLiteral("图片.xlsx"));
        QVERIFY(exportTo(path).written);
        // Each picture's anchor starts and ends in its own row.
        int error = 0;
        // Opened with libzip to read the raw drawing part, because the import alone would not show
        // which rows an anchor spans.
        zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
        QVERIFY(zip);
        QByteArray drawing(64 * 1024, Qt::Uninitialized);
        zip_file_t *part = zip_fopen(zip, "xl/drawings/drawing1.xml", 0);
        QVERIFY(part);
        // Cuts the 64 KiB buffer down to the bytes actually read, so no uninitialized bytes reach
        // the pattern below.
        drawing.resize(qsizetype(zip_fread(part, drawing.data(), zip_uint64_t(drawing.size()))));
        zip_fclose(part);
        zip_close(zip);
        // Captures the start and end row of each anchor. Rows count from 0 in a drawing, and the
        // header is row 0, so the first question is row 1 and the third is row 3, giving "1-1" and
        // "3-3".
        static const QRegularExpression rows(QStringLiteral("<xdr:from>.*?<xdr:row>(\\d+)</xdr:row>.*?</xdr:from>"
                                                            "<xdr:to>.*?<xdr:row>(\\d+)</xdr:row>"));
        QStringList anchored;
        for (const QRegularExpressionMatch &m : rows.globalMatch(QString::fromUtf8(drawing)))
            anchored << m.captured(1) + QLatin1Char('-') + m.captured(2);
        QCOMPARE(anchored, (QStringList{QStringLiteral("1-1"), QStringLiteral("3-3")}));

        QVERIFY(!awaitTask(db.deleteAllQuestions()).failed());
        const ImportOutcome outcome = import(path);
        QCOMPARE(outcome.count, 3);
        QVERIFY(outcome.report.isEmpty());
        const QList<Question> after = bank();
        for (int i = 0; i < 3; ++i) {
            Question expected = before[i];
            expected.id = after[i].id;
            expected.picture = after[i].picture; // named by the bytes the workbook now holds
            expected.optionD = expected.optionD.value_or(QString()); // an empty cell reads as empty text
            QCOMPARE(after[i], expected);
            // `expected` took over the new picture name above, so the comparison before this says
            // nothing about pictures. This checks that each question has one exactly where it had
            // one before.
            QCOMPARE(after[i].picture.isEmpty(), before[i].picture.isEmpty());
        }
        const QImage signBack = BankPictures::decode(*awaitTask(db.getPicture(after[0].picture)).value);
        // Both sides are brought to one pixel format first, since QImage equality also depends on
        // the format.
        QCOMPARE(signBack.convertToFormat(QImage::Format_ARGB32), BankPictures::decode(pictures[0].data).convertToFormat(QImage::Format_ARGB32));
        const QImage photoBack = BankPictures::decode(*awaitTask(db.getPicture(after[2].picture)).value);
        QCOMPARE(photoBack.size(), photo.size());
        const QColor a = photoBack.pixelColor(600, 400), b = photo.pixelColor(600, 400);
        // Allows each channel to be off by up to 7 of 255, as JPEG does not keep exact values.
        QVERIFY(std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8 && std::abs(a.blue() - b.blue()) < 8);
        // The pictures stored before went with the cleared bank, so two means the imported ones
        // and no leftovers.
        QCOMPARE(awaitTask(db.pictureHashes()).value->size(), 2);
    }

    // One example of each type, and one with a picture that comes back with it.
    void templateImportsAsItsExamples()
    {
        const QString path = m_dir.filePath(QStringLiteral("模板.xlsx"));
        const ExportOutcome outcome = QCoro::waitFor(QuestionExport::writeTemplate(path));
        QVERIFY2(outcome.written, qPrintable(outcome.error));
        const ImportOutcome imported = import(path);
        QCOMPARE(imported.status, ImportOutcome::Status::imported);
        QCOMPARE(imported.count, 4);
        QVERIFY(imported.report.isEmpty());
        const QList<Question> questions = bank();
        QCOMPARE(kindOf(questions[0].type), QuestionKind::single);
        QCOMPARE(kindOf(questions[1].type), QuestionKind::multiple);
        QCOMPARE(kindOf(questions[2].type), QuestionKind::trueFalse);
        QVERIFY(questions[2].picture.isEmpty());
        QVERIFY(!awaitTask(db.getPicture(questions[3].picture)).value->isEmpty());
        QList<Question> expected = QuestionExport::templateQuestions();
        for (qsizetype i = 0; i < expected.size(); ++i) {
            // Ids and absent options are the differences allowed for. The picture name is left as
            // the template gives it, unlike in picturesRoundTrip.
            expected[i].id = questions[i].id;
            expected[i].optionC = expected[i].optionC.value_or(QString());
            expected[i].optionD = expected[i].optionD.value_or(QString());
        }
        QCOMPARE(questions, expected);

        // The instructions stay on their own sheet: nothing a visitor reads repeats them.
        const QList<std::pair<QString, QString>> instructions = QuestionExport::templateInstructions();
        QVERIFY(instructions.size() >= 8);
        for (const Question &q : questions) {
            for (const QString &text : {q.content, q.optionA, q.optionB, q.optionC.value_or(QString()),
                                        q.optionD.value_or(QString()), q.explanation.value_or(QString())}) {
                // These words belong to the instructions. An example question that uses one of
                // them fails here, so keep them out of the wording when changing the template.
                QVERIFY2(!text.contains(u'填') && !text.contains(QStringLiteral("答案")) &&
                             !text.contains(QStringLiteral("题型")),
                         qPrintable(text));
            }
            QVERIFY(!q.explanation.value_or(QString()).isEmpty()); // a real example explanation
        }
        const QByteArray workbookXml = ZipReader::openFile(path).read(QStringLiteral("xl/workbook.xml"), 1 << 20);
        // Needed before the order check: indexOf gives -1 for a missing name, so without this line
        // a workbook lacking the 题库 sheet could still pass. A missing 填写说明 gives -1 as well and
        // fails the comparison.
        QVERIFY(workbookXml.contains("name=\"题库\""));
        QVERIFY(workbookXml.indexOf("name=\"填写说明\"") > workbookXml.indexOf("name=\"题库\""));
    }

    // The export is written under a private temporary name first; the file it becomes is
    // an ordinary document others may read, and a replaced file keeps its permissions.
    void exportedFileHasOrdinaryPermissions()
    {
#ifdef Q_OS_UNIX
        const QString fresh = m_dir.filePath(QStringLiteral("fresh.xlsx"));
        QVERIFY(exportTo(fresh).written);
        // A private temporary file that was merely renamed would not be readable by others, and
        // this would fail.
        QVERIFY(QFile::permissions(fresh).testFlag(QFileDevice::ReadOther));
        QVERIFY(QFile::permissions(fresh).testFlag(QFileDevice::WriteOwner));

        // Group may write and others may not read, which differs from the fresh file checked
        // above, so permissions reset by the second export would show. The User flags are listed
        // because Qt reports them beside the Owner flags when the running user owns the file, and
        // the comparison is exact.
        const QFileDevice::Permissions kept = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                              QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::WriteGroup;
        QVERIFY(QFile::setPermissions(fresh, kept));
        QVERIFY(exportTo(fresh).written);
        QCOMPARE(QFile::permissions(fresh), kept);
#else
        // Reported as skipped, so that a platform without these permissions does not count as a
        // pass.
        QSKIP("POSIX permissions");
#endif
    }

    void failedWriteLeavesNoFileAndKeepsTheOldOne()
    {
        // A text past the cell limit fails the write part way through.
        Question big = makeQuestion(QStringLiteral("大"));
        // 40,000 characters are more than the 32,767 a workbook cell can hold. The bank itself
        // takes the text, so the failure comes from the export.
        big.explanation = QString(40000, QLatin1Char('x'));
        // The ordinary question is saved first and gets the smaller id, so the write has begun
        // before it meets the long text.
        QVERIFY(!awaitTask(db.saveQuestions({makeQuestion(QStringLiteral("一")), big})).failed());

        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("bank.xlsx"));
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier export");
        old.close();

        const ExportOutcome tooLong = exportTo(target);
        QVERIFY(!tooLong.written);
        // The row is counted as a spreadsheet shows it: the header is row 1, the ordinary question
        // row 2 and the long one row 3.
        QVERIFY2(tooLong.error.contains(QStringLiteral("第 3 行")), qPrintable(tooLong.error));
        QCOMPARE(contents(target), QByteArray("earlier export"));
        // Hidden files are listed as well, so a temporary file left beside the target would appear
        // here.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("bank.xlsx")});

        // A folder that does not exist, and a target that is a folder.
        QVERIFY(!exportTo(folder.filePath(QStringLiteral("missing/bank.xlsx"))).written);
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("dir.xlsx")));
        const ExportOutcome onFolder = exportTo(folder.filePath(QStringLiteral("dir.xlsx")));
        QVERIFY(!onFolder.written);
        QVERIFY(!onFolder.error.isEmpty());
        // The filter takes files and not folders, so dir.xlsx is left out and the list must be the
        // same as before the two failed exports.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("bank.xlsx")});
    }
};

QUIZMOOR_TEST_MAIN(TestQuestionExport)
#include "tst_questionexport.moc"
