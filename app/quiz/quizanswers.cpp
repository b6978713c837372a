/*
 * Holds the rules for showing and judging a quiz question as functions without state. A selection
 * and the stored answer are each brought to one text form, by givenAnswer() and expectedAnswer(),
 * and isCorrect() compares the two texts. correctLetters() splits the same stored answer into
 * letters, which answeredByOneTouch() counts and which suit optionState() as its list of correct
 * letters.
 */
#include "quizanswers.h"

#include "../bank/answer.h"

#include <QRegularExpression>
#include <algorithm>

namespace QuizAnswers {

QString stateName(OptionState state)
{
    switch (state) {
    case OptionState::idle:
        return QStringLiteral("idle");
    case OptionState::selected:
        return QStringLiteral("selected");
    case OptionState::correct:
        return QStringLiteral("correct");
    case OptionState::wrong:
        return QStringLiteral("wrong");
    case OptionState::dimmed:
        return QStringLiteral("dimmed");
    }
    // Reached just for a value outside the enum; with no default case, a compiler can warn about a
    // new state left out above.
    return QStringLiteral("idle");
}

QStringList optionLetters(const Question &question)
{
    QStringList letters{QStringLiteral("A"), QStringLiteral("B")};
    if (question.optionC && !question.optionC->isEmpty())
        letters << QStringLiteral("C");
    // D does not depend on C: a question with an empty C and a filled D yields A, B, D.
    if (question.optionD && !question.optionD->isEmpty())
        letters << QStringLiteral("D");
    return letters;
}

QString optionText(const Question &question, const QString &letter)
{
    if (letter == QLatin1String("A"))
        return question.optionA;
    if (letter == QLatin1String("B"))
        return question.optionB;
    if (letter == QLatin1String("C"))
        return question.optionC.value_or(QString());
    if (letter == QLatin1String("D"))
        return question.optionD.value_or(QString());
    return {};
}

QStringList correctLetters(const Question &question)
{
    // Semicolons and commas separate letters in both their ASCII and full-width forms; empty parts
    // are dropped.
    static const QRegularExpression separators(QStringLiteral("[;；,，]"));
    QStringList letters;
    const QString normalized = normalizeAnswer(question.type, question.correctAnswer);
    for (const QString &part : normalized.split(separators, Qt::SkipEmptyParts)) {
        const QString letter = part.trimmed();
        if (!letter.isEmpty())
            letters << letter;
    }
    return letters;
}

bool answeredByOneTouch(const Question &question)
{
    switch (kindOf(question.type)) {
    case QuestionKind::single:
    case QuestionKind::trueFalse:
        return true;
    case QuestionKind::multiple:
        return false;
    case QuestionKind::other:
        break;
    }
    // For other kinds the answer decides: one letter, or none, means a single touch is enough,
    // while two or more need a selection of several.
    return correctLetters(question).size() <= 1;
}

QString expectedAnswer(const Question &question)
{
    // Kind other may take several letters, so its answer is normalized by the rules for multiple
    // choice.
    if (kindOf(question.type) == QuestionKind::other)
        return normalizeAnswer(QuestionType::multiple, question.correctAnswer);
    return normalizeAnswer(question.type, question.correctAnswer);
}

// The list is a copy, so sorting leaves the caller's order alone. Touching C and then A gives
// "A;C"; no selection gives an empty text.
QString givenAnswer(QStringList selected)
{
    std::sort(selected.begin(), selected.end());
    return selected.join(QLatin1Char(';'));
}

bool isCorrect(const Question &question, const QStringList &selected)
{
    // The whole text must agree, so a selection with a letter too few or too many is wrong. This
    // relies on normalizeAnswer() using the same order and separator as givenAnswer().
    return givenAnswer(selected) == expectedAnswer(question);
}

OptionState optionState(const QString &letter, const QStringList &correct, const QStringList &selected, bool answered)
{
    const bool chosen = selected.contains(letter);
    if (!answered)
        return chosen ? OptionState::selected : OptionState::idle;
    // Tested before the choice, so a correct option shows as correct even when it was missed. With
    // A and C correct and A and B selected, A and C are correct, B is wrong and D is dimmed.
    if (correct.contains(letter))
        return OptionState::correct;
    return chosen ? OptionState::wrong : OptionState::dimmed;
}

QString correctAnswerText(const Question &question)
{
    if (kindOf(question.type) == QuestionKind::trueFalse) {
        return normalizeAnswer(question.type, question.correctAnswer) == QLatin1String("A") ? QStringLiteral("正确")
                                                                                           : QStringLiteral("错误");
    }
    // Works on the stored text, not the normalized one: "A;C" becomes "A · C", and other
    // separators stay as they are.
    return question.correctAnswer.trimmed().replace(QLatin1Char(';'), QStringLiteral(" · "));
}

QString clockText(qint64 seconds)
{
    seconds = std::max<qint64>(seconds, 0);
    // Minutes are padded to two digits but not turned into hours: 125 gives "02:05" and 3600 gives
    // "60:00".
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace QuizAnswers
