/*
 * Pins down the numeric behaviour of ChannelStrip: clamping, gliding values, equaliser, compressor
 * and the neutral bypass. A test prepares a strip with a rate, sets its seven values, processes a
 * buffer in place and reads back samples, isNeutral or gainReductionDb. setParams starts a glide
 * towards the new values while snapParams arrives at once, so tests of steady behaviour snap
 * first. The fader value has its own path through applyFader and advanceFader, separate from
 * process.
 */
#include "engine/ChannelStrip.h"
#include "engine/BiquadDesign.h"

#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using Values = ovra::ChannelStrip::Values;

// Changes one value and leaves the rest neutral, so a result can be traced to that value alone.
// Index 0 is the input gain in dB, 1 to 4 are the equaliser bands in dB, 5 is the compression
// amount from 0 to 1, and 6 is the fader as a linear gain.
Values withValue(int index, float value)
{
    Values v = ovra::ChannelStrip::neutralValues;
    v[size_t(index)] = value;
    return v;
}

// Runs the buffer through the strip in blocks of the given lengths.
void processInBlocks(ovra::ChannelStrip& strip, juce::AudioBuffer<float>& buffer,
                     const std::vector<int>& lengths, bool compressorFirst = false)
{
    int start = 0;
    for (int n : lengths)
    {
        // The view shares the buffer's samples from start onwards, so the strip writes straight
        // into the caller's buffer and its state carries over from one block to the next.
        juce::AudioBuffer<float> view(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
        strip.process(view, n, compressorFirst);
        start += n;
    }
}

// Compares exactly, with no tolerance, and a NaN on either side counts as a difference. The loops
// follow the shape of a, so b must be at least as large.
bool sameSamples(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample(ch, i) != b.getSample(ch, i))
                return false;
    return true;
}
} // namespace

TEST(ChannelStrip, ClampsEveryValue)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Finite values are clamped to the nearest limit, but NaN and either infinity fall back to the
    // neutral value: -1 on the fader gives 0, while -inf gives 1. The fader's upper limit
    // 3.9810717 is +12 dB as a linear gain, 10^(12/20).
    const struct
    {
        int index;
        float in;
        float out;
    } cases[] = {
        {0, 30.0f, 24.0f}, {0, -30.0f, -24.0f},    {0, nan, 0.0f},   {1, 13.0f, 12.0f}, {2, -13.0f, -12.0f},
        {3, inf, 0.0f},    {4, 5.5f, 5.5f},        {5, 1.5f, 1.0f},  {5, -0.5f, 0.0f},  {5, nan, 0.0f},
        {6, nan, 1.0f},    {6, 10.0f, 3.9810717f}, {6, -1.0f, 0.0f}, {6, -inf, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ovra::ChannelStrip::clampValue(c.index, c.in), c.out) << c.index << " " << c.in;
}

TEST(ChannelStrip, NeutralStripPassesInputBitForBit)
{
    ovra::ChannelStrip strip;
    strip.prepare(48000.0);
    // An input gain that ramps away and back settles at exactly 0 dB again.
    strip.setParams(withValue(0, 6.0f));
    juce::AudioBuffer<float> scratch(2, 512);
    for (int i = 0; i < 10; ++i)
    {
        ovra::test::fillNoise(scratch, 1, 0.5f);
        strip.process(scratch, 512, false);
    }
    strip.setParams(ovra::ChannelStrip::neutralValues);
    for (int i = 0; i < 10; ++i)
        strip.process(scratch, 512, false);
    // Makes sure the exact comparison below tests the neutral state and not the tail of a glide.
    ASSERT_TRUE(strip.isNeutral());

    juce::AudioBuffer<float> input(2, 4096), output(2, 4096);
    ovra::test::fillNoise(input, 7, 1.0f);
    output.makeCopyOf(input);
    strip.process(output, 4096, false);
    EXPECT_TRUE(sameSamples(input, output));
}

TEST(ChannelStrip, IsNeutralExactlyOnceEveryValueAndRampIsBack)
{
    // Each value moved away for a block and sent back: the strip stays non-neutral while the
    // value glides home (250 samples here) and is neutral from the block it arrives on.
    for (int index = 0; index < ovra::ChannelStrip::numValues; ++index)
    {
        ovra::ChannelStrip strip;
        // A strip holding only neutral values still reports false until prepare has run.
        EXPECT_FALSE(strip.isNeutral()) << "not prepared";
        strip.prepare(10000.0);
        EXPECT_TRUE(strip.isNeutral()) << index;

        // process does not move the fader, so its glide would never finish unless the block went
        // through applyFader.
        const bool fader = index == ovra::ChannelStrip::faderGain;
        juce::AudioBuffer<float> buffer(2, 100);
        const auto block = [&]
        {
            ovra::test::fillNoise(buffer, 3, 0.5f);
            if (fader)
                strip.applyFader(buffer.getArrayOfWritePointers(), 2, 100);
            else
                strip.process(buffer, 100, false);
        };
        // The fader rests at 1 and the other values at 0, hence the different targets: 0.5 and 0.6
        // each lie inside the range and away from neutral.
        strip.setParams(withValue(index, fader ? 0.5f : 0.6f));
        EXPECT_FALSE(strip.isNeutral()) << index;
        block();
        EXPECT_FALSE(strip.isNeutral()) << index;
        strip.setParams(ovra::ChannelStrip::neutralValues);
        for (int k = 1; k <= 4; ++k)
        {
            block();
            // The glide home takes the full 250 samples even though only 100 samples of the
            // outward glide were run. Blocks of 100 reach 100, 200 and then the end, so the third
            // block is the first to finish neutral.
            EXPECT_EQ(strip.isNeutral(), k >= 3) << index << " block " << k;
        }

        // Snapping needs no block in between: the neutral state follows the values immediately in
        // both directions.
        strip.snapParams(withValue(index, fader ? 2.0f : 0.6f));
        EXPECT_FALSE(strip.isNeutral()) << index;
        strip.snapParams(ovra::ChannelStrip::neutralValues);
        EXPECT_TRUE(strip.isNeutral()) << index;
    }
}

TEST(ChannelStrip, InputGainRampsInBlockSteps)
{
    ovra::ChannelStrip strip;
    strip.prepare(10000.0); // ramp of 250 samples
    strip.setParams(withValue(0, -20.0f));

    juce::AudioBuffer<float> buffer(1, 100);
    // The glide is linear in dB and each block uses the value reached at its end: -20 x 100/250 =
    // -8, then -16, then the target, where it stays. A glide in linear gain would give other
    // numbers.
    const float expectedDb[] = {-8.0f, -16.0f, -20.0f, -20.0f};
    for (float db : expectedDb)
    {
        juce::FloatVectorOperations::fill(buffer.getWritePointer(0), 1.0f, 100);
        strip.process(buffer, 100, false);
        EXPECT_NEAR(buffer.getSample(0, 0), std::pow(10.0f, db / 20.0f), 1e-5f);
        EXPECT_EQ(buffer.getSample(0, 0), buffer.getSample(0, 99)); // one value per block
    }
}

TEST(ChannelStrip, HighShelfDesignFollowsTheRate)
{
    // The strip's high band must match the cookbook shelf at 6 kHz, limited to 0.49 x rate.
    for (double rate : {44100.0, 8000.0})
    {
        ovra::ChannelStrip strip;
        strip.prepare(rate);
        // Snapped, because a glide would process the impulse with a shelf that has not yet reached
        // 12 dB.
        strip.snapParams(withValue(1, 12.0f));

        juce::AudioBuffer<float> impulse(1, 256);
        impulse.clear();
        impulse.setSample(0, 0, 1.0f);
        strip.process(impulse, 256, false);

        // At 44100 Hz the shelf sits at 6000 Hz, while at 8000 Hz the limit 0.49 x 8000 = 3920 Hz
        // applies and keeps it below the Nyquist frequency. The divisor is 40, not 20, because the
        // cookbook formulas take the square root of the linear gain.
        const auto c = ovra::biquad::highShelf(std::min(6000.0, 0.49 * rate), rate,
                                               std::pow(10.0f, 12.0f / 40.0f), ovra::biquad::shelfSlopeOneQ);
        // A single fresh filter fed the same impulse must give the same response, which also shows
        // that the other stages add nothing at their neutral values.
        ovra::Biquad reference{c};
        for (int i = 0; i < 256; ++i)
            EXPECT_FLOAT_EQ(impulse.getSample(0, i), reference.processSample(i == 0 ? 1.0f : 0.0f))
                << rate << " " << i;
    }
    EXPECT_DOUBLE_EQ(ovra::biquad::limitFrequency(6000.0, 8000.0), 3920.0);
}

TEST(ChannelStrip, EqBandsBoostTheirOwnRegion)
{
    const struct
    {
        int index;
        double probe;
        // Each band is probed where its 12 dB boost should be nearly complete and again far away,
        // where the level should hardly move. The margins of 9 dB and 1.5 dB leave room for the
        // slopes of the filters.
        double away;
    } bands[] = {{1, 15000.0, 200.0}, {2, 2500.0, 100.0}, {3, 400.0, 10000.0}, {4, 20.0, 5000.0}};
    const double rate = 48000.0;
    for (const auto& band : bands)
    {
        auto levelAt = [&](double frequency)
        {
            // A new strip for every tone, so no filter state from the previous measurement leaks
            // into the next.
            ovra::ChannelStrip strip;
            strip.prepare(rate);
            strip.snapParams(withValue(band.index, 12.0f));
            juce::AudioBuffer<float> buffer(1, 48000);
            ovra::test::fillSine(buffer, frequency, rate, 0.1f);
            strip.process(buffer, 48000, false);
            // The first half second is left out while the filters settle. Dividing by the RMS of
            // the input sine, 0.1 / sqrt(2), makes 0 dB mean an unchanged level.
            return ovra::test::dbOf(ovra::test::rmsOf(buffer.getReadPointer(0) + 24000, 24000) /
                                    (0.1 / std::sqrt(2.0)));
        };
        EXPECT_GT(levelAt(band.probe), 9.0) << band.index;
        EXPECT_LT(std::fabs(levelAt(band.away)), 1.5) << band.index;
    }
}

TEST(ChannelStrip, FullCompressionSettlesAtTheDesignedLevel)
{
    const double rate = 48000.0;
    ovra::ChannelStrip strip;
    strip.prepare(rate);
    strip.snapParams(withValue(5, 1.0f));

    // A steady square wave of 0.316 on both channels: detector level -10 dB, 20 dB over a
    // -30 dB threshold at 1:6, so -16.7 dB of reduction and +6 dB of make-up.
    juce::AudioBuffer<float> buffer(2, 480);
    double outRms = 0.0;
    for (int block = 0; block < 400; ++block)
    {
        // A half period of 24 samples makes a full period of 48, so 480 samples hold exactly ten
        // periods and the wave continues without a jump between blocks. The buffer is refilled
        // every time because process overwrites it.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 480; ++i)
                buffer.setSample(ch, i, ((i / 24) % 2 == 0) ? 0.316f : -0.316f);
        strip.process(buffer, 480, false);
        // Only the last block's level survives the loop, after 400 blocks or four seconds, when
        // the compressor has settled.
        outRms = ovra::test::rmsOf(buffer.getReadPointer(0), 480);
    }
    EXPECT_NEAR(strip.gainReductionDb(), -16.7f, 0.1f);
    // -10 dB in, -16.7 dB of reduction and +6 dB of make-up give -20.7 dB out. A square wave suits
    // this because its peak and RMS levels are equal.
    EXPECT_NEAR(ovra::test::dbOf(outRms), -20.7, 0.15);
}

TEST(ChannelStrip, ZeroCompressionLeavesAudioAloneWhateverItsOldState)
{
    ovra::ChannelStrip strip;
    strip.prepare(48000.0);
    strip.snapParams(withValue(5, 1.0f));
    juce::AudioBuffer<float> buffer(2, 4800);
    ovra::test::fillNoise(buffer, 3, 0.9f);
    strip.process(buffer, 4800, false); // leaves detector and reduction state behind
    ASSERT_LT(strip.gainReductionDb(), -1.0f);

    Values v = ovra::ChannelStrip::neutralValues;
    v[0] = 1.0f; // keep the strip out of its neutral bypass
    strip.snapParams(v);
    juce::AudioBuffer<float> input(2, 4800), output(2, 4800);
    ovra::test::fillNoise(input, 4, 0.9f);
    output.makeCopyOf(input);
    strip.process(output, 4800, false);
    const float gain = std::pow(10.0f, 1.0f / 20.0f);
    for (int i = 0; i < 4800; ++i)
        ASSERT_EQ(output.getSample(0, i), input.getSample(0, i) * gain) << i;
}

TEST(ChannelStrip, OrderSwitchLetsTheCompressorHearTheDryInput)
{
    // A +12 dB low-mid boost on a 400 Hz tone: with the compressor first it hears the
    // unboosted tone and reduces less than when it follows the equaliser.
    auto reductionWith = [](bool compressorFirst)
    {
        ovra::ChannelStrip strip;
        strip.prepare(48000.0);
        Values v = ovra::ChannelStrip::neutralValues;
        v[3] = 12.0f;
        v[5] = 0.5f;
        strip.snapParams(v);
        juce::AudioBuffer<float> buffer(2, 48000);
        ovra::test::fillSine(buffer, 400.0, 48000.0, 0.1f);
        strip.process(buffer, 48000, compressorFirst);
        return strip.gainReductionDb();
    };
    const float eqFirst = reductionWith(false);
    const float compFirst = reductionWith(true);
    // Reduction is negative, so the smaller number means more of it. The boosted tone must be
    // turned down at least 2 dB further than the dry one.
    EXPECT_LT(eqFirst, compFirst - 2.0f);
}

TEST(ChannelStrip, SettledStripGivesTheSameSamplesForAnyBlockSplit)
{
    Values v{3.0f, 6.0f, -4.0f, 2.5f, -6.0f, 0.7f, 0.8f};
    for (uint32_t seed = 1; seed <= 8; ++seed)
    {
        juce::AudioBuffer<float> input(2, 20000);
        ovra::test::fillNoise(input, seed, 0.8f);

        ovra::ChannelStrip whole, chunked;
        whole.prepare(44100.0);
        chunked.prepare(44100.0);
        // Snapping is what makes the result independent of the split: a gliding value takes one
        // step per block, so different block lengths would give different gains.
        whole.snapParams(v);
        chunked.snapParams(v);

        juce::AudioBuffer<float> a, b;
        a.makeCopyOf(input);
        b.makeCopyOf(input);
        whole.process(a, a.getNumSamples(), seed % 2 == 0);
        // Even seeds run the compressor first and odd seeds the equaliser, so both orders are
        // covered. Filter and detector state must carry across every block edge for the samples to
        // match.
        processInBlocks(chunked, b, ovra::test::randomSplits(20000, 700, seed), seed % 2 == 0);
        EXPECT_TRUE(sameSamples(a, b)) << seed;
    }
}

TEST(ChannelStrip, MonoBuffersAndShortBuffersStayInBounds)
{
    ovra::ChannelStrip strip;
    strip.prepare(44100.0);
    strip.snapParams(Values{6.0f, 6.0f, 6.0f, 6.0f, 6.0f, 1.0f, 1.0f});
    juce::AudioBuffer<float> mono(1, 64);
    ovra::test::fillNoise(mono, 9, 0.5f);
    strip.process(mono, 512, false); // more samples asked for than the buffer holds
    for (int i = 0; i < 64; ++i)
        EXPECT_TRUE(std::isfinite(mono.getSample(0, i)));
    // Empty and negative lengths must simply return. No result is compared, so a failure here
    // would show as a crash or a sanitizer report.
    strip.process(mono, 0, false);
    strip.process(mono, -5, false);
}

TEST(ChannelStrip, LongRunsAllocateNothing)
{
    ovra::ChannelStrip strip;
    strip.prepare(48000.0);
    juce::AudioBuffer<float> buffer(2, 256);
    ovra::test::fillNoise(buffer, 5, 0.5f);
    Values v{2.0f, 3.0f, -3.0f, 4.0f, -2.0f, 0.6f, 0.9f};

    int64_t count = 0;
    {
        ovra::test::AllocationCounter allocations;
        for (int block = 0; block < 20000; ++block)
        {
            // Steps through -12 to 11 dB and starts over, so the band gets a new target on every
            // block and its glide never comes to rest.
            v[1] = float(block % 24) - 12.0f; // keep a band moving: redesigns every block
            strip.setParams(v);
            strip.process(buffer, 256, block % 3 == 0);
            strip.advanceFader(256);
            // Resets are counted too, since they run 20 times inside the measured scope, starting
            // with the first block.
            if (block % 1000 == 0)
            {
                strip.reset();
                strip.resetCompressor();
            }
        }
        // Read while the counter is still in scope, and checked only afterwards, so the test
        // framework's own allocations stay out of the count.
        count = allocations.count();
    }
    EXPECT_EQ(count, 0);
}
