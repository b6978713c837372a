#pragma once

#include "../core/appexport.h"

#include <QDateTime>
#include <chrono>
#include <functional>

// Wrong PINs entered in a row, and the wait they impose: after the fifth the PIN dialog
// takes nothing for 30 s, and each further wrong PIN doubles the wait up to 15 minutes.
// The right PIN clears the count. The count and the moment of the last lock live in the
// settings store beside the PIN record, so neither closing the dialog nor restarting the
// program ends a wait; the digits tried are never kept.
class APP_EXPORT PinAttempts
{
public:
    using Clock = std::function<QDateTime()>;

    static constexpr int freeAttempts = 5;
    static constexpr std::chrono::seconds firstLock{30};
    static constexpr std::chrono::seconds longestLock{15 * 60};

    // The clock defaults to the system's.
    explicit PinAttempts(Clock clock = {});

    // The wait imposed after this many wrong PINs in a row (zero below five).
    static std::chrono::seconds lockFor(qint64 failures);

    qint64 failures() const;
    // What is left of the current wait; zero when the dialog may be used. A clock set
    // back during a wait never makes it longer than the lock itself.
    std::chrono::milliseconds remaining() const;
    bool locked() const { return remaining().count() > 0; }

    void recordFailure();
    void recordSuccess();

private:
    QDateTime now() const;

    Clock m_clock;
};
