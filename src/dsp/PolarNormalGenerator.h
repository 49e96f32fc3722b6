#pragma once

#include <cstdint>
#include <random>

namespace ovra
{

// Standard normal draws from a seeded 32-bit Mersenne Twister by the Marsaglia polar method,
// written out by hand in single precision. The library's normal distributions differ between
// standard-library implementations; this one gives the same sequence everywhere, which the
// converter's tables and the conditioning noise depend on.
class PolarNormalGenerator
{
public:
    explicit PolarNormalGenerator(uint32_t seed, float mean = 0.0f, float standardDeviation = 1.0f);

    float next();

private:
    std::mt19937 mGenerator;
    float mMean;
    float mStandardDeviation;
    float mHeldValue = 0.0f;
    bool mHasHeldValue = false;
};

} // namespace ovra
