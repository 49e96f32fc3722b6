/*
 * Checks the periodic work the processor does on the message thread: following a host's tempo,
 * applying a requested reprepare, loading the stock kit, and going to sleep when idle. The earlier
 * tests call timerCallback() themselves, so a tick happens exactly where the test puts it, and use
 * deliverQueuedMessages() to run whatever was posted meanwhile. The two sleep tests at the end
 * pump the real message loop instead, because there the timers' own stopping and starting is what
 * is checked. Mixer pushes and song-mode recompiles are covered too, read from rendered samples
 * and from the sequencer's publish count.
 */
#include "processor/PluginProcessor.h"

#include "engine/AudioEngine.h"
#include "midi/BindingEngine.h"
#include "model/Identifiers.h"
#include "model/MixerGroups.h"
#include "processor/settings/SettingsStore.h"
#include "project/ProjectDocument.h"
#include "support/MessageOrder.h"
#include "support/MessagePump.h"
#include "support/ScopedWrapperType.h"
#include "support/TempFolder.h"
#include "support/TreeChangeCounter.h"

#include "ProcessorTestRig.h"

#include <gtest/gtest.h>

using ovra::PluginProcessor;
namespace ids = ovra::ids;

namespace
{
// A play head that stands still: each query answers with the same tempo, beat 0 and "playing",
// however many blocks are rendered.
struct HostAt : juce::AudioPlayHead
{
    explicit HostAt(double bpm)
    {
        info.setBpm(bpm);
        info.setPpqPosition(0.0);
        info.setIsPlaying(true);
    }
    juce::Optional<PositionInfo> getPosition() const override { return info; }
    PositionInfo info;
};

// One block played from the host's transport at its tempo.
void renderFromHost(PluginProcessor& processor, HostAt& host)
{
    processor.setPlayHead(&host);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);
    // The processor keeps only the pointer, and in these tests the host is destroyed before the
    // processor, so the pointer must not outlive the block.
    processor.setPlayHead(nullptr);
}
} // namespace

TEST(PluginProcessorHousekeeping, AnExternalTempoBecomesTheProjectTempoWithoutModifyingTheDocument)
{
    PluginProcessor processor;
    processor.prepareToPlay(26040.0, 256);
    processor.setProjectBpm(90.0);
    // Clears whatever the setup marked as modified, so the check at the end speaks of the tick
    // alone.
    processor.getProjectDocument().clearModified();
    HostAt host(120.0);
    renderFromHost(processor, host);
    // Without this the tick would have no outside tempo to follow, and the checks below would test
    // nothing.
    ASSERT_TRUE(processor.getEngine().isTransportExternal());

    processor.timerCallback();
    EXPECT_DOUBLE_EQ(processor.getProjectBpm(), 120.0);
    EXPECT_FALSE(processor.getProjectDocument().isDirty());
}

TEST(PluginProcessorHousekeeping, AFollowedTempoIsComparedWithinTheFreeRange)
{
    PluginProcessor processor;
    processor.prepareToPlay(26040.0, 256);
    processor.setProjectBpm(400.0);
    HostAt host(500.0);
    renderFromHost(processor, host);

    // Created after the setup's own tempo edit, so that it counts only what the tick writes. The
    // host's 500 is limited to 400 before it is compared with the project's 400. Compared as it
    // stands, it would differ on every tick and write the tree each time.
    TreeChangeCounter changes(processor.getProjectState().getChildWithName(ids::metadata));
    processor.timerCallback();
    EXPECT_EQ(changes.changes(), 0) << "500 compares as 400: nothing to write";
    EXPECT_DOUBLE_EQ(processor.getProjectBpm(), 400.0);
}

TEST(PluginProcessorHousekeeping, TheTimerAppliesARequestedReprepareAtTheNewMachineRate)
{
    PluginProcessor processor;
    processor.prepareToPlay(48000.0, 512);
    processor.getEngine().applyEngineSetting(ids::sp1200SampleRate, 44100);
    processor.requestReprepare();

    // The request waits for a tick; this one carries it out and clears it.
    processor.timerCallback();
    EXPECT_FALSE(processor.isReprepareRequested());
    EXPECT_DOUBLE_EQ(processor.getEngine().getEngineRate(), 44100.0);
    // The machine rate moves to 44100 while the device's rate and block size stay as the host gave
    // them.
    EXPECT_DOUBLE_EQ(processor.getDeviceSampleRate(), 48000.0);
    EXPECT_EQ(processor.getPreparedBlockSize(), 512);
}

TEST(PluginProcessorHousekeeping, AReprepareBeforeAnyPrepareWaits)
{
    PluginProcessor processor;
    // prepareToPlay has not run, so there is no device rate or block size to prepare with, and the
    // call reports that nothing was applied.
    processor.requestReprepare();
    EXPECT_FALSE(processor.applyPendingPrepareNow());
}

// What the mixer holds reaches the sound: a group's fader edit pushed as a glide and a
// structural push (a mix recalled, a project loaded) both end at the level the model holds.
TEST(PluginProcessorHousekeeping, MixerEditsReachTheSoundWhetherGlidedOrJumped)
{
    PluginProcessor processor;
    processor.getPadManager().padParameters(0).getTree().setProperty(ids::mixGroup, 3, nullptr);
    processor.prepareToPlay(26040.0, 512); // the machine rate: no conversion in the way
    // The level is constant, so a difference between two readings comes from the mixer and not
    // from the sound. The test renders 8 blocks of 512, 4,096 samples, far fewer than the 104,160
    // asked for here.
    ovra::test::giveConstantSound(processor, 0, "sound:steady", 0.5f, 26040 * 4);

    juce::AudioBuffer<float> out(2, 512);
    juce::MidiBuffer midi;
    processor.getEngine().triggerPad(0, 1.0f);
    for (int block = 0; block < 3; ++block) // past the attack fade
        processor.processBlock(out, midi);
    const float plain = out.getSample(0, 511);
    ASSERT_GT(plain, 0.01f);

    processor.getMixerGroups().setStripParam(3, ovra::StripField::fader, 0.5f);
    // False asks for a glide, so four blocks are rendered before the level is read, at the last
    // sample of the last one.
    processor.pushMixStateToEngine(false);
    for (int block = 0; block < 4; ++block)
        processor.processBlock(out, midi);
    const float lowered = out.getSample(0, 511);
    // The two bounds ask for a clear drop that is not silence; they do not pin the exact gain of a
    // fader at 0.5.
    EXPECT_LT(lowered, plain * 0.8f);
    EXPECT_GT(lowered, 0.01f);

    processor.getMixerGroups().setStripParam(3, ovra::StripField::fader, 1.0f);
    // True asks for a jump: a single block later the level must be back within 0.1 percent of the
    // first reading.
    processor.pushMixStateToEngine(true);
    processor.processBlock(out, midi);
    EXPECT_NEAR(out.getSample(0, 511), plain, plain * 0.001f);
}

TEST(PluginProcessorHousekeeping, TempoChangesInSongModeRecompileOnceAfterTheEvent)
{
    PluginProcessor processor;
    const auto published = [&processor] { return processor.getEngine().getSequencerEngine().getPublishCount(); };

    processor.setProjectBpm(100.0);
    ovra::test::deliverQueuedMessages();
    // Taken before song mode goes on, so the single publish expected below covers the switch and
    // both tempo edits together: before + 1, not one for each.
    const int before = published();
    EXPECT_EQ(published(), before) << "not in song mode";

    processor.setSongModeOn(true);
    processor.setProjectBpm(110.0);
    processor.setProjectBpm(120.0);
    EXPECT_EQ(published(), before) << "not inside the setter";
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(published(), before + 1);

    processor.setProjectBpm(120.0);
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(published(), before + 1) << "the same tempo recompiles nothing";
}

TEST(PluginProcessorHousekeeping, TheFirstPrepareLoadsTheStockKitWhenTheSettingAsksAndNoLoadCancelledIt)
{
    struct Case
    {
        bool setting;
        bool cancelled;
        bool loaded;
    };
    // The kit loads in one case of the three: the setting is on and nothing cancelled the load.
    for (const auto& c : {Case{false, false, false}, Case{true, false, true}, Case{true, true, false}})
    {
        SCOPED_TRACE(juce::String(static_cast<int>(c.setting)) + " " + juce::String(static_cast<int>(c.cancelled)));
        PluginProcessor processor;
        // Must come before prepareToPlay, since the first prepare is what reads the setting.
        processor.getSettingsStore().set(ids::loadStockSamplesOnStartup, c.setting);
        processor.prepareToPlay(44100.0, 512);
        // Prepare only arms the load and the next tick performs it, so a cancel between the two
        // still takes effect.
        if (c.cancelled)
            processor.cancelPendingStockKitLoad();
        processor.timerCallback();

        int stockPads = 0;
        for (int pad = 0; pad < ovra::numPads; ++pad)
            stockPads += processor.getPadManager().padParameters(pad).getSampleId().isNotEmpty() ? 1 : 0;
        EXPECT_EQ(stockPads > 0, c.loaded);
        EXPECT_FALSE(processor.getProjectDocument().isDirty());
        // Nor does anything the load sets off afterwards (conditioning, notices on the
        // message thread): a fresh start has nothing to save.
        for (int round = 0; round < 5; ++round)
        {
            ovra::test::deliverQueuedMessages();
            processor.timerCallback();
        }
        EXPECT_FALSE(processor.getProjectDocument().isDirty());

        // Only the first prepare looks at the setting.
        processor.getEngine().clearStockSamples();
        processor.prepareToPlay(44100.0, 512);
        processor.timerCallback();
        int again = 0;
        for (int pad = 0; pad < ovra::numPads; ++pad)
            again += processor.getPadManager().padParameters(pad).getSampleId().isNotEmpty() ? 1 : 0;
        // Holds in the cancelled case as well: the setting is still on there, yet a second prepare
        // does not bring the load back.
        EXPECT_EQ(again, 0);
    }
}

// A project opened before the first start's kit had its turn (from the command line, while
// the machine is busy) is the project the user asked for: the kit does not fill its empty
// pads, and saving it under a new name writes the same sounds.
TEST(PluginProcessorHousekeeping, AProjectOpenedBeforeTheStartupKitsTurnKeepsItsEmptyPadsEmpty)
{
    ovra::test::TempFolder folder;
    const auto file = folder.file("One Pad.ovra");
    {
        PluginProcessor source;
        // A name without a sound: it proves later that this project was opened, while each of its
        // pads still counts as empty.
        source.getPadManager().padParameters(0).setPadName("Only");
        ASSERT_TRUE(source.getProjectDocument().saveTo(file).ok);
        // The save is waited for while its document still exists, and before another processor
        // opens the file.
        ASSERT_TRUE(ovra::test::waitForDocumentSave(source.getProjectDocument()));
    }

    PluginProcessor processor;
    processor.getSettingsStore().set(ids::loadStockSamplesOnStartup, true);
    processor.prepareToPlay(44100.0, 512);
    // The order is the point: the kit is armed by prepareToPlay, and the project opens before the
    // first tick could load it.
    const auto opened = processor.getProjectDocument().openNow(file);
    ASSERT_TRUE(opened.ok) << opened.error;
    for (int round = 0; round < 3; ++round)
    {
        processor.timerCallback();
        ovra::test::deliverQueuedMessages();
    }

    EXPECT_EQ(processor.getPadManager().padParameters(0).getPadName(), "Only");
    for (int pad = 0; pad < ovra::numPads; ++pad)
        EXPECT_TRUE(processor.getPadManager().padParameters(pad).getSampleId().isEmpty()) << "pad " << pad;
    EXPECT_FALSE(processor.getProjectDocument().isDirty());
}

TEST(PluginProcessorHousekeeping, AtRestTheProgramsHousekeepingAndBindingTicksSleepUntilAnEditOrATransportStartWakesThem)
{
    // The framework gives a processor its wrapper type at construction, so this has to be in place
    // first.
    const ovra::test::ScopedWrapperType wrapper(juce::AudioProcessor::wrapperType_Standalone);
    PluginProcessor processor;
    processor.prepareToPlay(26040.0, 256);
    auto& bindings = processor.getBindingEngine();
    const auto bothAsleep = [&] { return !processor.isTimerRunning() && !bindings.isTimerRunning(); };

    ASSERT_TRUE(ovra::test::pumpMessagesUntil(bothAsleep, 60.0)) << "nothing to do: both ticks stop";
    EXPECT_EQ(processor.getEngine().retiredCount(), 0) << "not before what was retired is freed";

    processor.setProjectBpm(101.0);
    ASSERT_TRUE(ovra::test::pumpMessagesUntil(
        [&] { return processor.isTimerRunning() && bindings.isTimerRunning(); }, 60.0))
        << "a project edit wakes them";
    // Both must be asleep again, or the next check could pass on the wake-up left from the tempo
    // edit.
    ASSERT_TRUE(ovra::test::pumpMessagesUntil(bothAsleep, 60.0));

    processor.setPlaying(true);
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return processor.isTimerRunning(); }, 60.0))
        << "a transport start wakes them";
    processor.setPlaying(false);
}

TEST(PluginProcessorHousekeeping, InsideAHostTheHousekeepingTickNeverSleeps)
{
    // No standalone wrapper type is set here, so the processor counts as hosted and stays awake.
    PluginProcessor processor;
    processor.prepareToPlay(26040.0, 256);
    EXPECT_TRUE(processor.getActivityWake().isAlwaysAwake());
    // Were they to sleep, both ticks would stop at their first step after their lingers (3 s
    // for the housekeeping, 1.5 s for the bindings) ran out: let the longer one pass, then
    // both ticks (every 100 ms and 16 ms) take a step.
    ovra::test::pumpMessagesUntil([] { return false; }, 3.0);
    ASSERT_TRUE(ovra::test::pumpThroughTimerTicks(100, 2));
    EXPECT_TRUE(processor.isTimerRunning()) << "the host drives the machine unseen";
    EXPECT_TRUE(processor.getBindingEngine().isTimerRunning());
}
