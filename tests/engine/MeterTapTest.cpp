/*
 * Checks the level taps the engine keeps before and after the faders of its pads, groups and
 * master. A render raises peaks in the taps, and taking a tap returns its peaks and sets them back
 * to zero, while the clip flag stays until it is cleared. Raising a level also sets one sound flag
 * on the engine, which is lowered by taking it. The last test runs render and reader on separate
 * threads to show that the render needs no allocation or lock for this.
 */
#include "engine/MeterTap.h"
#include "engine/AudioEngine.h"

#include "model/PadParameters.h"
#include "support/AllocationCounter.h"
#include "support/EngineTestRig.h"
#include "support/LockCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace
{
constexpr int tapBlock = 4096;

// An engine rendering long blocks, every pad in a group of its own: pad p in group p + 1.
struct MeterTaps : ovra::test::EngineTestRig
{
    MeterTaps()
        : EngineTestRig(defaultRate, tapBlock)
    {
        // 52080 samples per sound outlast the 40960 samples of ten blocks, so pads triggered again
        // every ten blocks do not run dry in between.
        giveConstantSounds(32, 0.5f, 26040 * 2);
        // Groups count from 1 here, which puts pad 7 alone in group 8.
        for (int pad = 0; pad < 32; ++pad)
            pads.padParameters(pad).setMixGroup(pad + 1);
    }

    void triggerAll()
    {
        for (int pad = 0; pad < 32; ++pad)
            engine.getPadCommands().triggerPad(pad, 1.0f);
    }

    ovra::MeterTap::Reading take(int tap, bool preFader)
    {
        return ovra::MeterTap::take(*engine.meterTap(tap, preFader));
    }
};

TEST_F(MeterTaps, EveryTapOfBothSetsSeesItsSignalOnceAndRestartsWhenTaken)
{
    auto rows = []
    {
        ovra::PadRenderer::StripRows neutral;
        neutral.fill(ovra::ChannelStrip::neutralValues);
        return neutral;
    }();
    // The other rows stay neutral, so pad 3 is the one pad whose two taps should differ by its
    // fader.
    rows[3][ovra::ChannelStrip::faderGain] = 0.5f;
    engine.getRenderer().setStripValues(rows, true);
    // A constant 1.5 is over full scale, so this pad clips while the others, at 0.5, do not.
    giveConstantSound(7, "test:loud", 1.5f, 26040 * 2);
    triggerAll();
    render();
    render();

    for (const bool preFader : {true, false})
        for (int tap = 0; tap < ovra::MeterTap::tapsPerSet; ++tap)
        {
            const auto first = take(tap, preFader);
            EXPECT_GT(first.left, 0.0f) << "tap " << tap << (preFader ? " before" : " after") << " the fader";
            EXPECT_GT(first.right, 0.0f);
            EXPECT_GT(first.sum, 0.0f);
            const auto second = take(tap, preFader);
            EXPECT_EQ(second.left, 0.0f) << "a reading restarts the levels";
            EXPECT_EQ(second.right, 0.0f);
            EXPECT_EQ(second.sum, 0.0f);
            EXPECT_EQ(second.clip, first.clip) << "but not the clip flag";
        }

    // Pad 3's fader halves what follows it; pad 7 clips before and after its fader, and the
    // flag stays until somebody clears it.
    render();
    // The loop above emptied the peaks, so both readings come from the one render just made and
    // can be compared.
    const auto before = take(ovra::MeterTap::padTap(3), true);
    const auto after = take(ovra::MeterTap::padTap(3), false);
    EXPECT_GT(after.left, 0.0f);
    EXPECT_NEAR(after.left, before.left * 0.5f, before.left * 1e-3f)
        << "the fader lowers only what follows it";
    EXPECT_FALSE(before.clip);
    auto* loud = engine.meterTap(ovra::MeterTap::padTap(7), true);
    EXPECT_TRUE(ovra::MeterTap::take(*loud).clip);
    EXPECT_TRUE(ovra::MeterTap::take(*loud).clip);
    loud->clip.store(false);
    EXPECT_FALSE(ovra::MeterTap::take(*loud).clip);
    // The flag belongs to the single tap: clearing it on pad 7 left the one on its group standing.
    EXPECT_TRUE(take(ovra::MeterTap::groupTap(8), true).clip) << "group 8 holds only pad 7";

    // Valid taps run from 0 to tapsPerSet - 1 and anything else gives null, so take(), which
    // dereferences the result unchecked, needs an index in that range.
    EXPECT_EQ(engine.meterTap(-1, true), nullptr);
    EXPECT_EQ(engine.meterTap(ovra::MeterTap::tapsPerSet, false), nullptr);
}

TEST_F(MeterTaps, TakenLevelsThatMakeNoSenseReadAsZero)
{
    struct Case
    {
        float stored;
        float reads;
    };
    // Negative, NaN and infinite peaks read as 0. The upper limit is exclusive: 1000000 is already
    // refused while 999999 passes unchanged.
    const Case cases[] = {{0.25f, 0.25f},
                          {-0.5f, 0.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                          {std::numeric_limits<float>::infinity(), 0.0f},
                          {1.0e6f, 0.0f},
                          {999999.0f, 999999.0f}};
    auto& tap = *engine.meterTap(ovra::MeterTap::masterTap, false);
    for (const auto& c : cases)
    {
        tap.leftPeak.store(c.stored);
        tap.rightPeak.store(c.stored);
        tap.monoPeak.store(c.stored);
        const auto reading = ovra::MeterTap::take(tap);
        EXPECT_EQ(reading.left, c.reads) << c.stored;
        EXPECT_EQ(reading.right, c.reads);
        EXPECT_EQ(reading.sum, c.reads);
        // A refused value is cleared from the tap like a good one, so it cannot come back in the
        // next reading.
        EXPECT_EQ(tap.leftPeak.load(), 0.0f);
    }
}

// The engine's sound flag: raised by the render whenever a tap measures a level, by every tap
// of both sets, never by silence; taking it lowers it.
TEST_F(MeterTaps, AnyTapMeasuringALevelRaisesTheSoundFlagAndSilenceNever)
{
    (void)engine.takeMeterSound();
    for (int block = 0; block < 4; ++block)
        render();
    EXPECT_FALSE(engine.takeMeterSound()) << "a silent render raises nothing";

    engine.getPadCommands().triggerPad(5, 1.0f);
    render();
    EXPECT_TRUE(engine.takeMeterSound()) << "a pad sounding raises it";
    EXPECT_FALSE(engine.takeMeterSound()) << "taking it lowers it";

    const float* silent[2] = {nullptr, nullptr};
    const std::vector<float> zeros(64, 0.0f);
    // 1.0e-6 is -120 dB below full scale: the flag has no audible threshold, a level above zero is
    // enough.
    const std::vector<float> quiet(64, 1.0e-6f);
    for (const bool preFader : {true, false})
        for (int tap = 0; tap < ovra::MeterTap::tapsPerSet; ++tap)
        {
            auto& meter = *engine.meterTap(tap, preFader);
            silent[0] = silent[1] = zeros.data();
            // Raised directly and not by a render, so each tap is shown to reach the engine's flag
            // by itself. Taking the flag after every raise leaves it lowered for the next check.
            meter.raise(ovra::PeakMeter::measure(silent, 2, 64, 0, 64));
            EXPECT_FALSE(engine.takeMeterSound()) << "tap " << tap << ": a silent span";
            silent[0] = silent[1] = quiet.data();
            meter.raise(ovra::PeakMeter::measure(silent, 2, 64, 0, 64));
            EXPECT_TRUE(engine.takeMeterSound()) << "tap " << tap << (preFader ? " before" : " after")
                                                 << " the fader: a quiet span";
        }
}

// The render raises the taps of 32 pads and groups and the master in long blocks while another
// thread keeps taking them: no allocation and no lock on the render's side.
TEST_F(MeterTaps, TheRenderRaisesTheTapsWithoutAllocatingOrLockingWhileTheyAreTaken)
{
    std::atomic<bool> running{true};
    // Counts readings that found a level, as proof that the reader met the render at work.
    std::atomic<int> readings{0};
    std::thread reader(
        [&]
        {
            while (running.load())
                for (int tap = 0; tap < ovra::MeterTap::tapsPerSet; ++tap)
                    for (const bool preFader : {true, false})
                    {
                        const auto r = ovra::MeterTap::take(*engine.meterTap(tap, preFader));
                        if (r.left > 0.0f)
                            readings.fetch_add(1);
                    }
        });

    juce::AudioBuffer<float> buffer(2, tapBlock);
    int64_t allocations = 0;
    int64_t locks = 0;
    for (int block = 0; block < 120; ++block)
    {
        if (block % 10 == 0)
            triggerAll();
        // Both counters start after the triggers and are read right after the render, so the cost
        // of triggering stays out of the sums.
        ovra::test::AllocationCounter allocationCounter;
        ovra::test::LockCounter lockCounter;
        render(buffer);
        allocations += allocationCounter.count();
        locks += lockCounter.count();
    }
    // The reader loops until this is lowered, so it has to come before the join. The path to the
    // join must not return early either: destroying a std::thread that is still joinable ends the
    // program.
    running.store(false);
    reader.join();

    EXPECT_EQ(allocations, 0);
    // Where locks cannot be counted a zero would mean nothing, so the check is left out there.
    if (ovra::test::LockCounter::supported())
    {
        EXPECT_EQ(locks, 0);
    }
    EXPECT_GT(readings.load(), 0);
}
} // namespace
