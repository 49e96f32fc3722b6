/*
 * Checks that a section gives the same bits as the framework's IIR filter loaded with the same
 * coefficients. One helper filters a fixed test signal with both, forwards or backwards through
 * memory, and the test calls it with several designs. The section gets the signal in two blocks,
 * the framework filter sample by sample.
 */
#include "dsp/TransposedIirSection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace ovra
{
namespace
{

std::vector<float> testInput(int n)
{
    std::vector<float> x(static_cast<size_t>(n));
    juce::Random random(99);
    for (int i = 0; i < n; ++i)
        x[static_cast<size_t>(i)] =
            0.5f * std::sin(0.07f * static_cast<float>(i)) + 0.3f * (random.nextFloat() - 0.5f);
    return x;
}

void expectMatchesFramework(const juce::dsp::IIR::Coefficients<float>::Ptr& coefficients, int step)
{
    const auto input = testInput(5000);

    juce::dsp::IIR::Filter<float> reference(coefficients);
    reference.reset();
    std::vector<float> expected = input;
    if (step > 0)
        for (auto& v : expected)
            v = reference.processSample(v);
    else
        for (auto it = expected.rbegin(); it != expected.rend(); ++it)
            *it = reference.processSample(*it);

    TransposedIirSection section;
    section.setCoefficients(*coefficients);
    std::vector<float> actual = input;
    // Two blocks: the state must carry over exactly.
    if (step > 0)
    {
        section.run(actual.data(), 1234, 1);
        section.run(actual.data() + 1234, 5000 - 1234, 1);
    }
    else
    {
        // Backwards the upper block comes first: 3766 samples from index 1234 up, then the lower
        // 1234. The pointer names the lowest address of the block, although filtering begins at
        // its end.
        section.run(actual.data() + 1234, 5000 - 1234, -1);
        section.run(actual.data(), 1234, -1);
    }

    EXPECT_EQ(0, std::memcmp(expected.data(), actual.data(), expected.size() * sizeof(float)));
}

TEST(TransposedIirSectionTest, MatchesTheFrameworkFilterSampleForSample)
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    // The 5 Hz high-passes keep a slowly fading state, so an error at the block boundary would
    // linger in the output.
    expectMatchesFramework(Coefficients::makeHighPass(48000.0, 5.0f), 1);
    expectMatchesFramework(Coefficients::makeHighPass(44100.0, 5.0f), -1);
    expectMatchesFramework(Coefficients::makeLowPass(48000.0, 3000.0f, 2.0f), 1);
    expectMatchesFramework(Coefficients::makeFirstOrderLowPass(48000.0, 1000.0f), 1);
    expectMatchesFramework(Coefficients::makeFirstOrderHighPass(26040.0, 200.0f), -1);
}

} // namespace
} // namespace ovra
