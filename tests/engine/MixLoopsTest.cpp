// The bus loops in their four-lane and eight-lane forms give the same bits, for every length
// (the tails after whole vector steps included) and for awkward values: NaN, infinities, -0.0,
// subnormals and values whose products underflow or overflow.
#include "engine/MixLoops.h"

#include "dsp/WideVectors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace ovra
{
namespace
{
std::vector<float> awkwardSignal(int n, uint32_t seed)
{
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), -0.0f, 0.0f,
                              std::numeric_limits<float>::denorm_min(), -1.0e-40f, 3.0e38f, -3.0e38f};
    std::vector<float> v(static_cast<size_t>(n));
    uint32_t state = seed;
    for (int i = 0; i < n; ++i)
    {
        state = state * 1664525u + 1013904223u;
        v[static_cast<size_t>(i)] = (state >> 28) == 0 ? specials[(state >> 8) % std::size(specials)]
                                                       : static_cast<float>(static_cast<int32_t>(state)) * 1.0e-9f;
    }
    return v;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    // Empty vectors may hold no storage at all, and memcmp must not see a null pointer.
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

TEST(MixLoops, WideAndNarrowFormsGiveTheSameBits)
{
    if (!widevectors::available())
        GTEST_SKIP() << "no wide vectors on this processor";
    for (int n : {0, 1, 3, 4, 7, 8, 9, 15, 16, 17, 255, 256, 513})
    {
        const auto in = awkwardSignal(n, 11u + static_cast<uint32_t>(n));
        const auto gains = awkwardSignal(n, 23u + static_cast<uint32_t>(n));
        const auto start = awkwardSignal(n, 37u + static_cast<uint32_t>(n));
        std::vector<uint32_t> loud(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            loud[static_cast<size_t>(i)] = (i * 7) % 3 == 0 ? ~0u : 0u;

        auto a = start, b = start;
        mixloops::narrow::add(a.data(), in.data(), n);
        mixloops::wide::add(b.data(), in.data(), n);
        EXPECT_TRUE(sameBits(a, b)) << "add, " << n;

        a = b = start;
        mixloops::narrow::addScaled(a.data(), in.data(), n, 0.8f, 0.70710677f);
        mixloops::wide::addScaled(b.data(), in.data(), n, 0.8f, 0.70710677f);
        EXPECT_TRUE(sameBits(a, b)) << "addScaled, " << n;

        a = b = start;
        mixloops::narrow::addScaledWhere(a.data(), in.data(), gains.data(), loud.data(), n, 0.3f);
        mixloops::wide::addScaledWhere(b.data(), in.data(), gains.data(), loud.data(), n, 0.3f);
        EXPECT_TRUE(sameBits(a, b)) << "addScaledWhere, " << n;
    }
}

// Writing a scaled signal into a bus that holds anything gives the bits of adding it into a
// cleared one, -0.0 products and the tails after whole vector steps included.
TEST(MixLoops, StoringScaledGivesTheBitsOfAddingIntoAClearedBus)
{
    for (const bool wide : {false, true})
    {
        if (wide && !widevectors::available())
            continue;
        for (int n : {0, 1, 3, 4, 7, 8, 9, 15, 16, 17, 255, 256, 513})
        {
            auto in = awkwardSignal(n, 41u + static_cast<uint32_t>(n));
            if (n > 2)
                in[2] = -0.0f;
            std::vector<float> cleared(static_cast<size_t>(n), 0.0f);
            std::vector<float> stored(static_cast<size_t>(n), std::numeric_limits<float>::quiet_NaN());
            mixloops::addScaled(cleared.data(), in.data(), n, 0.8f, 0.70710677f);
            if (wide)
                mixloops::wide::storeScaled(stored.data(), in.data(), n, 0.8f, 0.70710677f);
            else
                mixloops::narrow::storeScaled(stored.data(), in.data(), n, 0.8f, 0.70710677f);
            EXPECT_TRUE(sameBits(cleared, stored)) << wide << ", " << n;
            if (n > 2)
            {
                EXPECT_FALSE(std::signbit(stored[2])) << wide << ", " << n;
            }
        }
    }
}

// Where a sample is not loud its output keeps its bits, a -0.0 included; where it is, the
// sum is the one written out.
TEST(MixLoops, QuietSamplesKeepTheirBits)
{
    for (const bool wide : {false, true})
    {
        if (wide && !widevectors::available())
            continue;
        std::vector<float> out(9, -0.0f);
        const std::vector<float> values(9, 0.5f);
        const std::vector<float> gains(9, 0.25f);
        std::vector<uint32_t> loud(9, 0u);
        loud[4] = ~0u;
        loud[8] = ~0u;
        if (wide)
            mixloops::wide::addScaledWhere(out.data(), values.data(), gains.data(), loud.data(), 9, 2.0f);
        else
            mixloops::narrow::addScaledWhere(out.data(), values.data(), gains.data(), loud.data(), 9, 2.0f);
        for (int i = 0; i < 9; ++i)
        {
            if (i == 4 || i == 8)
                EXPECT_EQ(out[static_cast<size_t>(i)], 0.25f) << wide << "/" << i;
            else
                EXPECT_TRUE(std::signbit(out[static_cast<size_t>(i)])) << wide << "/" << i;
        }
    }
}
} // namespace
} // namespace ovra
