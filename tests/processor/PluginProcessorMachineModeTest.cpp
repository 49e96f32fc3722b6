/*
 * Checks how the processor fits a project to the engine's machine mode: tempo limits, swing steps,
 * the decay of pitched pads, the filter stage of each pad and the room left for a new sound. Most
 * tests write properties straight into the project's value trees, call one processor method and
 * read the trees back. Where a mode matters it is set on the engine first, because the limits
 * depend on it.
 */
#include "processor/PluginProcessor.h"

#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"

#include "ProcessorTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using ovra::PluginProcessor;
namespace ids = ovra::ids;

namespace
{
// Reads the raw property and not getProjectBpm(), which puts 90 in place of a missing tempo and
// would hide what is really stored.
double storedBpm(PluginProcessor& processor)
{
    return static_cast<double>(processor.getProjectState().getChildWithName(ids::metadata).getProperty(ids::bpm));
}

// A ValueTree is a handle to shared data, so a property set on the returned copy changes the
// processor's own project.
juce::ValueTree segmentTree(PluginProcessor& processor, int index)
{
    return processor.getSequencerState().segment(index).getSegmentTree();
}
} // namespace

TEST(PluginProcessorMachineMode, TheProjectTempoIsClampedToTheRangeOfTheMode)
{
    struct Case
    {
        int mode;
        double requested;
        double stored;
    };
    // Mode 0 allows 30 to 400 and mode 1 allows 40 to 240; mode 2 has the same upper limit of 240.
    // So 500 becomes 400 or 240, and 20 in mode 1 becomes 40. The 123.5 shows that a tempo inside
    // the range is not rounded.
    for (const auto& c : {Case{0, 500.0, 400.0}, Case{1, 500.0, 240.0}, Case{2, 500.0, 240.0}, Case{0, -5.0, 30.0},
                          Case{1, 20.0, 40.0}, Case{0, 123.5, 123.5}, Case{2, 90.0, 90.0}})
    {
        // A new processor for each case, so that a tempo left by the case before cannot satisfy
        // the checks.
        PluginProcessor processor;
        processor.getEngine().setMachineMode(c.mode);
        processor.setProjectBpm(c.requested);
        EXPECT_DOUBLE_EQ(storedBpm(processor), c.stored) << c.requested << " mode " << c.mode;
        EXPECT_DOUBLE_EQ(processor.getProjectBpm(), c.stored);
        // The tempo is held in the project and again in the transport, and both must agree after
        // one call.
        EXPECT_DOUBLE_EQ(processor.getEngine().getInternalTransport().bpm.load(), c.stored);
    }

    PluginProcessor processor;
    processor.setProjectBpm(100.0);
    // Values that are not finite are ignored, not clamped: infinity leaves 100 in place and does
    // not become 400.
    processor.setProjectBpm(std::numeric_limits<double>::quiet_NaN());
    processor.setProjectBpm(std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(storedBpm(processor), 100.0);
}

TEST(PluginProcessorMachineMode, AProjectWithoutATempoReadsNinetyAndGivesTheTransportNinety)
{
    PluginProcessor processor;
    auto metadata = processor.getProjectState().getChildWithName(ids::metadata);
    metadata.removeProperty(ids::bpm, nullptr);
    EXPECT_DOUBLE_EQ(processor.getProjectBpm(), 90.0);
    for (const double bad : {0.0, -12.0})
    {
        // Written past setProjectBpm(), which would have clamped -12 to 30. A stored tempo of zero
        // or less is treated as missing and gives 90, not the lower limit.
        metadata.setProperty(ids::bpm, bad, nullptr);
        // A different tempo is put in the transport first, so that finding 90 there proves the
        // call wrote it.
        processor.getEngine().getInternalTransport().bpm.store(150.0);
        processor.applyProjectTempoToEngine();
        EXPECT_DOUBLE_EQ(processor.getEngine().getInternalTransport().bpm.load(), 90.0) << bad;
    }
}

TEST(PluginProcessorMachineMode, ConformingSnapsSegmentSwingToTheMachineValues)
{
    struct Case
    {
        double swing;
        double snapped;
    };
    // The results are 50, 54, 58, 63, 67 and 71. A swing goes to the nearest of them, and a tie
    // goes to the lower: 60.5 lies 2.5 from both 58 and 63 and becomes 58, while 61 becomes 63.
    // Values outside, such as 45 and 80, go to the nearest end.
    const std::vector<Case> cases{{45, 50}, {52, 50}, {56, 54}, {60, 58}, {60.5, 58}, {61, 63},
                                  {65, 63}, {69, 67}, {80, 71}, {61.5, 63}};
    PluginProcessor processor;
    processor.getEngine().setMachineMode(1);
    // Case i uses segment i + 1, so the ten cases fill segments 1 to 10 and segment 20 stays free
    // for the one without a swing.
    for (size_t i = 0; i < cases.size(); ++i)
        segmentTree(processor, static_cast<int>(i) + 1).setProperty(ids::swing, cases[i].swing, nullptr);
    auto plain = segmentTree(processor, 20);
    plain.removeProperty(ids::swing, nullptr);

    processor.conformProjectToMachineMode(false);

    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_DOUBLE_EQ(static_cast<double>(segmentTree(processor, static_cast<int>(i) + 1).getProperty(ids::swing)),
                         cases[i].snapped)
            << cases[i].swing;
    // Conforming changes a swing that is there but does not add one where the property is missing.
    EXPECT_FALSE(plain.hasProperty(ids::swing));
    const auto sequencer = processor.getProjectState().getChildWithName(ids::sequencer);
    EXPECT_EQ(static_cast<int>(sequencer.getProperty(ids::sequencerGridPpq)), 24);
}

TEST(PluginProcessorMachineMode, ConformingClampsTheTempoAndTheSongStepsAndResetsSixteenthSwing)
{
    PluginProcessor processor;
    // Mode 0 accepts 300, so the project really holds a tempo beyond the machine's limit when the
    // mode changes.
    processor.setProjectBpm(300.0);
    auto sequencer = processor.getProjectState().getChildWithName(ids::sequencer);
    // The resolution is text here, and the spaces check that a padded value is reset to "0" as
    // well.
    sequencer.setProperty(ids::swingResolution, " 1 ", nullptr);

    juce::ValueTree song(ids::song);
    juce::ValueTree steps(ids::steps);
    juce::ValueTree fast(ids::step), slow(ids::step), swung(ids::step), bare(ids::step);
    fast.setProperty(ids::bpmOverride, 300.0, nullptr);
    slow.setProperty(ids::bpmOverride, 20.0, nullptr);
    swung.setProperty(ids::swingOverride, 61.0, nullptr);
    // Appending shares the node and makes no copy, so fast, slow, swung and bare still refer to
    // the steps inside the project and can be read after conforming.
    for (auto* step : {&fast, &slow, &swung, &bare})
        steps.appendChild(*step, nullptr);
    song.appendChild(steps, nullptr);
    processor.getProjectState().getChildWithName(ids::songs).appendChild(song, nullptr);

    processor.getEngine().setMachineMode(2);
    processor.conformProjectToMachineMode(false);

    EXPECT_DOUBLE_EQ(processor.getProjectBpm(), 240.0);
    EXPECT_EQ(sequencer.getProperty(ids::swingResolution).toString(), "0");
    // Overrides in song steps follow the same rules as the project: 300 falls to 240, 20 rises to
    // 40, and a swing of 61 goes to 63.
    EXPECT_DOUBLE_EQ(static_cast<double>(fast.getProperty(ids::bpmOverride)), 240.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(slow.getProperty(ids::bpmOverride)), 40.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(swung.getProperty(ids::swingOverride)), 63.0);
    EXPECT_FALSE(bare.hasProperty(ids::bpmOverride));
    EXPECT_FALSE(bare.hasProperty(ids::swingOverride));
}

TEST(PluginProcessorMachineMode, ConformingResetsTheDecayOfPitchedPadsAndCountsThem)
{
    struct Case
    {
        float pitch;
        int decay;
        int decayAfter;
    };
    // A pitch of 0.4 leaves the decay of 20 alone, while -0.6 and -3 bring theirs to 31. The pad
    // at 2.0 already has 31, so nothing changes there and the count returned below is 2.
    const std::vector<Case> cases{{0.4f, 20, 20}, {-0.6f, 20, 31}, {2.0f, 31, 31}, {0.0f, 5, 5}, {-3.0f, 0, 31}};
    PluginProcessor processor;
    auto& pads = processor.getPadManager();
    for (size_t i = 0; i < cases.size(); ++i)
    {
        auto tree = pads.padParameters(static_cast<int>(i)).getTree();
        tree.setProperty(ids::pitch, cases[i].pitch, nullptr);
        tree.setProperty(ids::decayTime, cases[i].decay, nullptr);
    }
    processor.getEngine().setMachineMode(1);
    EXPECT_EQ(processor.conformProjectToMachineMode(false), 2);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(static_cast<int>(pads.padParameters(static_cast<int>(i)).getTree().getProperty(ids::decayTime)),
                  cases[i].decayAfter)
            << cases[i].pitch;
    EXPECT_EQ(processor.conformProjectToMachineMode(false), 0) << "a second pass finds nothing to do";
}

TEST(PluginProcessorMachineMode, EachPadTakesTheFilterStageOfItsOutputChannel)
{
    struct Case
    {
        int channel;
        bool ssmBypass;
        bool chebyshevBypass;
        int preset;
    };
    // A bypass of false means the stage is in use. Channels 1 and 2 use the first stage; 3 to 6
    // use the Chebyshev stage with preset channel - 2, so channel 5 gets preset 3. Channels 7, 8
    // and 0 bypass both and have preset 1.
    const std::vector<Case> cases{{1, false, true, 1}, {2, false, true, 1}, {3, true, false, 1},
                                  {4, true, false, 2}, {5, true, false, 3}, {6, true, false, 4},
                                  {7, true, true, 1},  {8, true, true, 1},  {0, true, true, 1}};
    PluginProcessor processor;
    auto& pads = processor.getPadManager();
    for (size_t i = 0; i < cases.size(); ++i)
        pads.padParameters(static_cast<int>(i)).getTree().setProperty(ids::channelAssignment, cases[i].channel, nullptr);

    processor.applyPadFilterTypes();

    for (size_t i = 0; i < cases.size(); ++i)
    {
        const auto tree = pads.padParameters(static_cast<int>(i)).getTree();
        SCOPED_TRACE(cases[i].channel);
        EXPECT_EQ(static_cast<bool>(tree.getProperty(ids::ssm2044Bypass)), cases[i].ssmBypass);
        EXPECT_EQ(static_cast<bool>(tree.getProperty(ids::chebyshevBypass)), cases[i].chebyshevBypass);
        EXPECT_EQ(static_cast<int>(tree.getProperty(ids::chebyshevPreset)), cases[i].preset);
        EXPECT_DOUBLE_EQ(static_cast<double>(tree.getProperty(ids::filterCutoff)), 500.0);
        // This is 3.2f widened to double. A plain 3.2 differs by far more than EXPECT_DOUBLE_EQ
        // tolerates.
        EXPECT_DOUBLE_EQ(static_cast<double>(tree.getProperty(ids::filterResonance)), 3.2000000476837158);
        EXPECT_DOUBLE_EQ(static_cast<double>(tree.getProperty(ids::filterEnvAmount)), 100.0);
    }
}

TEST(PluginProcessorMachineMode, TheRegionAllowanceCountsTheOtherPadsSounds)
{
    PluginProcessor processor;
    // -1 means that no limit applies, which a caller must keep apart from 0, where no room is
    // left.
    EXPECT_EQ(processor.sp1200RegionAllowanceSpSamples(0), -1) << "no machine mode";

    for (const int mode : {1, 2})
    {
        processor.getEngine().setMachineMode(mode);
        const int empty = processor.sp1200RegionAllowanceSpSamples(0);
        EXPECT_GT(empty, 0) << mode;
        EXPECT_EQ(empty % 2, 1) << "an even count less nine";
    }

    // The engine is still in mode 2 from the last pass of the loop, so this figure and the ones
    // below belong to the same mode.
    const int empty = processor.sp1200RegionAllowanceSpSamples(0);
    ovra::test::giveConstantSound(processor, 0, "sound:own", 0.5f, 60000);
    EXPECT_EQ(processor.sp1200RegionAllowanceSpSamples(0), empty) << "the pad's own sound is being replaced";

    // More sound than the machine holds leaves no room at all.
    for (int pad = 1; pad < ovra::numPads; ++pad)
        ovra::test::giveConstantSound(processor, pad, "sound:" + juce::String(pad), 0.5f, 60000);
    // The result stops at 0 however far the other sounds exceed the memory; a negative figure
    // could be mistaken for the -1 above.
    EXPECT_EQ(processor.sp1200RegionAllowanceSpSamples(5), 0);

    // A sound that is named but not decoded yet cannot be measured.
    processor.getPadManager().padParameters(7).resetSampleInfo("sound:not-yet");
    // The unmeasured sound on pad 7 decides the answer, even though the sounds on the other pads
    // already left no room.
    EXPECT_EQ(processor.sp1200RegionAllowanceSpSamples(5), std::numeric_limits<int>::max());
}
