#pragma once

#include "effects/BuiltinEffect.h"

#include <cstdint>

namespace ovra
{
// A built-in effect whose noise generator follows its "seed" parameter, a whole number 1..127:
// prepare and clearBuffers start the generator again from the seed (plus the effect's own base), and
// followSeed, called by process, does so when the seed has changed since. So a seed always
// gives the same texture.
class SeededEffect : public BuiltinEffect
{
public:
    void prepare(double sampleRate, int maxBlockSize) override;
    void clearBuffers() noexcept override;

protected:
    SeededEffect(int seedParam, uint64_t seedBase)
        : mSeedParam(seedParam)
        , mSeedBase(seedBase)
    {
    }

    // Audio thread: restarts the generator when the seed changed since it last did.
    void followSeed() noexcept;

private:
    // The seed parameter rounded and clamped to 1..127; 1 for a magnitude of 1e9 or more, or NaN.
    int seedValue() const noexcept;
    void applySeed(int seed) noexcept;

    int mSeedParam;
    uint64_t mSeedBase;
    int mAppliedSeed = -1;
};
} // namespace ovra
