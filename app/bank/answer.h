#pragma once

#include <QString>

// The stored answer in the one form that grading and display compare: trimmed;
// true/false "正确"/"错误" as "A"/"B"; multiple choice split at ";", "；", "," or "，",
// trimmed, sorted and joined with ";".
QString normalizeAnswer(const QString &type, const QString &correctAnswer);

enum class QuestionKind;

// Whether a visitor can ever be right on a question with this stored answer (read through
// normalizeAnswer): true/false "A" or "B"; single choice exactly one letter among the
// question's options; multiple choice two or more distinct letters among them. The
// options are A and B, and C and D when their texts are not empty. An empty answer is
// never right; a type outside the three only needs an answer.
bool answerCanBeRight(QuestionKind kind, const QString &correctAnswer, bool hasOptionC, bool hasOptionD);
