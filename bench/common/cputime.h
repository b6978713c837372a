#pragma once

#include <QtGlobal>
#include <ctime>

// CPU time of the whole process in milliseconds: unlike the wall clock, it does not count
// the time other programs on a busy machine take from this one.
inline qint64 processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
