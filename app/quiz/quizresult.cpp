#include "quizresult.h"

#include <algorithm>
#include <cmath>

QuizResult QuizResult::of(int correct, int total, qint64 passRate)
{
    QuizResult r;
    r.total = std::max(total, 0);
    r.correct = std::clamp(correct, 0, r.total);
    r.passRate = passRate;
    return r;
}

int QuizResult::percent() const
{
    return total > 0 ? int(qint64(correct) * 100 / total) : 0;
}

double QuizResult::rate() const
{
    return total > 0 ? std::clamp(double(correct) / total, 0.0, 1.0) : 0.0;
}

bool QuizResult::passed() const
{
    // The pass rate is not clamped; 128-bit products keep any stored value exact.
    return __int128(correct) * 100 >= __int128(passRate) * total;
}

int QuizResult::shownPercent(double progress) const
{
    if (total <= 0 || !(progress > 0))
        return 0;
    if (progress >= 1)
        return percent();
    // The arc shows progress × rate; count in whole percent, never past the final figure
    // (floating point must not turn 29 % into 28 % or 66 % into 67 %).
    const auto shown = qint64(std::floor(progress * double(correct) * 100.0 / total));
    return int(std::clamp<qint64>(shown, 0, percent()));
}
