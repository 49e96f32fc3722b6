/*
 * Renders blocks through the engine and checks the samples, voices, MIDI output and object
 * lifetimes that come out. A test gives pads sounds or instruments, sets routing or transport,
 * queues intents or triggers a pad, and then looks at the state after one or more blocks. The
 * first group looks mainly at sound: fades, routing, regions, sample replacement, and renders that
 * must not allocate or lock. The second looks at the block as a unit: that it ends, how it is
 * split, and what it does with transport, MIDI and mutes. The fixture's engine, pads and intent
 * queue are shared by all steps of a test, so voices and events left by one step are still there
 * in the next.
 */
#include "engine/AudioEngine.h"

#include "engine/EventMergeOrder.h"
#include "midi/MidiClockSender.h"
#include "model/Identifiers.h"
#include "support/AllocationCounter.h"
#include "support/EffectSlotTrees.h"
#include "support/EngineTestRig.h"
#include "support/LockCounter.h"
#include "support/MessagePump.h"
#include "support/RecordingMidiOutputPort.h"
#include "support/ScriptedMidiIntents.h"
#include "support/TestSynthInstance.h"
#include "support/WorstCaseScene.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <functional>
#include <cmath>
#include <mutex>
#include <numbers>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{
constexpr double renderRate = 26040.0;
constexpr int renderBlock = 512;

// The shared engine rig (26040 Hz, 512-sample blocks, 16-bit output stage).
using EngineRender = ovra::test::EngineTestRig;

// Expected gain k samples into a fade-in: 0 at k = 0, 0.5 half-way and 1 from k = ramp on. The
// clamp lets callers check samples past the end of the ramp with the same formula.
float gateRise(int k, int ramp)
{
    return static_cast<float>((1.0 - std::cos(std::numbers::pi * std::clamp(double(k) / ramp, 0.0, 1.0))) *
                              0.5);
}
} // namespace

TEST_F(EngineRender, TriggerStartsSoundingAtItsExactSampleWithTheRaisedCosineFade)
{
    giveConstantSound(0, "test:dc", 0.5f);
    const int offset = 137;
    intents.pending.push_back({offset, 0, 1.0f, true, -1});

    juce::AudioBuffer<float> out(2, renderBlock);
    render(out);

    // 26040 * 0.0015 is 39.06, cut to 39 samples.
    const int ramp = static_cast<int>(renderRate * 0.0015);
    const float* left = out.getReadPointer(0);
    for (int i = 0; i < offset; ++i)
        ASSERT_EQ(left[i], 0.0f) << "sample " << i;
    EXPECT_EQ(left[offset], 0.0f) << "the fade starts from zero gain";
    EXPECT_GT(left[offset + 1], 0.0f);

    // The reference level is read ten samples after the ramp ends, at 137 + 39 + 10 = 186, so the
    // curve is compared with the level this very voice settles at and pad gain does not matter.
    const float steady = left[offset + ramp + 10];
    ASSERT_GT(steady, 0.0f);
    for (int k = 0; k <= ramp + 5; ++k)
        EXPECT_NEAR(left[offset + k], steady * gateRise(k, ramp), 1.0e-5f) << "k " << k;
    EXPECT_EQ(engine.countActiveVoices(), 1);
}

TEST_F(EngineRender, ChokeFadesTheEarlierVoiceOverTheGateRamp)
{
    giveConstantSound(0, "test:a", 0.5f);
    giveConstantSound(1, "test:b", 0.25f);
    // The shared channel assignment is what makes pad 1 choke pad 0. The mix groups differ only so
    // that the two can be heard on separate outputs.
    pads.padParameters(0).setChannelAssignment(5);
    pads.padParameters(1).setChannelAssignment(5);
    pads.padParameters(0).setMixGroup(1);
    pads.padParameters(1).setMixGroup(2);
    // Group 2 goes to outputs 2-3 only, so output 0 carries pad 0 alone.
    std::array<std::pair<int, int>, 33> routes;
    routes.fill({0, 2});
    // The table is indexed by mix group, and each entry holds the first output and the width, so
    // group 2 goes to outputs 2 and 3.
    routes[2] = {2, 2};
    engine.setOutputAssignments(routes);
    // Without this, group 2 would also be mixed into outputs 0 and 1 and hide the end of pad 0's
    // fade.
    engine.setRoutedChannelsStayInMain(false);

    intents.pending.push_back({0, 0, 1.0f, true, -1});
    const int chokeAt = 300;
    intents.pending.push_back({chokeAt, 1, 1.0f, true, -1});

    juce::AudioBuffer<float> out(4, renderBlock);
    render(out);

    const int ramp = static_cast<int>(renderRate * 0.0015);
    const float* left = out.getReadPointer(0);
    // The last sample before the choke. The fade must start from exactly this level, with gain 1
    // at k = 0, so that there is no jump.
    const float steady = left[chokeAt - 1];
    ASSERT_GT(steady, 0.0f);
    for (int k = 0; k < ramp; ++k)
    {
        const float expected =
            steady * static_cast<float>((1.0 + std::cos(std::numbers::pi * double(k) / ramp)) * 0.5);
        EXPECT_NEAR(left[chokeAt + k], expected, 1.0e-5f) << "k " << k;
    }
    // From sample 339 on the choked voice must give exact zeros, not just a very low level.
    for (int i = chokeAt + ramp; i < renderBlock; ++i)
        ASSERT_EQ(left[i], 0.0f) << "sample " << i;
    EXPECT_GT(out.getSample(2, renderBlock - 1), 0.0f) << "the choking pad sounds on its own outputs";
    EXPECT_EQ(engine.countActiveVoices(), 1);
}

TEST_F(EngineRender, GroupRoutingFollowsTheTableAndStayInMain)
{
    giveConstantSound(2, "test:c", 0.5f);
    pads.padParameters(2).setMixGroup(3);

    // Each case routes group 3 and lists every channel that must sound; all the others must be
    // silent. A route that does not fit the device is dropped whole, so it does not fall back to
    // the main pair even with stay-in-main on.
    const struct
    {
        int first;
        int width;
        bool stayInMain;
        int outputs;
        std::vector<int> sounding;
    } cases[] = {
        {4, 2, true, 8, {0, 1, 4, 5}},
        {4, 2, false, 8, {4, 5}},
        {4, 1, true, 8, {0, 1, 4}},
        {4, 1, false, 8, {4}},
        {0, 2, true, 8, {0, 1}},
        {8, 2, true, 8, {}}, // past the last channel: silent, not even in the main pair
        {4, 2, true, 2, {}}, // a two-channel device cannot hear a route to 4-5
        {62, 2, false, 64, {62, 63}},
    };
    for (const auto& c : cases)
    {
        std::array<std::pair<int, int>, 33> routes;
        routes.fill({0, 2});
        routes[3] = {c.first, c.width};
        engine.setOutputAssignments(routes);
        engine.setRoutedChannelsStayInMain(c.stayInMain);
        engine.getPadCommands().triggerPad(2, 1.0f);

        juce::AudioBuffer<float> out(c.outputs, renderBlock);
        render(out);
        for (int ch = 0; ch < c.outputs; ++ch)
        {
            const bool expected = std::find(c.sounding.begin(), c.sounding.end(), ch) != c.sounding.end();
            const float peak = out.getMagnitude(ch, 0, renderBlock);
            EXPECT_EQ(peak > 0.0f, expected) << "route " << c.first << "/" << c.width << " stay "
                                             << c.stayInMain << " outputs " << c.outputs << " channel " << ch;
        }
        // Voices end between cases, so a channel can only sound because of the route under test.
        engine.stopAllVoices();
    }
}

TEST_F(EngineRender, MonoRouteCarriesTheAverageOfBothSides)
{
    giveConstantSound(2, "test:c", 0.5f);
    pads.padParameters(2).setMixGroup(3);
    pads.padParameters(2).setPan(-1.0f);
    std::array<std::pair<int, int>, 33> routes;
    routes.fill({0, 2});
    routes[3] = {4, 1};
    engine.setOutputAssignments(routes);
    engine.getPadCommands().triggerPad(2, 1.0f);

    juce::AudioBuffer<float> out(8, renderBlock);
    render(out);
    // The last sample of the block lies far past the 39-sample fade, so the levels compared are
    // settled.
    const int late = renderBlock - 1;
    // Hard left: the group's left side carries everything, the right nothing.
    EXPECT_NEAR(out.getSample(4, late), out.getSample(0, late), 1.0e-6f);
    // The main pair gets the same average on both sides. A hard-left pad with left level L gives L
    // / 2 on outputs 0, 1 and 4, where a stereo route would leave output 1 silent.
    EXPECT_NEAR(out.getSample(0, late), out.getSample(1, late), 1.0e-6f);
    EXPECT_GT(out.getSample(4, late), 0.0f);
}

TEST_F(EngineRender, DamagedRegionFractionsPlayTheWholeSound)
{
    giveConstantSound(0, "test:dc", 0.5f, 1000);
    auto& tree = pads.padParameters(0).getTree();
    // The values go straight into the tree, so no setter stands between them and the voice. NaN
    // also fails every ordinary comparison, so a plain range check written as two comparisons
    // would let it through.
    tree.setProperty(ovra::ids::startPoint, std::nan(""), nullptr);
    tree.setProperty(ovra::ids::endPoint, 7.5, nullptr);
    tree.setProperty(ovra::ids::loopPoint, -3.0, nullptr);
    engine.getPadCommands().triggerPad(0, 1.0f);

    juce::AudioBuffer<float> out(2, renderBlock);
    render(out);
    EXPECT_EQ(engine.countActiveVoices(), 1);
    EXPECT_GT(out.getSample(0, 100), 0.0f);
    const auto& v = engine.getRenderer().voice(0);
    EXPECT_EQ(v.getRegion().startIndex, 0);
    // The end is in frames: the 7.5 must come out as the 1000 frames of the sound, not 7500.
    EXPECT_EQ(v.getRegion().endIndex, 1000);
    EXPECT_FALSE(v.getRegion().loopOn);
}

TEST_F(EngineRender, ReplacedSampleStaysAliveWhileAVoicePlaysIt)
{
    giveConstantSound(0, "test:dc", 0.5f);
    engine.getPadCommands().triggerPad(0, 1.0f);
    juce::AudioBuffer<float> out(2, renderBlock);
    render(out);
    // The second block is past the fade-in, so its last sample is a steady level that can be
    // compared exactly later.
    render(out);
    const float playing = out.getSample(0, renderBlock - 1);
    ASSERT_GT(playing, 0.0f);

    engine.getSampleCache().advanceSettingsGeneration();
    // The same key with another level replaces the cached sound while the voice on pad 0 still
    // reads the old one.
    giveConstantSound(1, "test:dc", 0.25f);
    // Long after the retention time, the buffer is still in use: housekeeping keeps it.
    housekeepLater();
    render(out);
    EXPECT_EQ(out.getSample(0, renderBlock - 1), playing) << "the voice plays the sound it started";

    engine.getPadCommands().cutPad(0);
    // The cut fades out, so blocks have to be rendered before the voice has ended and let go of
    // its sound.
    render(out);
    render(out);
    ASSERT_EQ(engine.countActiveVoices(), 0);
    EXPECT_EQ(housekeepLater(), 2) << "the replaced sound and its converted twin, held until now";
}

// A long sound an editor commits plays at once, before its converted twin has come from the
// loader pool: a voice that starts meanwhile converts every sample it reads itself, so the pad
// sounds exactly as it does with the twin there, also while the twin arrives under a playing
// voice. The render meanwhile neither allocates nor locks.
TEST_F(EngineRender, ALongSoundSoundsTheSameBeforeAndAfterItsTwinArrives)
{
    engine.getRenderer().setTwelveBitPathSwitches(true, false);
    // Twice the longest sound whose twin is made in place, so that this one has to go to the
    // loader pool.
    const int frames = ovra::SampleCache::maxInPlaceTwinFrames * 2;
    juce::AudioBuffer<float> sound(2, frames);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < frames; ++i)
            // Beyond full scale now and then, and codes either side of a 12-bit step.
            sound.setSample(ch, i, 1.3f * std::sin(0.011f * static_cast<float>(i) + 0.7f * static_cast<float>(ch)));
    auto& cache = engine.getSampleCache();
    ASSERT_TRUE(engine.commitSample("edit:ready", sound, renderRate).ok);
    // The messages are pumped before the second commit on purpose. Pumping after it could deliver
    // the late twin too, and there would be no pending twin left to test.
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&cache] { return cache.find("edit:ready").converted != nullptr; }));
    ASSERT_TRUE(engine.commitSample("edit:late", sound, renderRate).ok);
    ASSERT_TRUE(cache.isTwinPending("edit:late"));
    pads.padParameters(0).resetSampleInfo("edit:late");
    pads.padParameters(1).resetSampleInfo("edit:ready");

    constexpr int blocks = 40;
    int64_t allocations = 0;
    int64_t locks = 0;
    // Plays a pad for 40 blocks and returns all it heard. Only the render itself is inside the
    // counters, since the callback and the copying may allocate. The four blocks after the cut let
    // the fade finish, so the next call starts without an old voice in the mix.
    const auto play = [&](int pad, const std::function<void(int block)>& between)
    {
        juce::AudioBuffer<float> heard(2, blocks * renderBlock);
        juce::AudioBuffer<float> out(2, renderBlock);
        engine.getPadCommands().triggerPad(pad, 1.0f);
        for (int block = 0; block < blocks; ++block)
        {
            between(block);
            {
                ovra::test::AllocationCounter allocationCounter;
                ovra::test::LockCounter lockCounter;
                render(out);
                allocations += allocationCounter.count();
                locks += lockCounter.count();
            }
            for (int ch = 0; ch < 2; ++ch)
                heard.copyFrom(ch, block * renderBlock, out, ch, 0, renderBlock);
        }
        engine.getPadCommands().cutPad(pad);
        for (int block = 0; block < 4; ++block)
            render(out);
        return heard;
    };
    // Compares without tolerance: converting while reading must give the same bits as reading the
    // twin.
    const auto sameSamples = [](const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < a.getNumSamples(); ++i)
                if (a.getSample(ch, i) != b.getSample(ch, i))
                    return false;
        return true;
    };

    // Started without the twin, which arrives half-way through the note.
    bool arrived = false;
    const auto early = play(0,
                            [&](int block)
                            {
                                // Block 20 of 40, at sample 10240 of the note. The pump runs
                                // between two renders, so the switch to the twin happens under a
                                // voice that has already started.
                                if (block == blocks / 2)
                                    arrived = ovra::test::pumpMessagesUntil(
                                        [&cache] { return cache.find("edit:late").converted != nullptr; });
                            });
    ASSERT_TRUE(arrived);
    ASSERT_EQ(engine.countActiveVoices(), 0);
    const auto withTwin = play(1, [](int) {});
    // The same pad again, now with its twin there. It separates a difference caused by the twin
    // from one caused by the pad or its key.
    const auto laterOnTheSamePad = play(0, [](int) {});

    // Two silent buffers would also compare equal, so the reference must be clearly audible.
    EXPECT_GT(withTwin.getMagnitude(0, 0, withTwin.getNumSamples()), 0.1f);
    EXPECT_TRUE(sameSamples(early, withTwin)) << "the pad sounds the same before its twin arrives";
    EXPECT_TRUE(sameSamples(laterOnTheSamePad, withTwin));
    EXPECT_EQ(allocations, 0);
    if (ovra::test::LockCounter::supported())
    {
        EXPECT_EQ(locks, 0);
    }
}

// The worst case the engine must carry: 32 voices read in the clean mode at +48
// semitones with every filter on, 32 groups, 8 note-repeat slots, all 64 chains and the master chain running
// effects, two hosted instruments with latency, live MIDI notes, MIDI out with clock and recording, over ten
// seconds of blocks. The render must neither allocate nor lock.
TEST_F(EngineRender, WorstCaseRenderNeitherAllocatesNorLocks)
{
    ovra::test::WorstCaseScene::build(engine, pads, renderRate);
    ASSERT_TRUE(engine.padEffectChain(31).hasActiveSlots());
    ASSERT_TRUE(engine.groupEffectChain(32).hasActiveSlots());
    ASSERT_TRUE(engine.masterEffectChain().hasActiveSlots());
    // On top of the shared scene: every strip is shaped and gliding, and there is latency to
    // compensate on every group.
    ovra::PadRenderer::StripRows rows;
    rows.fill({3.0f, 2.0f, -2.0f, 1.0f, -1.0f, 0.5f, 0.8f});
    engine.getRenderer().setStripValues(rows, false);
    // Spreads the pads over groups 1 to 7. Pad 31 falls into group 4 and pad 30 into group 3, so
    // each instrument shares its group with sample pads that have to be delayed to match it.
    for (int pad = 0; pad < 32; ++pad)
        pads.padParameters(pad).setMixGroup(pad % 7 + 1);
    // Two pads play hosted instruments whose latency the other pads of their groups wait for.
    ovra::test::TestSynthInstance::Options slow;
    slow.latencySamples = 300;
    ovra::test::installTestInstrument(engine.getInstrumentHost(), 31, 60, slow);
    slow.latencySamples = 100;
    ovra::test::installTestInstrument(engine.getInstrumentHost(), 30, 48, slow);
    // MIDI out and clock, recording on a playing transport, note repeat for live notes.
    ovra::test::RecordingMidiOutputPort port(64);
    ovra::MidiClockSender clock(&port);
    clock.setEnabled(true);
    engine.setMidiOutputPort(&port);
    engine.setMidiClockSender(&clock);
    engine.setRecording(true);
    engine.getInternalTransport().playing.store(true);
    engine.setNoteRepeatTicks(240);
    std::vector<ovra::AudioEngine::RecorderPadEvent> recorded(ovra::AudioEngine::recorderRingCapacity);
    // Every master-side stage on: 12-bit output stage with all its switches, a working
    // master strip and a master volume below unity.
    engine.applyEngineSetting(ovra::ids::engineBitDepth, 12);
    engine.applyEngineSetting(ovra::ids::outputMixPhaseInvertEnabled, true);
    engine.getMasterStage().setMasterValues({3.0f, 2.0f, -3.0f, 4.0f, -2.0f, 0.7f, 0.8f});
    engine.setMasterOutputGain(0.7f);
    engine.getMasterStage().metronome().requestPreview(); // the click voice sounds too

    juce::AudioBuffer<float> out(64, renderBlock);
    // 10 s * 26040 / 512 is 508.6, so 508 blocks.
    const int blocks = static_cast<int>(10.0 * renderRate / renderBlock);
    int64_t allocations = 0;
    int64_t locks = 0;
    int minVoices = 32;
    for (int block = 0; block < blocks; ++block)
    {
        // Keep every pad sounding: re-hit the rest of the kit every 20 blocks.
        if (block % 20 == 0)
            ovra::test::WorstCaseScene::retrigger(engine);
        ovra::test::WorstCaseScene::beforeBlock(engine, block);
        // Live notes every block: pads, instrument notes, and their releases.
        intents.pending.push_back({17, 8 + block % 22, 0.9f, true, -1});
        intents.pending.push_back({40, 31, 0.8f, true, 60 + block % 12});
        intents.pending.push_back({41, 30, 0.8f, true, -1});
        intents.pending.push_back({300, 8 + (block + 11) % 22, 0.0f, false, -1});
        // Releases the note pressed six blocks earlier, so several notes of pad 31 are held at
        // once.
        intents.pending.push_back({320, 31, 0.0f, false, 60 + (block + 6) % 12});
        intents.pending.push_back({330, 30, 0.0f, false, -1});
        // The port and the recorder ring are emptied before every block, outside the counted
        // scope. A ring left to fill would start to drop events, and the check for zero drops at
        // the end would fail.
        port.clear();
        engine.drainRecorderEvents(recorded.data(), static_cast<int>(recorded.size()));
        if (block % 50 == 25)
        {
            // The fader alternates between 0.5 at blocks 25, 125 and so on and 1.2 at blocks 75,
            // 175 and so on, so the strips get new targets during the whole run.
            rows[0][ovra::ChannelStrip::faderGain] = block % 100 == 25 ? 0.5f : 1.2f;
            engine.getRenderer().setStripValues(rows, block % 100 == 25);
        }
        {
            ovra::test::AllocationCounter allocationCounter;
            ovra::test::LockCounter lockCounter;
            render(out);
            allocations += allocationCounter.count();
            locks += lockCounter.count();
        }
        // The first block is left out of the minimum, which describes the load once the scene is
        // running.
        if (block > 0)
            minVoices = std::min(minVoices, engine.countActiveVoices());
    }
    EXPECT_EQ(allocations, 0);
    if (ovra::test::LockCounter::supported())
    {
        EXPECT_EQ(locks, 0);
    }
    EXPECT_GE(minVoices, 22) << "the load must stay at the worst case (30 pads play samples)";
    EXPECT_EQ(engine.getDroppedRecorderEvents(), 0);
    // Shows that the instrument really produced sound. An instrument that stayed silent would make
    // the zero counts above say much less.
    EXPECT_GT(engine.getInstrumentHost().getInstrument(31)->getOutputLevelDb(), -120.0f);
    EXPECT_GT(out.getMagnitude(0, 0, renderBlock), 0.0f);
}

// Gives the zero lock counts in the render tests their meaning: a counter that saw nothing would
// pass them too. It tries both a standard mutex and a JUCE critical section, and accepts more than
// two counts because only missing a lock matters here.
TEST(LockCounterSelfCheck, CountsAMutexLock)
{
    if (!ovra::test::LockCounter::supported())
        GTEST_SKIP();
    std::mutex m;
    ovra::test::LockCounter counter;
    m.lock();
    m.unlock();
    juce::CriticalSection cs;
    cs.enter();
    cs.exit();
    EXPECT_GE(counter.count(), 2);
}

TEST_F(EngineRender, CaptureOfAViewWithoutChannelsWritesNothing)
{
    engine.getInternalTransport().playing.store(true);
    engine.getCaptureTap().arm();
    // A buffer with samples but no channels. The block has a length, yet there is nothing to
    // capture, so the frame count must stay 0 and the armed tap must still work for the next
    // block.
    juce::AudioBuffer<float> none(0, renderBlock);
    render(none);
    EXPECT_EQ(engine.getCaptureTap().getCapturedFrames(), 0u);

    giveConstantSound(0, "test:dc", 0.5f);
    engine.getPadCommands().triggerPad(0, 1.0f);
    juce::AudioBuffer<float> mono(1, renderBlock);
    render(mono);
    EXPECT_EQ(engine.getCaptureTap().getCapturedFrames(), static_cast<uint64_t>(renderBlock));
    EXPECT_GT(engine.getInternalTransport().position.load(), 0.0) << "a playing internal transport moves on";
}

TEST_F(EngineRender, AuditionPlaysItsWholeSoundInsteadOfThePadsRegion)
{
    giveConstantSound(0, "test:own", 0.25f, 1000);
    pads.padParameters(0).setStartPoint(0.5f);
    pads.padParameters(0).setEndPoint(0.7f);

    // Announced, sound not decoded yet: the pad's own sample plays whole.
    engine.getAuditionSlot().publish(0, nullptr, 7, 0.0);
    engine.getPadCommands().triggerPad(0, 1.0f);
    juce::AudioBuffer<float> out(2, 64);
    render(out);
    EXPECT_EQ(engine.getRenderer().voice(0).getRegion().startIndex, 0);
    EXPECT_EQ(engine.getRenderer().voice(0).getRegion().endIndex, 1000);

    juce::AudioBuffer<float> audition(1, 2000);
    juce::FloatVectorOperations::fill(audition.getWritePointer(0), 0.5f, 2000);
    engine.getAuditionSlot().publish(0, &audition, 8, renderRate);
    engine.getPadCommands().triggerPad(0, 1.0f);
    render(out);
    // The first voice has played only 64 of its 1000 frames, so the second trigger lands in voice
    // 1.
    const auto& v = engine.getRenderer().voice(1);
    // The voice reads the published buffer itself, not a copy, so the buffer has to stay alive as
    // long as the slot or a voice can use it.
    EXPECT_EQ(v.getSound(), &audition);
    EXPECT_EQ(v.getRegion().endIndex, 2000);
    // The slot is flushed while the local buffer still exists; the engine belongs to the fixture
    // and outlives it.
    engine.getAuditionSlot().flush(false);
}

namespace
{
// A transport whose position cannot be read: the block must still end.
struct BrokenTransport : ovra::TransportSource
{
    ovra::TransportPosition getPosition() const override { throw std::runtime_error("no position"); }
    void advance(int, double) override {}
    void nudge(double) override {}
};

// A MIDI intent source that remembers where the events of each block's MIDI were.
struct MidiPositionLog : ovra::MidiIntentSource
{
    void setTransportSnapshot(const TransportSnapshot& s) noexcept override { snapshots.push_back(s); }
    Intents process(const juce::MidiBuffer& midi, int numSamples) noexcept override
    {
        std::vector<int> positions;
        for (const auto event : midi)
            positions.push_back(event.samplePosition);
        blocks.push_back({numSamples, positions});
        return {};
    }
    std::vector<TransportSnapshot> snapshots;
    std::vector<std::pair<int, std::vector<int>>> blocks;
};

// The shared engine rig, with a check that the last block ended: what is retired after it
// is freed by housekeeping (a block that entered but never left holds everything back).
struct BlockRender : ovra::test::EngineTestRig
{
    // Installs a first chain, so that every later replacement has an old one to retire. The number
    // starts at 1 before this body runs, because member initialisers come first.
    BlockRender() { setChain(engine.padEffectChain(9), {ovra::test::makeGainSlot(next++, 0.0)}); }

    ::testing::AssertionResult blocksEnded()
    {
        housekeepLater();
        setChain(engine.padEffectChain(9), {ovra::test::makeGainSlot(next++, 0.0)});
        const int freed = housekeepLater();
        if (freed == 1)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "housekeeping freed " << freed << " of 1";
    }
    int64_t next = 1;
};
} // namespace

TEST_F(BlockRender, EveryBlockEndsEvenWithoutSamplesOrWhenItsInsideThrows)
{
    ASSERT_TRUE(blocksEnded());
    render(0);
    EXPECT_TRUE(blocksEnded()) << "a block without samples";
    // Longer than the prepared 512 samples, so it is rendered as 512 + 512 + 176.
    render(1200);
    EXPECT_TRUE(blocksEnded()) << "a long block rendered in pieces";

    BrokenTransport broken;
    engine.setCurrentTransport(&broken);
    render(64);
    EXPECT_TRUE(blocksEnded()) << "a block whose transport throws";
    // The next block must work with a readable transport again, which shows that the exception
    // left no lasting state behind.
    engine.setCurrentTransport(nullptr);
    giveConstantSound(0, "test:dc");
    engine.triggerPad(0, 1.0f);
    render(64);
    EXPECT_EQ(engine.countActiveVoices(), 1) << "the engine renders on";
}

TEST_F(BlockRender, LongBlocksHandEachPieceItsOwnMidi)
{
    MidiPositionLog log;
    engine.setMidiIntentSource(&log);
    midi.addEvent(juce::MidiMessage::noteOn(1, 36, 1.0f), 10);
    midi.addEvent(juce::MidiMessage::noteOn(1, 37, 1.0f), 600);
    midi.addEvent(juce::MidiMessage::noteOn(1, 38, 1.0f), 1100);
    render(1200); // prepared for 512: three pieces
    ASSERT_EQ(log.blocks.size(), 3u);
    EXPECT_EQ(log.blocks[0], (std::pair<int, std::vector<int>>{512, {10}}));
    // The event at 600 arrives at 600 - 512 = 88 in the second piece, and the one at 1100 at 1100
    // - 1024 = 76 in the third. Handing every piece the whole buffer would repeat notes.
    EXPECT_EQ(log.blocks[1], (std::pair<int, std::vector<int>>{512, {88}}));
    EXPECT_EQ(log.blocks[2], (std::pair<int, std::vector<int>>{176, {76}}));
    // The transport snapshot is renewed for each piece, not once for the long block.
    ASSERT_EQ(log.snapshots.size(), 3u);
    EXPECT_EQ(log.snapshots[0].ticksPerQuarter, 960);
    EXPECT_EQ(log.snapshots[0].sampleRate, engine.getEngineRate());
}

TEST_F(BlockRender, PadsThatFallSilentSendTheirNoteOffAtTheBlockEnd)
{
    giveConstantSound(3, "test:short", 0.5f, 100);
    engine.triggerPad(3, 1.0f);
    render(64);
    EXPECT_EQ(padEvents(true).size(), 1u);
    // After 64 of its 100 samples the pad still sounds, so a note-off here would be too early.
    EXPECT_TRUE(padEvents(false).empty());
    render(512); // the 100-sample sound ends
    const auto off = padEvents(false);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0].pad, 3);
    // The silence is noticed only when the block is done, so the event carries offset 0 and not
    // the sample where the sound ran out.
    EXPECT_EQ(off[0].sampleOffset, 0);
    render(512);
    // The port was not cleared, so the list still holds the one note-off from before. A second
    // entry would mean it is sent again for every silent block.
    EXPECT_EQ(padEvents(false).size(), 1u) << "one note-off";

    // A pad that sounded while no port was attached sends no note-off to the next port.
    port.padEvents.clear();
    engine.setMidiOutputPort(nullptr);
    engine.triggerPad(3, 1.0f);
    render(64);
    engine.setMidiOutputPort(&port);
    render(512);
    // No note-on reached this port, so a note-off would refer to a note it never got.
    EXPECT_TRUE(port.padEvents.empty());
}

TEST_F(BlockRender, OfflineBlocksSendNoMidiAndReadNone)
{
    ovra::MidiClockSender clock(&port);
    clock.setEnabled(true);
    engine.setMidiClockSender(&clock);
    transport(true);
    giveConstantSound(0, "test:dc");
    render(64);
    // A live block flushes the port once, with its length in samples. This is the contrast for the
    // offline half, where even the flush must not happen.
    EXPECT_EQ(port.flushes, std::vector<int32_t>{64});
    EXPECT_FALSE(port.messages.empty()) << "clock while live";

    port.clear();
    engine.setOfflineRender(true);
    intents.pending.push_back({0, 0, 1.0f, true, -1});
    render(64);
    EXPECT_TRUE(port.flushes.empty());
    EXPECT_TRUE(port.messages.empty());
    EXPECT_TRUE(port.padEvents.empty());
    EXPECT_EQ(engine.countActiveVoices(), 0) << "MIDI is not read offline";
    // The press is still queued: the intent source was not asked at all, so the press was not read
    // and thrown away.
    EXPECT_EQ(intents.pending.size(), 1u);
}

TEST_F(BlockRender, TheMidiClockTransportMovesEvenWhenNotFollowed)
{
    ovra::MidiClockTransportSource clock;
    clock.setEnabled(true);
    engine.setMidiClockTransport(&clock);
    // 0xFA is the MIDI start message and 0xF8 the clock, of which 24 make a quarter, so the loop
    // below sends a sixteenth note's worth.
    clock.handleRealtime(0xFA, 0, 0, 0);
    for (int i = 0; i < 6; ++i)
    {
        clock.handleRealtime(0xF8, 0, 0, 0);
        render(512);
    }
    EXPECT_TRUE(clock.getPosition().isPlaying);
    EXPECT_GT(clock.getPosition().ppqPosition, 0.0);
    // The clock has moved although the engine does not follow it. It therefore already has a
    // running position when it is chosen as the transport below.
    EXPECT_FALSE(engine.isTransportExternal());
    engine.setCurrentTransport(&clock);
    render(64);
    EXPECT_TRUE(engine.isTransportExternal());
}

TEST_F(BlockRender, StoppingTheTransportClearsTheLightsAndSilencesInstruments)
{
    auto* synth = installInstrument(4, 60);
    pads.padParameters(4).setTriggerMode(1);
    giveConstantSound(9, "test:dc");
    transport(true);
    engine.triggerPad(4, 1.0f);
    intents.pending.push_back({0, 9, 1.0f, true, -1}); // held: no note-off follows
    render(64);
    // Bit 2 stands for pad 2, which lights up without having been triggered, so the stop has to
    // clear lights from the sequencer as well as those from held notes.
    engine.applySequencerState(1u << 2, false); // as the block's sequencer left it
    ASSERT_TRUE(synth->isHeld(60));
    EXPECT_EQ(engine.heldCount(2), 1);
    EXPECT_EQ(engine.heldCount(9), 1);
    transport(false);
    // The stop takes effect through a rendered block, so the checks come after one.
    render(64);
    EXPECT_EQ(engine.heldCount(2), 0);
    EXPECT_EQ(engine.heldCount(9), 0);
    EXPECT_FALSE(synth->isHeld(60)) << "its held note was silenced";
    EXPECT_FALSE(engine.getInstrumentHost().holdsNotes(4));
}

TEST_F(BlockRender, ThePlayingInternalTransportMovesByTheBlock)
{
    transport(true, 1.0, 120.0);
    render(512);
    // 120 bpm is 2 quarters per second, so 512 samples move the position from 1.0 to about 1.0393.
    EXPECT_DOUBLE_EQ(engine.getInternalTransport().position.load(), 1.0 + 2.0 * 512.0 / 26040.0);
    // The block's own view keeps the position at its start, although the transport has already
    // moved on. Event times inside the block are counted from here.
    EXPECT_DOUBLE_EQ(engine.getBlockTransport().ppqAtBlockStart, 1.0);
    EXPECT_TRUE(engine.getBlockTransport().isPlaying);

    ovra::HostTransportSource host;
    juce::AudioPlayHead::PositionInfo info;
    info.setIsPlaying(true);
    info.setPpqPosition(8.0);
    info.setBpm(100.0);
    engine.updateHostTransport(info);
    render(512);
    render(512);
    // Two blocks later the position is still the reported 8.0. Moving it here as well would count
    // the time twice once the host reports again.
    EXPECT_EQ(engine.getHostTransport().getPosition().ppqPosition, 8.0) << "the host owns its position";
}

TEST_F(BlockRender, MuteAndSoloGlideThePadsToSilence)
{
    giveConstantSound(0, "test:dc");
    giveConstantSound(1, "test:dc1");
    pads.padParameters(1).setMixGroup(2);
    std::array<std::pair<int, int>, 33> routes;
    routes.fill({0, 2});
    routes[2] = {2, 2};
    engine.setOutputAssignments(routes);
    engine.setRoutedChannelsStayInMain(false);
    engine.triggerPad(0, 1.0f);
    engine.triggerPad(1, 1.0f);
    // Four channels are needed to hear pad 1 on outputs 2 and 3, so the block is rendered directly
    // into the resized buffer.
    out.setSize(4, 512);
    engine.renderBlock(out, midi);
    ASSERT_GT(out.getSample(0, 511), 0.0f);

    engine.setPadSoloed(1, true);
    // 25 ms at 26040 Hz is 651 samples; a span ends one ramp step short of its end gain.
    const int rampBlocks = 3;
    // Three blocks are 1536 samples. The 651-sample glide ends inside the second, so the third is
    // rendered entirely at the final gain and can be compared with exact zero.
    for (int i = 0; i < rampBlocks; ++i)
        engine.renderBlock(out, midi);
    EXPECT_EQ(out.getSample(0, 511), 0.0f) << "pad 0 is silenced by pad 1's solo";
    EXPECT_GT(out.getSample(2, 511), 0.0f);
    engine.setPadSoloed(1, false);
    // Solo off and mute on change in the same step, so pad 0 has to come back while pad 1 goes
    // away.
    engine.setPadMuted(1, true);
    for (int i = 0; i < rampBlocks; ++i)
        engine.renderBlock(out, midi);
    EXPECT_EQ(out.getSample(2, 511), 0.0f);
    EXPECT_GT(out.getSample(0, 511), 0.0f);
}

TEST_F(BlockRender, InstrumentPadsGetTheirRoutingWord)
{
    installInstrument(5, 60);
    pads.padParameters(5).setChannelAssignment(300);
    pads.padParameters(5).setMixGroup(7);
    render(64);
    const auto& host = engine.getInstrumentHost();
    // The channel assignment sits in the high byte and the mix group in the low one. 300 is
    // limited to 255, giving 65280 + 7 = 65287; without the limit it would spill past its byte.
    EXPECT_EQ(host.routingWord(5), (255u << 8) | 7u) << "each byte clamped";
    // An untouched pad reads as assignment 0 and group 1.
    EXPECT_EQ(host.routingWord(6), 1u);
}

// The earliest offset wins whatever its source: with 11, 11 and 10, note repeat goes first. The
// order of the sources only settles ties. INT_MAX marks a source without an event, and a negative
// offset still counts as the earliest.
TEST(EventMergeOrder, TheSequencerGoesFirstThenMidiThenNoteRepeat)
{
    using ovra::EventSource;
    constexpr int none = INT_MAX;
    const struct
    {
        int sequencer, midi, repeat;
        EventSource expected;
    } cases[] = {
        {10, 10, 10, EventSource::sequencer},     {11, 10, 10, EventSource::midi},
        {11, 11, 10, EventSource::noteRepeat},    {none, 5, 5, EventSource::midi},
        {none, none, 0, EventSource::noteRepeat}, {3, none, none, EventSource::sequencer},
        {-2, 0, 0, EventSource::sequencer},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ovra::nextEventSource(c.sequencer, c.midi, c.repeat), c.expected)
            << c.sequencer << " " << c.midi << " " << c.repeat;
}

TEST_F(BlockRender, InstrumentsCanBeReplacedWhileTheRenderRuns)
{
    installInstrument(0, 60);
    // The audio thread renders until every replacement is done (and at least 2000 blocks), so
    // that on a busy machine the replacements still fall among blocks being rendered.
    constexpr int replacements = 50;
    std::atomic<bool> replacing{true};
    std::atomic<int> blocksRendered{0};
    std::thread audio(
        [this, &replacing, &blocksRendered]
        {
            // Only this thread touches the intent queue and renders while it runs; the main thread
            // works on the instrument host and on housekeeping.
            for (int block = 0; block < 2000 || replacing.load(); ++block)
            {
                intents.pending.push_back({block % 32, 0, 1.0f, true, -1});
                intents.pending.push_back({40, 0, 1.0f, true, 61});
                intents.pending.push_back({50, 0, 0.0f, false, 61});
                render(64);
                blocksRendered.store(block + 1);
            }
        });
    // Waits for the first finished block, so that the replacements do not all happen before the
    // thread gets going.
    while (blocksRendered.load() == 0)
        std::this_thread::yield();
    for (int replaced = 0; replaced < replacements; ++replaced)
    {
        // Another plug-in each time: the old instrument is dropped while blocks render.
        auto& host = engine.getInstrumentHost();
        // The number alternates between 100 and 101, so two rebuilds in a row never ask for the
        // same plug-in.
        host.rebuildPad(0, ovra::test::makeTestInstrumentTree(60, 100 + replaced % 2));
        if (auto* instrument = host.getInstrument(0))
            instrument->onInstanceCreated(std::make_unique<ovra::test::TestSynthInstance>(), {});
        // The time passed in is ten seconds ahead, so retired instruments count as old at once.
        // What still holds them back is a block that may be using them.
        engine.runHousekeeping(ovra::RetireList::nowMs() + 10000);
    }
    replacing.store(false);
    // The thread must be joined before the last check, which replaces a chain and needs every
    // block to have ended to see it freed.
    audio.join();
    EXPECT_GE(blocksRendered.load(), 2000);
    EXPECT_TRUE(blocksEnded());
}
