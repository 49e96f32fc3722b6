/*
 * Produces normal draws two at a time from a point picked inside the unit circle, returning one
 * and holding the other for the following call.
 */
#include "dsp/PolarNormalGenerator.h"

#include <cmath>

namespace ovra
{

PolarNormalGenerator::PolarNormalGenerator(uint32_t seed, float mean, float standardDeviation)
    : mGenerator(seed)
    , mMean(mean)
    , mStandardDeviation(standardDeviation)
{
}

float PolarNormalGenerator::next()
{
    if (mHasHeldValue)
    {
        mHasHeldValue = false;
        return mHeldValue * mStandardDeviation + mMean;
    }

    constexpr float twoToMinus32 = 1.0f / 4294967296.0f;
    float u = 0.0f;
    float v = 0.0f;
    float s = 0.0f;

    // Points outside the circle are redrawn, and so is s == 0, where log(s) / s has no finite
    // value.
    do
    {
        const auto y1 = static_cast<float>(mGenerator());
        const auto y2 = static_cast<float>(mGenerator());
        u = 2.0f * (y1 * twoToMinus32) - 1.0f;
        v = 2.0f * (y2 * twoToMinus32) - 1.0f;
        s = u * u + v * v;
    } while (s > 1.0f || s == 0.0f);

    const float m = std::sqrt(-2.0f * std::log(s) / s);
    // Held unscaled; mean and deviation are applied when it is handed out.
    mHeldValue = v * m;
    mHasHeldValue = true;
    return (u * m) * mStandardDeviation + mMean;
}

} // namespace ovra
