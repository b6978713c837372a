#pragma once

#include "question.h"

#include <QString>
#include <optional>

// What the bank tab's list is narrowed to: a text and conditions, all of which a question
// must meet. None of them set: the whole bank.
struct BankFilter
{
    // Found in the content, an option or the explanation, ignoring case (surrounding white
    // space does not count).
    QString text;
    std::optional<QuestionKind> kind;
    // No visitor has been shown it.
    bool neverShown = false;
    // Answered, and right less often than this percentage (a question nobody answered has
    // no rate and does not pass).
    std::optional<int> correctBelow;
    bool noExplanation = false;
    // Its stored answer can never be right (answerIsValid).
    bool answerProblem = false;

    bool active() const
    {
        return !text.trimmed().isEmpty() || kind || neverShown || correctBelow || noExplanation || answerProblem;
    }
    bool operator==(const BankFilter &) const = default;
};
