#include "stationreport.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <cstring>
#include <string_view>

namespace {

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

    std::optional<StationReport> read()
    {
        StationReport report;
        if (!text("{\"format\":\"quizmoor-station-report\",\"keyId\":\"") || !hex(16, &report.keyId) ||
            !text("\",\"questions\":["))
            return std::nullopt;
        // An entry takes at least 60 bytes: no reservation past what the document can hold.
        report.questions.reserve((m_end - m_at) / 60);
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
        if (!text(",\"station\":\"") || !hex(32, &report.stationId) || !text("\",\"version\":1,\"workbookSha256\":\"") ||
            !hex(64, &report.workbookSha256) || !text("\"}") || m_at != m_end)
            return std::nullopt;
        return report;
    }

private:
    bool text(std::string_view expected)
    {
        if (qsizetype(expected.size()) > m_end - m_at || std::memcmp(m_at, expected.data(), expected.size()) != 0)
            return false;
        m_at += expected.size();
        return true;
    }

    bool hex(qsizetype length, QString *out)
    {
        if (length > m_end - m_at)
            return false;
        // Without a branch per digit: hex digits are random, a branch would be mispredicted.
        static constexpr std::array<bool, 256> isDigit = [] {
            std::array<bool, 256> table{};
            for (const char c : std::string_view("0123456789abcdef"))
                table[quint8(c)] = true;
            return table;
        }();
        bool all = true;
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
        while (m_at < m_end && *m_at >= '0' && *m_at <= '9' && m_at - start < 16)
            value = value * 10 + (*m_at++ - '0');
        const qsizetype digits = m_at - start;
        if (digits == 0 || digits > 15 || (digits > 1 && *start == '0'))
            return false;
        *out = value;
        return true;
    }

    const char *m_at;
    const char *m_end;
};

} // namespace

QString StationReport::contentHash(const Question &question)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const auto add = [&hash](const QString &text) {
        hash.addData(text.toUtf8());
        hash.addData(QByteArrayView("\x1f", 1));
    };
    add(question.type);
    add(question.content);
    add(question.optionA);
    add(question.optionB);
    add(question.optionC.value_or(QString()));
    add(question.optionD.value_or(QString()));
    return QString::fromLatin1(hash.result().left(16).toHex());
}

StationReport StationReport::of(const QList<Question> &bank, const QHash<qint64, AnswerCounts> &counts)
{
    StationReport report;
    // A bank may hold the same question twice: one entry for both, with their counts added.
    QHash<QString, qsizetype> entryOf;
    for (const Question &question : bank) {
        const auto it = counts.constFind(question.id);
        if (it == counts.cend() || it->shown <= 0)
            continue;
        QString hash = contentHash(question);
        const auto earlier = entryOf.constFind(hash);
        if (earlier == entryOf.cend()) {
            entryOf.insert(hash, report.questions.size());
            report.questions.append({std::move(hash), it->shown, it->correct});
        } else {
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
    const QJsonObject root{{QStringLiteral("format"), format},
                           {QStringLiteral("version"), version},
                           {QStringLiteral("station"), stationId},
                           {QStringLiteral("keyId"), keyId},
                           {QStringLiteral("workbookSha256"), workbookSha256},
                           {QStringLiteral("questions"), entries}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

std::optional<StationReport> StationReport::fromJson(const QByteArray &json, QString *error)
{
    if (std::optional<StationReport> report = CanonicalReader(json).read())
        return report;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        fail(error, QStringLiteral("不是 JSON 文档"));
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("format")).toString() != format
        || root.value(QStringLiteral("version")).toInteger(-1) != version) {
        fail(error, QStringLiteral("不是本程序的答题统计"));
        return std::nullopt;
    }
    StationReport report;
    report.stationId = root.value(QStringLiteral("station")).toString();
    report.keyId = root.value(QStringLiteral("keyId")).toString();
    report.workbookSha256 = root.value(QStringLiteral("workbookSha256")).toString();
    if (!isHex(report.stationId, 32) || !isHex(report.keyId, 16) || !isHex(report.workbookSha256, 64)) {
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
        const QJsonObject object = value.toObject();
        const QJsonValue shown = object.value(QStringLiteral("shown"));
        const QJsonValue correct = object.value(QStringLiteral("correct"));
        Entry entry{object.value(QStringLiteral("hash")).toString(), shown.toInteger(-1), correct.toInteger(-1)};
        // Counts are whole numbers: 1.5 or "3" is not a count.
        const bool whole = shown.isDouble() && correct.isDouble() && double(entry.shown) == shown.toDouble()
                           && double(entry.correct) == correct.toDouble();
        if (!isHex(entry.hash, 32) || !whole || entry.shown < 0 || entry.correct < 0 || entry.correct > entry.shown) {
            fail(error, QStringLiteral("第 %1 项题目统计不正确").arg(report.questions.size() + 1));
            return std::nullopt;
        }
        report.questions.append(entry);
    }
    return report;
}
