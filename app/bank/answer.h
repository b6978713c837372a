#pragma once

#include "question.h"

#include <QChar>
#include <QString>
#include <QStringView>

// The stored answer in the one form that grading and display compare: trimmed;
// true/false "正确"/"错误" as "A"/"B"; multiple choice split at ";", "；", "," or "，",
// trimmed, sorted and joined with ";".
QString normalizeAnswer(const QString &type, const QString &correctAnswer);

// The letter a true/false answer written as a word or a sign stands for: "A" (true) for
// 正确, 对, 是, √, ✓, ✔, T, TRUE, Y, YES; "B" (false) for 错误, 错, 否, ×, ✗, ✘, X, F,
// FALSE, N, NO; the letters A and B themselves. Latin letters in any case, half or full
// width, white space around ignored. An empty text for anything else. The one list the
// import and the editor read (the README lists it too).
QString trueFalseLetter(QStringView answer);

// What is wrong with a question's stored answer, when a visitor could never be right on
// it. Read after the normalisation above.
enum class AnswerProblem {
    none,
    empty,        // no answer at all
    notTrueFalse, // true/false: not A (正确) or B (错误)
    notLetters,   // single or multiple choice: a part that is not one letter A to D
                  // (single choice: more than one letter)
    emptyOption,  // a letter of the answer names an option without text
    tooFewLetters // multiple choice: fewer than two distinct letters
};

struct AnswerCheck
{
    AnswerProblem problem = AnswerProblem::none;
    QChar letter; // emptyOption: the first such letter, in A to D order

    bool valid() const { return problem == AnswerProblem::none; }
};

// The one rule for "can this answer be right": a true/false answer is A or B (正确 or
// 错误 as stored by hand count as them); a single-choice answer is exactly one letter
// among the question's options (an option is there when it has text; for true/false the
// letter's option too); a multiple-choice answer is two or more distinct letters among
// its options; no answer is empty. A type none of the three is held only to the last. The import notes (or refuses) rows by it, the editor refuses to save by it, the
// bank tab filters by it.
AnswerCheck checkAnswer(const Question &question);
inline bool answerIsValid(const Question &question)
{
    return checkAnswer(question).valid();
}

// What an operator reads about it: "判断题答案应为 A（正确）或 B（错误）", ...
QString answerProblemText(const AnswerCheck &check);
