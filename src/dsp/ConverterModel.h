#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

#include "dsp/PolarNormalGenerator.h"

namespace ovra
{

// Model of the machine's 12-bit converter. A fixed set of bit-weight errors, drawn once from a
// generator seeded with 42, gives each of the 4096 codes a small static error (the converter's
// integral non-linearity). quantize() turns float audio into codes and back with four effects
// that can be switched one by one: comparator dither, the static code errors, a carry glitch on
// code transitions and a settling error.
//
// Every instance builds identical tables, so the import path and the voice renderer agree.
// Not thread-safe: one thread at a time (the voice renderer only reads errorTable()).
class ConverterModel
{
public:
    static constexpr int numCodes = 4096;
    static constexpr int ditherTableSize = 16384;
    static constexpr int32_t noCode = 2147483647;
    static constexpr uint32_t seed = 42;

    struct Switches
    {
        bool dacInl = true;
        bool carryGlitch = true;
        bool comparatorDither = true;
        bool settling = true;

        bool anyOn() const { return dacInl || carryGlitch || comparatorDither || settling; }
    };

    ConverterModel();

    // Fills the error table from the next 12 normal draws. Run once by the constructor.
    void buildTransferTable();

    // Dither position, previous codes and glitch levels back to their starting values.
    void reset();

    // Converts every channel in place. bits 12 runs the full model; other depths up to 15 keep
    // the top bits of the 16-bit code; depths above 15 leave the buffer alone.
    void quantize(juce::AudioBuffer<float>& buffer, int bits);

    // Static error of each code in 12-bit steps, indexed by code + 2048.
    const std::array<float, numCodes>& errorTable() const { return mErrorTable; }
    const std::array<float, ditherTableSize>& ditherTable() const { return mDitherTable; }

    void setSwitches(const Switches& switches) { mSwitches = switches; }
    const Switches& switches() const { return mSwitches; }

    uint64_t ditherPosition() const { return mDitherPosition; }
    int32_t previousCode(int slot) const { return mPreviousCode[static_cast<size_t>(slot)]; }
    float glitchLevel(int slot) const { return mGlitchLevel[static_cast<size_t>(slot)]; }

    // The bit reduction used for every depth but 12: clamp, round to the 16-bit grid, keep the
    // top bits (rounding towards minus infinity).
    static float truncateToBits(float x, int bits);

private:
    void quantizeChannelTo12Bits(float* samples, int numSamples, int slot);

    std::array<float, numCodes> mErrorTable{};
    PolarNormalGenerator mNormal;
    Switches mSwitches;
    std::array<int32_t, 2> mPreviousCode{noCode, noCode};
    std::array<float, 2> mGlitchLevel{0.0f, 0.0f};
    std::array<float, ditherTableSize> mDitherTable{};
    uint64_t mDitherPosition = 0;
};

} // namespace ovra
