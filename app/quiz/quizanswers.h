#pragma once

#include "../bank/question.h"
#include "../core/appexport.h"

#include <QString>
#include <QStringList>

// How one option of the current question is drawn.
enum class OptionState { idle, selected, correct, wrong, dimmed };

namespace QuizAnswers {

APP_EXPORT QString stateName(OptionState state);

// The letters a question offers: A and B always, C and D only when present and not empty.
APP_EXPORT QStringList optionLetters(const Question &question);
APP_EXPORT QString optionText(const Question &question, const QString &letter);

// The letters the stored answer marks as correct (split at every separator, trimmed;
// a true/false "正确"/"错误" counts as A/B).
APP_EXPORT QStringList correctLetters(const Question &question);

// How the question is answered: by one touch (single choice, true/false) or by selecting
// and submitting (multiple choice). A type text outside the three goes by its answer: one
// letter (or none) is answered by a touch, several letters by submitting.
APP_EXPORT bool answeredByOneTouch(const Question &question);

// The normalised stored answer that a selection must equal. Under a type text outside the
// three the letters are taken as multiple choice takes them (split, trimmed, sorted).
APP_EXPORT QString expectedAnswer(const Question &question);

// The selection in the form the normalised answer takes: sorted and joined with ";".
APP_EXPORT QString givenAnswer(QStringList selected);
APP_EXPORT bool isCorrect(const Question &question, const QStringList &selected);

// Before answering: selected or idle. After answering: correct letters green whether
// chosen or not, chosen wrong letters red, the rest dimmed.
APP_EXPORT OptionState optionState(const QString &letter, const QStringList &correct, const QStringList &selected,
                                   bool answered);

// The answer as the explanation panel shows it: "正确"/"错误" for true/false, the stored
// letters joined with " · " otherwise.
APP_EXPORT QString correctAnswerText(const Question &question);

// mm:ss with at least two digits each; 180 minutes show as 180:00.
APP_EXPORT QString clockText(qint64 seconds);

} // namespace QuizAnswers
