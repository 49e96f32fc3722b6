/*
 * Exercises the steps a master stage performs on a block: strip, metronome, output shaping per
 * channel pair, volume and load measurement. Settings go in through setters, and the shaping steps
 * work from a set of switches read once and handed along, so a block keeps to one state. Render
 * counters shared with the stage tell a setter whether a render is in flight. The prepare calls
 * come first in the fixture, and single tests prepare again where they want a rate with easy
 * numbers.
 */
#include "engine/MasterStage.h"

#include "effects/MixOverlay.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{
constexpr double stageRate = 26040.0;
constexpr int stageBlock = 512;

// Sets just the polarity switch; the others come from the defaults, which the tests here expect to
// be on for saturation, presence and the low-mid switch.
ovra::OutputStageSettings allOn()
{
    ovra::OutputStageSettings s;
    s.phaseInvert = true;
    return s;
}

struct MasterStageTest : ::testing::Test
{
    MasterStageTest()
    {
        stage.prepareScratch(8192);
        stage.prepareMetronome(stageRate);
        stage.prepareOutputStage(stageRate);
        stage.prepareBusActivity(stageRate);
        stage.prepareStrip(stageRate);
    }

    // Declared before the stage, which keeps company with this object through a pointer: it is
    // built earlier and destroyed later.
    ovra::RenderCounters counters;
    ovra::MasterStage stage{&counters};
};
} // namespace

TEST_F(MasterStageTest, OutputStageRunsOnlyWhenOnAtTwelveBitsAndInvertsOnlyThen)
{
    // Just the first row runs: the stage has to be on and the depth exactly 12, so 16 and 8 both
    // leave it off.
    const struct
    {
        bool on;
        int depth;
        bool runs;
    } cases[] = {{true, 12, true}, {false, 12, false}, {true, 16, false}, {true, 8, false}};
    for (const auto& c : cases)
    {
        auto settings = allOn();
        settings.stageEnabled = c.on;
        stage.setOutputStage(settings, c.depth);
        const auto switches = stage.readStage();
        EXPECT_EQ(switches.runs, c.runs) << c.on << " " << c.depth;
        EXPECT_EQ(switches.invert, c.runs) << "polarity only with the stage running";
        EXPECT_EQ(switches.saturation, c.runs);
        EXPECT_TRUE(switches.lowMidSwitch) << "the stored switch is reported whatever the depth";
    }
}

TEST_F(MasterStageTest, ExtraPairsStayActiveForAQuarterSecondAndStartFromRestWhenTheyComeBack)
{
    // Preparing again replaces the fixture's rate. At 1000 Hz a quarter of a second is 250
    // samples, which blocks of 100 use up in three steps.
    stage.prepareBusActivity(1000.0); // hold of 250 samples
    ASSERT_EQ(stage.getHoldLength(), 250);
    stage.setOutputStage(allOn(), 12);
    const auto switches = stage.readStage();

    const uint64_t pairThree = uint64_t{1} << 6; // output channel 6: pair 3
    // The result has one bit per pair. Channel 6 belongs to pair 6 / 2 = 3, giving bit 3, and bit
    // 0 is set as well although channels 0 and 1 were not reported.
    EXPECT_EQ(stage.updateBusActivity(pairThree, 100, switches), 0b1001u);

    // The pair keeps state while active.
    float left[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    float right[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    stage.processPair(3, left, right, 4, switches);
    // The shaper must hold something here, or the reset checked further down would prove nothing.
    EXPECT_NE(stage.shaper(3).previousLeft, 0.0f);

    EXPECT_EQ(stage.updateBusActivity(0, 100, switches), 0b1001u); // 150 left
    EXPECT_EQ(stage.updateBusActivity(0, 100, switches), 0b1001u); // 50 left
    EXPECT_NE(stage.shaper(3).previousLeft, 0.0f);
    EXPECT_EQ(stage.updateBusActivity(0, 100, switches), 0b0001u) << "out of the hold window";
    EXPECT_EQ(stage.shaper(3).previousLeft, 0.0f) << "a pair that fell out is reset";
    // The last block of 100 is longer than the 50 samples left, and the counter stops at 0 instead
    // of going to -50.
    EXPECT_EQ(stage.getHoldCounter(3), 0);
}

TEST_F(MasterStageTest, ExtraPairsOnlyRunWhereTheOutputHasThem)
{
    stage.setOutputStage(allOn(), 12);
    const auto switches = stage.readStage();
    // All 64 output bits are set, so activity holds no pair back and the channel count passed
    // below is the limit under test.
    stage.updateBusActivity(~uint64_t{0}, stageBlock, switches);

    // Six outputs: pairs 1 and 2 are shaped, pair 3 does not exist.
    juce::AudioBuffer<float> out(6, 8);
    // A level of 2.0 is far enough over full scale for the shaper to lower it, so a sample still
    // at 2.0 was not processed.
    for (int ch = 0; ch < 6; ++ch)
        juce::FloatVectorOperations::fill(out.getWritePointer(ch), 2.0f, 8);
    // Six channels end with pair 2 on channels 4 and 5. Pair 3 would need pointers 6 and 7, which
    // lie past the buffer's channels.
    stage.processExtraPairs(out.getArrayOfWritePointers(), 6, 8, switches);
    EXPECT_EQ(out.getSample(0, 7), 2.0f) << "the main pair is not an extra pair";
    EXPECT_LT(out.getSample(2, 7), 2.0f);
    EXPECT_LT(out.getSample(5, 7), 2.0f);

    // With the stage off nothing is touched.
    auto off = allOn();
    off.stageEnabled = false;
    stage.setOutputStage(off, 12);
    juce::FloatVectorOperations::fill(out.getWritePointer(2), 2.0f, 8);
    // Activity is not updated again for this half; the freshly read switches are what stop the
    // processing.
    stage.processExtraPairs(out.getArrayOfWritePointers(), 6, 8, stage.readStage());
    EXPECT_EQ(out.getSample(2, 7), 2.0f);
}

TEST_F(MasterStageTest, StripSettingsAreSnappedOncePerChangeOfStampMixFlagOrMixGeneration)
{
    // Six strip values followed by the fader gain, here 0.5, in the last slot.
    ovra::ChannelStrip::Values values{6.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f};
    stage.setMasterValues(values);
    stage.applyStripSettings(false, nullptr, 0);
    EXPECT_EQ(stage.strip().values(), values);
    EXPECT_EQ(stage.strip().faderRamp().current, 0.5f) << "snapped, not ramped";

    // A mix block takes the mix's six values and unity gain; without a record, neutral.
    const float mix[6] = {-3.0f, 1.0f, 2.0f, 3.0f, 4.0f, 0.25f};
    stage.applyStripSettings(true, mix, 7);
    EXPECT_EQ(stage.strip().values(),
              (ovra::ChannelStrip::Values{-3.0f, 1.0f, 2.0f, 3.0f, 4.0f, 0.25f, 1.0f}));
    stage.applyStripSettings(true, nullptr, 0);
    EXPECT_EQ(stage.strip().values(), ovra::ChannelStrip::neutralValues);

    // Back to the project's own values, though its stamp did not move.
    stage.applyStripSettings(false, nullptr, 0);
    EXPECT_EQ(stage.strip().values(), values);
    // Same triple: the strip is left to its ramps.
    stage.strip().setParams(ovra::ChannelStrip::neutralValues);
    stage.applyStripSettings(false, nullptr, 0);
    EXPECT_EQ(stage.strip().values(), ovra::ChannelStrip::neutralValues);
}

TEST_F(MasterStageTest, SeparateMetronomeIsAddedBackAtTheGain)
{
    ovra::MetronomeSettings settings;
    settings.mode = ovra::MetronomeSettings::whileSequencerRuns;
    settings.gain = 1.0f;
    stage.setMetronome(settings);

    ovra::MasterStage::MetronomeBlock block;
    block.position = {true, 0.0, 120.0, 4, 4};
    block.sampleRate = stageRate;
    juce::AudioBuffer<float> direct(2, stageBlock);
    direct.clear();
    {
        // The render runs inside a pass on the counters the stage was built with, and the braces
        // end that pass before the second stage is set up.
        ovra::ScopedRenderPass pass(counters);
        stage.renderMetronome(direct.getArrayOfWritePointers(), 2, stageBlock, block);
    }
    // The comparison at the end needs a click in this block; two silent buffers would match
    // whatever the gain.
    ASSERT_GT(direct.getMagnitude(0, 0, stageBlock), 0.0f) << "the downbeat clicks";

    // A fresh stage, because the first has already played into its click. Both renders have to
    // start from the same state to be compared sample by sample.
    ovra::MasterStage other{&counters};
    other.prepareScratch(8192);
    other.prepareMetronome(stageRate);
    other.setMetronome(settings);
    block.separate = true;
    juce::AudioBuffer<float> view(2, stageBlock);
    view.clear();
    {
        ovra::ScopedRenderPass pass(counters);
        other.renderMetronome(view.getArrayOfWritePointers(), 2, stageBlock, block);
        EXPECT_EQ(view.getMagnitude(0, stageBlock), 0.0f) << "nothing in the view yet";
        // The view is still all zero, so what is added is the click alone, at half the level of
        // the direct render.
        other.addSeparateMetronome(view.getArrayOfWritePointers(), 2, stageBlock, 0.5f);
    }
    for (int i = 0; i < stageBlock; ++i)
        ASSERT_FLOAT_EQ(view.getSample(1, i), 0.5f * direct.getSample(1, i)) << i;
}

TEST_F(MasterStageTest, LoadMeterSmoothsTheShareOfTheBlockTime)
{
    // 512 samples at 51200 Hz: 10 ms per block.
    stage.updateLoad(512, 51200.0, 5.0);
    // 5 ms of a 10 ms block is a share of 0.5. A tenth of it enters the reading, so the first
    // block gives 0.05 and the second 0.05 * 0.9 + 0.05 = 0.095.
    EXPECT_NEAR(stage.getLoad(), 0.05f, 1e-6f);
    stage.updateLoad(512, 51200.0, 5.0);
    EXPECT_NEAR(stage.getLoad(), 0.05f * 0.9f + 0.05f, 1e-6f);
    // With no samples or no rate there is no block time to divide by, so the 100 ms are ignored.
    stage.updateLoad(0, 51200.0, 100.0);
    stage.updateLoad(512, 0.0, 100.0);
    EXPECT_NEAR(stage.getLoad(), 0.095f, 1e-6f) << "empty blocks and unknown rates change nothing";
}

TEST_F(MasterStageTest, BlockStepsAllocateNothing)
{
    stage.setOutputStage(allOn(), 12);
    ovra::MetronomeSettings settings;
    settings.mode = ovra::MetronomeSettings::whileSequencerRuns;
    stage.setMetronome(settings);
    stage.setMasterValues({3.0f, 2.0f, -3.0f, 4.0f, -2.0f, 0.7f, 0.8f});
    juce::AudioBuffer<float> out(64, stageBlock);
    out.clear();
    ovra::MasterStage::MetronomeBlock block;
    block.position = {true, 0.0, 120.0, 4, 4};
    block.sampleRate = stageRate;
    block.separate = true;

    // Created after the buffers and settings, so that just the loop is counted.
    ovra::test::AllocationCounter allocations;
    for (int b = 0; b < 2000; ++b)
    {
        ovra::ScopedRenderPass pass(counters);
        block.position.positionQuarters = b * 0.5;
        // The mix flag is up for one block in a hundred, so the strip snaps on the way in and on
        // the way back as well as running unchanged.
        stage.applyStripSettings(b % 100 == 0, nullptr, 0);
        stage.processStrip(out.getArrayOfWritePointers(), 2, stageBlock, b % 2 == 0);
        stage.renderMetronome(out.getArrayOfWritePointers(), 2, stageBlock, block);
        const auto switches = stage.readStage();
        stage.processPair(0, out.getWritePointer(0), out.getWritePointer(1), stageBlock, switches);
        // The hold at this rate is 6510 samples, about 13 blocks. Waking the pairs every 50 blocks
        // therefore lets them fall out and be reset in between.
        stage.updateBusActivity(b % 50 == 0 ? ~uint64_t{0} : 0, stageBlock, switches);
        stage.processExtraPairs(out.getArrayOfWritePointers(), 64, stageBlock, switches);
        stage.applyVolumeBetweenMeters(out.getArrayOfWritePointers(), 2, stageBlock,
                                       b % 3 == 0 ? 1.0f : 0.9f);
        stage.addSeparateMetronome(out.getArrayOfWritePointers(), 2, stageBlock, 0.7f);
        stage.updateLoad(stageBlock, stageRate, 1.0);
    }
    EXPECT_EQ(allocations.count(), 0);
}

// A voicing block switched off and on again while one render is inside its block: that render
// may still have seen the block on and be running its filters, so they are cleared only once
// it has left.
TEST_F(MasterStageTest, AVoicingBlockTurnedBackOnWaitsForTheRenderThatSawItOn)
{
    auto settings = allOn();
    stage.setOutputStage(settings, 12);
    // The cast lets the test plant filter state by hand; a non-zero s1 stands for filters that
    // have run.
    auto& bank = const_cast<ovra::VoicingFilterBank&>(stage.voicing());
    const auto isClear = [&] { return bank.presenceDip[0].left.s1 == 0.0f; };

    // Entered by hand and not through a scoped pass, so that the test chooses the moment the
    // render ends.
    counters.enterRender(); // this render read the switch on
    ASSERT_TRUE(stage.readStage().presence);
    bank.presenceDip[0].left.s1 = 0.25f; // ... and is running the filters
    settings.presenceDip = false;
    // Switching off does not wait for the render: this call returns while the render is still open
    // on this very thread.
    stage.setOutputStage(settings, 12);

    std::atomic<bool> done{false};
    // The call blocks until the render has left, and this thread is the one that ends the render,
    // so it needs a thread of its own.
    std::thread messageThread(
        [&]
        {
            auto on = settings;
            on.presenceDip = true;
            stage.setOutputStage(on, 12);
            done.store(true);
        });
    // A switch that did not wait would be done by now; one that waits passes however long
    // this takes.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done.load()) << "switching on waits while the render is in its block";
    EXPECT_FALSE(isClear());
    // The render must end before the join; the other way round both threads would wait for each
    // other.
    counters.exitRender();
    messageThread.join();
    EXPECT_TRUE(isClear());
    EXPECT_TRUE(stage.readStage().presence);

    // With no render in flight the switch takes effect at once.
    settings.presenceDip = false;
    stage.setOutputStage(settings, 12);
    bank.presenceDip[0].left.s1 = 0.25f;
    settings.presenceDip = true;
    stage.setOutputStage(settings, 12);
    EXPECT_TRUE(isClear());
}

TEST_F(MasterStageTest, AStoredMixDrivesTheMasterStripFromItsMasterRow)
{
    ovra::MixOverlay mix(41);
    std::array<ovra::StripValues, ovra::MixOverlay::numStrips> strips{};
    std::array<bool, ovra::MixOverlay::numStrips> present{};
    // The gain of 0.25 in the last slot is there to be ignored: the strip ends up with 1.0.
    strips[ovra::MixOverlay::masterStrip].values = {2.0f, 1.0f, 0.0f, -1.0f, 0.0f, 0.5f, 0.25f};
    present[ovra::MixOverlay::masterStrip] = true;
    mix.setStrips(strips, present);

    // The mix's serial is passed as the generation, the part of the triple that tells one mix from
    // another.
    stage.applyStripSettings(true, mix.getStrip(ovra::MixOverlay::masterStrip).values.data(),
                             mix.getSerial());
    EXPECT_EQ(stage.strip().values(), (ovra::ChannelStrip::Values{2.0f, 1.0f, 0.0f, -1.0f, 0.0f, 0.5f, 1.0f}))
        << "six values of the mix's master row, and unity gain";
}
