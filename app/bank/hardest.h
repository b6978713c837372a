#pragma once

#include "question.h"

#include <QHash>
#include <QList>
#include <algorithm>

// The order of "hardest first": the lower correct rate first; of equal rates, the question
// shown more often; questions nobody has answered last.
inline bool harderThan(const AnswerCounts &a, const AnswerCounts &b)
{
    if ((a.shown > 0) != (b.shown > 0))
        return a.shown > 0;
    if (a.shown == 0)
        return false;
    // a.correct / a.shown < b.correct / b.shown, without rounding.
    const qint64 left = a.correct * b.shown, right = b.correct * a.shown;
    if (left != right)
        return left < right;
    return a.shown > b.shown;
}

// The ids of the `limit` hardest questions among those answered, hardest first (of equal
// counts, the newest first).
inline QList<qint64> hardestQuestions(const QHash<qint64, AnswerCounts> &counts, qsizetype limit)
{
    QList<qint64> ids;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it->shown > 0)
            ids.append(it.key());
    }
    const auto order = [&counts](qint64 a, qint64 b) {
        const AnswerCounts ca = counts.value(a), cb = counts.value(b);
        if (harderThan(ca, cb) || harderThan(cb, ca))
            return harderThan(ca, cb);
        return a > b;
    };
    const qsizetype take = std::min(limit, ids.size());
    std::partial_sort(ids.begin(), ids.begin() + take, ids.end(), order);
    ids.resize(take);
    return ids;
}
