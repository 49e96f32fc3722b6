// Two sections run as a pair give exactly what two passes of run give, and two channels run
// side by side exactly what each channel gives on its own, across block splits, for resonant
// and gentle designs, forwards and backwards.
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

// The name goes into the failure messages. Ptr is a counted reference, so copying a case shares
// the coefficient objects, and all sections loaded from a case get identical values.
struct PairCase
{
    const char* name;
    Coefficients::Ptr first;
    Coefficients::Ptr second;
};

// The designs sit at different sample rates. In the resonant case the low-pass at 11000 Hz with a
// Q of 8 lies close under half its rate, 26040 / 2 = 13020 Hz, where poles come near the unit
// circle and a rounding difference would ring on for long.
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
        // The fixed seed makes each run feed the same noise. The sum stays within 0.6 + 0.2 = 0.8,
        // so the -1.0 set below stands out as a jump.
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
            // Section b reads what a has just written in place, so a must finish the block first.
            // The blocks hold 1, 776 and 5223 samples.
            a.run(expected.data() + from, to - from);
            b.run(expected.data() + from, to - from);
            TransposedIirSection::runPair(pairA, pairB, actual.data() + from, to - from);
        }
        // Comparing bytes also tells -0.0 from 0.0, which a float comparison would not.
        EXPECT_EQ(0, std::memcmp(expected.data(), actual.data(), expected.size() * sizeof(float))) << c.name;
        // A state that went wrong on the last sample would not show in the output any more, so
        // registers are compared as well.
        EXPECT_EQ(a.s1, pairA.s1) << c.name;
        EXPECT_EQ(b.s2, pairB.s2) << c.name;
    }
}

// Seed and frequency differ per channel, so samples landing in the wrong channel would show up in
// the comparison.
std::vector<float> testChannel(uint32_t seed, float frequency)
{
    std::vector<float> input(6000);
    juce::Random random(static_cast<juce::int64>(seed));
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.6f * std::sin(frequency * static_cast<float>(i)) + 0.4f * (random.nextFloat() - 0.5f);
    input[100] = 1.0e-30f;
    // Negative zero and a subnormal (1.0e-41 is below the smallest normal float, about 1.18e-38)
    // check that both paths treat signs and tiny values alike.
    input[300] = -0.0f;
    input[301] = 1.0e-41f;
    input[2000] = -1.0f;
    return input;
}

TEST(TransposedIirSectionPair, TwoChannelsSideBySideMatchEachChannelAlone)
{
    // A first-order design runs after the second-order ones, so that both orders go through
    // runTwoChannels.
    const auto firstOrder = Coefficients::makeFirstOrderLowPass(44100.0, 3000.0);
    for (const auto& c : pairCases())
    {
        for (const int step : {1, -1})
        {
            const auto left = testChannel(5, 0.031f);
            const auto right = testChannel(6, 0.017f);
            // Each channel its own pair of designs (the channels swap them), as the filters
            // allow different coefficients per lane.
            TransposedIirSection a, b, c1, d, pairA, pairB, pairC, pairD, single, singleOther, one, oneOther;
            a.setCoefficients(*c.first);
            b.setCoefficients(*c.second);
            c1.setCoefficients(*c.second);
            d.setCoefficients(*c.first);
            pairA.setCoefficients(*c.first);
            pairB.setCoefficients(*c.second);
            pairC.setCoefficients(*c.second);
            pairD.setCoefficients(*c.first);
            single.setCoefficients(*c.first);
            singleOther.setCoefficients(*c.second);
            one.setCoefficients(*firstOrder);
            oneOther.setCoefficients(*firstOrder);
            // The copies are taken once the coefficients are set and before any sample runs, so
            // each reference starts in the same state as its partner.
            TransposedIirSection oneA = one, oneB = oneOther, singleA = single, singleB = singleOther;

            std::vector<float> expectedLeft = left, expectedRight = right, actualLeft = left, actualRight = right;
            for (const auto& [from, to] : {std::pair{0, 1}, std::pair{1, 777}, std::pair{777, 6000}})
            {
                const int n = to - from;
                // The position is the lowest index of the block in either direction. Backwards the
                // blocks start at 5999, 5223 and 0, so the signal is walked from its end and the
                // state carries over in that order.
                const int at = step > 0 ? from : 6000 - to;
                // runPairTwoChannels takes no step, so it takes part in the forward pass alone.
                if (step > 0)
                {
                    a.run(expectedLeft.data() + at, n);
                    b.run(expectedLeft.data() + at, n);
                    c1.run(expectedRight.data() + at, n);
                    d.run(expectedRight.data() + at, n);
                    TransposedIirSection::runPairTwoChannels(pairA, pairB, pairC, pairD, actualLeft.data() + at,
                                                             actualRight.data() + at, n);
                }
                // The buffers now hold the results of the stages before, and each further stage
                // works on them in place. Reference and tested calls must therefore keep the same
                // order; a mismatch in one stage carries through to the final comparison.
                singleA.run(expectedLeft.data() + at, n, step);
                singleB.run(expectedRight.data() + at, n, step);
                single.runTwoChannels(singleOther, actualLeft.data() + at, actualRight.data() + at, n, step);
                oneA.run(expectedLeft.data() + at, n, step);
                oneB.run(expectedRight.data() + at, n, step);
                one.runTwoChannels(oneOther, actualLeft.data() + at, actualRight.data() + at, n, step);
            }
            EXPECT_EQ(0, std::memcmp(expectedLeft.data(), actualLeft.data(), expectedLeft.size() * sizeof(float)))
                << c.name << " step " << step;
            EXPECT_EQ(0,
                      std::memcmp(expectedRight.data(), actualRight.data(), expectedRight.size() * sizeof(float)))
                << c.name << " step " << step;
            EXPECT_EQ(singleA.s1, single.s1);
            EXPECT_EQ(singleB.s2, singleOther.s2);
            EXPECT_EQ(oneB.s1, oneOther.s1);
        }
    }
}
} // namespace
} // namespace ovra
