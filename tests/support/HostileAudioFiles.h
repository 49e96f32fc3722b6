#pragma once

// Sound files built byte by byte, so that their headers can say anything: thousands of
// channels, a rate of 1 Hz, lengths the data does not hold. For tests of every reader that
// must not trust what a file says about itself.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdlib>

namespace ovra::test
{
namespace hostile
{
inline void putLittle(juce::MemoryOutputStream& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.writeByte(static_cast<char>((value >> (8 * i)) & 0xff));
}

inline void putBig(juce::MemoryOutputStream& out, uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.writeByte(static_cast<char>((value >> (8 * i)) & 0xff));
}

// presentBytes of a quiet saw, so that the sound is not silence.
inline void putData(juce::MemoryOutputStream& out, size_t presentBytes)
{
    for (size_t i = 0; i < presentBytes; ++i)
        out.writeByte(static_cast<char>((i * 7) & 0x3f));
}
} // namespace hostile

// A PCM WAV whose fmt chunk says channels, rate and bits, whose data chunk claims
// declaredDataBytes and really holds presentDataBytes.
inline juce::MemoryBlock craftWav(int channels, uint32_t rate, int bits, uint32_t declaredDataBytes,
                                  size_t presentDataBytes)
{
    using namespace hostile;
    juce::MemoryOutputStream out;
    const uint32_t blockAlign = static_cast<uint32_t>(channels * bits / 8);
    out.write("RIFF", 4);
    putLittle(out, 36 + static_cast<uint64_t>(declaredDataBytes), 4);
    out.write("WAVEfmt ", 8);
    putLittle(out, 16, 4);
    putLittle(out, 1, 2); // PCM
    putLittle(out, static_cast<uint64_t>(channels), 2);
    putLittle(out, rate, 4);
    putLittle(out, static_cast<uint64_t>(rate) * blockAlign, 4);
    putLittle(out, blockAlign, 2);
    putLittle(out, static_cast<uint64_t>(bits), 2);
    out.write("data", 4);
    putLittle(out, declaredDataBytes, 4);
    putData(out, presentDataBytes);
    return out.getMemoryBlock();
}

// A big-endian PCM AIFF whose COMM chunk says channels, frames, bits and an integer rate, with
// presentDataBytes of sample data.
inline juce::MemoryBlock craftAiff(int channels, uint32_t rate, int bits, uint32_t declaredFrames,
                                   size_t presentDataBytes)
{
    using namespace hostile;
    juce::MemoryOutputStream out;
    out.write("FORM", 4);
    putBig(out, 4 + 26 + 16 + presentDataBytes, 4);
    out.write("AIFFCOMM", 8);
    putBig(out, 18, 4);
    putBig(out, static_cast<uint64_t>(channels), 2);
    putBig(out, declaredFrames, 4);
    putBig(out, static_cast<uint64_t>(bits), 2);
    // The rate as an 80-bit extended float: exponent, then the normalised mantissa.
    int exponent = 0;
    uint64_t mantissa = rate;
    if (mantissa != 0)
    {
        exponent = 16383 + 63;
        while ((mantissa & (1ull << 63)) == 0)
        {
            mantissa <<= 1;
            --exponent;
        }
    }
    putBig(out, static_cast<uint64_t>(exponent), 2);
    putBig(out, mantissa, 8);
    out.write("SSND", 4);
    putBig(out, 8 + presentDataBytes, 4);
    putBig(out, 0, 4); // offset
    putBig(out, 0, 4); // block size
    putData(out, presentDataBytes);
    return out.getMemoryBlock();
}

// When OVRA_FUZZ_SEEDS names a folder, keeps the bytes there as a seed for the named fuzz target.
inline void keepFuzzSeed(const juce::String& target, const juce::String& name, const juce::MemoryBlock& bytes)
{
    const char* root = std::getenv("OVRA_FUZZ_SEEDS");
    if (root == nullptr || *root == 0)
        return;
    const auto folder = juce::File(juce::String::fromUTF8(root)).getChildFile(target);
    if (folder.createDirectory())
        folder.getChildFile(name).replaceWithData(bytes.getData(), bytes.getSize());
}
} // namespace ovra::test
