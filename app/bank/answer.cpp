/*
 * Brings a stored answer into its canonical text and judges whether it can ever be answered
 * correctly. The entry points keep no state between calls apart from constant tables and one
 * compiled pattern. Rewriting and judging are separate: checkAnswer reads the stored text itself,
 * so it has to accept the spellings that normalizeAnswer turns into letters. Its result then goes
 * to answerProblemText for the wording.
 */
#include "answer.h"

#include "question.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

// For multiple choice, " B； A " becomes "A;B". Repeated letters are kept ("A;A" stays as it is),
// and a single-choice answer is only trimmed. Signs such as "√" come back unchanged; only
// trueFalseLetter reads those.
QString normalizeAnswer(const QString &type, const QString &correctAnswer)
{
    const QString answer = correctAnswer.trimmed();
    if (kindOf(type) == QuestionKind::trueFalse) {
        if (answer == QStringLiteral("正确"))
            return QStringLiteral("A");
        if (answer == QStringLiteral("错误"))
            return QStringLiteral("B");
        return answer;
    }
    if (kindOf(type) == QuestionKind::multiple) {
        static const QRegularExpression separators(QStringLiteral("[;；,，]"));
        QStringList parts;
        for (const QString &part : answer.split(separators, Qt::SkipEmptyParts)) {
            // SkipEmptyParts does not drop a part made of spaces, so emptiness is tested again
            // after trimming: "A; ;B" gives two parts.
            const QString p = part.trimmed();
            if (!p.isEmpty())
                parts << p;
        }
        // Sorting makes "B;A" and "A;B" the same text, so a plain comparison ignores the order of
        // the letters.
        std::sort(parts.begin(), parts.end());
        return parts.join(QLatin1Char(';'));
    }
    return answer;
}

namespace {

// Half-width and upper case: "ｔｒｕｅ" and "True" read as "TRUE".
QString folded(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        char16_t u = c.unicode();
        // The full-width forms lie exactly 0xFEE0 above ASCII: "ｔ" (0xFF54) becomes 0x74, "t".
        // This must come before the case step, which knows only ASCII letters.
        if (u >= 0xFF01 && u <= 0xFF5E)
            u = char16_t(u - 0xFEE0);
        if (u >= u'a' && u <= u'z')
            u = char16_t(u - u'a' + u'A');
        out.append(QChar(u));
    }
    return out;
}

} // namespace

QString trueFalseLetter(QStringView answer)
{
    static const char16_t *const trueWords[] = {u"A", u"正确", u"对", u"是", u"√", u"✓", u"✔", u"T", u"TRUE", u"Y", u"YES"};
    static const char16_t *const falseWords[] = {u"B", u"错误", u"错", u"否", u"×", u"✗", u"✘", u"X", u"F", u"FALSE", u"N", u"NO"};
    const QStringView trimmed = answer.trimmed();
    // Five is the length of the longest word in the tables, "FALSE". A longer word added there
    // would never match unless this limit grows too.
    if (trimmed.isEmpty() || trimmed.size() > 5)
        return QString();
    const QString word = folded(trimmed);
    for (const char16_t *w : trueWords) {
        if (QStringView(word) == QStringView(w))
            return QStringLiteral("A");
    }
    for (const char16_t *w : falseWords) {
        if (QStringView(word) == QStringView(w))
            return QStringLiteral("B");
    }
    return QString();
}

namespace {

// Expects an index from 0 to 3; whatever is not 0, 1 or 2 is read as D. C and D may be absent
// altogether, so their presence is tested before their text.
bool hasOption(const Question &q, int index)
{
    switch (index) {
    case 0:
        return !q.optionA.isEmpty();
    case 1:
        return !q.optionB.isEmpty();
    case 2:
        return q.optionC && !q.optionC->isEmpty();
    default:
        return q.optionD && !q.optionD->isEmpty();
    }
}

// The same four characters as the pattern in normalizeAnswer. Change both together, or the check
// would split an answer differently from its normalised form.
bool isSeparator(QChar c)
{
    const char16_t u = c.unicode();
    return u == u';' || u == u',' || u == u'；' || u == u'，';
}

// The letter of a one-character part, 0 for A; -1 when it is not one letter A to D.
int letterIndex(QStringView part)
{
    if (part.size() != 1 || part[0] < u'A' || part[0] > u'D')
        return -1;
    return part[0].unicode() - u'A';
}

} // namespace

AnswerCheck checkAnswer(const Question &q)
{
    // Works on views of the stored text: the import checks every row with it.
    const QStringView answer = QStringView(q.correctAnswer).trimmed();
    if (answer.isEmpty())
        return {AnswerProblem::empty, {}};
    // A set of letters, bit 0 for A up to bit 3 for D: "A;C" gives 1 + 4 = 5.
    unsigned letters = 0;
    switch (kindOf(q.type)) {
    case QuestionKind::other:
        return {};
    case QuestionKind::trueFalse:
        if (answer == QStringView(u"A") || answer == QStringView(u"正确"))
            letters = 1;
        else if (answer == QStringView(u"B") || answer == QStringView(u"错误"))
            letters = 2;
        else
            return {AnswerProblem::notTrueFalse, {}};
        break;
    case QuestionKind::single: {
        const int index = letterIndex(answer);
        if (index < 0)
            return {AnswerProblem::notLetters, {}};
        letters = 1u << index;
        break;
    }
    case QuestionKind::multiple: {
        qsizetype start = 0;
        // Runs one step past the end so that the last part is closed without a separator after it:
        // in "A;C", i = 1 closes "A" and i = 3 closes "C".
        for (qsizetype i = 0; i <= answer.size(); ++i) {
            if (i < answer.size() && !isSeparator(answer[i]))
                continue;
            const QStringView part = answer.sliced(start, i - start).trimmed();
            start = i + 1;
            if (part.isEmpty())
                continue;
            const int index = letterIndex(part);
            if (index < 0)
                return {AnswerProblem::notLetters, {}};
            letters |= 1u << index;
        }
        if (letters == 0)
            return {AnswerProblem::notLetters, {}}; // only separators
        break;
    }
    }
    // Runs before the count of letters below, so a lone letter without an option is reported as
    // emptyOption, not tooFewLetters.
    for (int i = 0; i < 4; ++i) {
        if ((letters & (1u << i)) && !hasOption(q, i))
            return {AnswerProblem::emptyOption, QChar(char16_t(u'A' + i))};
    }
    // Clearing the lowest bit leaves zero when only one letter is set: 5 & 4 is 4, but 4 & 3 is 0.
    // "A;A" sets one bit and is refused here.
    if (kindOf(q.type) == QuestionKind::multiple && (letters & (letters - 1)) == 0)
        return {AnswerProblem::tooFewLetters, {}};
    return {};
}

QString answerProblemText(const AnswerCheck &check)
{
    switch (check.problem) {
    case AnswerProblem::none:
        break;
    case AnswerProblem::empty:
        return QStringLiteral("没有设置正确答案");
    case AnswerProblem::notTrueFalse:
        return QStringLiteral("判断题答案应为 A（正确）或 B（错误）");
    case AnswerProblem::notLetters:
        return QStringLiteral("答案不是选项字母 A 到 D");
    case AnswerProblem::emptyOption:
        return QStringLiteral("答案 ") + check.letter + QStringLiteral(" 对应的选项为空");
    case AnswerProblem::tooFewLetters:
        return QStringLiteral("多选题至少需要 2 个正确答案");
    }
    return QString();
}
