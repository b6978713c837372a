#pragma once

// Questions and bank seeding shared by the quiz tests.

#include "bank/question.h"
#include "bank/questiondbservice.h"

#include <QCoro/QCoroTask>

namespace quizfixtures {

inline Question question(const QString &type, const QString &answer, const QString &content = QStringLiteral("题目"))
{
    Question q;
    q.seqNumber = content;
    q.type = type;
    q.content = content;
    q.optionA = QStringLiteral("甲");
    q.optionB = QStringLiteral("乙");
    q.optionC = QStringLiteral("丙");
    q.optionD = QStringLiteral("丁");
    q.correctAnswer = answer;
    return q;
}

// Replaces the bank with these questions and returns them with their ids.
inline QList<Question> seed(QList<Question> questions)
{
    const QuestionDbService db;
    QCoro::waitFor(db.deleteAllQuestions());
    return QCoro::waitFor(db.saveQuestions(std::move(questions)));
}

} // namespace quizfixtures
