/*
 * Drives the envelope one sample at a time with next() and checks its stages, levels and timing,
 * then holds nextMany to the same results. Each test calls prepare with a rate first, then
 * setTimes with indices for attack, decay, sustain and release plus a region length in seconds;
 * setTimes also starts the envelope. The level moves at control ticks some samples apart, which is
 * why many tests count samples.
 */
#include "dsp/VoiceEnvelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace ovra
{
namespace
{

using Stage = VoiceEnvelope::Stage;

// 104 samples at 26040 Hz are about 4 ms. At 100 Hz that would be 0.4 of a sample, so the tick
// length is held at one sample or more.
TEST(VoiceEnvelopeTest, ControlTicksFollowTheRate)
{
    VoiceEnvelope env;
    env.prepare(26040.0);
    EXPECT_EQ(env.samplesPerTick(), 104);
    env.prepare(100.0);
    EXPECT_EQ(env.samplesPerTick(), 1);
}

TEST(VoiceEnvelopeTest, FirstTickComesOnThe104thSample)
{
    VoiceEnvelope env;
    env.prepare(26040.0);
    env.setTimes(5, 10, 0, 5, 0.0f);
    for (int i = 0; i < 103; ++i)
        env.next();
    EXPECT_EQ(env.level(), 0.0f);
    env.next();
    EXPECT_GT(env.level(), 0.0f);
}

// Stage and level are checked before the first next(), so setTimes itself must skip the attack.
// With decay index 31 the level is still 1.0 after three seconds.
TEST(VoiceEnvelopeTest, NoAttackStartsAtFullLevelAndLongestDecayHolds)
{
    VoiceEnvelope env;
    env.prepare(26040.0);
    env.setTimes(0, 31, 0, 5, 0.0f);
    EXPECT_EQ(env.stage(), Stage::decay);
    EXPECT_EQ(env.level(), 1.0f);
    for (int i = 0; i < 26040 * 3; ++i)
        env.next();
    EXPECT_EQ(env.level(), 1.0f);
    EXPECT_EQ(env.stage(), Stage::decay);
}

// The change to sustain waits for the first tick, hence the 104 samples.
TEST(VoiceEnvelopeTest, FullSustainGoesStraightToSustain)
{
    VoiceEnvelope env;
    env.prepare(26040.0);
    env.setTimes(0, 5, 31, 5, 0.0f);
    for (int i = 0; i < 104; ++i)
        env.next();
    EXPECT_EQ(env.stage(), Stage::sustain);
    EXPECT_EQ(env.level(), 1.0f);
}

// Indices run from 0 to 31, so -5 acts as 0 and 40 as 31.
TEST(VoiceEnvelopeTest, IndicesAreClamped)
{
    VoiceEnvelope a, b;
    a.prepare(44100.0);
    b.prepare(44100.0);
    a.setTimes(-5, 40, -5, 40, 0.0f);
    b.setTimes(0, 31, 0, 31, 0.0f);
    for (int i = 0; i < 5000; ++i)
        EXPECT_EQ(a.next(), b.next());
}

TEST(VoiceEnvelopeTest, ZipperStepsQuantiseTheLevel)
{
    VoiceEnvelope env;
    env.prepare(26040.0);
    env.setZipperSteps(true);
    env.setTimes(0, 31, 15, 0, 0.0f); // holds at 1.0
    float v = 0.0f;
    for (int i = 0; i < 5000; ++i)
        v = env.next();
    EXPECT_NEAR(v, 1.0f, 1e-6f);

    // A sustain of 16/31 lies between two of the 255 steps: the output settles on the nearer.
    VoiceEnvelope half;
    half.prepare(26040.0);
    half.setZipperSteps(true);
    half.setTimes(0, 0, 16, 0, 0.0f);
    for (int i = 0; i < 26040; ++i)
        v = half.next();
    EXPECT_NEAR(v, std::round(16.0f / 31.0f * 255.0f) / 255.0f, 1e-5f);
}

TEST(VoiceEnvelopeTest, ReleaseWithoutReleaseTimeSilencesAtOnce)
{
    VoiceEnvelope env;
    env.prepare(26040.0);
    env.setTimes(0, 10, 20, 0, 0.0f);
    env.next();
    // The stage is idle as soon as release() returns, with no tick in between.
    env.release();
    EXPECT_EQ(env.stage(), Stage::idle);
    EXPECT_EQ(env.next(), 0.0f);
}

TEST(VoiceEnvelopeTest, ReleaseDecaysToIdle)
{
    VoiceEnvelope env;
    env.prepare(26040.0);
    env.setTimes(0, 31, 0, 4, 0.0f); // release 55 ms
    for (int i = 0; i < 500; ++i)
        env.next();
    env.release();
    int samples = 0;
    // The limit of one second ends the loop if idle never comes. The bounds below are 781 and 3125
    // samples, around the 1432 samples that 55 ms make.
    while (env.stage() != Stage::idle && samples < 26040)
    {
        env.next();
        ++samples;
    }
    EXPECT_EQ(env.stage(), Stage::idle);
    EXPECT_GT(samples, 26040 * 0.03);
    EXPECT_LT(samples, 26040 * 0.12);
}

TEST(VoiceEnvelopeTest, LongRegionsStretchTheDecay)
{
    auto samplesToSustain = [](float regionSeconds)
    {
        VoiceEnvelope env;
        env.prepare(26040.0);
        env.setTimes(0, 12, 0, 0, regionSeconds);
        int n = 0;
        // Sustain 0 makes the decay run its full course. The limit of ten seconds ends the loop if
        // sustain is never reached; two runs stopped there would give a ratio of 1 and fail below.
        while (env.stage() != Stage::sustain && n < 26040 * 10)
        {
            env.next();
            ++n;
        }
        return n;
    };
    // A region of 2.5 s does not stretch the decay yet, while 5 s doubles it. The tolerance leaves
    // room for the stage changing at whole ticks.
    EXPECT_EQ(samplesToSustain(2.5f), samplesToSustain(1.0f));
    const double ratio = static_cast<double>(samplesToSustain(5.0f)) / samplesToSustain(1.0f);
    EXPECT_NEAR(ratio, 2.0, 0.1);
}

// nextMany gives next()'s results bit for bit, whatever the stage, rate, zipper setting and
// block length, with a release in the middle.
struct ManyCase
{
    double rate;
    int attack, decay, sustain, release;
    bool zipper;
    int block;
};

class VoiceEnvelopeMany : public ::testing::TestWithParam<ManyCase>
{
};

TEST_P(VoiceEnvelopeMany, GivesWhatNextGivesBitForBit)
{
    const auto& c = GetParam();
    VoiceEnvelope one;
    VoiceEnvelope many;
    for (auto* env : {&one, &many})
    {
        env->prepare(c.rate);
        env->setZipperSteps(c.zipper);
        env->setTimes(c.attack, c.decay, c.sustain, c.release, 1.0f);
    }
    const int total = static_cast<int>(c.rate * 1.5);
    const int releaseAt = total / 2;
    std::vector<float> expected(static_cast<size_t>(total));
    std::vector<float> got(static_cast<size_t>(total));
    for (int i = 0; i < total; ++i)
    {
        if (i == releaseAt)
            one.release();
        expected[static_cast<size_t>(i)] = one.next();
    }
    for (int i = 0; i < total;)
    {
        if (i == releaseAt)
            many.release();
        // A block is cut short at the release point, so that release() falls on the same sample as
        // in the reference. At 26040 Hz that is sample 19530: 76 blocks of 256 reach 19456, the
        // next holds 74.
        const int end = i < releaseAt ? releaseAt : total;
        const int n = std::min(c.block, end - i);
        many.nextMany(got.data() + i, n);
        i += n;
    }
    EXPECT_EQ(std::memcmp(expected.data(), got.data(), expected.size() * sizeof(float)), 0);
    EXPECT_EQ(one.stage(), many.stage());
    EXPECT_EQ(one.value(), many.value());
}

// The block lengths fall below, at and above one tick; at 100 Hz a tick is a single sample, so a
// block of 5 spans several.
INSTANTIATE_TEST_SUITE_P(Cases, VoiceEnvelopeMany,
                         ::testing::Values(ManyCase{26040.0, 5, 10, 12, 5, false, 256},
                                           ManyCase{26040.0, 5, 10, 12, 5, true, 7},
                                           ManyCase{44100.0, 0, 31, 0, 8, true, 256},
                                           ManyCase{48000.0, 12, 4, 31, 0, false, 1},
                                           ManyCase{44100.0, 3, 6, 0, 20, true, 103},
                                           ManyCase{100.0, 2, 3, 10, 3, true, 5}));

} // namespace
} // namespace ovra
