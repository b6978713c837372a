#include "stationreport.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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
