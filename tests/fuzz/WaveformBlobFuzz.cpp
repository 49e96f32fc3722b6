// The waveform thumbnail blob of a library row (library.db, column waveform_blob): accepted
// exactly when it is 4 + 2 x count bytes with the mark, version 1 and a count above 0, and
// then every byte comes back from the decoded bins.
#include "FuzzSupport.h"

#include "library/WaveformBlob.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ovra::fuzz::initialise();
    const auto decoded = ovra::library::decodeWaveformBlob(data, size);
    const size_t count = size >= 4 ? (static_cast<size_t>(data[2]) | (static_cast<size_t>(data[3]) << 8)) : 0;
    const bool valid = size >= 4 && data[0] == 0xE1 && data[1] == 0x01 && count > 0 && size == 4 + 2 * count;
    if (decoded.has_value() != valid)
        __builtin_trap();
    if (!decoded)
        return 0;
    if (decoded->version != 1 || decoded->bins.size() != count)
        __builtin_trap();
    for (size_t i = 0; i < count; ++i)
    {
        const auto [low, high] = decoded->bins[i];
        if (std::lround(low * 127.0f) != static_cast<int8_t>(data[4 + 2 * i]) ||
            std::lround(high * 127.0f) != static_cast<int8_t>(data[5 + 2 * i]))
            __builtin_trap();
    }
    return 0;
}
