/*
 * Asks the processor for AVX2 on the first call and keeps the answer; other targets get false.
 */
#include "dsp/WideVectors.h"

namespace ovra::widevectors
{
bool available() noexcept
{
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool wide = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return wide;
#else
    return false;
#endif
}
} // namespace ovra::widevectors
