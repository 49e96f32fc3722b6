// The output pair stage's one-pass form against the plain per-channel steps: the same bits
// in every output sample and in every state, for every combination of the four switches,
// over signals that reach the knees and the slew limit, carry NaN, infinities, -0.0 and
// subnormals, fall to exact silence and come back, in blocks of every length.
#include "engine/OutputPairStage.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace ovra
{
namespace
{
enum class Signal
{
    music,         // two partials and a little noise, well inside the knees
    hot,           // loud noise: past both knees on most samples
    jumps,         // full-scale jumps that the slew limit cuts
    specials,      // NaN, infinities, -0.0, subnormals and the largest floats among music
    silenceAtRest, // exact +0.0 from the start: the stage stays at rest
    negativeZero,  // -0.0 throughout
    soundThenZero, // a burst, then +0.0 while the filters ring on
    shortBurst,    // 64 samples, then +0.0: the filters ring out into a cycle of subnormals
};

struct StageCase
{
    const char* name;
    Signal signal;
    double rate;
};

void PrintTo(const StageCase& c, std::ostream* os)
{
    *os << c.name;
}

const StageCase stageCases[] = {
    {"music44100", Signal::music, 44100.0},
    {"music26040", Signal::music, 26040.0},
    {"hot48000", Signal::hot, 48000.0},
    {"jumps44100", Signal::jumps, 44100.0},
    {"specials44100", Signal::specials, 44100.0},
    {"specials26040", Signal::specials, 26040.0},
    {"silenceAtRest", Signal::silenceAtRest, 44100.0},
    {"negativeZero", Signal::negativeZero, 44100.0},
    {"soundThenZero", Signal::soundThenZero, 26040.0},
    {"shortBurst26040", Signal::shortBurst, 26040.0},
    {"shortBurst44100", Signal::shortBurst, 44100.0},
    {"shortBurst48000", Signal::shortBurst, 48000.0},
    {"shortBurst96000", Signal::shortBurst, 96000.0},
};

constexpr int stageTotalSamples = 6000;

float sampleOf(Signal signal, int channel, int i, uint32_t& noise)
{
    noise = noise * 1664525u + 1013904223u;
    const float random = static_cast<float>(noise >> 8) / 16777216.0f - 0.5f;
    const float music = 0.5f * std::sin(0.013f * static_cast<float>(i * (channel + 1))) +
                        0.2f * std::sin(0.17f * static_cast<float>(i) + static_cast<float>(channel)) +
                        0.05f * random;
    switch (signal)
    {
        case Signal::music:
            return music;
        case Signal::hot:
            return 6.0f * random;
        case Signal::jumps:
            return (i / 3) % 2 == channel ? 80.0f + random : -90.0f * random;
        case Signal::specials:
        {
            constexpr float nan = std::numeric_limits<float>::quiet_NaN();
            constexpr float inf = std::numeric_limits<float>::infinity();
            constexpr float tiny = std::numeric_limits<float>::denorm_min();
            constexpr float big = std::numeric_limits<float>::max();
            const float specials[] = {nan, inf, -inf, -0.0f, tiny, -tiny * 3.0f, big, -big, 0.0f};
            if ((i * 7 + channel * 3) % 97 == 0)
                return specials[static_cast<size_t>((i / 97 + channel) % 9)];
            return i > 4000 ? 0.0f : music;
        }
        case Signal::silenceAtRest:
            return 0.0f;
        case Signal::negativeZero:
            return -0.0f;
        case Signal::soundThenZero:
            return i < 700 ? music : 0.0f;
        case Signal::shortBurst:
            return i < 64 ? music - 0.3f * static_cast<float>(channel) : 0.0f;
    }
    return 0.0f;
}

struct Stage
{
    OutputShaper shaper;
    FilterPair lowMid;
    FilterPair presence;

    explicit Stage(double rate)
    {
        shaper.prepare(rate);
        designLowMidShelf(lowMid, rate);
        designPresenceDip(presence, rate);
    }
};

uint32_t bitsOf(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void expectSameState(const Stage& a, const Stage& b, const std::string& where)
{
    EXPECT_EQ(bitsOf(a.shaper.previousLeft), bitsOf(b.shaper.previousLeft)) << where;
    EXPECT_EQ(bitsOf(a.shaper.previousRight), bitsOf(b.shaper.previousRight)) << where;
    for (const auto* pair : {&a.lowMid, &a.presence})
    {
        const auto* other = pair == &a.lowMid ? &b.lowMid : &b.presence;
        for (const auto& [f, g] : {std::pair{&pair->left, &other->left}, std::pair{&pair->right, &other->right}})
        {
            EXPECT_EQ(bitsOf(f->s1), bitsOf(g->s1)) << where;
            EXPECT_EQ(bitsOf(f->s2), bitsOf(g->s2)) << where;
        }
    }
}

class OutputPairStageBits : public ::testing::TestWithParam<StageCase>
{
};

TEST_P(OutputPairStageBits, OnePassMatchesThePlainStepsForEverySwitchCombination)
{
    const auto& c = GetParam();
    std::vector<float> input[2];
    uint32_t noise = 777u;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < stageTotalSamples; ++i)
            input[ch].push_back(sampleOf(c.signal, ch, i, noise));

    const int blocks[] = {1, 3, 4, 7, 64, 5, 513, 2, 256, 9};
    for (int switches = 0; switches < 16; ++switches)
    {
        const bool saturation = (switches & 1) != 0;
        const bool slew = (switches & 2) != 0;
        const bool lowMid = (switches & 4) != 0;
        const bool presence = (switches & 8) != 0;
        Stage plain(c.rate);
        Stage fast(c.rate);
        std::vector<float> plainOut[2] = {input[0], input[1]};
        std::vector<float> fastOut[2] = {input[0], input[1]};

        int at = 0;
        for (size_t b = 0; at < stageTotalSamples; ++b)
        {
            const int n = std::min(blocks[b % std::size(blocks)], stageTotalSamples - at);
            runOutputPairStageScalar(plain.shaper, lowMid ? &plain.lowMid : nullptr,
                                     presence ? &plain.presence : nullptr, plainOut[0].data() + at,
                                     plainOut[1].data() + at, n, saturation, slew);
            runOutputPairStage(fast.shaper, lowMid ? &fast.lowMid : nullptr, presence ? &fast.presence : nullptr,
                               fastOut[0].data() + at, fastOut[1].data() + at, n, saturation, slew);
            const std::string where = std::string(c.name) + ", switches " + std::to_string(switches) +
                                      ", block at " + std::to_string(at);
            expectSameState(plain, fast, where);
            at += n;
        }
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < stageTotalSamples; ++i)
                ASSERT_EQ(bitsOf(plainOut[ch][static_cast<size_t>(i)]), bitsOf(fastOut[ch][static_cast<size_t>(i)]))
                    << c.name << ", switches " << switches << ", channel " << ch << ", sample " << i;
        if (c.signal == Signal::shortBurst && lowMid)
        {
            // The case the cycles are for: the filters never reach +0.0 but ring on in subnormals.
            const float s1 = fast.lowMid.left.s1;
            EXPECT_TRUE(s1 != 0.0f && std::fabs(s1) < std::numeric_limits<float>::min()) << c.name << ": " << s1;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, OutputPairStageBits, ::testing::ValuesIn(stageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One channel (a mono device) and a stage that meets a silent block while its filters still
// ring: both are computed, never skipped.
TEST(OutputPairStage, OneChannelAndRingingSilenceAreComputed)
{
    Stage plain(44100.0);
    Stage fast(44100.0);
    std::vector<float> a(300, 0.0f);
    a[0] = 0.9f;
    std::vector<float> b = a;
    runOutputPairStageScalar(plain.shaper, &plain.lowMid, &plain.presence, a.data(), nullptr, 300, true, true);
    runOutputPairStage(fast.shaper, &fast.lowMid, &fast.presence, b.data(), nullptr, 300, true, true);
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(bitsOf(a[i]), bitsOf(b[i])) << i;
    expectSameState(plain, fast, "one channel");
    EXPECT_NE(bitsOf(b[299]), 0u) << "the filters ring on after the impulse";

    std::vector<float> silence(64, 0.0f);
    EXPECT_FALSE(
        runOutputPairStage(fast.shaper, &fast.lowMid, &fast.presence, silence.data(), nullptr, 64, true, true));
    EXPECT_NE(bitsOf(silence[0]), 0u) << "a ringing stage is not at rest";
}

// Only a block of exact +0.0 met by a stage at rest is reported silent.
TEST(OutputPairStage, ReportsASilentBlockOnlyForExactZerosAtRest)
{
    Stage stage(48000.0);
    std::vector<float> left(100, 0.0f);
    std::vector<float> right(100, 0.0f);
    EXPECT_TRUE(runOutputPairStage(stage.shaper, &stage.lowMid, &stage.presence, left.data(), right.data(), 100,
                                   true, true));
    right[99] = -0.0f;
    EXPECT_FALSE(runOutputPairStage(stage.shaper, &stage.lowMid, &stage.presence, left.data(), right.data(), 100,
                                    true, true));
    EXPECT_EQ(bitsOf(right[99]), 0u) << "-0.0 comes out of the stage as +0.0";
    left[3] = 1.0e-30f;
    EXPECT_FALSE(runOutputPairStage(stage.shaper, &stage.lowMid, &stage.presence, left.data(), right.data(), 100,
                                    true, true));
}
// With results flushed to zero, as the audio callback runs, the plain steps of a stage fed +0.0
// after a sound can ring on for ever in the smallest normal values (the flush takes away the
// shelf's damping). The stage brings such a run-down channel to rest before a block of +0.0:
// from then on it gives +0.0 and reports the block silent, and until then, and in every block
// that carries sound, it gives the plain steps' very samples; where they differ the plain steps
// give less than 1e-30.
TEST(OutputPairStage, WithResultsFlushedARunDownStageComesToRest)
{
    const juce::ScopedNoDenormals flushed;
    for (const double rate : {26040.0, 44100.0, 48000.0})
    {
        SCOPED_TRACE(rate);
        Stage plain(rate);
        Stage fast(rate);
        constexpr int block = 256;
        bool plainRingsAtEnd = false;
        bool fastSilentAtEnd = false;
        int silentBlocks = 0;
        uint32_t noise = 5;
        for (int b = 0; b < 400; ++b)
        {
            std::vector<float> left(block, 0.0f);
            std::vector<float> right(block, 0.0f);
            if (b == 0 || b == 200)
                for (int i = 0; i < 64; ++i)
                {
                    left[static_cast<size_t>(i)] = sampleOf(Signal::music, 0, i, noise);
                    right[static_cast<size_t>(i)] = sampleOf(Signal::music, 1, i, noise);
                }
            std::vector<float> plainLeft = left;
            std::vector<float> plainRight = right;
            runOutputPairStageScalar(plain.shaper, &plain.lowMid, &plain.presence, plainLeft.data(),
                                     plainRight.data(), block, true, true);
            const bool silent = runOutputPairStage(fast.shaper, &fast.lowMid, &fast.presence, left.data(),
                                                   right.data(), block, true, true);
            silentBlocks += silent ? 1 : 0;
            bool rings = false;
            for (int i = 0; i < block; ++i)
                for (const auto& [p, f] : {std::pair{plainLeft[static_cast<size_t>(i)], left[static_cast<size_t>(i)]},
                                           std::pair{plainRight[static_cast<size_t>(i)], right[static_cast<size_t>(i)]}})
                {
                    rings = rings || bitsOf(p) != 0u;
                    if (bitsOf(p) != bitsOf(f))
                    {
                        ASSERT_LT(std::abs(p), 1.0e-30f) << "block " << b << " sample " << i;
                        ASSERT_EQ(bitsOf(f), 0u) << "block " << b << " sample " << i;
                    }
                }
            if (b == 199 || b == 399)
            {
                plainRingsAtEnd = plainRingsAtEnd || rings;
                fastSilentAtEnd = silent;
            }
        }
        EXPECT_TRUE(fastSilentAtEnd) << "the stage is at rest once the sound has run down";
        EXPECT_GT(silentBlocks, 300);
        if (rate == 26040.0)
        {
            EXPECT_TRUE(plainRingsAtEnd) << "the plain steps ring on in the smallest normal values";
        }
    }
}

// Without the flush, a run-down stage is left to its exact arithmetic: the plain steps' samples.
TEST(OutputPairStage, WithoutTheFlushARunDownStageKeepsThePlainSteps)
{
    Stage plain(26040.0);
    Stage fast(26040.0);
    uint32_t noise = 9;
    for (int b = 0; b < 100; ++b)
    {
        std::vector<float> left(256, 0.0f);
        std::vector<float> right(256, 0.0f);
        if (b == 0)
            for (int i = 0; i < 64; ++i)
            {
                left[static_cast<size_t>(i)] = sampleOf(Signal::music, 0, i, noise);
                right[static_cast<size_t>(i)] = sampleOf(Signal::music, 1, i, noise);
            }
        std::vector<float> plainLeft = left;
        std::vector<float> plainRight = right;
        runOutputPairStageScalar(plain.shaper, &plain.lowMid, &plain.presence, plainLeft.data(), plainRight.data(),
                                 256, true, true);
        runOutputPairStage(fast.shaper, &fast.lowMid, &fast.presence, left.data(), right.data(), 256, true, true);
        for (size_t i = 0; i < left.size(); ++i)
        {
            ASSERT_EQ(bitsOf(plainLeft[i]), bitsOf(left[i])) << b << " " << i;
            ASSERT_EQ(bitsOf(plainRight[i]), bitsOf(right[i])) << b << " " << i;
        }
    }
    expectSameState(plain, fast, "after the run-down");
}
} // namespace
} // namespace ovra
