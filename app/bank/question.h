#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QString>
#include <QStringView>
#include <cstring>
#include <limits>
#include <optional>

// One question of the bank.
struct Question
{
    // The id of a question that has never been saved; saving replaces it.
    static constexpr qint64 autoIncrement = std::numeric_limits<qint64>::min();

    qint64 id = autoIncrement;
    QString seqNumber;
    QString type; // "单选题", "多选题" or "判断题"; stored as written
    QString content;
    QString optionA;
    QString optionB;
    std::optional<QString> optionC; // none or empty: no option C
    std::optional<QString> optionD;
    QString correctAnswer;
    std::optional<QString> explanation;
    // The picture shown with it: the hash that names it among the bank's pictures
    // (BankPicture::hash, 32 bytes); empty when it has none.
    QByteArray picture;

    bool operator==(const Question &) const = default;
};

// How often visitors answered a question, and how often rightly. Nothing else of a
// visit is kept.
struct AnswerCounts
{
    qint64 shown = 0;
    qint64 correct = 0;

    bool operator==(const AnswerCounts &) const = default;
};

// One answered question of a quiz run, for its counts.
struct AnsweredQuestion
{
    qint64 id = 0;
    bool correct = false;
};

namespace QuestionIdentity {

// Folds a text into a 64-bit hash, eight bytes at a time (the mixing steps of MurmurHash3),
// its length last, so that where one text ends and the next begins counts.
inline quint64 fold(quint64 hash, QStringView text)
{
    constexpr quint64 c1 = 0x87c37b91114253d5ULL, c2 = 0x4cf5ad432745937fULL;
    const auto step = [&hash](quint64 k) {
        k *= c1;
        k = (k << 31) | (k >> 33);
        hash ^= k * c2;
        hash = ((hash << 27) | (hash >> 37)) * 5 + 0x52dce729;
    };
    const auto *bytes = reinterpret_cast<const char *>(text.utf16());
    size_t left = size_t(text.size()) * sizeof(char16_t);
    for (; left >= 8; bytes += 8, left -= 8) {
        quint64 k;
        std::memcpy(&k, bytes, 8);
        step(k);
    }
    quint64 k = 0;
    if (left)
        std::memcpy(&k, bytes, left);
    step(k ^ (quint64(text.size()) << 48) ^ quint64(text.size()) >> 16);
    return hash;
}

} // namespace QuestionIdentity

// A hash of what makes two questions the same to a visitor: type, content, the four
// options (none and empty alike) and the picture (a question without one hashes as it
// always did).
inline size_t identityHash(const Question &q)
{
    const auto view = [](const std::optional<QString> &text) { return text ? QStringView(*text) : QStringView(); };
    quint64 hash = 0x5175697a6d6f6f72ULL;
    for (const QStringView text : {QStringView(q.type), QStringView(q.content), QStringView(q.optionA),
                                   QStringView(q.optionB), view(q.optionC), view(q.optionD)})
        hash = QuestionIdentity::fold(hash, text);
    if (!q.picture.isEmpty()) // its bytes, folded as a text of half as many units
        hash = QuestionIdentity::fold(
            hash, QStringView(reinterpret_cast<const char16_t *>(q.picture.constData()), q.picture.size() / 2));
    // The final mix of MurmurHash3: every bit of the hash depends on every bit folded in.
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdULL;
    hash ^= hash >> 33;
    hash *= 0xc4ceb93fe53ba9b5ULL;
    hash ^= hash >> 33;
    return size_t(hash);
}

namespace QuestionType {
inline const QString single = QStringLiteral("单选题");
inline const QString multiple = QStringLiteral("多选题");
inline const QString trueFalse = QStringLiteral("判断题");
} // namespace QuestionType

// What a question's stored type text means; code decides by this, never by the text.
enum class QuestionKind { single, multiple, trueFalse, other };

inline QuestionKind kindOf(const QString &type)
{
    if (type == QuestionType::single)
        return QuestionKind::single;
    if (type == QuestionType::multiple)
        return QuestionKind::multiple;
    if (type == QuestionType::trueFalse)
        return QuestionKind::trueFalse;
    return QuestionKind::other;
}
