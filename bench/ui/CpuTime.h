#pragma once

#include <sys/resource.h>

namespace ovra::bench
{
// CPU seconds (user and system) of the whole process (RUSAGE_SELF) or of the calling thread
// (RUSAGE_THREAD).
inline double cpuSecondsOf(int who = RUSAGE_SELF)
{
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}
} // namespace ovra::bench
