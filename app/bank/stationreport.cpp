/*
 * Turns answer counts into a report, writes and reads it as compact JSON, and wraps that JSON in a
 * signed envelope. Reading has two routes, CanonicalReader for the exact bytes toJson() writes and
 * Qt's JSON parser for what it declines, and both end in consistent(). The signature covers a
 * digest of the report's bytes, so SignedReport::open() hands back those bytes unchanged and
 * leaves parsing them to fromJson().
 */
#include "stationreport.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// Upper-case digits are refused, so a hash has a single spelling and hashKey() can rely on it.
bool isHex(const QString &text, qsizetype length)
{
    if (text.size() != length)
        return false;
    for (const QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// The document exactly as toJson() writes it, read without building a JSON tree: a merge
// reads a thousand reports of ten thousand entries each. Any other form (spaces, other
// member order, escapes, large or non-canonical numbers, counts out of order, anything
// unknown) gives none, and the general reader decides; so a report read here is the one it
// would read.
class CanonicalReader
{
public:
    explicit CanonicalReader(QByteArrayView json)
        : m_at(json.data())
        , m_end(json.data() + json.size())
    {
    }

    // Walks the bytes once, front to back, with each successful helper advancing m_at. Members are
    // expected in alphabetical order because QJsonObject keeps its keys sorted. None here is not
    // an error, so no reason is recorded.
    std::optional<StationReport> read()
    {
        StationReport report;
        if (!text("{\"format\":\"quizmoor-station-report\",\"keyId\":\"") || !hex(16, &report.keyId) ||
            !text("\",\"questions\":["))
            return std::nullopt;
        // An entry takes at least 60 bytes: no reservation past what the document can hold.
        report.questions.reserve((m_end - m_at) / 60);
        // An empty list closes at once, so the bracket is tried before the first entry. Inside the
        // loop a comma must be followed by another entry, so a trailing comma is declined.
        if (!text("]")) {
            do {
                StationReport::Entry entry;
                if (!text("{\"correct\":") || !count(&entry.correct) || !text(",\"hash\":\"") || !hex(32, &entry.hash) ||
                    !text("\",\"shown\":") || !count(&entry.shown) || !text("}") || entry.correct > entry.shown)
                    return std::nullopt;
                report.questions.append(std::move(entry));
            } while (text(","));
            if (!text("]"))
                return std::nullopt;
        }
        if (!text(",\"station\":\""))
            return std::nullopt;
        // Version 2 names the station by its key's 16-digit id, version 1 by 32 random digits.
        const bool v2 = hex(16, &report.stationId) && text("\",\"version\":2,");
        // With a 32-digit id, hex(16) fails without moving because the 17th character is not a
        // quote, and hex(32) starts at the same place. If 16 digits match but the version text
        // does not, m_at stands at the closing quote, where hex(32) fails too.
        if (!v2 && !(hex(32, &report.stationId) && text("\",\"version\":1,")))
            return std::nullopt;
        if (!text("\"workbookSha256\":\"") || !hex(64, &report.workbookSha256) || !text("\"}") || m_at != m_end)
            return std::nullopt;
        return report;
    }

private:
    bool text(std::string_view expected)
    {
        // The length test comes first so that memcmp stays inside the buffer. A mismatch leaves
        // m_at alone, which the trials of "]" and "," depend on.
        if (qsizetype(expected.size()) > m_end - m_at || std::memcmp(m_at, expected.data(), expected.size()) != 0)
            return false;
        m_at += expected.size();
        return true;
    }

    // On failure nothing is taken: the caller may try another length at the same place.
    bool hex(qsizetype length, QString *out)
    {
        if (length > m_end - m_at)
            return false;
        // Digits must end at a quote, so the first 16 of a longer value do not pass as an id. At
        // the very end of the input there is no character to look at, and the caller's next text()
        // fails instead.
        if (m_at + length < m_end && m_at[length] != '"')
            return false;
        // Without a branch per digit: hex digits are random, a branch would be mispredicted.
        static constexpr std::array<bool, 256> isDigit = [] {
            std::array<bool, 256> table{};
            for (const char c : std::string_view("0123456789abcdef"))
                table[quint8(c)] = true;
            return table;
        }();
        bool all = true;
        // The cast to quint8 keeps bytes above 127 from becoming negative indexes where char is
        // signed.
        for (qsizetype i = 0; i < length; ++i)
            all &= isDigit[quint8(m_at[i])];
        if (!all)
            return false;
        *out = QString::fromLatin1(m_at, length);
        m_at += length;
        return true;
    }

    // 0, or up to 15 digits without a leading zero: exact in a double as in the general reader.
    bool count(qint64 *out)
    {
        const char *start = m_at;
        qint64 value = 0;
        // Stops after 16 digits, one more than allowed: enough to recognise a number that is too
        // long, while `value` stays far below the limit of qint64.
        while (m_at < m_end && *m_at >= '0' && *m_at <= '9' && m_at - start < 16)
            value = value * 10 + (*m_at++ - '0');
        const qsizetype digits = m_at - start;
        // "0" passes, "07" is refused for its leading zero and "-1" for having no digits. m_at may
        // have moved by now, so a caller must give up rather than try again from here.
        if (digits == 0 || digits > 15 || (digits > 1 && *start == '0'))
            return false;
        *out = value;
        return true;
    }

    // Next unread byte and the end of the input. Both point into the caller's buffer, which must
    // outlive the reader.
    const char *m_at;
    const char *m_end;
};

// A question hash as two numbers; `hex` is 32 checked lower-case hex digits.
std::pair<quint64, quint64> hashKey(const QString &hex)
{
    static constexpr std::array<quint8, 128> value = [] {
        std::array<quint8, 128> table{};
        for (int c = 0; c < 10; ++c)
            table['0' + c] = quint8(c);
        for (int c = 0; c < 6; ++c)
            table['a' + c] = quint8(10 + c);
        return table;
    }();
    const QChar *digits = hex.constData();
    quint64 high = 0;
    quint64 low = 0;
    // Each digit shifts in four bits, so 16 digits fill a quint64 exactly; a half ending in "1f"
    // after zeros gives 31. The mask keeps the index inside the 128-entry table.
    for (int i = 0; i < 16; ++i)
        high = (high << 4) | value[digits[i].unicode() & 0x7f];
    for (int i = 16; i < 32; ++i)
        low = (low << 4) | value[digits[i].unicode() & 0x7f];
    return {high, low};
}

// What a report read in either form must also be: each question once, no count past the cap.
bool consistent(const StationReport &report, QString *error)
{
    // An open-addressing set of the hashes seen, at most half full: a report lists ten
    // thousand questions, a merge reads a thousand reports.
    size_t capacity = 16;
    // A power of two lets `& (capacity - 1)` replace a modulo, and the spare half guarantees a
    // free slot that ends each probe. Ten entries need at least 20 slots, so the capacity becomes
    // 32.
    while (capacity < size_t(report.questions.size()) * 2)
        capacity *= 2;
    std::vector<std::pair<quint64, quint64>> seen(capacity);
    // Occupancy is kept apart from the keys because a hash of 32 zeros is a valid key equal to an
    // untouched slot.
    std::vector<bool> used(capacity);
    for (const StationReport::Entry &entry : report.questions) {
        // Both readers have already refused correct > shown, so this bound holds for `correct` as
        // well.
        if (entry.shown > StationReport::maxCount) {
            fail(error, QStringLiteral("计数超出上限（%1）").arg(StationReport::maxCount));
            return false;
        }
        const std::pair<quint64, quint64> key = hashKey(entry.hash);
        // Linear probing from the low bits of the hash, wrapping at the end: with 16 slots, a hash
        // ending in "f" starts at slot 15 and goes on to slot 0.
        for (size_t at = size_t(key.second) & (capacity - 1);; at = (at + 1) & (capacity - 1)) {
            if (!used[at]) {
                used[at] = true;
                seen[at] = key;
                break;
            }
            if (seen[at] == key) {
                fail(error, QStringLiteral("同一题目出现多次"));
                return false;
            }
        }
    }
    return true;
}

} // namespace

// The question's id is not hashed, so equal questions match across banks that number them
// differently. Changing the fields or their order changes the hashes, and new reports would no
// longer match old ones.
QString StationReport::contentHash(const Question &question)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The separator after each text keeps the field boundaries: without it "ab" then "c" would
    // hash like "a" then "bc".
    const auto add = [&hash](const QString &text) {
        hash.addData(text.toUtf8());
        hash.addData(QByteArrayView("\x1f", 1));
    };
    add(question.type);
    add(question.content);
    add(question.optionA);
    add(question.optionB);
    // A missing option and an empty one hash alike.
    add(question.optionC.value_or(QString()));
    add(question.optionD.value_or(QString()));
    // Half of the 32-byte digest, written as the 32 hex digits both readers demand.
    return QString::fromLatin1(hash.result().left(16).toHex());
}

StationReport StationReport::of(const QList<Question> &bank, const QHash<qint64, AnswerCounts> &counts)
{
    StationReport report;
    // A bank may hold the same question twice: one entry for both, with their counts added.
    QHash<QString, qsizetype> entryOf;
    for (const Question &question : bank) {
        const auto it = counts.constFind(question.id);
        // Questions without counts or never shown are left out, so the report may be shorter than
        // the bank.
        if (it == counts.cend() || it->shown <= 0)
            continue;
        QString hash = contentHash(question);
        const auto earlier = entryOf.constFind(hash);
        if (earlier == entryOf.cend()) {
            // An index is stored, not a pointer, since append() may move the entries. This line
            // must precede the append: it needs the size before it grows, and `hash` is moved away
            // there.
            entryOf.insert(hash, report.questions.size());
            report.questions.append({std::move(hash), it->shown, it->correct});
        } else {
            // Copies with 3 shown, 2 correct and 5 shown, 4 correct end up as one entry with 8 and
            // 6.
            Entry &entry = report.questions[*earlier];
            entry.shown += it->shown;
            entry.correct += it->correct;
        }
    }
    return report;
}

QByteArray StationReport::toJson() const
{
    QJsonArray entries;
    for (const Entry &entry : questions)
        entries.append(QJsonObject{{QStringLiteral("hash"), entry.hash},
                                   {QStringLiteral("shown"), entry.shown},
                                   {QStringLiteral("correct"), entry.correct}});
    // The order written here has no effect, as QJsonObject sorts its keys. If a member is added or
    // renamed, the literals in CanonicalReader must follow, or its quick route no longer matches.
    const QJsonObject root{{QStringLiteral("format"), format},
                           {QStringLiteral("version"), version},
                           {QStringLiteral("station"), stationId},
                           {QStringLiteral("keyId"), keyId},
                           {QStringLiteral("workbookSha256"), workbookSha256},
                           {QStringLiteral("questions"), entries}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

std::optional<StationReport> StationReport::fromJson(QByteArrayView json, QString *error)
{
    if (std::optional<StationReport> report = CanonicalReader(json).read()) {
        // A failure here is final: the general reader would see the same values and end in the
        // same check.
        if (!consistent(*report, error))
            return std::nullopt;
        return report;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json.toByteArray(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        fail(error, QStringLiteral("不是 JSON 文档"));
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    // A missing or non-numeric version becomes -1 and is refused below.
    const qint64 formatVersion = root.value(QStringLiteral("version")).toInteger(-1);
    if (root.value(QStringLiteral("format")).toString() != format || (formatVersion != 1 && formatVersion != version)) {
        fail(error, QStringLiteral("不是本程序的答题统计"));
        return std::nullopt;
    }
    StationReport report;
    report.stationId = root.value(QStringLiteral("station")).toString();
    report.keyId = root.value(QStringLiteral("keyId")).toString();
    report.workbookSha256 = root.value(QStringLiteral("workbookSha256")).toString();
    // toString() yields an empty string for a missing or non-string member, which fails the length
    // test here.
    if (!isHex(report.stationId, formatVersion == 1 ? 32 : 16) || !isHex(report.keyId, 16) ||
        !isHex(report.workbookSha256, 64)) {
        fail(error, QStringLiteral("终端编号、密钥编号或题库摘要格式不正确"));
        return std::nullopt;
    }
    const QJsonValue entries = root.value(QStringLiteral("questions"));
    if (!entries.isArray()) {
        fail(error, QStringLiteral("缺少题目统计"));
        return std::nullopt;
    }
    const QJsonArray array = entries.toArray();
    report.questions.reserve(array.size());
    for (const QJsonValue &value : array) {
        // An element that is not an object becomes an empty one, whose missing hash is refused
        // below.
        const QJsonObject object = value.toObject();
        const QJsonValue shown = object.value(QStringLiteral("shown"));
        const QJsonValue correct = object.value(QStringLiteral("correct"));
        Entry entry{object.value(QStringLiteral("hash")).toString(), shown.toInteger(-1), correct.toInteger(-1)};
        // Counts are whole numbers: 1.5 or "3" is not a count.
        const bool whole = shown.isDouble() && correct.isDouble() && double(entry.shown) == shown.toDouble()
                           && double(entry.correct) == correct.toDouble();
        if (!isHex(entry.hash, 32) || !whole || entry.shown < 0 || entry.correct < 0 || entry.correct > entry.shown) {
            // The list holds the entries accepted so far, so a bad third entry is reported as 2 +
            // 1 = 3.
            fail(error, QStringLiteral("第 %1 项题目统计不正确").arg(report.questions.size() + 1));
            return std::nullopt;
        }
        report.questions.append(entry);
    }
    if (!consistent(report, error))
        return std::nullopt;
    return report;
}

// ---- Signed reports ------------------------------------------------------------------------

namespace {

// Everything before the report's bytes: {"format":...,"station":"<id>","key":"<b64>","signature":"<b64>","report":
QByteArray sealHead(const QByteArray &stationId, const QByteArray &key, const QByteArray &signature)
{
    // Both seal() and open() use this one spelling; open() also measures and compares heads with
    // it, so a change here alters what it accepts.
    return "{\"format\":\"" + SignedReport::format + "\",\"version\":2,\"station\":\"" + stationId + "\",\"key\":\"" +
           key.toBase64() + "\",\"signature\":\"" + signature.toBase64() + "\",\"report\":";
}

} // namespace

QByteArray SignedReport::seal(const QByteArray &reportJson, const BankSignature::KeyPair &key)
{
    // The digest is taken over the very bytes embedded below. Reformatting the report after this
    // point would invalidate the signature.
    const BankSignature::Signature signature =
        BankSignature::sign(BankSignature::stationReportContext, BankSignature::digest(reportJson), key.secretKey);
    return sealHead(key.publicKey.id, key.publicKey.key, signature.bytes) + reportJson + '}';
}

std::optional<SignedReport> SignedReport::open(const QByteArray &document, bool *isSigned, QString *error)
{
    const QByteArray start = "{\"format\":\"" + format + "\",";
    *isSigned = document.startsWith(start);
    if (!*isSigned) {
        fail(error, QStringLiteral("未签名"));
        return std::nullopt;
    }
    // The head has a fixed length: ids and keys of fixed sizes, base64 without line breaks.
    const BankSignature::KeyPair shape{{QByteArray(16, '0'), QByteArray(32, '\0')}, {}};
    // Placeholder values serve only to measure the head: 32 bytes give 44 base64 characters and 64
    // give 88, the lengths cut out below.
    const qsizetype headLength = sealHead(shape.publicKey.id, shape.publicKey.key, QByteArray(64, '\0')).size();
    // The 2 stands for at least one byte of report and the closing brace.
    if (document.size() < headLength + 2 || !document.endsWith('}')) {
        fail(error, QStringLiteral("签名统计的格式不正确"));
        return std::nullopt;
    }
    const QByteArray head = document.left(headLength);
    // The added numbers are the lengths of the search texts. When a text is not found, indexOf()
    // gives -1 and the position falls just short of that length, which the test below catches.
    const qsizetype stationAt = head.indexOf("\"station\":\"") + 11;
    const qsizetype keyAt = head.indexOf("\",\"key\":\"") + 9;
    const qsizetype signatureAt = head.indexOf("\",\"signature\":\"") + 15;
    const QByteArray station = head.mid(stationAt, 16);
    const auto key = QByteArray::fromBase64Encoding(head.mid(keyAt, 44), QByteArray::AbortOnBase64DecodingErrors);
    const auto signature =
        QByteArray::fromBase64Encoding(head.mid(signatureAt, 88), QByteArray::AbortOnBase64DecodingErrors);
    // Rebuilding the head from the decoded parts and comparing all of it refuses other spacing,
    // other member order and base64 that decodes to the same bytes from different characters.
    if (stationAt < 11 || keyAt < 9 || signatureAt < 15 || !key || !signature ||
        head != sealHead(station, key.decoded, signature.decoded)) {
        fail(error, QStringLiteral("签名统计的格式不正确"));
        return std::nullopt;
    }
    SignedReport opened;
    // The id is computed from the key itself, so the comparison below ties the stated station to
    // that key.
    opened.key = {BankSignature::keyIdOf(key.decoded), key.decoded};
    opened.stationId = QString::fromLatin1(station);
    // The final 1 drops the envelope's closing brace: a 1000-byte document with a 300-byte head
    // holds 699 bytes of report.
    opened.report = document.mid(headLength, document.size() - headLength - 1);
    if (opened.key.id != station) {
        fail(error, QStringLiteral("终端编号与其公钥不符"));
        return std::nullopt;
    }
    // The key comes from the document, so success shows that its holder signed these bytes, not
    // that the station is a known one.
    if (!BankSignature::verify(BankSignature::stationReportContext, BankSignature::digest(opened.report),
                               signature.decoded, opened.key)) {
        fail(error, QStringLiteral("签名无效"));
        return std::nullopt;
    }
    return opened;
}
