/*
 * Works out the remaining wait from a stored failure count and a stored lock time, afresh on each
 * call; the object itself holds just the clock, so a copy of it works on the same stored state.
 */
#include "pinattempts.h"

#include "../core/sputil.h"

#include <algorithm>

PinAttempts::PinAttempts(Clock clock)
    : m_clock(std::move(clock))
{}

std::chrono::seconds PinAttempts::lockFor(qint64 failures)
{
    if (failures < freeAttempts)
        return std::chrono::seconds(0);
    // 30 s doubled per further failure; past 2^5 the cap holds anyway.
    const qint64 doublings = std::min<qint64>(failures - freeAttempts, 5);
    // Five failures give 30 s and seven give 120 s; ten give 960 s, which the next line cuts to
    // 900 s.
    const std::chrono::seconds lock(firstLock.count() << doublings);
    return std::min(lock, longestLock);
}

qint64 PinAttempts::failures() const
{
    return std::max<qint64>(0, SpUtil::getDevicePasswordFailures().value_or(0));
}

std::chrono::milliseconds PinAttempts::remaining() const
{
    const std::chrono::milliseconds lock = lockFor(failures());
    if (lock.count() == 0)
        return lock;
    const qint64 lockedAt = SpUtil::getDevicePasswordLockedAt().value_or(0);
    if (lockedAt <= 0)
        return std::chrono::milliseconds(0); // no time of a lock: nothing to wait for
    const std::chrono::milliseconds elapsed(now().toMSecsSinceEpoch() - lockedAt);
    // With a 30 s lock and 12 s elapsed, 18 s remain. A wait that has run out leaves the count
    // alone, so another wrong PIN locks again at once.
    return std::clamp(lock - elapsed, std::chrono::milliseconds(0), lock);
}

void PinAttempts::recordFailure()
{
    const qint64 count = failures() + 1;
    SpUtil::saveDevicePasswordFailures(count);
    if (lockFor(count).count() > 0)
        SpUtil::saveDevicePasswordLockedAt(now().toMSecsSinceEpoch());
}

void PinAttempts::recordSuccess()
{
    if (failures() != 0)
        SpUtil::saveDevicePasswordFailures(0);
    if (SpUtil::getDevicePasswordLockedAt().value_or(0) != 0)
        SpUtil::saveDevicePasswordLockedAt(0);
}

QDateTime PinAttempts::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
}
