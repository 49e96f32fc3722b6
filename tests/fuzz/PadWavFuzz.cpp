// Fuzz target: the check and decode of one pad WAV entry. The first 16 bytes give the
// manifest's values (CRC-32, frame count, gain shift); when the CRC-32 field is zero the
// real CRC of the rest is used, so the WAV parsing itself is reached.
#include "project/PadAudioEntries.h"
#include "project/PadWavCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 16)
        return 0;
    uint32_t crc = 0;
    int64_t length = 0;
    int32_t shift = 0;
    std::memcpy(&crc, data, 4);
    std::memcpy(&length, data + 4, 8);
    std::memcpy(&shift, data + 12, 4);
    const juce::MemoryBlock wav(data + 16, size - 16);
    if (crc == 0)
        crc = ovra::project::crc32Of(wav.getData(), wav.getSize());
    std::unique_ptr<juce::AudioBuffer<float>> out;
    juce::String error;
    ovra::project::verifyPadWav(wav, crc, length, shift % 61, out, error);
    return 0;
}
