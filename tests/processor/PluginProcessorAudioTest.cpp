/*
 * Drives a whole PluginProcessor through prepareToPlay and processBlock and checks audio, MIDI
 * positions, latency and the choice of transport. A host block is cut into chunks of at most the
 * prepared size, each chunk is rendered as one engine block at the machine rate, and the MIDI that
 * results is moved back to positions in the host block. RecordingIntents sees the engine's side of
 * this, the buffers show the host's side. Intents and play heads are set back to null before they
 * go out of scope, because they are destroyed before the processor that was given their address.
 */
#include "processor/PluginProcessor.h"

#include "engine/AudioEngine.h"
#include "midi/MidiClockSender.h"
#include "midi/MidiClockTransportSource.h"
#include "midi/PluginBufferMidiOutputPort.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "support/AllocationCounter.h"
#include "support/LockCounter.h"

#include "ProcessorTestRig.h"

#include <gtest/gtest.h>

using ovra::PluginProcessor;
using ovra::test::RecordingIntents;
using ovra::test::ScopedWrapperType;

namespace
{
// Preparing with this device rate makes device and engine samples match one to one, so expected
// positions need no conversion. Tests that want the converter pass another rate.
constexpr double machineRate = 26040.0;

// A host play-head with a fixed answer.
struct FixedPlayHead : juce::AudioPlayHead
{
    // An empty optional means the host gives no position at all. A test has to assign a
    // PositionInfo before it can set a tempo or a place in it.
    juce::Optional<PositionInfo> getPosition() const override { return position; }
    juce::Optional<PositionInfo> position;
};

juce::MidiBuffer noteOnsAt(std::initializer_list<int> positions)
{
    // Every event uses the same channel and note, so a second position retriggers the note of the
    // first one.
    juce::MidiBuffer midi;
    for (const int p : positions)
        midi.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), p);
    return midi;
}
} // namespace

TEST(PluginProcessorAudio, TheEngineBlockCoversAPreparedBlockAtTheMachineRateWithRoomToSpare)
{
    struct Case
    {
        double deviceRate;
        int blockSize;
        int engineBlock;
    };
    PluginProcessor processor;
    // The expected sizes fit the larger of the block and its length at the machine rate rounded
    // up, plus 64. At 22050 Hz, 256 samples become 302.3, so 303 + 64 = 367. At 44100 Hz, 512
    // samples shrink to about 302, so the block itself counts: 512 + 64 = 576.
    for (const auto& c : {Case{44100.0, 512, 576}, Case{22050.0, 256, 367}, Case{26040.0, 128, 192}})
    {
        processor.prepareToPlay(c.deviceRate, c.blockSize);
        EXPECT_EQ(processor.getEngine().getBlockSize(), c.engineBlock) << c.deviceRate;
        EXPECT_DOUBLE_EQ(processor.getEngineSampleRate(), machineRate);
    }
    // A rate or size of zero must not reach later divisions or buffer sizes: the processor falls
    // back to 44100 Hz and a block of one sample.
    processor.prepareToPlay(0.0, 0);
    EXPECT_DOUBLE_EQ(processor.getDeviceSampleRate(), 44100.0);
    EXPECT_EQ(processor.getPreparedBlockSize(), 1);
}

TEST(PluginProcessorAudio, ALongHostBlockIsRenderedInPreparedSizeChunksWithItsMidiMovedAlong)
{
    PluginProcessor processor;
    RecordingIntents intents;
    processor.prepareToPlay(machineRate, 256); // equal rates: engine offsets are device offsets
    ovra::test::giveConstantSound(processor, 0, "sound:a");
    processor.getPadManager().padParameters(0).setTriggerMode(1); // a gate pad holds its note
    processor.getEngine().setMidiIntentSource(&intents);

    juce::AudioBuffer<float> buffer(2, 1000);
    // Both notes fall in the third chunk, which starts at 2 * 256 = 512: 522 becomes position 10
    // there and 600 becomes 88.
    auto midi = noteOnsAt({522, 600});
    processor.processBlock(buffer, midi);
    processor.getEngine().setMidiIntentSource(nullptr);

    // 1000 samples give three full chunks and a rest of 1000 - 768 = 232, so the last engine block
    // is shorter and not padded.
    EXPECT_EQ(intents.blocks(), (std::vector<int>{256, 256, 256, 232}));
    ASSERT_EQ(intents.noteOnCount, 2);
    EXPECT_EQ(intents.noteOns[0].block, 2);
    EXPECT_EQ(intents.noteOns[0].position, 10);
    EXPECT_EQ(intents.noteOns[1].block, 2);
    EXPECT_EQ(intents.noteOns[1].position, 88);
    // The note the third chunk sent at its position 10 leaves at 522 of the host block; the
    // retrigger at 88 first ends it there.
    EXPECT_EQ(ovra::test::positionsOf(midi, 0x90), (std::vector<int>{522, 600}));
    // Just one note-off is expected: the second note has nothing to end it within this block, as
    // no note-off came in and the pad is a gate pad.
    EXPECT_EQ(ovra::test::positionsOf(midi, 0x80), (std::vector<int>{600}));
    EXPECT_EQ(processor.getLatencySamples(), 0);
}

TEST(PluginProcessorAudio, ChunkedAndWholeBlocksSendTheSameClock)
{
    const auto clockPositions = [](int preparedSize)
    {
        // Each call builds a fresh processor, so every run starts its clock from the same phase
        // and the prepared size is the one thing that differs.
        PluginProcessor processor;
        processor.prepareToPlay(machineRate, preparedSize);
        processor.getMidiClockSender().setEnabled(true);
        auto& transport = processor.getEngine().getInternalTransport();
        transport.bpm.store(120.0);
        transport.playing.store(true);
        std::vector<int> positions;
        for (int block = 0; block < 4; ++block)
        {
            juce::AudioBuffer<float> buffer(2, 1000);
            juce::MidiBuffer midi;
            processor.processBlock(buffer, midi);
            // 0xF8 is the MIDI clock byte. Positions count from the start of their own host block,
            // so the block's offset is added to compare all 4000 samples on one time line.
            for (const int p : ovra::test::positionsOf(midi, 0xF8))
                positions.push_back(block * 1000 + p);
        }
        return positions;
    };
    // 120 BPM at 26040 Hz: a clock every 542.5 samples. Each engine block rounds the clocks
    // it holds to whole samples, so the cut may move one by a sample, never more.
    const auto whole = clockPositions(1024);
    // 4000 / 542.5 is about 7.4, and with the clock at sample 0 that makes eight, the last near
    // 3797.5.
    ASSERT_EQ(whole.size(), 8u);
    // 256 leaves a short last chunk of 232 samples in each host block, while 100 divides 1000
    // evenly into ten.
    for (const int preparedSize : {256, 100})
    {
        const auto chunked = clockPositions(preparedSize);
        ASSERT_EQ(chunked.size(), whole.size()) << preparedSize;
        for (size_t i = 0; i < whole.size(); ++i)
            EXPECT_NEAR(chunked[i], whole[i], 1) << preparedSize << " clock " << i;
    }
}

TEST(PluginProcessorAudio, AtDifferentRatesMidiIsRetimedBothWaysAndLatencyIsReported)
{
    PluginProcessor processor;
    RecordingIntents intents;
    processor.prepareToPlay(44100.0, 512);
    ovra::test::giveConstantSound(processor, 0, "sound:a");
    processor.getEngine().setMidiIntentSource(&intents);
    const int latency = processor.getLatencySamples();
    EXPECT_GT(latency, 0);

    juce::AudioBuffer<float> buffer(2, 512);
    auto midi = noteOnsAt({441});
    processor.processBlock(buffer, midi);
    processor.getEngine().setMidiIntentSource(nullptr);

    ASSERT_EQ(intents.noteOnCount, 1);
    // 441 samples at 44100 Hz last 10 ms, which is 260.4 samples at the machine rate, so the
    // engine sees the note at 260.
    EXPECT_EQ(intents.noteOns[0].position, static_cast<int>(std::llround(441 * machineRate / 44100.0)));
    // Back at the device rate the note lands where it came in, late by the converter.
    const auto out = ovra::test::positionsOf(midi, 0x90);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0], 441 + latency, 1);
}

TEST(PluginProcessorAudio, AChunkThatMeetsTheRenderLockHeldIsSilentAndRendersNothing)
{
    PluginProcessor processor;
    RecordingIntents intents;
    processor.prepareToPlay(machineRate, 256);
    processor.getEngine().setMidiIntentSource(&intents);

    juce::AudioBuffer<float> buffer(2, 256);
    // A new AudioBuffer holds undefined samples, so it is zeroed before one sample is set. That
    // sample must be gone afterwards, which tells a silenced buffer from one left untouched.
    buffer.applyGain(0.0f);
    buffer.setSample(0, 5, 1.0f);
    juce::MidiBuffer midi;
    // processBlock runs on the thread that already holds the lock, so it may only try to enter and
    // must give up when refused. A blocking wait here would never return.
    processor.getRenderLock().enter();
    processor.processBlock(buffer, midi);
    processor.getRenderLock().exit();
    processor.getEngine().setMidiIntentSource(nullptr);

    EXPECT_EQ(intents.blockCount, 0);
    EXPECT_EQ(ovra::test::peakOf(buffer, 0), 0.0f);
}

TEST(PluginProcessorAudio, ASuspendedChunkStillCarriesTheNoteOffsOfTheOutput)
{
    PluginProcessor processor;
    processor.prepareToPlay(machineRate, 256);
    auto* port = processor.getPluginBufferPort();
    ASSERT_NE(port, nullptr);
    // A note-off the engine queued beyond the block is carried to the next one.
    port->send(300, 0x80, 40, 0, false);
    juce::MidiBuffer out;
    // The port is asked for 256 samples and the event sits at 300, so nothing comes out yet and
    // the note-off stays queued.
    port->renderBlock(out, 256, 0, 1.0);
    EXPECT_TRUE(out.isEmpty());

    processor.suspendProcessing(true);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);
    processor.suspendProcessing(false);
    // The carried note-off leaves at the very start of the suspended block, not at 300 - 256 = 44.
    // Without it the receiver would keep the note sounding for as long as the processor is
    // suspended.
    EXPECT_EQ(ovra::test::positionsOf(midi, 0x80), (std::vector<int>{0}));
}

TEST(PluginProcessorAudio, LongBlocksAtSixtyFourOutputsNeitherAllocateNorLock)
{
    // JUCE fixes the wrapper type while an AudioProcessor is constructed, so this has to be in
    // place before the processors in the loop are made.
    const ScopedWrapperType wrapper(juce::AudioProcessor::wrapperType_VST3);
    // The first rate runs without conversion, the second adds the converters, so both paths are
    // held to the same rule.
    for (const double deviceRate : {machineRate, 48000.0})
    {
        SCOPED_TRACE(deviceRate);
        PluginProcessor processor;
        ASSERT_EQ(processor.getTotalNumOutputChannels(), 64);
        processor.prepareToPlay(deviceRate, 256);
        ovra::test::giveConstantSound(processor, 0, "sound:a");
        processor.getMidiClockSender().setEnabled(true);
        processor.getEngine().getInternalTransport().playing.store(true);

        // Each call covers 4096 / 256 = 16 chunks, so a cost paid per chunk would show up as
        // clearly as one paid per block.
        juce::AudioBuffer<float> buffer(64, 4096);
        juce::MidiBuffer midi;
        // Reserves storage up front. Clearing a MidiBuffer keeps that storage, so events written
        // during processBlock need not grow it.
        midi.ensureSize(4096);
        int64_t allocations = 0;
        int64_t locks = 0;
        for (int block = 0; block < 20; ++block)
        {
            midi.clear();
            midi.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 1000);
            processor.getEngine().triggerPad(0, 1.0f);
            // The counters start after the test's own event and pad trigger, so just the work
            // inside processBlock is measured.
            const ovra::test::AllocationCounter counter;
            const ovra::test::LockCounter lockCounter;
            processor.processBlock(buffer, midi);
            if (block > 0) // the first block may warm up lazily made state
            {
                allocations += counter.count();
                locks += lockCounter.count();
            }
        }
        EXPECT_EQ(allocations, 0);
        EXPECT_EQ(locks, 0);
        // Guards against an empty success: a callback that gave up early would also count no
        // allocations and no locks.
        EXPECT_GT(ovra::test::peakOf(buffer, 0), 0.0f);
    }
}

TEST(PluginProcessorAudio, APluginFollowsTheHostTempoWhileItsOwnTransportPlays)
{
    struct Case
    {
        int machineMode;
        double hostBpm;
        double internalBpm;
    };
    // The host tempo is limited by machine mode before it is written to the internal transport.
    // Mode 0 turns 500 into 400 and 20 into 30, mode 1 turns 500 into 240, and 100 in mode 2
    // passes unchanged.
    for (const auto& c : {Case{0, 500.0, 400.0}, Case{1, 500.0, 240.0}, Case{0, 20.0, 30.0}, Case{2, 100.0, 100.0}})
    {
        PluginProcessor processor;
        FixedPlayHead head;
        head.position = juce::AudioPlayHead::PositionInfo();
        head.position->setBpm(c.hostBpm);
        processor.setPlayHead(&head);
        processor.prepareToPlay(machineRate, 256);
        processor.getEngine().setMachineMode(c.machineMode);
        auto& transport = processor.getEngine().getInternalTransport();
        transport.playing.store(true);

        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        processor.processBlock(buffer, midi);
        EXPECT_DOUBLE_EQ(transport.bpm.load(), c.internalBpm) << c.hostBpm << " mode " << c.machineMode;
        // The host tempo is kept as reported, without the limit applied to the transport.
        EXPECT_DOUBLE_EQ(processor.getHostTempo(), c.hostBpm);
        EXPECT_FALSE(processor.getEngine().isTransportExternal());
        processor.setPlayHead(nullptr);
    }
}

TEST(PluginProcessorAudio, AStoppedPluginPlaysFromTheHostPositionMovedToEachChunk)
{
    PluginProcessor processor;
    FixedPlayHead head;
    head.position = juce::AudioPlayHead::PositionInfo();
    head.position->setBpm(120.0);
    head.position->setPpqPosition(8.0);
    head.position->setIsPlaying(true);
    processor.setPlayHead(&head);
    processor.prepareToPlay(machineRate, 256);

    juce::AudioBuffer<float> buffer(2, 1000);
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);
    processor.setPlayHead(nullptr);

    EXPECT_TRUE(processor.getEngine().isTransportExternal());
    // The last chunk starts 768 samples in: two quarters a second later.
    EXPECT_NEAR(processor.getEngine().getLastBlockPosition(), 8.0 + 2.0 * 768.0 / machineRate, 1e-9);
}

TEST(PluginProcessorAudio, WithoutAHostPositionTheInternalTransportLeads)
{
    PluginProcessor processor;
    FixedPlayHead head; // answers nothing
    processor.setPlayHead(&head);
    processor.prepareToPlay(machineRate, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);
    processor.setPlayHead(nullptr);
    EXPECT_FALSE(processor.getEngine().isTransportExternal());
    // Zero stands for no tempo from the host.
    EXPECT_EQ(processor.getHostTempo(), 0.0);
}

TEST(PluginProcessorAudio, TheStandaloneBuildFollowsExternalClockOnlyWhileItsOwnTransportRests)
{
    const ScopedWrapperType wrapper(juce::AudioProcessor::wrapperType_Standalone);
    PluginProcessor processor;
    processor.prepareToPlay(machineRate, 256);
    auto* clock = processor.getMidiClockTransport();
    ASSERT_NE(clock, nullptr);
    clock->setEnabled(true);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;

    // The three calls share one processor and add one condition at a time. An enabled clock source
    // is not enough by itself: following must be switched on too, and the processor's own
    // transport must be stopped.
    processor.processBlock(buffer, midi);
    EXPECT_FALSE(processor.getEngine().isTransportExternal()) << "sync source is internal";

    processor.setFollowExternalClock(true);
    processor.processBlock(buffer, midi);
    EXPECT_TRUE(processor.getEngine().isTransportExternal());

    processor.getEngine().getInternalTransport().playing.store(true);
    processor.processBlock(buffer, midi);
    EXPECT_FALSE(processor.getEngine().isTransportExternal()) << "the own transport plays";
}

TEST(PluginProcessorAudio, AnOfflineRenderOwnsTheEngineAndDefersReprepareUntilItEnds)
{
    PluginProcessor processor;
    RecordingIntents intents;
    processor.prepareToPlay(44100.0, 256);
    processor.getEngine().setMidiIntentSource(&intents);
    processor.getEngine().getInternalTransport().playing.store(true);

    processor.beginOfflineRender();
    EXPECT_TRUE(processor.isRenderingOffline());
    EXPECT_TRUE(processor.getEngine().isOfflineRender());
    // Starting the render also stops the live transport that was set playing above.
    EXPECT_FALSE(processor.getEngine().getInternalTransport().playing.load());

    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);
    EXPECT_EQ(intents.blockCount, 0) << "the live callback leaves the engine alone";

    // Asks for a new engine rate in the middle of the render. Preparing now would change the
    // engine under the renderer, so the call below returns false and the request stays pending
    // instead of being lost.
    processor.getEngine().applyEngineSetting(ovra::ids::sp1200SampleRate, 32000);
    processor.requestReprepare();
    EXPECT_FALSE(processor.applyPendingPrepareNow());
    EXPECT_TRUE(processor.isReprepareRequested());

    processor.endOfflineRender();
    EXPECT_FALSE(processor.isRenderingOffline());
    EXPECT_FALSE(processor.getEngine().isOfflineRender());
    // The same request goes through once the render has ended, and processor and engine then agree
    // on the new rate.
    EXPECT_TRUE(processor.applyPendingPrepareNow());
    EXPECT_FALSE(processor.isReprepareRequested());
    EXPECT_DOUBLE_EQ(processor.getEngineSampleRate(), 32000.0);
    EXPECT_DOUBLE_EQ(processor.getEngine().getEngineRate(), 32000.0);

    processor.processBlock(buffer, midi);
    // The count was still zero, so this one block shows that the live callback has the engine
    // back.
    EXPECT_EQ(intents.blockCount, 1);
    processor.getEngine().setMidiIntentSource(nullptr);
}

TEST(PluginProcessorAudio, ReleaseStopsARunningClockAndEndsHeldNotes)
{
    PluginProcessor processor;
    RecordingIntents intents;
    processor.prepareToPlay(machineRate, 256);
    ovra::test::giveConstantSound(processor, 0, "sound:a");
    processor.getPadManager().padParameters(0).setTriggerMode(1); // a gate pad holds its note
    processor.getEngine().setMidiIntentSource(&intents);
    processor.getMidiClockSender().setEnabled(true);
    processor.getEngine().getInternalTransport().playing.store(true);

    juce::AudioBuffer<float> buffer(2, 256);
    auto midi = noteOnsAt({10});
    processor.processBlock(buffer, midi);
    processor.getEngine().setMidiIntentSource(nullptr);
    // Release has something to end only if the clock runs and a note is held, so both are required
    // before going on.
    ASSERT_TRUE(processor.getMidiClockSender().isRunning());
    ASSERT_EQ(processor.getPluginBufferPort()->heldNoteCount(), 1);

    processor.releaseResources();
    EXPECT_FALSE(processor.getMidiClockSender().isRunning());
    EXPECT_EQ(processor.getPluginBufferPort()->heldNoteCount(), 0);
    juce::MidiBuffer after;
    // No further processBlock follows a release, so the closing messages wait in the port and are
    // fetched directly.
    processor.getPluginBufferPort()->drainInto(after);
    // One stop (0xFC), one note-off for the held note and one controller message (0xB0) are
    // expected, so nothing is sent twice.
    EXPECT_EQ(ovra::test::positionsOf(after, 0xFC).size(), 1u);
    EXPECT_EQ(ovra::test::positionsOf(after, 0x80).size(), 1u);
    EXPECT_EQ(ovra::test::positionsOf(after, 0xB0).size(), 1u);
}

TEST(PluginProcessorAudio, ABlockBeforeAnyPrepareIsSilent)
{
    PluginProcessor processor;
    juce::AudioBuffer<float> buffer(2, 300);
    buffer.clear();
    // A mark in the buffer makes the check meaningful: the unprepared processor has to clear what
    // the host passed in, not just leave it alone.
    buffer.setSample(1, 7, 0.5f);
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);
    EXPECT_EQ(ovra::test::peakOf(buffer, 1), 0.0f);
}

TEST(PluginProcessorAudio, ALatencyChangeDuringAStateRestoreReachesTheHostWhenTheRestoreEnds)
{
    PluginProcessor processor;
    processor.prepareToPlay(machineRate, 256);
    ASSERT_EQ(processor.getLatencySamples(), 0);

    processor.setRestoringState(true);
    // 48000 Hz needs the converter and so brings latency, but the reported value stays at the old
    // zero until the restore flag is lowered, which then passes it on without another prepare.
    processor.prepareToPlay(48000.0, 256);
    EXPECT_EQ(processor.getLatencySamples(), 0) << "held back while the restore runs";
    processor.setRestoringState(false);
    EXPECT_GT(processor.getLatencySamples(), 0);
}
