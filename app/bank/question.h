#pragma once

#include <QHashFunctions>
#include <QString>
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

// A hash of what makes two questions the same to a visitor: type, content and the four
// options (none and empty alike). The texts are hashed one by one and combined in order:
// no joined copy is made.
inline size_t identityHash(const Question &q)
{
    const auto view = [](const std::optional<QString> &text) { return text ? QStringView(*text) : QStringView(); };
    return qHashMulti(size_t(0x5175697a6d6f6f72), QStringView(q.type), QStringView(q.content), QStringView(q.optionA),
                      QStringView(q.optionB), view(q.optionC), view(q.optionD));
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
