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
