#include "answer.h"

#include "question.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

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
            const QString p = part.trimmed();
            if (!p.isEmpty())
                parts << p;
        }
        std::sort(parts.begin(), parts.end());
        return parts.join(QLatin1Char(';'));
    }
    return answer;
}

bool answerCanBeRight(QuestionKind kind, const QString &correctAnswer, bool hasOptionC, bool hasOptionD)
{
    const QString type = kind == QuestionKind::single     ? QuestionType::single
                         : kind == QuestionKind::multiple ? QuestionType::multiple
                         : kind == QuestionKind::trueFalse ? QuestionType::trueFalse
                                                           : QString();
    const QString answer = normalizeAnswer(type, correctAnswer);
    if (answer.isEmpty())
        return false;
    const auto isOption = [&](QStringView letter) {
        if (letter.size() != 1)
            return false;
        const QChar c = letter.front();
        return c == QLatin1Char('A') || c == QLatin1Char('B') || (c == QLatin1Char('C') && hasOptionC) ||
               (c == QLatin1Char('D') && hasOptionD);
    };
    switch (kind) {
    case QuestionKind::trueFalse:
        return answer == QLatin1String("A") || answer == QLatin1String("B");
    case QuestionKind::single:
        return isOption(answer);
    case QuestionKind::multiple: {
        // Sorted by normalizeAnswer: a letter twice stands next to itself.
        const QStringList letters = answer.split(QLatin1Char(';'));
        if (letters.size() < 2)
            return false;
        for (qsizetype i = 0; i < letters.size(); ++i) {
            if (!isOption(letters.at(i)) || (i > 0 && letters.at(i) == letters.at(i - 1)))
                return false;
        }
        return true;
    }
    case QuestionKind::other:
        break;
    }
    return true;
}
