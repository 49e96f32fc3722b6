#pragma once

#include <sys/resource.h>

namespace ovra::bench
{
// The processor time used so far (user and system), in seconds, by the whole process (who =
// RUSAGE_SELF) or by the calling thread (RUSAGE_THREAD).
inline double cpuSecondsOf(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return (double)usage.ru_utime.tv_sec + (double)usage.ru_stime.tv_sec +
           ((double)usage.ru_utime.tv_usec + (double)usage.ru_stime.tv_usec) / 1e6;
}

// The processor time this process has used so far, in seconds.
inline double processCpuSeconds()
{
    return cpuSecondsOf(RUSAGE_SELF);
}
} // namespace ovra::bench
