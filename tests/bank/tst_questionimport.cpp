/*
 * Runs QuestionImport::importWorkbook on small workbooks, hand-made zip parts and fixture files,
 * then compares the returned ImportOutcome with the questions the bank holds afterwards. A test
 * usually goes through write(), import() and bank(): the sheets become a file in a temporary
 * directory, the import is awaited, and the stored questions are read back. The database is opened
 * once by initTestCase() and emptied by init() before each test function and each data row, so
 * expected counts start from zero. answerNotes() is the exception: it calls the row checker
 * directly on a question built in memory.
 */
#include "bank/questionimport.h"
#include "banktesting.h"
#include "testhome.h"
#include "workbooks.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <limits>
#include <sys/resource.h>

// QtTest keeps table values by their meta type; outcomes_data() has a status column and a column
// holding a list of sheets.
Q_DECLARE_METATYPE(ImportOutcome::Status)
Q_DECLARE_METATYPE(Workbooks::Sheet)

namespace {

const QVariantList header = {QStringLiteral("序号"),  QStringLiteral("题型"),  QStringLiteral("题目"),
                             QStringLiteral("选项A"), QStringLiteral("选项B"), QStringLiteral("选项C"),
                             QStringLiteral("选项D"), QStringLiteral("答案"),  QStringLiteral("解析")};

// Takes rest by position: options A to D, answer, explanation. QStringList::value() gives an empty
// QString past the end of the list, so {} is a valid argument. The optional fields are therefore
// set to empty text rather than left without a value, which is how an import stores empty cells.
Question expected(const QString &seq, const QString &type, const QString &content, const QStringList &rest)
{
    Question q;
    q.seqNumber = seq;
    q.type = type;
    q.content = content;
    q.optionA = rest.value(0);
    q.optionB = rest.value(1);
    q.optionC = rest.value(2);
    q.optionD = rest.value(3);
    q.correctAnswer = rest.value(4);
    q.explanation = rest.value(5);
    return q;
}

QStringList contentsOf(const QList<Question> &questions)
{
    QStringList contents;
    for (const Question &q : questions)
        contents << q.content;
    return contents;
}

// Gives the highest resident memory of the whole process so far, in MB, as Linux reports ru_maxrss
// in kilobytes. The figure never falls, so a limit checked in one test also covers what earlier
// tests used.
qint64 peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

// The import from a workbook: the row rules, the three outcomes, and that a workbook
// that cannot be read or stored leaves the bank as it was.
class TestQuestionImport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Used to prepare and inspect the bank. The import receives only a path, so the tests rely on
    // it writing to the same database that this service reads.
    QuestionDbService db;

    // Returns the full path so that a call can be passed straight to import(). Data-driven tests
    // use the same name for each of their rows, so a file lasts only until the next row writes its
    // own.
    QString write(const QString &name, const QList<Workbooks::Sheet> &sheets)
    {
        const QString path = m_dir.filePath(name);
        Workbooks::write(path, sheets);
        return path;
    }

    // importWorkbook() is a coroutine; waitFor() runs an event loop until it finishes, so the bank
    // can be checked on the next line.
    static ImportOutcome import(const QString &path) { return QCoro::waitFor(QuestionImport::importWorkbook(path)); }

    // Keeps the order in which getAllQuestions() lists the questions. Tests index into the result
    // and expect the order of the rows in the workbook.
    QList<Question> bank() { return *awaitTask(db.getAllQuestions()).value; }

private slots:
    // init() already needs an open database, and QtTest runs this function before the first
    // init(). An empty string stands for success, and comparing with it prints the error text when
    // opening fails.
    void initTestCase() { QCOMPARE(QCoro::waitFor(QuestionDbService::init()), QString()); }

    // QtTest calls this before each test function and again before each data row, so questions
    // left by one case cannot change the counts or duplicate notes of the next.
    void init() { QVERIFY(!awaitTask(db.deleteAllQuestions()).failed()); }

    void rowsBecomeQuestions()
    {
        // Holds the place of a cell without a value, so that the cells after it keep their
        // columns: with two of these for options C and D, the answer still lands in H.
        const QVariant none;
        // The rows mix what is stored with what is passed over. Ten rows follow the header; the
        // one without content, the one whose content is only spaces and the empty one are dropped,
        // which leaves 7. Column J and the second sheet must not show up anywhere in the bank.
        const QString path = write(
            QStringLiteral("rules.xlsx"),
            {{QStringLiteral("题库"),
              {header,
               {1, QStringLiteral("单选题"), QStringLiteral("  题目一  "), QStringLiteral("甲"), QStringLiteral("乙"),
                QStringLiteral("丙"), QStringLiteral("丁"), QStringLiteral(" A "), QStringLiteral("解析一")},
               {QStringLiteral("01"), QStringLiteral("判断题"), QStringLiteral("地球是圆的"), QStringLiteral("正确"),
                QStringLiteral("错误"), none, none, QStringLiteral(" 正确 ")},
               {QStringLiteral("02"), QStringLiteral("判断题"), QStringLiteral("题目三"), QStringLiteral("对"),
                QStringLiteral("错"), none, none, QStringLiteral("错误"), QStringLiteral("解析")},
               {QStringLiteral("03"), QStringLiteral("判断题"), QStringLiteral("题目四"), QStringLiteral("对"),
                QStringLiteral("错"), none, none, QStringLiteral("对")},
               {QStringLiteral("04"), QStringLiteral("单选"), QStringLiteral("类型照写"), QStringLiteral("a"),
                QStringLiteral("b"), none, none, QStringLiteral("正确")},
               {QStringLiteral("05"), QStringLiteral("多选题"), none, QStringLiteral("没有题目的行")},
               {QStringLiteral("06"), QStringLiteral("多选题"), QStringLiteral("   ")},
               {},
               {QStringLiteral("07"), QStringLiteral("多选题"), QStringLiteral("多选"), QStringLiteral("a"),
                QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("C，A"),
                QStringLiteral("x"), QStringLiteral("J 列不读")},
               {true, 2.5, QStringLiteral("布尔与小数")}}},
             {QStringLiteral("另一个表"), {header, {1, QStringLiteral("单选题"), QStringLiteral("不读")}}}});

        const ImportOutcome outcome = import(path);
        QCOMPARE(outcome.status, ImportOutcome::Status::imported);
        QCOMPARE(outcome.count, 7);
        QCOMPARE(outcome.title(), QStringLiteral("导入成功"));
        QCOMPARE(outcome.message(), QStringLiteral("已成功导入 7 道题目"));

        // Content and answers lose their outer spaces, and numbers and booleans become text: 1 is
        // "1", 2.5 is "2.5", true is "true". In true/false rows 正确 and 对 become A and 错误 becomes
        // B. Row 04 has its type completed to 单选题 but keeps 正确 as its answer, because the words
        // are converted only for 判断题. "C，A" keeps its order and its full-width comma, and the
        // unknown type "2.5" is stored as it stands.
        const QList<Question> expectedBank = {
            expected(QStringLiteral("1"), QStringLiteral("单选题"), QStringLiteral("题目一"),
                     {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁"),
                      QStringLiteral("A"), QStringLiteral("解析一")}),
            expected(
                QStringLiteral("01"), QStringLiteral("判断题"), QStringLiteral("地球是圆的"),
                {QStringLiteral("正确"), QStringLiteral("错误"), QString(), QString(), QStringLiteral("A"), QString()}),
            expected(QStringLiteral("02"), QStringLiteral("判断题"), QStringLiteral("题目三"),
                     {QStringLiteral("对"), QStringLiteral("错"), QString(), QString(), QStringLiteral("B"),
                      QStringLiteral("解析")}),
            expected(
                QStringLiteral("03"), QStringLiteral("判断题"), QStringLiteral("题目四"),
                {QStringLiteral("对"), QStringLiteral("错"), QString(), QString(), QStringLiteral("A"), QString()}),
            expected(
                QStringLiteral("04"), QStringLiteral("单选题"), QStringLiteral("类型照写"),
                {QStringLiteral("a"), QStringLiteral("b"), QString(), QString(), QStringLiteral("正确"), QString()}),
            expected(QStringLiteral("07"), QStringLiteral("多选题"), QStringLiteral("多选"),
                     {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                      QStringLiteral("C，A"), QStringLiteral("x")}),
            expected(QStringLiteral("true"), QStringLiteral("2.5"), QStringLiteral("布尔与小数"), {}),
        };
        QList<Question> stored = bank();
        // Compared before the loop, since QCOMPARE leaves the function on failure and the loop
        // indexes expectedBank by the positions of stored.
        QCOMPARE(stored.size(), expectedBank.size());
        for (qsizetype i = 0; i < stored.size(); ++i) {
            // Strictly rising ids show that the questions were added in row order.
            if (i > 0)
                QVERIFY(stored[i].id > stored[i - 1].id);
            // Empty cells are stored as empty texts, never as none.
            QVERIFY(stored[i].optionC && stored[i].optionD && stored[i].explanation);
            // The database chose this id, while expected() leaves the default. Resetting it lets
            // the comparison below cover the remaining fields.
            stored[i].id = Question::autoIncrement;
            QCOMPARE(stored[i], expectedBank[i]);
        }
    }

    // A question that is already in the bank is stored again: duplicates lead to a note in the
    // report, not to a refusal. The second import also goes after the first, so positions 2 and 3
    // repeat positions 0 and 1.
    void importingTwiceStoresTwice()
    {
        const QString path =
            write(QStringLiteral("twice.xlsx"), {{{},
                                                  {header,
                                                   {1, QStringLiteral("单选题"), QStringLiteral("一")},
                                                   {2, QStringLiteral("单选题"), QStringLiteral("二")}}}});
        QCOMPARE(import(path).count, 2);
        QCOMPARE(import(path).count, 2);
        const QList<Question> stored = bank();
        QCOMPARE(stored.size(), 4);
        QCOMPARE(stored[2].content, QStringLiteral("一"));
        QCOMPARE(stored[3].content, QStringLiteral("二"));
    }

    void rowsListedOutOfOrderAreSortedFirst()
    {
        // Rows 2, 5, 6, then 4: only row 4 has content. The reading that follows the
        // sheet's order meets row 4 late and is rolled back; the sorted one stores it.
        const ImportOutcome outcome = import(testDataPath(QStringLiteral("xlsx/sparse.xlsx")));
        // Prints the import's detail on failure, which a plain comparison of the status would not
        // show.
        QVERIFY2(outcome.status == ImportOutcome::Status::imported, qPrintable(outcome.detail));
        QCOMPARE(outcome.count, 1);
        const QList<Question> stored = bank();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0].content, QStringLiteral("后写的第四行"));
    }

    void readingHandedToQtPartWayStoresEachRowOnce()
    {
        // The fast tokenizer stores rows 2 and 3, then meets CDATA and hands the sheet to
        // Qt's reader, which must not store them again.
        QByteArray rows;
        // Rows 2 and 3 use plain inline strings, so they are read before the row that forces the
        // change of reader.
        for (int r = 2; r <= 3; ++r)
            rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"C" + QByteArray::number(r) +
                    "\" t=\"inlineStr\"><is><t>题" + QByteArray::number(r) + "</t></is></c></row>";
        // CDATA lets the angle brackets stand unescaped; the stored content must be <题4> with the
        // brackets, not an element or an empty text.
        rows += "<row r=\"4\"><c r=\"C4\" t=\"inlineStr\"><is><t><![CDATA[<题4>]]></t></is></c></row>";
        const QString path = m_dir.filePath(QStringLiteral("cdata.xlsx"));
        // The sheet's XML is put into the zip as raw bytes, because the test depends on this exact
        // markup.
        Workbooks::writeZip(path, Workbooks::minimal(rows));
        const ImportOutcome outcome = import(path);
        // Starting over without skipping the stored rows would give 2 + 3 = 5.
        QCOMPARE(outcome.count, 3);
        QStringList contents;
        for (const Question &q : bank())
            contents << q.content;
        // Checks order and content as well, so a row stored twice and another one lost could not
        // cancel out in the count.
        QCOMPARE(contents, (QStringList{QStringLiteral("题2"), QStringLiteral("题3"), QStringLiteral("<题4>")}));
    }

    void outcomes_data()
    {
        QTest::addColumn<QList<Workbooks::Sheet>>("sheets");
        QTest::addColumn<ImportOutcome::Status>("status");
        QTest::addColumn<int>("count");
        const QVariant none;
        QList<QVariantList> tenRows = {header};
        // i % 5 is 0 for 5 and 10, so these two rows have no content and 8 of the ten are stored.
        for (int i = 1; i <= 10; ++i)
            tenRows.append({i, QStringLiteral("单选题"), i % 5 == 0 ? none : QVariant(QStringLiteral("题"))});

        QTest::newRow("only a header") << QList<Workbooks::Sheet>{{{}, {header}}} << ImportOutcome::Status::noValidRows
                                       << 0;
        QTest::newRow("empty sheet") << QList<Workbooks::Sheet>{{{}, {}}} << ImportOutcome::Status::noValidRows << 0;
        // Only the first sheet counts: questions on a later one do not make the import succeed.
        QTest::newRow("data only on the second sheet")
            << QList<Workbooks::Sheet>{{QStringLiteral("空"), {header}},
                                       {QStringLiteral("有题"),
                                        {header, {1, QStringLiteral("单选题"), QStringLiteral("题")}}}}
            << ImportOutcome::Status::noValidRows << 0;
        // The header is passed over because it stands in row 1, not because of its text. Here row
        // 1 is empty and the same texts in row 2 are stored as a question with the content 题目.
        QTest::newRow("header in row 2 is a question")
            << QList<Workbooks::Sheet>{{{}, {{}, header}}} << ImportOutcome::Status::imported << 1;
        QTest::newRow("ten rows, two without content")
            << QList<Workbooks::Sheet>{{{}, tenRows}} << ImportOutcome::Status::imported << 8;
    }

    void outcomes()
    {
        QFETCH(QList<Workbooks::Sheet>, sheets);
        QFETCH(ImportOutcome::Status, status);
        QFETCH(int, count);
        const ImportOutcome outcome = import(write(QStringLiteral("outcome.xlsx"), sheets));
        QCOMPARE(outcome.status, status);
        QCOMPARE(outcome.count, count);
        // The bank was emptied before this data row, so its size must equal the reported count;
        // for noValidRows both are 0.
        QCOMPARE(bank().size(), count);
        // The wording for a successful import is checked in rowsBecomeQuestions(), so only the
        // text for no valid rows is compared here.
        if (status == ImportOutcome::Status::noValidRows) {
            QCOMPARE(outcome.title(), QStringLiteral("提示"));
            QCOMPARE(outcome.message(), QStringLiteral("未在 Excel 中找到有效题目数据"));
        }
    }

    void reportNotesEachRowAndReason()
    {
        // One row per kind of note, with row numbers as a spreadsheet shows them (an empty
        // row 4 and a row missing from the sheet are not noted).
        QVERIFY(!awaitTask(db.saveQuestions({makeQuestion(QStringLiteral("库"))})).failed());
        // Built with the same argument as the question saved above, so copying its fields into
        // sheet row 10 makes that row a duplicate of one in the bank.
        const Question inBank = makeQuestion(QStringLiteral("库"));
        const QVariant none;
        const QString s = QStringLiteral("单选题"), m = QStringLiteral("多选题"), t = QStringLiteral("判断题");
        const QString a = QStringLiteral("甲"), b = QStringLiteral("乙"), c = QStringLiteral("丙"), d = QStringLiteral("丁");
        // A row's number in the sheet is its index in this list plus one, with the header as row
        // 1. Inserting a row shifts the numbers in the expected notes and in the text that names
        // row 2.
        const QList<QVariantList> rows = {
            header,
            {1, s, QStringLiteral("无误"), a, b, c, d, QStringLiteral("D")},                                  // 2
            {2, s, QStringLiteral("  "), a, b},                                                             // 3 skipped
            {},                                                                                             // 4 empty
            {4, QStringLiteral("问答"), QStringLiteral("未知题型"), a, b, none, none, QStringLiteral("A")},   // 5
            {5, t, QStringLiteral("判断用了也许"), QStringLiteral("正确"), QStringLiteral("错误"), none, none,
             QStringLiteral("也许")},                                                                      // 6 refused
            {6, s, QStringLiteral("答案选项为空"), a, b, none, none, QStringLiteral("C")},                   // 7
            {7, m, QStringLiteral("多选一项为空"), a, b, c, none, QStringLiteral("A；D")},                  // 8
            {8, s, QStringLiteral("不是字母"), a, b, c, d, QStringLiteral("甲")},                           // 9
            {inBank.seqNumber, inBank.type, inBank.content, inBank.optionA, inBank.optionB, *inBank.optionC,
             none, QStringLiteral("B")},                                                                   // 10 in bank
            {10, s, QStringLiteral("无误"), a, b, c, d, QStringLiteral("A")},                               // 11 = row 2
            {11, t, QStringLiteral("判断正确"), QStringLiteral("对"), QStringLiteral("错"), none, none,
             QStringLiteral("错误")},                                                                      // 12
            {12, m, QStringLiteral("无误多选"), a, b, c, d, QStringLiteral("D,A")},                         // 13
            {none, none, none, QStringLiteral("只有选项")},                                                // 14 skipped
        };
        const ImportOutcome outcome = import(write(QStringLiteral("report.xlsx"), {{{}, rows}}));
        QCOMPARE(outcome.status, ImportOutcome::Status::imported);
        // Rows 2 to 14 are 13 rows. Rows 3 and 14 lack content, row 4 is empty and row 6 is
        // refused, which leaves 9.
        QCOMPARE(outcome.count, 9); // warnings still store the row; a true/false answer neither A nor B does not

        using R = ImportNote::Reason;
        // Notes are expected in row order, one for each row listed. Rows 2, 12 and 13 must stay
        // without one: a correct single choice, a true/false word that is understood, and a
        // multiple choice whose letters are not in order.
        const QList<std::pair<int, R>> expected = {
            {3, R::noContent},          {5, R::unknownType},         {6, R::trueFalseAnswer},
            {7, R::answerWithoutOption}, {8, R::answerWithoutOption}, {9, R::answerWithoutOption},
            {10, R::duplicate},         {11, R::duplicate},          {14, R::noContent}};
        QList<std::pair<int, R>> noted;
        for (const ImportNote &note : outcome.report.notes) {
            noted.append({note.row, note.reason});
            QVERIFY(!note.text.isEmpty());
        }
        QCOMPARE(noted, expected);
        QCOMPARE(outcome.report.count(R::noContent), 2);
        QCOMPARE(outcome.report.count(R::answerWithoutOption), 3);
        QCOMPARE(outcome.report.count(R::duplicate), 2);
        // The indexes below are positions in the expected list, not sheet rows: notes[4] belongs
        // to row 8, notes[7] to row 11, notes[6] to row 10 and notes[2] to row 6.
        QCOMPARE(outcome.report.notes[4].text, QStringLiteral("答案中的 D 对应的选项为空"));
        // Row 11 differs from row 2 in its sequence number (10 against 1) and its answer (A
        // against D) and is still a duplicate, so neither of them decides whether two questions
        // are the same.
        QCOMPARE(outcome.report.notes[7].text, QStringLiteral("与第 2 行的题目重复"));
        QCOMPARE(outcome.report.notes[6].text, QStringLiteral("与题库中已有的题目重复"));
        QCOMPARE(outcome.report.notes[2].text, QStringLiteral("跳过：判断题答案「也许」不是 A（正确）或 B（错误）"));
        QVERIFY(outcome.report.notes[2].skipped());
        // The other notes leave the choice to the user, but this row must really be missing from
        // the bank, not just be marked as skipped.
        QVERIFY(!contentsOf(bank()).contains(QStringLiteral("判断用了也许")));

        // A clean workbook has an empty report.
        const ImportOutcome clean = import(write(QStringLiteral("clean.xlsx"),
                                                 {{{}, {header, {1, s, QStringLiteral("新题"), a, b, none, none,
                                                                 QStringLiteral("B")}}}}));
        // The bank still holds the questions from the report above; the new content keeps this one
        // from being noted as a duplicate.
        QCOMPARE(clean.count, 1);
        QVERIFY(clean.report.isEmpty());
    }

    void answerNotes_data()
    {
        // Options: A and B hold text, C is empty, D is none. The note names the first
        // letter (in sorted order) that has no option, or the whole answer when a part
        // is not one letter A to D.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("note"); // empty: none
        const QString s = QStringLiteral("单选题"), m = QStringLiteral("多选题"), t = QStringLiteral("判断题");
        // The %1 is filled with the answer as it was given, or with a single letter in noOption,
        // so the expected texts below show exactly which part a note quotes.
        const QString notLetters = QStringLiteral("答案「%1」不是选项字母 A 到 D");
        const QString noOption = QStringLiteral("答案中的 %1 对应的选项为空");
        QTest::newRow("single") << s << QStringLiteral("B") << QString();
        QTest::newRow("single, empty option") << s << QStringLiteral("C") << noOption.arg(QChar(u'C'));
        QTest::newRow("single, no option") << s << QStringLiteral("D") << noOption.arg(QChar(u'D'));
        QTest::newRow("single, spaced") << s << QStringLiteral(" A ") << QString();
        // Answer letters must be upper case: a is refused as a letter although option A has text.
        QTest::newRow("single, lower case") << s << QStringLiteral("a") << notLetters.arg(QChar(u'a'));
        QTest::newRow("single, E") << s << QStringLiteral("E") << notLetters.arg(QChar(u'E'));
        QTest::newRow("single, empty") << s << QString() << QStringLiteral("答案为空");
        QTest::newRow("multiple") << m << QStringLiteral("B;A") << QString();
        // Full-width and ASCII semicolons and commas all separate. The parts A, B, A, B come down
        // to two different letters, which is enough for a multiple choice.
        QTest::newRow("multiple, all separators") << m << QStringLiteral("A；B,A，B") << QString();
        // Neither C nor D has an option; the note names C although D is written first.
        QTest::newRow("multiple, sorted first") << m << QStringLiteral("D,C") << noOption.arg(QChar(u'C'));
        // Empty parts are dropped, which leaves A and D; A has text, so the note is about D.
        QTest::newRow("multiple, empty parts") << m << QStringLiteral(";A;;D;") << noOption.arg(QChar(u'D'));
        // No letter remains once the empty parts are dropped, and the note quotes the whole answer
        // instead of calling it empty.
        QTest::newRow("multiple, only separators") << m << QStringLiteral(";；") << notLetters.arg(QStringLiteral(";；"));
        QTest::newRow("multiple, letters joined") << m << QStringLiteral("AB") << notLetters.arg(QStringLiteral("AB"));
        // C has no option either, but the part AB, which is not a single letter, takes precedence
        // over that.
        QTest::newRow("multiple, joined after a gap") << m << QStringLiteral("C;AB")
                                                      << notLetters.arg(QStringLiteral("C;AB"));
        // Each part is trimmed, so "A " and " C" count as A and C.
        QTest::newRow("multiple, spaced") << m << QStringLiteral("A ; C") << noOption.arg(QChar(u'C'));
        QTest::newRow("multiple, one letter") << m << QStringLiteral("B")
                                              << QStringLiteral("多选题答案「B」不足两个不同的选项字母");
        // Different letters are counted, not parts: A;A has two parts but only one letter.
        QTest::newRow("multiple, one letter twice") << m << QStringLiteral("A;A")
                                                    << QStringLiteral("多选题答案「A;A」不足两个不同的选项字母");
        QTest::newRow("true/false") << t << QStringLiteral("B") << QString();
        QTest::newRow("true/false, word") << t << QStringLiteral("正确") << QString();
        // Option C is empty here too, but for true/false the note says that the row is skipped, as
        // only A and B are possible answers.
        QTest::newRow("true/false, C") << t << QStringLiteral("C")
                                       << QStringLiteral("跳过：判断题答案「C」不是 A（正确）或 B（错误）");
        QTest::newRow("true/false, empty") << t << QString()
                                           << QStringLiteral("跳过：判断题没有答案，应为 A（正确）或 B（错误）");
    }

    void answerNotes()
    {
        QFETCH(QString, type);
        QFETCH(QString, answer);
        QFETCH(QString, note);
        Question q = makeQuestion(QStringLiteral("答案"), type);
        q.optionA = QStringLiteral("甲");
        q.optionB = QStringLiteral("乙");
        // An empty text and a missing value are different states of the optional field; the cases
        // for C and D expect the same note for both.
        q.optionC = QStringLiteral("");
        q.optionD = std::nullopt;
        q.correctAnswer = answer;
        ImportReport report;
        // A new RowChecker for each case has met no earlier question, so no duplicate note can
        // come before the note on the answer. The 2 is the row number to report.
        QuestionImport::RowChecker().check(q, 2, report);
        // constFirst() needs at least one element, so the empty report is handled first and stands
        // for the empty text in the note column.
        QCOMPARE(report.isEmpty() ? QString() : report.notes.constFirst().text, note);
    }

    // The short forms a workbook may use: the bank tab's type badges and the common
    // true/false words, taken as the full type and the letter, and counted for the report.
    void shortFormsTakenAsFull_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("storedType");
        QTest::addColumn<QString>("storedAnswer");
        // This column and the next hold how many rows had a type or an answer converted; with a
        // single row per workbook they are 0 or 1.
        QTest::addColumn<int>("shortTypes");
        QTest::addColumn<int>("trueFalseWords");
        const QString s = QStringLiteral("单选题"), m = QStringLiteral("多选题"), t = QStringLiteral("判断题");
        // Takes the answers as UTF-8 literals to keep the table short, and decodes them before
        // they go into the QString columns.
        auto row = [](const char *name, const QString &type, const char *answer, const QString &storedType,
                      const char *stored, int shortTypes, int words) {
            QTest::newRow(name) << type << QString::fromUtf8(answer) << storedType << QString::fromUtf8(stored)
                                << shortTypes << words;
        };
        row("单选", QStringLiteral("单选"), "B", s, "B", 1, 0);
        row("多选", QStringLiteral("多选"), "A;C", m, "A;C", 1, 0);
        // Type and answer are counted separately, so one row can raise both numbers. The type has
        // to be completed first, as the word is converted only for 判断题.
        row("判断 with 对", QStringLiteral("判断"), "对", t, "A", 1, 1);
        row("错", t, "错", t, "B", 0, 1);
        row("√", t, "√", t, "A", 0, 1);
        row("×", t, "×", t, "B", 0, 1);
        row("是", t, "是", t, "A", 0, 1);
        row("否", t, "否", t, "B", 0, 1);
        row("T", t, "T", t, "A", 0, 1);
        row("false, lower case", t, "false", t, "B", 0, 1);
        // Both letter case and full-width forms are ignored when a true/false word is recognised.
        row("full-width Ｆ", t, "Ｆ", t, "B", 0, 1);
        // Converted to A like the other words but not counted, since only the undocumented forms
        // are reported.
        row("正确 is the documented word", t, "正确", t, "A", 0, 0);
        row("错误 is the documented word", t, "错误", t, "B", 0, 0);
        // The same word that gives A in a true/false row is left alone in a single-choice row.
        row("a single-choice 对 stays", s, "对", s, "对", 0, 0);
        row("单选题 as written", s, "A", s, "A", 0, 0);
    }
    void shortFormsTakenAsFull()
    {
        // Only the inputs are fetched here; QTEST below looks up the expected values by the name
        // of their column.
        QFETCH(QString, type);
        QFETCH(QString, answer);
        const QString path = write(QStringLiteral("short.xlsx"),
                                   {{{}, {header,
                                          {1, type, QStringLiteral("题"), QStringLiteral("甲"), QStringLiteral("乙"),
                                           QStringLiteral("丙"), QString(), answer}}}});
        const ImportOutcome outcome = import(path);
        QCOMPARE(outcome.status, ImportOutcome::Status::imported);
        const QList<Question> stored = bank();
        QCOMPARE(stored.size(), 1);
        QTEST(stored[0].type, "storedType");
        QTEST(stored[0].correctAnswer, "storedAnswer");
        // QTEST reads the column with the type of its first argument, so the counters are cast to
        // the int declared for the columns.
        QTEST(int(outcome.report.shortTypes), "shortTypes");
        QTEST(int(outcome.report.trueFalseWords), "trueFalseWords");
    }

    void unreadableFilesStoreNothing_data()
    {
        QTest::addColumn<QString>("path");
        // Writes raw bytes for the cases that are not made through the zip helpers. Data functions
        // run before their test's rows, so these files exist by the time the rows are imported.
        auto file = [this](const QString &name, const QByteArray &bytes) {
            const QString path = m_dir.filePath(name);
            QFile out(path);
            if (out.open(QIODevice::WriteOnly))
                out.write(bytes);
            return path;
        };
        auto zip = [this](const QString &name, const Workbooks::Parts &parts) {
            const QString path = m_dir.filePath(name);
            Workbooks::writeZip(path, parts);
            return path;
        };
        // Takes the parts by value, so removing one does not change the caller's list. The rest of
        // the package still refers to the removed part.
        auto without = [](Workbooks::Parts parts, const QString &part) {
            parts.removeIf([&](const auto &p) { return p.first == part; });
            return parts;
        };
        // A readable row with content, used where the fault lies elsewhere: if the import
        // overlooked that fault, it would store this question and the test would fail.
        const QByteArray valid = "<row r=\"2\"><c r=\"C2\" t=\"inlineStr\"><is><t>题</t></is></c></row>";
        QByteArray truncatedZip;
        {
            const QString path = m_dir.filePath(QStringLiteral("whole.xlsx"));
            Workbooks::write(path, {{{}, {header, {1, QStringLiteral("单选题"), QStringLiteral("题")}}}});
            QFile whole(path);
            if (whole.open(QIODevice::ReadOnly))
                truncatedZip = whole.readAll();
            // A zip keeps its central directory at the end, so half of the file has lost the list
            // of its entries.
            truncatedZip.truncate(truncatedZip.size() / 2);
        }
        Workbooks::Parts truncatedXml = Workbooks::minimal(valid);
        // Index 3 is the worksheet, the part holding <sheetData> that the dimension case changes
        // below. Reordering the parts in Workbooks::minimal() would make both cases damage
        // something else.
        truncatedXml[3].second.chop(40);

        QTest::newRow("not a zip") << file(QStringLiteral("text.xlsx"), "这不是 Excel 文件，只是文本。");
        QTest::newRow("empty file") << file(QStringLiteral("empty.xlsx"), "");
        QTest::newRow("truncated zip") << file(QStringLiteral("truncated.xlsx"), truncatedZip);
        QTest::newRow("zip without workbook")
            << zip(QStringLiteral("nobook.xlsx"), {{QStringLiteral("readme.txt"), "hello"}});
        QTest::newRow("root names a missing workbook") << zip(
            QStringLiteral("noworkbook.xlsx"), without(Workbooks::minimal(valid), QStringLiteral("xl/workbook.xml")));
        QTest::newRow("workbook names a missing sheet")
            << zip(QStringLiteral("nosheet.xlsx"),
                   without(Workbooks::minimal(valid), QStringLiteral("xl/worksheets/sheet1.xml")));
        // The c element is never closed before </row>.
        QTest::newRow("invalid XML") << zip(QStringLiteral("badxml.xlsx"),
                                            Workbooks::minimal("<row r=\"2\"><c r=\"C2\"><v>1</v></row>"));
        QTest::newRow("truncated XML") << zip(QStringLiteral("cutxml.xlsx"), truncatedXml);
        // The table holds one string, so 0 is the only valid index and 5 lies outside.
        QTest::newRow("shared string index out of range")
            << zip(QStringLiteral("sst.xlsx"),
                   Workbooks::minimal("<row r=\"2\"><c r=\"C2\" t=\"s\"><v>5</v></c></row>", "<si><t>题</t></si>"));
        QTest::newRow("shared strings missing") << zip(
            QStringLiteral("nosst.xlsx"), Workbooks::minimal("<row r=\"2\"><c r=\"C2\" t=\"s\"><v>0</v></c></row>"));
        Workbooks::Parts dimension = Workbooks::minimal(valid);
        // The claim covers 16384 columns by 99999999 rows, far past a sheet's 1048576 rows, while
        // the only real row is valid. The file must be refused without reserving memory for the
        // claimed size.
        dimension[3].second.replace("<sheetData>", "<dimension ref=\"A1:XFD99999999\"/><sheetData>");
        QTest::newRow("huge dimension claim") << zip(QStringLiteral("dimension.xlsx"), dimension);
        QTest::newRow("row past the sheet's last")
            << zip(QStringLiteral("row.xlsx"),
                   Workbooks::minimal("<row r=\"99999999\"><c r=\"C1\" t=\"inlineStr\"><is><t>题</t></is></c></row>"));
        // XFD is the last column of an .xlsx sheet, so ZZZZ lies beyond it.
        QTest::newRow("cell past the sheet's last column")
            << zip(QStringLiteral("column.xlsx"), Workbooks::minimal("<row r=\"2\"><c r=\"ZZZZ2\"><v>1</v></c></row>"));
        // Failures after thousands of rows went to the database already.
        QByteArray manyRows;
        QByteArray manyStrings;
        // Makes 5999 rows, 2 to 6000, each pointing at its own string: row 2 uses index 0 and row
        // 6000 uses index 5998. That is enough for part of them to be written before the fault at
        // the end is met.
        for (int r = 2; r <= 6000; ++r) {
            manyRows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"C" + QByteArray::number(r) + "\" t=\"s\"><v>" +
                        QByteArray::number(r - 2) + "</v></c></row>";
            manyStrings += "<si><t>题目" + QByteArray::number(r) + "</t></si>";
        }
        // The last valid index is 5998 and row 6001 asks for 6000, so the failure comes with the
        // very last row and the rows before it have to be undone.
        QTest::newRow("last row's string out of range") << zip(
            QStringLiteral("late-index.xlsx"),
            Workbooks::minimal(manyRows + "<row r=\"6001\"><c r=\"C6001\" t=\"s\"><v>6000</v></c></row>", manyStrings));
        // Each index used by the rows has a complete string; only the extra entry after them is
        // cut off. The broken end alone must still fail the import.
        QTest::newRow("shared strings broken at their end")
            << zip(QStringLiteral("late-strings.xlsx"), Workbooks::minimal(manyRows, manyStrings + "<si><t>断"));
        QTest::newRow("zip bomb") << testDataPath(QStringLiteral("xlsx/bomb.xlsx"));
        QTest::newRow("zip bomb lying about its size") << testDataPath(QStringLiteral("xlsx/bomb-lying-size.xlsx"));
        QTest::newRow("checksum mismatch") << testDataPath(QStringLiteral("xlsx/corrupt-crc.xlsx"));
        // Nothing creates this file, so the import has to report a path it cannot open in the same
        // way as an unreadable workbook.
        QTest::newRow("missing file") << m_dir.filePath(QStringLiteral("nowhere.xlsx"));
    }

    void unreadableFilesStoreNothing()
    {
        QFETCH(QString, path);
        // One question is in the bank beforehand, so the comparison after the import shows both
        // that nothing was added and that what was there has survived.
        const QList<Question> before = *awaitTask(db.saveQuestions({makeQuestion(QStringLiteral("已有"))})).value;
        QElapsedTimer clock;
        clock.start();
        const ImportOutcome outcome = import(path);
        QCOMPARE(outcome.status, ImportOutcome::Status::couldNotParse);
        QCOMPARE(outcome.title(), QStringLiteral("导入失败"));
        QCOMPARE(outcome.message(), QStringLiteral("文件解析失败，请确保是标准的 .xlsx 文件"));
        // The message is the same for all these files; the detail is what tells one cause from
        // another, so it must not be empty.
        QVERIFY(!outcome.detail.isEmpty());
        QCOMPARE(bank(), before);
        // The time and memory limits are there for the bombs and the huge dimension, which could
        // end in the right status only after unpacking far too much. The memory figure is the peak
        // of the whole process, so a heavy case also fails the rows after it.
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(peakRssMb() < 400, qPrintable(QString::number(peakRssMb())));
    }

    void failedWriteStoresNothing()
    {
        // A question holding the last possible id leaves no id for new ones.
        Question last = makeQuestion(QStringLiteral("最后"));
        // An explicit id is kept by the bank instead of being assigned, which makes it possible to
        // place a question at 9223372036854775807.
        last.id = std::numeric_limits<qint64>::max();
        const QList<Question> before = *awaitTask(db.saveQuestions({last})).value;
        const QString path =
            write(QStringLiteral("write.xlsx"), {{{},
                                                  {header,
                                                   {1, QStringLiteral("单选题"), QStringLiteral("一")},
                                                   {2, QStringLiteral("单选题"), QStringLiteral("二")}}}});
        // The workbook itself is valid, so a failure can only come from storing its rows.
        const ImportOutcome outcome = import(path);
        // Told apart from a workbook that cannot be read: it is the bank that failed.
        QCOMPARE(outcome.status, ImportOutcome::Status::notStored);
        QCOMPARE(outcome.message(), QStringLiteral("无法写入题库，请检查磁盘空间和题库文件"));
        // The message for the user speaks of disk space and the bank file; the actual cause, that
        // the ids are used up, is found only in the detail.
        QVERIFY(outcome.detail.contains(QStringLiteral("题目编号已用尽")));
        QCOMPARE(bank(), before);
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file;
// without it the class's meta-object code would not be linked.
QUIZMOOR_TEST_MAIN(TestQuestionImport)
#include "tst_questionimport.moc"
