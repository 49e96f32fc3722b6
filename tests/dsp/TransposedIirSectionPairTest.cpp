// Two sections run as a pair give exactly what two passes of run give, across block splits,
// for resonant and gentle designs.
#include "dsp/TransposedIirSection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace ovra
{
namespace
{
using Coefficients = juce::dsp::IIR::Coefficients<float>;

struct PairCase
{
    const char* name;
    Coefficients::Ptr first;
    Coefficients::Ptr second;
};

std::vector<PairCase> pairCases()
{
    return {
        {"lowPassThenHighPass", Coefficients::makeLowPass(44100.0, 9000.0, 0.9),
         Coefficients::makeHighPass(44100.0, 120.0, 0.7)},
        {"resonantPeaks", Coefficients::makePeakFilter(26040.0, 1000.0, 12.0, 4.0f),
         Coefficients::makeLowPass(26040.0, 11000.0, 8.0)},
        {"notchThenShelf", Coefficients::makeNotch(48000.0, 3000.0, 2.0),
         Coefficients::makeLowShelf(48000.0, 200.0, 0.7, 0.5f)},
    };
}

TEST(TransposedIirSectionPair, MatchesTwoPassesBitForBit)
{
    for (const auto& c : pairCases())
    {
        std::vector<float> input(6000);
        juce::Random random(5);
        for (size_t i = 0; i < input.size(); ++i)
            input[i] = 0.6f * std::sin(0.031f * static_cast<float>(i)) + 0.4f * (random.nextFloat() - 0.5f);
        input[100] = 1.0e-30f; // a value that decays into tiny states
        input[2000] = -1.0f;

        TransposedIirSection a, b, pairA, pairB;
        a.setCoefficients(*c.first);
        b.setCoefficients(*c.second);
        pairA.setCoefficients(*c.first);
        pairB.setCoefficients(*c.second);

        std::vector<float> expected = input;
        std::vector<float> actual = input;
        // The same uneven blocks for both, so that the states carry over between calls.
        for (const auto& [from, to] : {std::pair{0, 1}, std::pair{1, 777}, std::pair{777, 6000}})
        {
            a.run(expected.data() + from, to - from);
            b.run(expected.data() + from, to - from);
            TransposedIirSection::runPair(pairA, pairB, actual.data() + from, to - from);
        }
        EXPECT_EQ(0, std::memcmp(expected.data(), actual.data(), expected.size() * sizeof(float))) << c.name;
        EXPECT_EQ(a.s1, pairA.s1) << c.name;
        EXPECT_EQ(b.s2, pairB.s2) << c.name;
    }
}
} // namespace
} // namespace ovra
