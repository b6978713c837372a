#pragma once

#include <QString>

// The stored answer in the one form that grading and display compare: trimmed;
// true/false "正确"/"错误" as "A"/"B"; multiple choice split at ";", "；", "," or "，",
// trimmed, sorted and joined with ";".
QString normalizeAnswer(const QString &type, const QString &correctAnswer);
