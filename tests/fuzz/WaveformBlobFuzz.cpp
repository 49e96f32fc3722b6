// The waveform thumbnail blob of a library row (library.db, column waveform_blob): accepted
// exactly when it is 4 + 2 x count bytes with the mark, version 1 and a count above 0, and
// then every byte comes back from the decoded bins. Raw bytes seldom meet that length rule, so
// an input whose first byte is odd gives the bins only: the mark, the version and its count
// are put in front of them (the count one too many when the second byte is odd, so that a
// blob cut short is met as often).
#include "FuzzSupport.h"

#include "library/WaveformBlob.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
void checkBlob(const uint8_t* data, size_t size)
{
    const auto decoded = ovra::library::decodeWaveformBlob(data, size);
    const size_t count = size >= 4 ? (static_cast<size_t>(data[2]) | (static_cast<size_t>(data[3]) << 8)) : 0;
    const bool valid = size >= 4 && data[0] == 0xE1 && data[1] == 0x01 && count > 0 && size == 4 + 2 * count;
    if (decoded.has_value() != valid)
        __builtin_trap();
    if (!decoded)
        return;
    if (decoded->version != 1 || decoded->bins.size() != count)
        __builtin_trap();
    for (size_t i = 0; i < count; ++i)
    {
        const auto [low, high] = decoded->bins[i];
        if (std::lround(low * 127.0f) != static_cast<int8_t>(data[4 + 2 * i]) ||
            std::lround(high * 127.0f) != static_cast<int8_t>(data[5 + 2 * i]))
            __builtin_trap();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ovra::fuzz::initialise();
    if (size >= 2 && (data[0] & 1) != 0)
    {
        const size_t bins = (size - 2) / 2;
        const size_t count = std::min<size_t>(0xFFFF, bins + ((data[1] & 1) != 0 ? 1 : 0));
        std::vector<uint8_t> blob{0xE1, 0x01, static_cast<uint8_t>(count & 0xFF), static_cast<uint8_t>(count >> 8)};
        blob.insert(blob.end(), data + 2, data + 2 + std::min(2 * bins, size_t{2 * 0xFFFF}));
        checkBlob(blob.data(), blob.size());
        return 0;
    }
    checkBlob(data, size);
    return 0;
}
