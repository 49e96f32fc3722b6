/*
 * Tests what happens after the pads are mixed: output stage, master volume and meters, capture,
 * metronome, input monitor, extra output pairs and the turntable deck. The fixture runs at 12 bits
 * with the output stage on, which inverts the polarity, so tests that compare plain levels switch
 * to 16 bits first. Most tests sound a constant level, render a few blocks and compare samples,
 * meters or captured frames. Setters are called between blocks and their effect is read after the
 * next render, except where one test renders on a second thread.
 */
#include "engine/AudioEngine.h"

#include "model/Identifiers.h"
#include "support/AllocationCounter.h"
#include "support/EngineTestRig.h"
#include "support/LockCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
constexpr double masterRate = 26040.0;
constexpr int masterBlock = 512;

// The shared engine rig at the machine's own 12 bits, with every output stage switch on and
// no MIDI attached.
struct EngineMaster : ovra::test::EngineTestRig
{
    EngineMaster()
    {
        engine.applyEngineSetting(ovra::ids::engineBitDepth, 12);
        engine.setMidiIntentSource(nullptr);
        engine.setMidiOutputPort(nullptr);
        setAllStageSwitches(true);
    }

    void setAllStageSwitches(bool on)
    {
        // At 12 bits these switches shape the output; at 16 bits they make no difference to the
        // samples, as the first test shows.
        for (const auto& key : {ovra::ids::outputStageEnabled, ovra::ids::outputSaturationEnabled,
                                ovra::ids::outputSlewEnabled, ovra::ids::outputMixPhaseInvertEnabled,
                                ovra::ids::outputLowMidVoicingEnabled, ovra::ids::outputPresenceDipEnabled})
            engine.applyEngineSetting(key, on);
    }

    // Reads everything the capture holds.
    std::vector<float> captured(int channel)
    {
        auto& tap = engine.getCaptureTap();
        std::vector<float> left(static_cast<size_t>(tap.getCapacity())), right(left.size());
        // Both channels have to be read together, although one is returned. The buffers start at
        // full capacity and the chosen one is cut to the n frames that were read.
        const int n = tap.read(left.data(), right.data(), tap.getCapacity());
        auto& chosen = channel == 0 ? left : right;
        chosen.resize(static_cast<size_t>(n));
        return chosen;
    }

};

// Renders pad 0 for a few blocks and returns the last one.
juce::AudioBuffer<float> steadyBlocks(EngineMaster& rig, int blocks = 3)
{
    // The pad is triggered once and every block is written to the same buffer, so the caller sees
    // the last block, past the start of the sound.
    rig.engine.getPadCommands().triggerPad(0, 1.0f);
    juce::AudioBuffer<float> out(2, masterBlock);
    for (int b = 0; b < blocks; ++b)
        rig.render(out);
    return out;
}
} // namespace

TEST_F(EngineMaster, OutputStageAndPolarityApplyOnlyAtTwelveBits)
{
    // Four seconds of sound, far longer than the few blocks rendered, so the level does not fall
    // because the sound has ended.
    giveConstantSound(0, "test:dc", 0.25f, 26040 * 4);

    // The same pad through an engine whose output stage is off altogether.
    juce::ValueTree otherRoot{ovra::ids::projectState};
    // The engine is built on the pad manager, so it is declared after it and destroyed before it.
    ovra::PadManager otherPads{otherRoot};
    ovra::AudioEngine plain{otherPads};
    plain.prepareToPlay(masterRate, masterBlock);
    plain.applyEngineSetting(ovra::ids::outputStageEnabled, false);
    auto sound = std::make_unique<juce::AudioBuffer<float>>(1, 26040 * 4);
    juce::FloatVectorOperations::fill(sound->getWritePointer(0), 0.25f, sound->getNumSamples());
    ASSERT_TRUE(plain.getSampleCache().insertProcessed("test:dc", sound, masterRate).ok);
    otherPads.padParameters(0).resetSampleInfo("test:dc");
    plain.getPadCommands().triggerPad(0, 1.0f);
    juce::AudioBuffer<float> reference(2, masterBlock);
    // The three blocks match the default of steadyBlocks, so the exact comparison below sets the
    // third block of one engine against the third block of the other.
    for (int b = 0; b < 3; ++b)
        plain.renderBlock(reference, midi);
    const float plainLevel = reference.getSample(0, masterBlock - 1);
    ASSERT_GT(plainLevel, 0.0f);

    for (const int depth : {16, 12})
    {
        engine.applyEngineSetting(ovra::ids::engineBitDepth, depth);
        // In the second pass the voice from the 16-bit pass is still sounding, so it is cut before
        // the pad is triggered again.
        engine.getPadCommands().cutPad(0);
        const auto out = steadyBlocks(*this);
        const float level = out.getSample(0, masterBlock - 1);
        if (depth == 16)
        {
            // Compared sample by sample and without tolerance: all stage switches are on in this
            // engine, yet at 16 bits it must match one whose stage is off.
            for (int i = 0; i < masterBlock; ++i)
                ASSERT_EQ(out.getSample(0, i), reference.getSample(0, i))
                    << "16 bits: untouched, sample " << i;
        }
        else
        {
            EXPECT_LT(level, 0.0f) << "12 bits: the polarity is inverted";
            EXPECT_NE(-level, plainLevel) << "and the voicing filters shape the level";
            EXPECT_NEAR(-level, plainLevel, 0.1f * plainLevel);
        }
    }
}

TEST_F(EngineMaster, MetersSeeTheSignalOnBothSidesOfTheMasterVolume)
{
    // At 16 bits the signal keeps its sign, so the meters' peaks can be compared directly with a
    // sample.
    engine.applyEngineSetting(ovra::ids::engineBitDepth, 16);
    giveConstantSound(0, "test:dc", 0.5f, 26040 * 4);

    const auto unity = steadyBlocks(*this);
    const float level = unity.getSample(0, masterBlock - 1);
    auto& master = engine.getMasterStage();
    EXPECT_NEAR(master.preVolumeMeter().leftPeak.load(), level, 1e-6f);
    EXPECT_EQ(master.preVolumeMeter().leftPeak.load(), master.postVolumeMeter().leftPeak.load())
        << "a volume of 1 leaves the samples untouched";

    // The strip's seventh value is the master volume itself: it is not applied twice.
    auto values = ovra::ChannelStrip::neutralValues;
    // The fader value and the output gain are both 0.5. If both were applied the output would be a
    // quarter of the level; the checks expect half.
    values[ovra::ChannelStrip::faderGain] = 0.5f;
    master.setMasterValues(values);
    engine.setMasterOutputGain(0.5f);
    // The meters hold their peaks, so without clearing them the one after the volume would still
    // show the full level from the blocks at unity.
    master.preVolumeMeter().clear();
    master.postVolumeMeter().clear();
    juce::AudioBuffer<float> out(2, masterBlock);
    render(out);
    EXPECT_NEAR(out.getSample(0, masterBlock - 1), level * 0.5f, 1e-6f);
    EXPECT_NEAR(master.preVolumeMeter().leftPeak.load(), level, 1e-6f);
    EXPECT_NEAR(master.postVolumeMeter().leftPeak.load(), level * 0.5f, 1e-6f);
    EXPECT_FALSE(master.postVolumeMeter().clip.load());
}

TEST_F(EngineMaster, CaptureArmedWhileStoppedWaitsForTheTransportAndEndsWhenItStops)
{
    engine.applyEngineSetting(ovra::ids::engineBitDepth, 16);
    giveConstantSound(0, "test:dc", 0.5f, 26040 * 4);
    auto& tap = engine.getCaptureTap();
    auto& transport = engine.getInternalTransport();
    tap.arm();

    // Sound is playing while the transport stands still, so a capture that reacted to the signal
    // and not to the transport would already hold frames.
    steadyBlocks(*this, 2);
    EXPECT_EQ(tap.getState(), ovra::CaptureTap::armed);
    EXPECT_EQ(tap.getCapturedFrames(), 0u);

    transport.playing.store(true);
    juce::AudioBuffer<float> out(2, masterBlock);
    render(out);
    EXPECT_EQ(tap.getState(), ovra::CaptureTap::capturing);
    // The whole block in which the transport is first seen running is captured, from its first
    // sample.
    EXPECT_EQ(tap.getCapturedFrames(), static_cast<uint64_t>(masterBlock));
    const auto left = captured(0);
    ASSERT_EQ(left.size(), static_cast<size_t>(masterBlock));
    for (int i = 0; i < masterBlock; ++i)
        ASSERT_EQ(left[static_cast<size_t>(i)], out.getSample(0, i));

    transport.playing.store(false);
    // The first block after the stop ends the capture and adds no frames. The count stays at 512
    // although the frames have been read out, so it counts what was captured, not what is waiting.
    render(out);
    EXPECT_EQ(tap.getState(), ovra::CaptureTap::finished);
    render(out);
    EXPECT_EQ(tap.getCapturedFrames(), static_cast<uint64_t>(masterBlock));
}

TEST_F(EngineMaster, MetronomeIsHeardButNotCaptured)
{
    engine.applyEngineSetting(ovra::ids::engineBitDepth, 16);
    juce::ValueTree recorder{ovra::ids::recorder};
    // Mode 2 clicks without recording, whereas mode 1 needs the recorder to be running.
    recorder.setProperty(ovra::ids::metronomeMode, 2, nullptr);
    recorder.setProperty(ovra::ids::metronomeGain, 1.0, nullptr);
    engine.applyMetronomeSettings(recorder);
    // Set before both renders, so that the direct click and the one heard during the capture pass
    // through the same gain and their peaks can be compared.
    engine.setMasterOutputGain(0.5f);
    engine.getInternalTransport().playing.store(true);

    // Without a capture the click goes straight into the output.
    juce::AudioBuffer<float> direct(2, masterBlock);
    render(direct);
    const float clickPeak = direct.getMagnitude(0, 0, masterBlock);
    ASSERT_GT(clickPeak, 0.0f) << "the downbeat at position 0 clicks";

    // The first render moved the transport past the downbeat; going back to 0 makes the same click
    // sound again.
    engine.getInternalTransport().position.store(0.0);
    engine.getCaptureTap().arm();
    juce::AudioBuffer<float> out(2, masterBlock);
    render(out);
    EXPECT_NEAR(out.getMagnitude(0, 0, masterBlock), clickPeak, 1e-6f) << "heard at the master volume";
    const auto left = captured(0);
    ASSERT_EQ(left.size(), static_cast<size_t>(masterBlock));
    // No pad is playing, so any sample other than zero here would be the click.
    for (const float x : left)
        ASSERT_EQ(x, 0.0f);
}

TEST_F(EngineMaster, CaptureTakesTheOutputsPolarity)
{
    giveConstantSound(0, "test:dc", 0.5f, 26040 * 4);
    // The transport runs and the capture is armed before the first block, so the captured frames
    // are exactly the block that steadyBlocks returns. The fixture's 12 bits supply the inverted
    // polarity.
    engine.getInternalTransport().playing.store(true);
    engine.getCaptureTap().arm();
    const auto out = steadyBlocks(*this, 1);
    ASSERT_LT(out.getSample(0, masterBlock - 1), 0.0f);
    const auto right = captured(1);
    ASSERT_EQ(right.size(), static_cast<size_t>(masterBlock));
    for (int i = 0; i < masterBlock; ++i)
        ASSERT_EQ(right[static_cast<size_t>(i)], out.getSample(1, i)) << i;
}

TEST_F(EngineMaster, InputMonitorIsMixedIntoTheMainPairUnlessSwitchedOff)
{
    engine.applyEngineSetting(ovra::ids::engineBitDepth, 16);
    juce::AudioBuffer<float> input(1, 300);
    // A ramp from 0 to 0.299 gives every sample its own value, so input that arrives shifted or
    // out of order fails the comparison.
    for (int i = 0; i < 300; ++i)
        input.setSample(0, i, 0.001f * static_cast<float>(i));
    auto& ring = engine.getInputMonitorRing();
    ring.pushMonitorBlock(input, 300);

    // Four outputs, so that the second pair can be seen to stay silent.
    juce::AudioBuffer<float> out(4, masterBlock);
    render(out);
    for (int i = 0; i < 300; ++i)
    {
        ASSERT_EQ(out.getSample(0, i), input.getSample(0, i));
        ASSERT_EQ(out.getSample(1, i), input.getSample(0, i)) << "a mono input is heard on both sides";
        ASSERT_EQ(out.getSample(2, i), 0.0f) << "only the main pair";
    }
    // The ring held 300 frames for a block of 512; the rest of the block is silence.
    EXPECT_EQ(out.getSample(0, 300), 0.0f);

    // The input is waiting in the ring before monitoring goes off. The render in between has to
    // discard it, or it would be heard late once monitoring is on again.
    ring.pushMonitorBlock(input, 300);
    engine.setInputMonitoring(false);
    render(out);
    EXPECT_EQ(out.getMagnitude(0, masterBlock), 0.0f);
    engine.setInputMonitoring(true);
    render(out);
    EXPECT_EQ(out.getMagnitude(0, masterBlock), 0.0f) << "input that arrived while off is not replayed";
}

TEST_F(EngineMaster, ExtraOutputPairsAreShapedWhileTheirBusIsActiveAndComeBackFromRest)
{
    // At 2000 samples the sound ends within four blocks, which lets the pair fall silent during
    // the test.
    giveConstantSound(0, "test:dc", 0.5f, 2000);
    // Indexed by group number, with groups counting from 1 to 32, hence 33 entries. Each holds the
    // first channel and the number of channels, so {4, 2} means channels 4 and 5.
    std::array<std::pair<int, int>, 33> assignments;
    assignments.fill({0, 2});
    assignments[1] = {4, 2}; // pad 0 sounds in group 1
    engine.setOutputAssignments(assignments);
    engine.setRoutedChannelsStayInMain(false);

    juce::AudioBuffer<float> out(8, masterBlock);
    const auto hit = [&]
    {
        engine.getPadCommands().triggerPad(0, 1.0f);
        render(out);
        // Returns a copy, because later renders overwrite the shared buffer and the first hit is
        // needed for comparison at the end.
        return juce::AudioBuffer<float>(out);
    };
    const auto first = hit();
    EXPECT_LT(first.getSample(4, masterBlock - 1), 0.0f) << "the stage runs on the pair (and inverts it)";
    EXPECT_EQ(first.getSample(0, masterBlock - 1), 0.0f);

    // The sound ends; a quarter of a second later the pair drops out: silent, and the next
    // hit finds its stage at rest.
    const int quarter = static_cast<int>(std::ceil(masterRate * 0.25));
    for (int done = 0; done < 2000 + quarter + 2 * masterBlock; done += masterBlock)
        render(out);
    EXPECT_EQ(out.getMagnitude(4, 0, masterBlock), 0.0f);
    EXPECT_EQ(out.getMagnitude(5, 0, masterBlock), 0.0f);
    const auto second = hit();
    // Exact equality is the point: anything left in the stage from the first hit would change
    // samples of the second.
    for (int ch : {4, 5})
        for (int i = 0; i < masterBlock; ++i)
            ASSERT_EQ(second.getSample(ch, i), first.getSample(ch, i)) << "channel " << ch << ", sample " << i;
}

TEST_F(EngineMaster, ReleaseHookAndLoadMeterAreThereForTheViews)
{
    int calls = 0;
    engine.setReleaseHook([&] { ++calls; });
    engine.releaseResources();
    EXPECT_EQ(calls, 1);
    EXPECT_GE(engine.getRenderLoad(), 0.0f);
}

// Everything on the master side at once, with 64 outputs: the deck playing through its
// mixer with moving knobs, a capture running, the monitor fed every block, every extra pair
// active, the metronome and a pad. The render must neither allocate nor lock.
TEST_F(EngineMaster, FullMasterSideNeitherAllocatesNorLocks)
{
    // Twenty seconds of sound outlast the five seconds rendered, so neither the pads nor the deck
    // run out of material.
    giveConstantSound(0, "test:dc", 0.3f, 26040 * 20);
    giveConstantSound(5, "test:deck", 0.2f, 26040 * 20);
    std::array<std::pair<int, int>, 33> assignments;
    for (int group = 0; group <= 32; ++group)
        assignments[static_cast<size_t>(group)] = {2 * (group % 32), 2};
    engine.setOutputAssignments(assignments);
    for (int pad = 0; pad < 32; ++pad)
        pads.padParameters(pad).setMixGroup(pad + 1);

    auto& deck = engine.getTurntableDeck();
    deck.setDeckPad(5);
    deck.setMotorOn(true);
    deck.setMixerOn(true);
    deck.setWowDepth(0.2f);
    juce::ValueTree recorder{ovra::ids::recorder};
    recorder.setProperty(ovra::ids::metronomeMode, 2, nullptr);
    engine.applyMetronomeSettings(recorder);
    engine.getInternalTransport().playing.store(true);
    engine.getCaptureTap().arm();
    engine.setMasterOutputGain(0.8f);
    // The seventh value, the fader, repeats the 0.8 given as output gain above.
    engine.getMasterStage().setMasterValues({3.0f, 2.0f, -3.0f, 4.0f, -2.0f, 0.7f, 0.8f});

    juce::AudioBuffer<float> input(2, masterBlock);
    input.clear();
    input.setSample(0, 10, 0.1f);
    // Allocated before the loop and reused for each read of the capture.
    std::vector<float> left(static_cast<size_t>(masterBlock)), right(left.size());

    juce::AudioBuffer<float> out(64, masterBlock);
    int64_t allocations = 0;
    int64_t locks = 0;
    // 5 s at 26040 Hz in blocks of 512 come to 254 blocks.
    const int blocks = static_cast<int>(5.0 * masterRate / masterBlock);
    for (int block = 0; block < blocks; ++block)
    {
        // Triggers pads 0, 4, 8 up to 28. Pad 5 is not among them and is played by the deck alone.
        if (block % 40 == 0)
            for (int pad = 0; pad < 32; pad += 4)
                engine.getPadCommands().triggerPad(pad, 1.0f);
        deck.setCrossfader(static_cast<float>((block % 50) / 50.0));
        // As 2 and 3 share no factor, the two indexes go through all six of their combinations
        // every six blocks.
        deck.setEq(block % 2, block % 3, static_cast<float>((block % 7) / 7.0));
        deck.setUpfader(block % 2, static_cast<float>((block % 11) / 11.0));
        deck.setScratch(2.0f, block % 30 < 5);
        engine.getInputMonitorRing().pushMonitorBlock(input, masterBlock);
        {
            // The braces limit the counters to the render. The knob changes and the monitor push
            // before it, and the capture read after it, may allocate or lock without being
            // counted.
            ovra::test::AllocationCounter allocationCounter;
            ovra::test::LockCounter lockCounter;
            render(out);
            allocations += allocationCounter.count();
            locks += lockCounter.count();
        }
        // Takes out one block for each block rendered, so the capture does not fill up and the
        // check for dropped frames can hold.
        engine.getCaptureTap().read(left.data(), right.data(), masterBlock);
    }
    EXPECT_EQ(allocations, 0);
    if (ovra::test::LockCounter::supported())
    {
        EXPECT_EQ(locks, 0);
    }
    EXPECT_EQ(engine.getCaptureTap().getState(), ovra::CaptureTap::capturing);
    EXPECT_EQ(engine.getCaptureTap().getDroppedFrames(), 0u);
    EXPECT_EQ(deck.getDeckVoicePad(), 5);
    EXPECT_GT(out.getMagnitude(0, 0, masterBlock), 0.0f);
}

// The message thread writes the master side's inputs while the render runs on another
// thread: every input is published whole, and a voicing block switched on is cleared while
// the render still skips it.
TEST_F(EngineMaster, InputsChangeSafelyWhileTheRenderRuns)
{
    giveConstantSound(5, "test:deck", 0.2f, 26040 * 20);
    auto& deck = engine.getTurntableDeck();
    deck.setDeckPad(5);
    deck.setMotorOn(true);
    engine.getInternalTransport().playing.store(true);

    std::atomic<bool> stop{false};
    std::atomic<int> rendered{0};
    // The thread uses its own buffers and shares just the engine and the two atomics with the
    // test. No ASSERT may stand between here and the join: it would return early and destroy a
    // thread that is still joinable, which ends the program.
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> out(8, masterBlock);
            juce::MidiBuffer none;
            while (!stop.load())
            {
                engine.renderBlock(out, none);
                rendered.fetch_add(1);
            }
        });

    juce::AudioBuffer<float> input(2, 64);
    input.clear();
    juce::ValueTree recorder{ovra::ids::recorder};
    for (int i = 0; i < 400; ++i)
    {
        // Dividing by 3, 5 and 7 switches the two voicing blocks and the mixer at different
        // rhythms, so they go on and off in many combinations.
        engine.applyEngineSetting(ovra::ids::outputPresenceDipEnabled, i % 3 != 0);
        engine.applyEngineSetting(ovra::ids::outputLowMidVoicingEnabled, i % 5 != 0);
        deck.setMixerOn(i % 7 < 4);
        deck.setCrossfader(static_cast<float>(i % 10) / 10.0f);
        deck.setEq(i % 2, i % 3, static_cast<float>(i % 4) / 4.0f);
        deck.setScratch(1.5f, i % 11 == 0);
        deck.requestSeek(i * 10);
        engine.getMasterStage().setMasterValues({1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.2f, 1.0f});
        engine.setMasterOutputGain(i % 2 == 0 ? 0.9f : 1.0f);
        recorder.setProperty(ovra::ids::metronomeMode, i % 3, nullptr);
        engine.applyMetronomeSettings(recorder);
        engine.getInputMonitorRing().pushMonitorBlock(input, 64);
        std::this_thread::sleep_for(std::chrono::microseconds(200)); // spreads the changes over the renders
    }
    // The 400 changes take at least 80 ms, but a slow machine may have rendered few blocks by
    // then, so the test waits until 50 are done.
    while (rendered.load() < 50)
        std::this_thread::yield();
    stop.store(true);
    audio.join();
    EXPECT_GE(rendered.load(), 50);
}

TEST_F(EngineMaster, AChainResetBringsTheMasterSideToRestAtTheNextBlock)
{
    giveConstantSound(0, "test:dc", 0.5f, 26040 * 4);
    steadyBlocks(*this);
    // The voice must be gone before the reset, or the next block would raise the meters again and
    // they could not read zero.
    engine.getPadCommands().cutPad(0);
    juce::AudioBuffer<float> out(2, masterBlock);
    render(out);
    render(out);
    ASSERT_LT(out.getMagnitude(0, masterBlock), 1e-6f) << "silent now";
    auto& master = engine.getMasterStage();
    ASSERT_GT(master.postVolumeMeter().leftPeak.load(), 0.0f) << "the meters hold their peaks";

    auto& deck = engine.getTurntableDeck();
    deck.setMixerOn(true); // the gate would open over 12 ms
    engine.resetEffectChains(true);
    // The reset is just requested here; the render carries it out at the start of its next block.
    EXPECT_GT(master.postVolumeMeter().leftPeak.load(), 0.0f) << "nothing changes before the block";

    // 64 samples are about 2.5 ms, a fifth of the 12 ms ramp. A gate that reaches 1 within this
    // block must have jumped, and one still ramping is caught between 0 and 1.
    juce::AudioBuffer<float> shortBlock(2, 64);
    render(shortBlock);
    EXPECT_EQ(deck.getGate(), 1.0f) << "the gate jumped to the mixer's switch";
    EXPECT_EQ(master.preVolumeMeter().leftPeak.load(), 0.0f);
    EXPECT_EQ(master.postVolumeMeter().leftPeak.load(), 0.0f);

    deck.setMixerOn(false);
    render(shortBlock);
    EXPECT_LT(deck.getGate(), 1.0f) << "without a reset the gate ramps";
    EXPECT_GT(deck.getGate(), 0.0f);
}

TEST_F(EngineMaster, MetronomeModeOneClicksWhileTheRecorderRecords)
{
    engine.applyEngineSetting(ovra::ids::engineBitDepth, 16);
    juce::ValueTree recorder{ovra::ids::recorder};
    recorder.setProperty(ovra::ids::metronomeMode, 1, nullptr);
    engine.applyMetronomeSettings(recorder);
    auto& transport = engine.getInternalTransport();
    transport.playing.store(true);

    juce::AudioBuffer<float> out(2, masterBlock);
    render(out);
    EXPECT_EQ(out.getMagnitude(0, masterBlock), 0.0f) << "not recording: no clicks";

    // The silent block above has used up the downbeat, so the transport goes back to it; otherwise
    // silence could mean that no beat fell into this block.
    transport.position.store(0.0);
    engine.setRecording(true);
    render(out);
    EXPECT_GT(out.getMagnitude(0, masterBlock), 0.0f);
    engine.setRecording(false);
}
