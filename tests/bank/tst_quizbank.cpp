/*
 * Runs the quizbank command with real files and checks its exit code, its output and what it
 * leaves on disk. The tests write workbooks, banks, keys and reports into temporary directories,
 * pass their paths as arguments, and read the results back as JSON lines, signed statements or
 * sheet cells. As expected here, exit code 0 is success, 1 a failed operation, 2 a wrong command
 * line, 3 a workbook without usable questions, 4 a bank that cannot be opened and 5 a merge that
 * skipped reports. Within a test the order of commands matters, since later ones work on the files
 * of earlier ones.
 */
#include "bank/bankstatement.h"
#include "bank/stationreport.h"
#include "testhome.h"
#include "workbooks.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "quizbankrun.h"

namespace {

// The SHA-256 of the file's bytes, 32 bytes long, or an empty array if the file cannot be opened.
QByteArray digest(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

} // namespace

// The command-line tool, run as administrators run it from scripts.
class TestQuizbank : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Writes a workbook with one sheet and returns its path. The directory is shared by the tests
    // of this class, so each test picks file names of its own.
    QString book(const QString &name, const QList<QVariantList> &rows)
    {
        const QString path = m_dir.filePath(name);
        Workbooks::write(path, {{QStringLiteral("题库"), rows}});
        return path;
    }

private slots:
    void importThenCountAndList()
    {
        // An invalid QVariant stands for an empty cell.
        const QVariant none;
        // The first row is the header. Columns go by position: number, type, content, options A to
        // D, answer, explanation. The header names only three of them, and the later cells are
        // still read. The last row has no content, which is why the import reports 2.
        const QString path = book(QStringLiteral("bank.xlsx"),
                                  {{QStringLiteral("序号"), QStringLiteral("题型"), QStringLiteral("题目")},
                                   {1, QStringLiteral("单选题"), QStringLiteral("引号\"与\\反斜杠"),
                                    QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"),
                                    QStringLiteral("丁"), QStringLiteral("B"), QStringLiteral("第一行\n第二行")},
                                   {2, QStringLiteral("判断题"), QStringLiteral("地球是圆的"), QStringLiteral("正确"),
                                    QStringLiteral("错误"), none, none, QStringLiteral("正确")},
                                   {3, QStringLiteral("多选题"), none, QStringLiteral("没有题目，跳过")}});
        const QString database = m_dir.filePath(QStringLiteral("kiosk.sqlite"));

        const Run imported = quizbank({QStringLiteral("--db"), database, QStringLiteral("import"), path});
        QCOMPARE(imported.exitCode, 0);
        QCOMPARE(imported.out, QStringLiteral("2\n"));
        QCOMPARE(quizbank({QStringLiteral("--db"), database, QStringLiteral("count")}).out, QStringLiteral("2\n"));

        const Run listed = quizbank({QStringLiteral("--db"), database, QStringLiteral("list")});
        QCOMPARE(listed.exitCode, 0);
        // One question per line. The explanation of the first question contains a line break, so a
        // count of two also shows that it is escaped inside the JSON.
        const QStringList lines = listed.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QList<QJsonObject> objects;
        for (const QString &line : lines) {
            QJsonParseError error{};
            objects << QJsonDocument::fromJson(line.toUtf8(), &error).object();
            QCOMPARE(error.error, QJsonParseError::NoError);
        }
        // Only the number of names is compared with each object; the values are checked one by one
        // below.
        const QStringList keys = {
            QStringLiteral("id"),         QStringLiteral("seqNumber"), QStringLiteral("type"),
            QStringLiteral("content"),    QStringLiteral("optionA"),   QStringLiteral("optionB"),
            QStringLiteral("optionC"),    QStringLiteral("optionD"),   QStringLiteral("correctAnswer"),
            QStringLiteral("explanation")};
        // All ten fields, in declaration order.
        QVERIFY(lines[0].indexOf(QStringLiteral("\"seqNumber\"")) < lines[0].indexOf(QStringLiteral("\"type\"")));
        // The order is read from the raw line, because QJsonObject sorts its keys and would hide
        // it.
        QVERIFY(lines[0].indexOf(QStringLiteral("\"correctAnswer\"")) <
                lines[0].indexOf(QStringLiteral("\"explanation\"")));
        for (const QJsonObject &object : objects)
            QCOMPARE(object.keys().size(), keys.size());
        QVERIFY(objects[0][u"id"].toInteger() < objects[1][u"id"].toInteger());
        // The cell held the number 1; it is listed as text.
        QCOMPARE(objects[0][u"seqNumber"].toString(), QStringLiteral("1"));
        QCOMPARE(objects[0][u"content"].toString(), QStringLiteral("引号\"与\\反斜杠"));
        QCOMPARE(objects[0][u"optionD"].toString(), QStringLiteral("丁"));
        QCOMPARE(objects[0][u"explanation"].toString(), QStringLiteral("第一行\n第二行"));
        QCOMPARE(objects[1][u"type"].toString(), QStringLiteral("判断题"));
        // The sheet gave the word 正确 as the answer; the bank lists the letter of the option that
        // holds it.
        QCOMPARE(objects[1][u"correctAnswer"].toString(), QStringLiteral("A"));
        // An empty cell is listed as an empty string and not as null, so every line has all its
        // fields as text.
        QVERIFY(objects[1][u"optionC"].isString() && objects[1][u"optionC"].toString().isEmpty());
        QVERIFY(objects[1][u"explanation"].isString());
    }

    void templateExportAndBackAgain()
    {
        const QString templ = m_dir.filePath(QStringLiteral("模板.xlsx"));
        // Needs no --db, as it touches no bank. The file written holds four questions that can be
        // imported as they are.
        const Run written = quizbank({QStringLiteral("template"), templ});
        QCOMPARE(written.exitCode, 0);
        const QString first = m_dir.filePath(QStringLiteral("first.sqlite"));
        QCOMPARE(quizbank({QStringLiteral("--db"), first, QStringLiteral("import"), templ}).out, QStringLiteral("4\n"));

        const QString exported = m_dir.filePath(QStringLiteral("题库导出.xlsx"));
        const Run exporting = quizbank({QStringLiteral("--db"), first, QStringLiteral("export"), exported});
        QCOMPARE(exporting.exitCode, 0);
        QCOMPARE(exporting.out, QStringLiteral("4\n"));
        const QString second = m_dir.filePath(QStringLiteral("second.sqlite"));
        // Export and import use the same layout, so the exported file goes into a second, empty
        // bank without change.
        QCOMPARE(quizbank({QStringLiteral("--db"), second, QStringLiteral("import"), exported}).out,
                 QStringLiteral("4\n"));
        // Both banks list the same questions (under the same ids: both started empty).
        QCOMPARE(quizbank({QStringLiteral("--db"), second, QStringLiteral("list")}).out,
                 quizbank({QStringLiteral("--db"), first, QStringLiteral("list")}).out);

        // The folder of this path does not exist, so the file cannot be created.
        const Run nowhere = quizbank({QStringLiteral("--db"), first, QStringLiteral("export"),
                                      m_dir.filePath(QStringLiteral("missing/out.xlsx"))});
        QCOMPARE(nowhere.exitCode, 1);
        QVERIFY(nowhere.err.startsWith(QStringLiteral("导出失败")));
    }

    void reportAsJsonLines()
    {
        const QVariant none;
        // Sheet row 1 is the header. Row 2 has an answer that is neither true nor false, row 3 has
        // no content, and row 4 uses the short type 判断 and the word 对, which the import accepts
        // and counts as put right.
        const QString path = book(QStringLiteral("report.xlsx"),
                                  {{QStringLiteral("序号")},
                                   {1, QStringLiteral("判断题"), QStringLiteral("也许"), QStringLiteral("正确"),
                                    QStringLiteral("错误"), none, none, QStringLiteral("也许")},
                                   {2, none, none, QStringLiteral("没有题目")},
                                   {3, QStringLiteral("判断"), QStringLiteral("对错"), QStringLiteral("正确"),
                                    QStringLiteral("错误"), none, none, QStringLiteral("对")}});
        const QString database = m_dir.filePath(QStringLiteral("report.sqlite"));
        const Run run = quizbank({QStringLiteral("--db"), database, QStringLiteral("import"), QStringLiteral("--report"), path});
        QCOMPARE(run.exitCode, 0);
        // One summary object, then one line for each skipped row: 1 + 2 = 3. Row 4 was imported
        // and gets no line of its own.
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        const QJsonObject summary = QJsonDocument::fromJson(lines[0].toUtf8()).object();
        QCOMPARE(summary[u"imported"].toInt(), 1);
        QCOMPARE(summary[u"trueFalseAnswer"].toInt(), 1);
        QCOMPARE(summary[u"noContent"].toInt(), 1);
        QCOMPARE(summary[u"duplicate"].toInt(), 0);
        // Counts the type 判断 of row 4, which was imported all the same.
        QCOMPARE(summary[u"shortTypes"].toInt(), 1);
        QCOMPARE(summary[u"trueFalseWords"].toInt(), 1);
        const QJsonObject first = QJsonDocument::fromJson(lines[1].toUtf8()).object();
        // Rows are numbered as in the sheet, header included, so the first question is row 2.
        QCOMPARE(first[u"row"].toInt(), 2);
        QCOMPARE(first[u"reason"].toString(), QStringLiteral("trueFalseAnswer"));
        QCOMPARE(first[u"skipped"].toBool(), true); // refused: no visitor could be right on it
        QVERIFY(first[u"message"].toString().contains(QStringLiteral("也许")));
        const QJsonObject second = QJsonDocument::fromJson(lines[2].toUtf8()).object();
        QCOMPARE(second[u"row"].toInt(), 3);
        QCOMPARE(second[u"skipped"].toBool(), true);
        // --report belongs to import only.
        QCOMPARE(quizbank({QStringLiteral("--db"), database, QStringLiteral("count"), QStringLiteral("--report")}).exitCode, 2);
    }

    // The publisher's side: a key pair, a signed statement beside the workbook that counts
    // its versions, a re-dating that keeps the workbook, and the check a station makes.
    void keygenSignRedateVerify()
    {
        const QString keys = m_dir.filePath(QStringLiteral("keys"));
        // The space in the name checks that paths go through the command line in one piece.
        const QString other = m_dir.filePath(QStringLiteral("other keys"));
        QCOMPARE(quizbank({QStringLiteral("keygen"), keys}).exitCode, 0);
        QCOMPARE(quizbank({QStringLiteral("keygen"), other}).exitCode, 0);
        const Run again = quizbank({QStringLiteral("keygen"), keys});
        QCOMPARE(again.exitCode, 1); // never over an existing key
        QVERIFY(again.err.contains(QStringLiteral("不会覆盖")));
        const QString secret = keys + QStringLiteral("/publisher.key");
        const QString pub = keys + QStringLiteral("/publisher.pub");
        // Masks out the read bits of group and others. The result must be empty, so only the owner
        // can read the signing key.
        QCOMPARE(QFileInfo(secret).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());

        const QString path = book(QStringLiteral("发布 题库.xlsx"), {{QStringLiteral("序号")},
                                                                   {1, QStringLiteral("判断题"), QStringLiteral("题"),
                                                                    QStringLiteral("正确"), QStringLiteral("错误"),
                                                                    QVariant(), QVariant(), QStringLiteral("A")}});
        const QString sig = path + QStringLiteral(".sig");
        // Reads the .sig and the public key afresh on each call, so it gives the state after the
        // latest command. The callers dereference the result unchecked, so it may be used only
        // while a statement that verifies is in place.
        const auto statement = [&sig, &pub] {
            QFile file(sig);
            file.open(QIODevice::ReadOnly);
            QFile key(pub);
            key.open(QIODevice::ReadOnly);
            return BankStatement::readVerified(file.readAll(), *BankSignature::readPublicKey(key.readAll()));
        };
        // Without an earlier statement there is no name to continue, so leaving out --name is a
        // wrong command line.
        QCOMPARE(quizbank({QStringLiteral("sign"), path, QStringLiteral("--key"), secret}).exitCode, 2); // no name yet
        const Run first = quizbank({QStringLiteral("sign"), path, QStringLiteral("--key"), secret, QStringLiteral("--name"),
                                    QStringLiteral("安全知识")});
        QCOMPARE(first.exitCode, 0);
        // The path of the statement comes first on a line of its own, then name, version and end
        // of validity.
        QVERIFY2(first.out.startsWith(sig + QStringLiteral("\n「安全知识」第 1 版，有效期至 ")), qPrintable(first.out));
        QCOMPARE(statement()->serial, 1);
        const qint64 week = statement()->published.secsTo(statement()->expires);
        // Without --valid-days a statement lasts seven days, 604800 seconds.
        QCOMPARE(week, 7 * 24 * 3600);

        // The next signing continues the name and the serial; a re-dating keeps the workbook.
        QCOMPARE(quizbank({QStringLiteral("sign"), path, QStringLiteral("--key"), secret, QStringLiteral("--valid-days"),
                           QStringLiteral("2")})
                     .exitCode,
                 0);
        // The second signing passed neither a name nor a serial; both were taken from the
        // statement already beside the workbook.
        QCOMPARE(statement()->serial, 2);
        QCOMPARE(statement()->name, QStringLiteral("安全知识"));
        QCOMPARE(statement()->published.secsTo(statement()->expires), 2 * 24 * 3600);
        // Kept to show that redate raises the serial while the statement still describes the same
        // workbook bytes.
        const QByteArray sha = statement()->sha256;
        QCOMPARE(quizbank({QStringLiteral("redate"), path, QStringLiteral("--key"), secret}).exitCode, 0);
        QCOMPARE(statement()->serial, 3);
        QCOMPARE(statement()->sha256, sha);

        const Run valid = quizbank({QStringLiteral("verify"), path, QStringLiteral("--pub"), pub});
        QCOMPARE(valid.exitCode, 0);
        QVERIFY2(valid.out.contains(QStringLiteral("题库名称  安全知识\n版本号    3\n")), qPrintable(valid.out));
        QVERIFY(valid.out.endsWith(QStringLiteral("签名有效\n")));
        // The signature is good, but the caller expects another bank: --name makes verify fail on
        // a different name.
        const Run otherName = quizbank({QStringLiteral("verify"), path, QStringLiteral("--pub"), pub,
                                        QStringLiteral("--name"), QStringLiteral("消防知识")});
        QCOMPARE(otherName.exitCode, 1);
        QCOMPARE(otherName.err, QStringLiteral("题库名称不是「消防知识」\n"));
        // A key from the second pair, so the statement is refused although nothing in it has
        // changed.
        const Run otherKey =
            quizbank({QStringLiteral("verify"), path, QStringLiteral("--pub"), other + QStringLiteral("/publisher.pub")});
        QCOMPARE(otherKey.exitCode, 1);
        QCOMPARE(otherKey.err, QStringLiteral("签名来自其他发布密钥\n"));

        // The workbook changed after signing: the check says so, and a re-dating refuses.
        QFile file(path);
        // A single extra byte changes the file's hash while the statement and its signature stay
        // as they were.
        QVERIFY(file.open(QIODevice::Append));
        file.write("x");
        file.close();
        const Run changed = quizbank({QStringLiteral("verify"), path, QStringLiteral("--pub"), pub});
        QCOMPARE(changed.exitCode, 1);
        QVERIFY(changed.err.startsWith(QStringLiteral("题库文件与签名声明不符")));
        const Run redated = quizbank({QStringLiteral("redate"), path, QStringLiteral("--key"), secret});
        QCOMPARE(redated.exitCode, 1);
        QVERIFY(redated.err.startsWith(QStringLiteral("题库文件在签名后已改动")));
        // The refused redate left the statement alone. It still verifies here, since readVerified
        // looks at the statement and the key and not at the workbook.
        QCOMPARE(statement()->serial, 3);

        // A .sig of the earlier bare form: the check names it; signing starts the count again.
        QFile old(sig);
        // From here on the .sig holds no statement any more, so the lambda above must not be
        // called again.
        QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write(QByteArray(16, 'a') + " " + QByteArray(64, 'x').toBase64() + "\n");
        old.close();
        QCOMPARE(quizbank({QStringLiteral("verify"), path, QStringLiteral("--pub"), pub}).err,
                 QStringLiteral("签名文件为旧格式，请用新版 quizbank 重新签名\n"));

        QVERIFY(QFile::remove(sig));
        // With no .sig at all, verify and redate fail with 1: the command line is right but the
        // file it needs is not there.
        QCOMPARE(quizbank({QStringLiteral("verify"), path, QStringLiteral("--pub"), pub}).exitCode, 1);
        QCOMPARE(quizbank({QStringLiteral("redate"), path, QStringLiteral("--key"), secret}).exitCode, 1);
        // A public key is no signing key; each command takes its own options only.
        QCOMPARE(quizbank({QStringLiteral("sign"), path, QStringLiteral("--key"), pub, QStringLiteral("--name"),
                           QStringLiteral("题库")})
                     .exitCode,
                 1);
        // Wrong options give 2, unlike the public key above, which is a proper argument holding
        // the wrong kind of key and gives 1.
        QCOMPARE(quizbank({QStringLiteral("sign"), path}).exitCode, 2);
        QCOMPARE(quizbank({QStringLiteral("verify"), path, QStringLiteral("--key"), secret}).exitCode, 2);
        QCOMPARE(quizbank({QStringLiteral("redate"), path, QStringLiteral("--key"), secret, QStringLiteral("--serial"),
                           QStringLiteral("9")})
                     .exitCode,
                 2);
        // Zero days is out of range and refused as a wrong command line, although key and name are
        // given.
        QCOMPARE(quizbank({QStringLiteral("sign"), path, QStringLiteral("--key"), secret, QStringLiteral("--name"),
                           QStringLiteral("题库"), QStringLiteral("--valid-days"), QStringLiteral("0")})
                     .exitCode,
                 2);
    }

    // Stations' reports merged against the workbook they follow. A report is written as
    // "STATION VERSION ROW=SHOWN/CORRECT ...": STATION one hex digit, VERSION "this" (the
    // workbook's hash) or "old" (another); ROW 0 to 4 a question of the workbook, 9 one that
    // is not in it. "text:..." is a file holding that text; "missing" a file that is not there.
    // Expected rows of the first sheet: "NUMBER SHOWN CORRECT RATE STATIONS OTHER-SHOWN
    // OTHER-CORRECT OTHER-RATE", "-" for an empty rate; of the second: "NOTE STATIONS SHOWN CORRECT".
    void statsMerge_data()
    {
        QTest::addColumn<QStringList>("reports");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QStringList>("versions");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("messages"); // on stderr, each naming its file by index

        // Question 1 is shown 10 + 10 times with 4 + 2 right, 6 / 20 = 0.3, so it comes first. The
        // second sheet adds up all the entries of both reports: 36 shown, 22 right.
        QTest::newRow("two stations, hardest first")
            << QStringList{QStringLiteral("a this 0=10/4 1=4/4 2=2/2"), QStringLiteral("b this 0=10/2 2=2/2 3=8/8")}
            // Equal rate: more shown first; then equal shown: workbook order; never shown last.
            << QStringList{QStringLiteral("1 20 6 0.3 2 0 0 -"), QStringLiteral("4 8 8 1 1 0 0 -"),
                           QStringLiteral("2 4 4 1 1 0 0 -"), QStringLiteral("3 4 4 1 2 0 0 -"),
                           QStringLiteral("5 0 0 - 0 0 0 -")}
            << QStringList{QStringLiteral("本题库 2 36 22")} << 0 << QStringList();
        // Reports on another version fill the last three columns and do not affect the order. The
        // entry for row 9 matches no question and gets no row, yet it counts in the second sheet:
        // 6 + 3 + 1 = 10 shown and 6 + 1 + 0 = 7 right.
        QTest::newRow("other version counted apart")
            << QStringList{QStringLiteral("a this 1=10/4"), QStringLiteral("c old 1=6/6 9=3/1"),
                           QStringLiteral("d old 0=1/0")}
            << QStringList{QStringLiteral("2 10 4 0.4 1 6 6 1"), QStringLiteral("1 0 0 - 0 1 0 0"),
                           QStringLiteral("3 0 0 - 0 0 0 -"), QStringLiteral("4 0 0 - 0 0 0 -"),
                           QStringLiteral("5 0 0 - 0 0 0 -")}
            << QStringList{QStringLiteral("本题库 1 10 4"), QStringLiteral("其他版本 2 10 7")} << 0 << QStringList();
        // Four of five files are unusable: broken JSON, a missing file, an array instead of an
        // object, and more right answers than showings. The good one is still merged, and exit
        // code 5 tells scripts that something was left out.
        QTest::newRow("bad reports named, good ones merged")
            << QStringList{QStringLiteral("text:{\"format\":"), QStringLiteral("a this 0=2/1"),
                           QStringLiteral("missing"), QStringLiteral("text:[]"), QStringLiteral("b this 0=2/3")}
            << QStringList{QStringLiteral("1 2 1 0.5 1 0 0 -"), QStringLiteral("2 0 0 - 0 0 0 -"),
                           QStringLiteral("3 0 0 - 0 0 0 -"), QStringLiteral("4 0 0 - 0 0 0 -"),
                           QStringLiteral("5 0 0 - 0 0 0 -")}
            << QStringList{QStringLiteral("本题库 1 2 1")} << 5
            << QStringList{QStringLiteral("跳过 {0}：不是 JSON 文档"), QStringLiteral("跳过 {2}：无法读取文件"),
                           QStringLiteral("跳过 {3}：不是 JSON 文档"), QStringLiteral("跳过 {4}：第 1 项题目统计不正确"),
                           QStringLiteral("4 份统计未采用，已跳过")};
        // Both rows below expect the same sheet: the larger report counts alone, in whichever
        // order the two are passed.
        const QStringList once = {QStringLiteral("1 10 4 0.4 1 0 0 -"), QStringLiteral("2 0 0 - 0 0 0 -"),
                                  QStringLiteral("3 0 0 - 0 0 0 -"), QStringLiteral("4 0 0 - 0 0 0 -"),
                                  QStringLiteral("5 0 0 - 0 0 0 -")};
        // Adding the two up would give 13 shown and 5 right. Choosing one of a station's reports
        // is told on stderr but is no failure, so the exit code stays 0.
        QTest::newRow("one station twice, larger first")
            << QStringList{QStringLiteral("a this 0=10/4"), QStringLiteral("a this 0=3/1")} << once
            << QStringList{QStringLiteral("本题库 1 10 4")} << 0
            << QStringList{QStringLiteral("有多份统计：采用 {0}，略过 {1}")};
        // The earlier one was merged already, on another version: it is taken back.
        QTest::newRow("one station twice, larger last")
            << QStringList{QStringLiteral("a old 0=3/1"), QStringLiteral("a this 0=10/4")} << once
            << QStringList{QStringLiteral("本题库 1 10 4")} << 0
            << QStringList{QStringLiteral("有多份统计：采用 {1}，略过 {0}")};
    }
    void statsMerge()
    {
        QFETCH(QStringList, reports);
        QFETCH(QStringList, questions);
        QFETCH(QStringList, versions);
        QFETCH(int, exitCode);
        QFETCH(QStringList, messages);

        QTemporaryDir dir;
        const QVariant none;
        QList<QVariantList> rows = {{QStringLiteral("序号")}};
        // Only question 2 has an option C, so the hashes have to agree for questions with and
        // without one.
        for (int i = 1; i <= 5; ++i)
            rows.append({i, QStringLiteral("单选题"), QStringLiteral("第 %1 题").arg(i), QStringLiteral("甲"),
                         QStringLiteral("乙"), i == 2 ? QVariant(QStringLiteral("丙")) : none, none, QStringLiteral("A")});
        const QString path = dir.filePath(QStringLiteral("题库.xlsx"));
        Workbooks::write(path, {{QStringLiteral("题库"), rows}});
        // The same questions built by hand from the cells, to get the hashes a station would send.
        // Number and answer stay unset, so contentHash must not depend on them; if it differed
        // from what the tool reads out of the workbook, the counts would reach no row.
        QList<Question> bank;
        for (qsizetype r = 1; r < rows.size(); ++r) {
            Question q;
            q.type = rows[r][1].toString();
            q.content = rows[r][2].toString();
            q.optionA = rows[r][3].toString();
            q.optionB = rows[r][4].toString();
            q.optionC = rows[r][5].toString();
            bank.append(q);
        }
        QFile book(path);
        QVERIFY(book.open(QIODevice::ReadOnly));
        // Taken from the finished file, because a report belongs to this version only if it names
        // the hash of exactly these bytes.
        const QString sha = QString::fromLatin1(QCryptographicHash::hash(book.readAll(), QCryptographicHash::Sha256).toHex());

        QStringList arguments = {QStringLiteral("stats"), QStringLiteral("merge")};
        QStringList files;
        for (qsizetype i = 0; i < reports.size(); ++i) {
            // Each in a folder of its own, named after its station as stations name them.
            const QString &entry = reports[i];
            // Entries that are plain text or a missing file name no station, so their files are
            // named with the digit 0.
            const QChar station = entry.contains(u':') || entry == u"missing" ? u'0' : entry[0];
            // A numbered folder for each report: two reports of one station have the same file
            // name and would overwrite each other in one folder.
            QDir(dir.path()).mkdir(QString::number(i));
            // The station digit repeated sixteen times, so station a reports in
            // aaaaaaaaaaaaaaaa.json.
            const QString file = dir.filePath(QStringLiteral("%1/%2.json").arg(i).arg(QString(16, station)));
            files.append(file);
            arguments.append(file);
            // The path has already been added to the arguments, but no file is written.
            if (entry == u"missing")
                continue;
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            if (entry.startsWith(u"text:")) {
                // Drops the five characters of "text:".
                out.write(entry.mid(5).toUtf8());
                continue;
            }
            const QStringList parts = entry.split(u' ');
            StationReport report;
            report.stationId = QString(16, parts[0][0]);
            report.keyId = QString(16, u'0');
            report.workbookSha256 = parts[1] == u"this" ? sha : QString(64, u'f');
            for (const QString &part : parts.mid(2)) {
                const int row = part.section(u'=', 0, 0).toInt();
                const QString counts = part.section(u'=', 1);
                // Row 9 lies past the five questions and gets a hash that belongs to none of them.
                const QString hash = row < bank.size() ? StationReport::contentHash(bank[row]) : QString(32, u'9');
                // "0=10/4" becomes question 0, shown 10 times, 4 of them right.
                report.questions.append({hash, counts.section(u'/', 0, 0).toLongLong(),
                                         counts.section(u'/', 1).toLongLong()});
            }
            // Written without a signature, which the merge accepts as long as no --keys are
            // passed.
            out.write(report.toJson());
        }
        const QString stats = dir.filePath(QStringLiteral("统计.xlsx"));
        arguments << QStringLiteral("--book") << path << QStringLiteral("--out") << stats;
        const Run run = quizbank(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.out.startsWith(QStringLiteral("已写入 ") + stats), qPrintable(run.out));
        // Without enrolled stations' keys the merge says first that nothing is authenticated.
        QVERIFY(run.err.startsWith(QStringLiteral("提示：未提供已登记终端的公钥（--keys）")));
        // Drops the first line, the notice about missing keys, which every run of this test
        // prints.
        const QString err = run.err.section(u'\n', 1);
        for (QString message : messages) {
            // Puts the real path in place of {0}, {1} and so on, as the paths are not known until
            // the test runs.
            for (qsizetype i = 0; i < files.size(); ++i)
                message.replace(QStringLiteral("{%1}").arg(i), files[i]);
            QVERIFY2(err.contains(message), qPrintable(err));
        }
        // Without expected messages nothing may follow the notice.
        if (messages.isEmpty())
            QCOMPARE(err, QString());

        // Turns a sheet into lines like those in the data table: the header row is dropped, the
        // chosen columns are joined with spaces, and an empty or missing cell becomes "-".
        const auto table = [](const QList<QStringList> &cells, const QList<int> &columns) {
            QStringList lines;
            for (const QStringList &row : cells.mid(1)) {
                QStringList line;
                for (const int c : columns) {
                    const QString text = row.value(c);
                    // Rates to three places, for reading.
                    line.append(text.isEmpty() ? QStringLiteral("-") : text.contains(u'.') ? QString::number(text.toDouble(), 'g', 3) : text);
                }
                lines.append(line.join(u' '));
            }
            return lines;
        };
        const QList<QStringList> first = Workbooks::sheetCells(stats, 1);
        QCOMPARE(first.value(0), (QStringList{QStringLiteral("序号"), QStringLiteral("题型"), QStringLiteral("题目内容"),
                                              QStringLiteral("展示次数"), QStringLiteral("答对次数"), QStringLiteral("正确率"),
                                              QStringLiteral("终端数"), QStringLiteral("其他版本展示次数"),
                                              QStringLiteral("其他版本答对次数"), QStringLiteral("其他版本正确率")}));
        // Leaves out columns 1 and 2, type and content, which the data table does not list.
        QCOMPARE(table(first, {0, 3, 4, 5, 6, 7, 8, 9}), questions);
        // The content of the top row must belong to the question number expected there, so number
        // and text were sorted together.
        QCOMPARE(first.value(1).value(2), QStringLiteral("第 %1 题").arg(questions.constFirst().section(u' ', 0, 0)));
        // Column 0 of the second sheet is not compared.
        QCOMPARE(table(Workbooks::sheetCells(stats, 2), {1, 2, 3, 4}), versions);
    }

    // Reports a publisher should not trust, each beside two enrolled stations' good ones:
    // left out and named, or (without a list of enrolled keys) taken as they are.
    void statsMergeAuthenticates_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("withKeys");
        // Part of the message that names the skipped file; {b} is replaced with the id of station
        // b once its key exists.
        QTest::addColumn<QString>("why"); // empty: the third report counts
        QTest::newRow("forged: another station's id") << "forged" << true << "终端编号与其公钥不符";
        QTest::newRow("a count changed after signing") << "tampered" << true << "签名无效";
        QTest::newRow("unsigned") << "unsigned" << true << "未签名";
        QTest::newRow("unenrolled") << "unenrolled" << true << "未登记";
        QTest::newRow("renamed") << "renamed" << true << "文件名与终端编号不符（应为 {b}.json）";
        QTest::newRow("a question twice") << "duplicate" << true << "同一题目出现多次";
        QTest::newRow("counts past the cap") << "huge" << true << "计数超出上限";
        QTest::newRow("oversized") << "oversized" << true << "文件过大（超过 16 MiB）";
        // Refused without --keys as well: the mismatch between station id and public key shows
        // from the report alone.
        QTest::newRow("forged, no keys given") << "forged" << false << "终端编号与其公钥不符";
        // Without a list of keys, neither a missing signature nor an unknown station is a reason
        // to leave a report out.
        QTest::newRow("unsigned, no keys given") << "unsigned" << false << "";
        QTest::newRow("unenrolled, no keys given") << "unenrolled" << false << "";
    }
    void statsMergeAuthenticates()
    {
        QFETCH(QString, kind);
        QFETCH(bool, withKeys);
        QFETCH(QString, why);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bank.xlsx"));
        Workbooks::write(path, {{QStringLiteral("题库"),
                                 {{QStringLiteral("序号")},
                                  {1, QStringLiteral("单选题"), QStringLiteral("第 1 题"), QStringLiteral("甲"),
                                   QStringLiteral("乙"), QVariant(), QVariant(), QStringLiteral("A")}}}});
        QFile bookFile(path);
        QVERIFY(bookFile.open(QIODevice::ReadOnly));
        const QString sha =
            QString::fromLatin1(QCryptographicHash::hash(bookFile.readAll(), QCryptographicHash::Sha256).toHex());
        // Has to match the workbook's only question in type, content and options, or the counts
        // would not reach its row.
        Question first;
        first.type = QStringLiteral("单选题");
        first.content = QStringLiteral("第 1 题");
        first.optionA = QStringLiteral("甲");
        first.optionB = QStringLiteral("乙");
        const QString hash = StationReport::contentHash(first);

        // Gives the bare JSON of a report under the id of the given key; seal adds the signature
        // separately, so the cases can step in between.
        const auto reportOf = [&](const BankSignature::KeyPair &key, QList<StationReport::Entry> entries) {
            StationReport report;
            report.stationId = QString::fromLatin1(key.publicKey.id);
            report.keyId = QString(16, u'0');
            report.workbookSha256 = sha;
            report.questions = std::move(entries);
            return report.toJson();
        };
        // The file is closed when the function returns, so its bytes are written before the tool
        // reads it.
        const auto put = [&dir](const QString &folder, const QString &name, const QByteArray &bytes) {
            QDir(dir.path()).mkpath(folder);
            const QString file = dir.filePath(folder + u'/' + name);
            QFile out(file);
            out.open(QIODevice::WriteOnly);
            out.write(bytes);
            return file;
        };
        // Fresh keys on every run. a and b send the good reports, c signs or sends the third one
        // in each case but "renamed".
        const BankSignature::KeyPair a = BankSignature::generate();
        const BankSignature::KeyPair b = BankSignature::generate();
        const BankSignature::KeyPair c = BankSignature::generate();
        const QString idA = QString::fromLatin1(a.publicKey.id);
        const QString idB = QString::fromLatin1(b.publicKey.id);
        const QString idC = QString::fromLatin1(c.publicKey.id);
        // Together 15 showings from two stations, the count that must remain when the third report
        // is refused.
        QStringList files = {put(QStringLiteral("reports"), idA + QStringLiteral(".json"),
                                 SignedReport::seal(reportOf(a, {{hash, 10, 4}}), a)),
                             put(QStringLiteral("reports"), idB + QStringLiteral(".json"),
                                 SignedReport::seal(reportOf(b, {{hash, 5, 5}}), b))};
        // The enrolled stations, as the console shows them, with a comment and a station's name.
        QByteArray enrolled = "# 已登记的终端\n" + BankSignature::publicKeyLine(a.publicKey).trimmed() + " 3号馆东门\n" +
                              BankSignature::publicKeyLine(b.publicKey);
        // In the unenrolled case the signature of c is good and only its line in this list is
        // missing.
        if (kind != u"unenrolled")
            enrolled += BankSignature::publicKeyLine(c.publicKey);
        QByteArray third;
        QString name = idC + QStringLiteral(".json");
        if (kind == u"forged") {
            // c signs a report that claims to come from a. The id outside the signed part is then
            // swapped too, so every visible id says a, while key and signature are still those of
            // c.
            StationReport claimed = *StationReport::fromJson(reportOf(c, {{hash, 99, 0}}));
            claimed.stationId = idA;
            third = SignedReport::seal(claimed.toJson(), c).replace(c.publicKey.id, a.publicKey.id);
            name = idA + QStringLiteral(".json");
        } else if (kind == u"tampered") {
            // The signature was made over 3 showings. The replacement relies on the report
            // standing in the sealed file as readable, compact JSON.
            third = SignedReport::seal(reportOf(c, {{hash, 3, 1}}), c).replace("\"shown\":3", "\"shown\":90");
        } else if (kind == u"unsigned") {
            third = reportOf(c, {{hash, 3, 1}});
        } else if (kind == u"unenrolled") {
            third = SignedReport::seal(reportOf(c, {{hash, 3, 1}}), c);
        } else if (kind == u"renamed") {
            // A good report of b under a wrong file name. Its 50 showings exceed the 5 of b's
            // other report, so accepting it would change the counts checked below.
            third = SignedReport::seal(reportOf(b, {{hash, 50, 0}}), b);
            name = QStringLiteral("zz-evil.json");
        } else if (kind == u"duplicate") {
            third = SignedReport::seal(reportOf(c, {{hash, 2, 1}, {hash, 2, 1}}), c);
        } else if (kind == u"huge") {
            // Still fits a signed 64-bit integer, so it is read as a number and has to be refused
            // by the cap; two such counts added together would overflow.
            third = SignedReport::seal(reportOf(c, {{hash, 9'000'000'000'000'000'000, 1}}), c);
        } else if (kind == u"oversized") {
            third = SignedReport::seal(reportOf(c, {{hash, 3, 1}}), c);
            // 17 MiB of trailing spaces, which JSON allows. Size is the only thing wrong with the
            // file.
            third.append(QByteArray(17 << 20, ' '));
        }
        // A folder apart from the good reports, because the forged report has the same file name
        // as the one from a and would replace it.
        files << put(QStringLiteral("incoming"), name, third);

        QStringList arguments = QStringList{QStringLiteral("stats"), QStringLiteral("merge")} + files;
        const QString stats = dir.filePath(QStringLiteral("stats.xlsx"));
        arguments << QStringLiteral("--book") << path << QStringLiteral("--out") << stats;
        if (withKeys) {
            QFile keys(dir.filePath(QStringLiteral("stations.txt")));
            QVERIFY(keys.open(QIODevice::WriteOnly));
            keys.write(enrolled);
            // Closed before the tool runs, so that the whole list is on disk.
            keys.close();
            arguments << QStringLiteral("--keys") << keys.fileName();
        }
        const Run run = quizbank(arguments);
        QCOMPARE(run.exitCode, why.isEmpty() ? 0 : 5);
        // The notice must appear when no keys are passed and must be absent when they are.
        QCOMPARE(run.err.startsWith(QStringLiteral("提示：未提供已登记终端的公钥")), !withKeys);
        if (!why.isEmpty()) {
            why.replace(QStringLiteral("{b}"), idB);
            // The skipped file is named by its full path, so it can be told apart from a good
            // report of the same name.
            QVERIFY2(run.err.contains(QStringLiteral("跳过 ") + files[2] + QStringLiteral("：")), qPrintable(run.err));
            QVERIFY2(run.err.contains(why), qPrintable(run.err));
        }
        // The first question's counts: the two good reports, and the third only when taken.
        const QStringList row = Workbooks::sheetCells(stats, 1).value(1);
        // 10 + 5 showings, plus 3 when the third report counts. Column 6 is the number of
        // stations.
        QCOMPARE(row.value(3), why.isEmpty() ? QStringLiteral("18") : QStringLiteral("15"));
        QCOMPARE(row.value(6), why.isEmpty() ? QStringLiteral("3") : QStringLiteral("2"));
    }

    void failuresExitNonZero()
    {
        const QString database = m_dir.filePath(QStringLiteral("failures.sqlite"));
        const QString notABook = m_dir.filePath(QStringLiteral("text.xlsx"));
        QFile file(notABook);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("只是文本");
        file.close();

        const Run broken = quizbank({QStringLiteral("--db"), database, QStringLiteral("import"), notABook});
        QCOMPARE(broken.exitCode, 1);
        QVERIFY(broken.err.startsWith(QStringLiteral("文件解析失败，请确保是标准的 .xlsx 文件")));

        const Run empty = quizbank({QStringLiteral("--db"), database, QStringLiteral("import"),
                                    book(QStringLiteral("header.xlsx"), {{QStringLiteral("序号")}})});
        // A readable workbook with nothing below its header has its own exit code, apart from the
        // 1 of a file that cannot be read.
        QCOMPARE(empty.exitCode, 3);
        QVERIFY(empty.err.startsWith(QStringLiteral("未在 Excel 中找到有效题目数据")));

        QCOMPARE(quizbank({QStringLiteral("--db"), database, QStringLiteral("import"),
                           m_dir.filePath(QStringLiteral("missing.xlsx"))})
                     .exitCode,
                 1);
        // Three failed imports into this bank have left no question in it.
        QCOMPARE(quizbank({QStringLiteral("--db"), database, QStringLiteral("count")}).out, QStringLiteral("0\n"));
        QCOMPARE(quizbank({}).exitCode, 2);
        QCOMPARE(quizbank({QStringLiteral("drop")}).exitCode, 2);
        QCOMPARE(quizbank({QStringLiteral("count"), QStringLiteral("extra")}).exitCode, 2);
        // A merge needs its workbook and its output; the options belong to it alone.
        const QString out = m_dir.filePath(QStringLiteral("stats.xlsx"));
        // --out is given but --book is not, so the command stops as a wrong command line.
        QCOMPARE(quizbank({QStringLiteral("stats"), QStringLiteral("merge"), notABook, QStringLiteral("--out"), out}).exitCode, 2);
        QCOMPARE(quizbank({QStringLiteral("--db"), database, QStringLiteral("count"), QStringLiteral("--out"), out}).exitCode, 2);
        const Run unreadable = quizbank({QStringLiteral("stats"), QStringLiteral("merge"), notABook, QStringLiteral("--book"),
                                         notABook, QStringLiteral("--out"), out});
        QCOMPARE(unreadable.exitCode, 1);
        // The notice about keys comes first, so this message is looked for at the start of a later
        // line.
        QVERIFY(unreadable.err.contains(QStringLiteral("\n文件解析失败")));
        // A failed merge leaves no output file behind. This holds only because no other test
        // writes this name into the shared directory.
        QVERIFY(!QFile::exists(out));
        const Run overBook = quizbank({QStringLiteral("stats"), QStringLiteral("merge"), notABook, QStringLiteral("--book"),
                                       notABook, QStringLiteral("--out"), notABook});
        // The output names the same file as the input. The refusal is the first thing printed,
        // ahead of the notice about keys.
        QCOMPARE(overBook.exitCode, 1);
        QVERIFY(overBook.err.startsWith(QStringLiteral("输出文件不能是要读取的文件")));
        // The input still has its original bytes, so it was refused before anything was written
        // over it.
        QCOMPARE(digest(notABook), QCryptographicHash::hash(QByteArray("只是文本"), QCryptographicHash::Sha256));
    }

    void unopenableBankIsLeftAlone()
    {
        const QString database = m_dir.filePath(QStringLiteral("notes.sqlite"));
        QFile file(database);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Long enough for a database, but without the header SQLite expects, so the file is
        // rejected as not being a bank.
        file.write(QByteArray(8192, 'x'));
        file.close();
        const QByteArray before = digest(database);
        // An import reads its workbook while the bank opens: only the opening's failure is told.
        const QString workbook =
            book(QStringLiteral("one.xlsx"), {{QStringLiteral("序号")},
                                              {QStringLiteral("1"), QStringLiteral("单选题"), QStringLiteral("题"),
                                               QStringLiteral("甲"), QStringLiteral("乙"), QString(), QString(),
                                               QStringLiteral("A")}});
        // count only reads and import would write; neither may change the file.
        for (const QStringList &command : {QStringList{QStringLiteral("count")},
                                           QStringList{QStringLiteral("import"), workbook}}) {
            const Run run = quizbank(QStringList{QStringLiteral("--db"), database} + command);
            QCOMPARE(run.exitCode, 4);
            QVERIFY(run.err.startsWith(QStringLiteral("数据库初始化失败: ")));
            // A single line break means a single message, even though import had a good workbook
            // to read at the same time.
            QCOMPARE(run.err.count(u'\n'), 1);
            QCOMPARE(digest(database), before);
        }
    }

    void defaultBankIsInTheDocumentsFolder()
    {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Without --db the bank is created on first use, even by a command that only counts. The 0
        // also requires that no earlier run left questions in this folder.
        QCOMPARE(quizbank({QStringLiteral("count")}).out, QStringLiteral("0\n"));
        QVERIFY(QFile::exists(documents + QStringLiteral("/default.sqlite")));
    }
};

QUIZMOOR_TEST_MAIN(TestQuizbank)
#include "tst_quizbank.moc"
