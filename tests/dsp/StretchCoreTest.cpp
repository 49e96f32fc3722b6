/*
 * Tests StretchCore from input feeding and analysis through to the spectral steps that compute
 * output bins. The spectral tests write bins directly, call setBlock to choose the plan for the
 * block and then run spectralStep from 0 to stepCount() - 1, so no audio is needed. makeCore gives
 * them a freshly reset core, which also fixes the starting state of the random generator that some
 * expectations rely on.
 */
#include "dsp/StretchCore.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// configure comes first because it receives the sizes; the window for the interval is then set and
// the state reset. Tests that expect fixed random draws need this fresh state.
ovra::StretchCore makeCore(int channels, int block = 64, int interval = 16, int transform = 64)
{
    ovra::StretchCore core;
    core.configure(channels, block, interval, transform);
    core.stft().setInterval(interval, ovra::StretchWindowShape::kaiser);
    core.stft().reset(0.1f);
    return core;
}
} // namespace

TEST(StretchCore, FeedCopiesOnlyTheNewestBlockAndInterval)
{
    ovra::StretchCore core = makeCore(1);
    const int span = 64 + 16;
    std::vector<float> input(static_cast<size_t>(span + 500));
    // The sample values equal their indices, so a value found in the ring tells which input sample
    // was copied.
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<float>(i);
    const float* channels[] = {input.data()};
    ovra::StretchFeedContext context{0, channels};
    const int ringLength = core.stft().ringLength();
    const int before = core.stft().ringPosition();

    // 580 samples are available but the span is 64 + 16 = 80, so samples 0..499 are skipped and
    // 500..579 enter the ring.
    core.feedInput(context, span + 500);
    EXPECT_EQ(core.stft().ringPosition(), (before + span) % ringLength);
    EXPECT_EQ(context.lastFed, span + 500);
    // The newest sample sits just before the ring position, the oldest fed one span earlier.
    const float* ring = core.stft().inputRing(0);
    // Adding ringLength before the modulo keeps the index from going negative when the position is
    // near the start of the ring.
    EXPECT_EQ(ring[(core.stft().ringPosition() + ringLength - 1) % ringLength],
              static_cast<float>(span + 499));
    EXPECT_EQ(ring[(core.stft().ringPosition() + ringLength - span) % ringLength], 500.0f);

    const int position = core.stft().ringPosition();
    // The same end position again means there is nothing new, so the ring must not move.
    core.feedInput(context, span + 500);
    EXPECT_EQ(core.stft().ringPosition(), position);
}

TEST(StretchCore, CentredUnitBlockAnalysesToOneInEveryBin)
{
    ovra::StretchCore core = makeCore(1);
    auto& stft = core.stft();
    const int a = stft.analysisOffset();
    const int block = stft.blockLength();
    float* ring = stft.inputRing(0);
    const int r = stft.ringLength();
    for (int i = 0; i < r; ++i)
        ring[i] = 0.0f;
    // The analysed block is the last blockLength samples before the ring position, so this is its
    // oldest sample, wrapped into the ring.
    const int start = (stft.ringPosition() - block + r) % r;
    // Dividing by the window's value at this point makes the windowed sample exactly 1. A single 1
    // at the analysis offset, the time origin of the transform, has the flat spectrum 1 + 0i;
    // placed one sample off, its phase would turn from bin to bin.
    ring[(start + a) % r] = 1.0f / stft.analysisWindow()[static_cast<size_t>(a)];
    stft.analyseChannel(0, 0);
    const float* spectrum = stft.spectrum(0);
    for (int k = 0; k < stft.binCount(); ++k)
    {
        // The spectrum is interleaved: real part at 2k, imaginary part at 2k + 1.
        EXPECT_NEAR(spectrum[2 * k], 1.0f, 1e-5f) << k;
        EXPECT_NEAR(spectrum[2 * k + 1], 0.0f, 1e-5f) << k;
    }
}

TEST(StretchCore, PlanLengthDependsOnNewSpectrum)
{
    ovra::StretchCore core = makeCore(2);
    core.setBlock(true, 1.0f);
    // A new spectrum costs three more steps than a block that reuses the old one, 14 against 11.
    EXPECT_EQ(core.stepCount(), 14);
    core.setBlock(false, 1.0f);
    EXPECT_EQ(core.stepCount(), 11);
    core.spectralStep(40); // past the end: nothing happens
}

TEST(StretchCore, TinySpectrumLeavesSomeRangesEmpty)
{
    // K = 4 bins in 8 ranges: ranges 0, 2, 4 and 6 hold none. Every bin is still synthesised once.
    ovra::StretchCore core = makeCore(1, 8, 2, 8);
    ASSERT_EQ(core.binCount(), 4);
    for (int b = 0; b < 4; ++b)
    {
        // Current and previous are both 2i, so the expected output magnitude is 2 in all four
        // bins.
        core.bin(0, b).current = {0.0f, 2.0f};
        core.bin(0, b).previous = {0.0f, 2.0f};
    }
    core.setBlock(true, 1.0f);
    for (int s = 0; s < core.stepCount(); ++s)
        core.spectralStep(s);
    for (int b = 0; b < 4; ++b)
        EXPECT_NEAR(std::hypot(core.bin(0, b).output.re, core.bin(0, b).output.im), 2.0f, 1e-5f) << b;
}

TEST(StretchCore, LinkOffsetsFromTheStartingState)
{
    ovra::StretchCore core = makeCore(1);
    // The draws advance the generator, so the three values hold in this order and just for a fresh
    // core.
    EXPECT_NEAR(core.drawLinkOffset(3.0f), 2.8830f, 1e-4f);
    EXPECT_NEAR(core.drawLinkOffset(3.0f), 2.9473f, 1e-4f);
    EXPECT_NEAR(core.drawLinkOffset(3.0f), 1.3796f, 1e-4f);
}

TEST(StretchCore, SmallTimeFactorsDrawNothing)
{
    // With a time factor of 1.5 (or 0.3, raised to 0.5) the offsets are fixed and the generator keeps
    // its starting state; a factor above 2 draws.
    for (const float factor : {0.3f, 1.5f, 3.0f})
    {
        // A new core for each factor puts the generator back in its starting state.
        ovra::StretchCore core = makeCore(1);
        for (int b = 0; b < core.binCount(); ++b)
        {
            core.bin(0, b).current = {1.0f, 0.5f};
            core.bin(0, b).output = {0.5f, 0.5f};
            core.prediction(0, b).value = {1.0f, 0.5f};
            // The energy matches the value set above: 1.0^2 + 0.5^2 = 1.25.
            core.prediction(0, b).energy = 1.25f;
        }
        core.setBlock(false, factor);
        for (int s = 0; s < core.stepCount(); ++s)
            core.spectralStep(s);
        // This draw is a probe. If the steps drew nothing, it returns the first value of a fresh
        // generator, 2.8830; otherwise the sequence has moved on.
        const float next = core.drawLinkOffset(3.0f);
        if (factor > 2.0f)
            EXPECT_NE(next, 2.8830f);
        else
            EXPECT_NEAR(next, 2.8830f, 1e-4f);
    }
}

TEST(StretchCore, SilentChannelGetsZeroOutput)
{
    ovra::StretchCore core = makeCore(2);
    for (int b = 0; b < core.binCount(); ++b)
    {
        // Just channel 0 gets a signal; channel 1 keeps the silence it has after the reset.
        core.bin(0, b).current = {0.3f, -0.2f};
        core.bin(0, b).previous = {0.3f, -0.2f};
        core.bin(0, b).output = {0.1f, 0.1f};
    }
    core.setBlock(true, 2.5f);
    for (int s = 0; s < core.stepCount(); ++s)
        core.spectralStep(s);
    for (int b = 0; b < core.binCount(); ++b)
    {
        // Exact zero is required. This also rejects NaN, which dividing by the silent channel's
        // zero energy would produce.
        EXPECT_EQ(core.bin(1, b).output.re, 0.0f);
        EXPECT_EQ(core.bin(1, b).output.im, 0.0f);
        // The active channel must be nonzero, which shows that the steps did produce output.
        EXPECT_GT(std::hypot(core.bin(0, b).output.re, core.bin(0, b).output.im), 0.0f);
    }
}

TEST(StretchCore, OutputMagnitudeFollowsTheAnalysedEnergy)
{
    ovra::StretchCore core = makeCore(1);
    for (int b = 0; b < core.binCount(); ++b)
    {
        core.bin(0, b).current = {0.6f, 0.8f};
        // Previous has the same magnitude as current but another phase, and its real part of 0.8
        // differs from 0.6, so the equality checked at the end can hold just if the steps updated
        // it.
        core.bin(0, b).previous = {0.8f, 0.6f};
        core.bin(0, b).output = {0.0f, 0.0f};
    }
    core.setBlock(true, 1.0f);
    for (int s = 0; s < core.stepCount(); ++s)
        core.spectralStep(s);
    for (int b = 0; b < core.binCount(); ++b)
    {
        // sqrt(0.6^2 + 0.8^2) = 1, reached even though the earlier output was zero and offered no
        // phase to continue from.
        EXPECT_NEAR(std::hypot(core.bin(0, b).output.re, core.bin(0, b).output.im), 1.0f, 1e-5f) << b;
        // The last step made previous equal to current.
        EXPECT_EQ(core.bin(0, b).previous.re, core.bin(0, b).current.re);
    }
}
