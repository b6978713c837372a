// What a station reports about its bank: the document it writes, the documents the
// merge refuses, and the question hash that stations and the merge must agree on.

#include "bank/stationreport.h"
#include "testhome.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

// Options C and D default to a present but empty text, while passing std::nullopt makes a question
// without them. contentHashIsStable relies on being able to build both forms.
Question question(const QString &content, std::optional<QString> optionC = QString(),
                  std::optional<QString> optionD = QString())
{
    Question q;
    q.type = QuestionType::single;
    q.content = content;
    q.optionA = QStringLiteral("甲");
    q.optionB = QStringLiteral("乙");
    q.optionC = std::move(optionC);
    q.optionD = std::move(optionD);
    q.correctAnswer = QStringLiteral("A");
    return q;
}

// A report of version 1: the station named by 32 random digits.
const QByteArray station = "0123456789abcdef0123456789abcdef";
const QByteArray keyId = "00112233aabbccdd";
const QByteArray sha = QByteArray(64, 'e');

// A report document; `replaced` members come last, and the last of a name wins.
QByteArray document(const QByteArray &questions, const QByteArray &replaced = {})
{
    // `questions` is pasted in as raw JSON, so a row can pass an object or a broken list. The
    // extra comma is written only when there are replaced members, which then repeat a name
    // already given above.
    return "{\"format\":\"quizmoor-station-report\",\"version\":1,\"station\":\"" + station +
           "\",\"keyId\":\"" + keyId + "\",\"workbookSha256\":\"" + sha + "\",\"questions\":" + questions +
           (replaced.isEmpty() ? "" : ",") + replaced + "}";
}

// Both counts are JSON text rather than numbers, so a row can pass a fraction or a quoted string.
// The result is a whole one-entry array; rows that need two entries strip the brackets with mid(1)
// and chopped(1).
QByteArray entry(const QByteArray &shown, const QByteArray &correct, const QByteArray &hash = QByteArray(32, 'a'))
{
    return "[{\"hash\":\"" + hash + "\",\"shown\":" + shown + ",\"correct\":" + correct + "}]";
}

} // namespace

// Qt Test runs a slot once for each row that its `_data` function adds. Documents come both from
// the text helpers above and from toJson(), so the reader is held to the same rules for hand-made
// input and for its own output.
class TestStationReport : public QObject
{
    Q_OBJECT

private slots:
    void reportOfABankRoundTrips()
    {
        QList<Question> bank = {question(QStringLiteral("一")), question(QStringLiteral("二")),
                                question(QStringLiteral("三")), question(QStringLiteral("一"))};
        // The ids become 10 to 13, the keys of the counts below.
        for (qsizetype i = 0; i < bank.size(); ++i)
            bank[i].id = 10 + i;
        // "二" never shown; the two copies of "一" share one entry.
        const QHash<qint64, AnswerCounts> counts = {{10, {5, 2}}, {11, {0, 0}}, {12, {3, 3}}, {13, {4, 1}}};
        StationReport report = StationReport::of(bank, counts);
        // Entries are merged by content hash, not by id: questions 10 and 13 give 5 + 4 = 9 shown
        // and 2 + 1 = 3 correct. The list comparison also fixes the order, "一" before "三".
        QCOMPARE(report.questions,
                 (QList<StationReport::Entry>{{StationReport::contentHash(bank[0]), 9, 3},
                                              {StationReport::contentHash(bank[2]), 3, 3}}));
        report.stationId = QStringLiteral("fedcba9876543210"); // a station key's id
        report.keyId = QString::fromLatin1(keyId);
        report.workbookSha256 = QString::fromLatin1(sha);

        QString error;
        const std::optional<StationReport> back = StationReport::fromJson(report.toJson(), &error);
        QVERIFY2(back, qPrintable(error));
        QCOMPARE(*back, report);
        // The same document in another layout reads the same.
        const QByteArray indented = QJsonDocument::fromJson(report.toJson()).toJson(QJsonDocument::Indented);
        QCOMPARE(StationReport::fromJson(indented), back);
        // Counts up to the cap survive the trip exactly; past it, the report is refused.
        report.questions[0] = {report.questions[0].hash, StationReport::maxCount, StationReport::maxCount};
        QCOMPARE(StationReport::fromJson(report.toJson()), std::optional(report));
        // Only `shown` grows, so `correct` stays below it and the cap is the one rule broken. Both
        // the cap of 10^12 and the value one past it are far below 2^53, so even a double holds
        // them exactly.
        report.questions[0].shown += 1;
        QCOMPARE(StationReport::fromJson(report.toJson(), &error), std::nullopt);
        QCOMPARE(error, QStringLiteral("计数超出上限（1000000000000）"));
    }

    // Each row pairs a document with the exact message expected, which shows that it was refused
    // for the intended reason and not by some other check.
    void refusedDocuments_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("why");
        const QString notJson = QStringLiteral("不是 JSON 文档");
        const QString notOurs = QStringLiteral("不是本程序的答题统计");
        const QString badIds = QStringLiteral("终端编号、密钥编号或题库摘要格式不正确");
        const QString badEntry = QStringLiteral("第 1 项题目统计不正确");
        QTest::newRow("not JSON") << QByteArray("station,shown\n1,2\n") << notJson;
        // Cuts off the bracket that closes the questions and the brace that closes the document.
        QTest::newRow("cut short") << document(entry("1", "1")).chopped(2) << notJson;
        // This parses as JSON, but the outermost value must be an object; an array gets the same
        // message as unreadable text.
        QTest::newRow("an array") << QByteArray("[" + document("[]") + "]") << notJson;
        QTest::newRow("other format") << document("[]", "\"format\":\"x\"") << notOurs;
        QTest::newRow("version 3") << document("[]", "\"version\":3") << notOurs;
        // Version 2 passes the version check, unlike 3, but does not take the 32-digit station
        // name that version 1 uses.
        QTest::newRow("version 2 with a version 1 station") << document("[]", "\"version\":2") << badIds;
        QTest::newRow("version as text") << document("[]", "\"version\":\"1\"") << notOurs;
        QTest::newRow("station upper case") << document("[]", "\"station\":\"" + station.toUpper() + "\"") << badIds;
        QTest::newRow("station too short") << document("[]", "\"station\":\"" + station.chopped(1) + "\"") << badIds;
        // Still 16 characters long, so only the last one, which is no hex digit, can cause the
        // refusal.
        QTest::newRow("key id not hex") << document("[]", "\"keyId\":\"00112233aabbccdx\"") << badIds;
        QTest::newRow("no workbook hash") << document("[]", "\"workbookSha256\":null") << badIds;
        // An object in place of the array counts as having no questions at all.
        QTest::newRow("no questions") << document("{}") << QStringLiteral("缺少题目统计");
        QTest::newRow("hash too long") << document(entry("1", "1", QByteArray(33, 'a'))) << badEntry;
        QTest::newRow("entry not an object") << document("[7]") << badEntry;
        QTest::newRow("fraction") << document(entry("1.5", "1")) << badEntry;
        QTest::newRow("count as text") << document(entry("\"3\"", "1")) << badEntry;
        QTest::newRow("count missing") << document("[{\"hash\":\"" + QByteArray(32, 'a') + "\",\"shown\":3}]")
                                       << badEntry;
        QTest::newRow("negative") << document(entry("-1", "0")) << badEntry;
        QTest::newRow("correct over shown") << document(entry("2", "3")) << badEntry;
        // toJson() writes these impossible counts as they are, so the check has to happen on
        // reading. The braces fill the fields by position: station, key id, workbook hash,
        // entries.
        StationReport written{QStringLiteral("fedcba9876543210"), QString::fromLatin1(keyId), QString::fromLatin1(sha),
                              {{QString(32, u'a'), 2, 3}}};
        QTest::newRow("correct over shown, as written") << written.toJson() << badEntry;
        // The counts are valid now, leaving the upper-case hash as the only fault.
        written.questions = {{QString(32, u'A'), 3, 2}};
        QTest::newRow("hash upper case, as written") << written.toJson() << badEntry;
        // A valid JSON number without a fraction, yet too large for a 64-bit integer. Converting
        // such a double without a range check is undefined behaviour in C++.
        QTest::newRow("past 64 bits") << document(entry("1e300", "1")) << badEntry;
        // The first entry is valid and the second is an empty object, so the message must name
        // entry 2: entries are numbered from 1.
        QTest::newRow("second entry") << document("[" + entry("2", "1").mid(1).chopped(1) + ",{}]")
                                      << QStringLiteral("第 2 项题目统计不正确");
        // One question counted twice would be counted twice by the merge.
        const QByteArray twice = "[" + entry("2", "1").mid(1).chopped(1) + "," + entry("3", "1").mid(1);
        QTest::newRow("a question twice") << document(twice) << QStringLiteral("同一题目出现多次");
        written.questions = {{QString(32, u'b'), 3, 2}, {QString(32, u'b'), 1, 1}};
        QTest::newRow("a question twice, as written") << written.toJson() << QStringLiteral("同一题目出现多次");
    }
    void refusedDocuments()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, why);
        QString error;
        QCOMPARE(StationReport::fromJson(json, &error), std::nullopt);
        QCOMPARE(error, why);
    }

    void acceptedDocumentIsReadWhole()
    {
        // Zero counts are accepted on reading, although StationReport::of leaves out a question
        // that was never shown.
        const std::optional<StationReport> report = StationReport::fromJson(document(entry("0", "0")));
        QVERIFY(report);
        QCOMPARE(report->stationId, QString::fromLatin1(station));
        QCOMPARE(report->questions, (QList<StationReport::Entry>{{QString(32, u'a'), 0, 0}}));
    }

    // A signed report opens as sealed; anything changed, a report under another station's
    // name, or a copy in another layout does not.
    void signedReports_data()
    {
        QTest::addColumn<QString>("change");
        // Tells whether the document is recognised as a signed one, not whether its signature
        // holds: a changed count is still "signed" but fails to open.
        QTest::addColumn<bool>("isSigned");
        QTest::addColumn<QString>("why");
        QTest::newRow("as sealed") << "" << true << "";
        QTest::newRow("a count changed") << "count" << true << "签名无效";
        // Here and in the next row the name and the key no longer belong together, and that
        // mismatch is what must be reported, not an invalid signature.
        QTest::newRow("another station's name") << "station" << true << "终端编号与其公钥不符";
        QTest::newRow("another key, same station") << "key" << true << "终端编号与其公钥不符";
        // The JSON content is the same, but the signed form depends on its exact layout, so the
        // indented copy is taken for an unsigned document.
        QTest::newRow("reformatted") << "indent" << false << "未签名";
        QTest::newRow("cut short") << "cut" << true << "签名无效";
        QTest::newRow("plain report") << "plain" << false << "未签名";
    }
    void signedReports()
    {
        QFETCH(QString, change);
        QFETCH(bool, isSigned);
        QFETCH(QString, why);
        const BankSignature::KeyPair key = BankSignature::generate();
        const BankSignature::KeyPair other = BankSignature::generate();
        // The station's name is the id of its own public key, which is what ties the report to the
        // key that seals it.
        StationReport report{QString::fromLatin1(key.publicKey.id), QString::fromLatin1(keyId), QString::fromLatin1(sha),
                             {{QString(32, u'a'), 12, 7}}};
        const QByteArray json = report.toJson();
        QByteArray sealed = SignedReport::seal(json, key);
        // The edits work on the sealed bytes, so the patterns must match the compact text exactly.
        // A replace that finds nothing changes nothing, and the row then fails because the report
        // still opens. "as sealed" matches no branch.
        if (change == u"count")
            sealed.replace("\"shown\":12", "\"shown\":99");
        else if (change == u"station")
            sealed.replace("\"station\":\"" + key.publicKey.id, "\"station\":\"" + other.publicKey.id);
        else if (change == u"key")
            sealed.replace(key.publicKey.key.toBase64(), other.publicKey.key.toBase64());
        else if (change == u"indent")
            sealed = QJsonDocument::fromJson(sealed).toJson(QJsonDocument::Indented);
        else if (change == u"cut")
            sealed.chop(1);
        else if (change == u"plain")
            sealed = json;
        // Starts as false, so a true result can only have come from open().
        bool opened = false;
        QString error;
        const std::optional<SignedReport> back = SignedReport::open(sealed, &opened, &error);
        QCOMPARE(opened, isSigned);
        QCOMPARE(error, why);
        // A report is returned exactly when no error is expected; a refused one yields no partial
        // result.
        QCOMPARE(back.has_value(), why.isEmpty());
        if (back) {
            // The inner report comes back byte for byte, not merely as equal JSON.
            QCOMPARE(back->report, json);
            QCOMPARE(back->stationId, QString::fromLatin1(key.publicKey.id));
            QCOMPARE(back->key.key, key.publicKey.key);
        }
    }

    // Stations and the merge of their reports hash independently: the value is fixed.
    void contentHashIsStable()
    {
        const Question q = question(QStringLiteral("世界上面积最大的海洋是哪一个？"), std::nullopt, std::nullopt);
        // If this value changes, reports hashed the old way no longer match the same questions
        // hashed the new way, so a failure here means the hash has become incompatible.
        QCOMPARE(StationReport::contentHash(q), QStringLiteral("fc66d040b05bea174dab6a2b94afff2d"));
        // No option C or D and empty ones alike; answer, number and explanation not at all.
        Question other = question(q.content);
        other.id = 99;
        other.seqNumber = QStringLiteral("7");
        other.correctAnswer = QStringLiteral("B");
        other.explanation = QStringLiteral("解析");
        QCOMPARE(StationReport::contentHash(other), StationReport::contentHash(q));
        // Where one text ends and the next begins counts; so does the type.
        other = q;
        // Options "甲" and "乙" became "甲乙" and nothing. Joined without a boundary, both pairs read
        // "甲乙" and would hash alike.
        other.optionA = QStringLiteral("甲乙");
        other.optionB = QString();
        QVERIFY(StationReport::contentHash(other) != StationReport::contentHash(q));
        // Starts again from q, so that the type is the only difference.
        other = q;
        other.type = QuestionType::multiple;
        QVERIFY(StationReport::contentHash(other) != StationReport::contentHash(q));
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in this .cpp file, so its
// generated code has to be compiled along with it.
QUIZMOOR_TEST_MAIN(TestStationReport)
#include "tst_stationreport.moc"
