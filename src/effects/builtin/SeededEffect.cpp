/*
 * Sends prepare, clearing and seed changes through applySeed, which notes the seed it used for
 * followSeed to compare with.
 */
#include "effects/builtin/SeededEffect.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
void SeededEffect::prepare(double sampleRate, int maxBlockSize)
{
    applySeed(seedValue());
    BuiltinEffect::prepare(sampleRate, maxBlockSize);
}

void SeededEffect::clearBuffers() noexcept
{
    applySeed(seedValue());
    BuiltinEffect::clearBuffers();
}

void SeededEffect::followSeed() noexcept
{
    if (const int seed = seedValue(); seed != mAppliedSeed)
        applySeed(seed);
}

int SeededEffect::seedValue() const noexcept
{
    const float raw = getValue(mSeedParam);
    // Written as a negated comparison so that NaN takes this branch too; the limit also keeps the
    // rounded value within int for the cast below.
    if (!(std::abs(raw) < 1.0e9f))
        return 1;
    return std::clamp(static_cast<int>(std::lround(raw)), 1, 127);
}

void SeededEffect::applySeed(int seed) noexcept
{
    setNoiseSeed(mSeedBase + static_cast<uint64_t>(seed));
    reseedNoise();
    mAppliedSeed = seed;
}
} // namespace ovra
