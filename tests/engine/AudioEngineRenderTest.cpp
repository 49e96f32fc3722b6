#include "engine/AudioEngine.h"

#include "model/Identifiers.h"
#include "support/ScriptedMidiIntents.h"
#include "support/AllocationCounter.h"
#include "support/LockCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <vector>

namespace
{
constexpr double engineRate = 26040.0;
constexpr int blockSize = 512;
constexpr double pi = 3.14159265358979323846;

struct EngineRender : ::testing::Test
{
    EngineRender()
    {
        engine.prepareToPlay(engineRate, blockSize);
        // The exact-sample checks below read the pad path itself, so the machine's output
        // stage stays out of them (it only runs at 12 bits).
        engine.applyEngineSetting(ovra::ids::engineBitDepth, 16);
        engine.setMidiIntentSource(&intents);
    }

    // Stores a constant sound and gives it to the pad.
    void giveConstantSound(int pad, const juce::String& id, float value, int samples = 26040)
    {
        auto sound = std::make_unique<juce::AudioBuffer<float>>(1, samples);
        juce::FloatVectorOperations::fill(sound->getWritePointer(0), value, samples);
        ASSERT_TRUE(engine.getSampleCache().insertProcessed(id, sound, engineRate).ok);
        pads.padParameters(pad).resetSampleInfo(id);
    }

    void render(juce::AudioBuffer<float>& buffer) { engine.renderBlock(buffer, midi); }

    juce::ValueTree root{ovra::ids::projectState};
    ovra::PadManager pads{root};
    ovra::AudioEngine engine{pads};
    ovra::test::ScriptedMidiIntents intents;
    juce::MidiBuffer midi;
};

float gateRise(int k, int ramp)
{
    return static_cast<float>((1.0 - std::cos(pi * std::clamp(double(k) / ramp, 0.0, 1.0))) * 0.5);
}
} // namespace

TEST_F(EngineRender, TriggerStartsSoundingAtItsExactSampleWithTheRaisedCosineFade)
{
    giveConstantSound(0, "test:dc", 0.5f);
    const int offset = 137;
    intents.pending.push_back({offset, 0, 1.0f, true, -1});

    juce::AudioBuffer<float> out(2, blockSize);
    render(out);

    const int ramp = static_cast<int>(engineRate * 0.0015);
    const float* left = out.getReadPointer(0);
    for (int i = 0; i < offset; ++i)
        ASSERT_EQ(left[i], 0.0f) << "sample " << i;
    EXPECT_EQ(left[offset], 0.0f) << "the fade starts from zero gain";
    EXPECT_GT(left[offset + 1], 0.0f);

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
    pads.padParameters(0).setChannelAssignment(5);
    pads.padParameters(1).setChannelAssignment(5);
    pads.padParameters(0).setMixGroup(1);
    pads.padParameters(1).setMixGroup(2);
    // Group 2 goes to outputs 2-3 only, so output 0 carries pad 0 alone.
    std::array<std::pair<int, int>, 33> routes;
    routes.fill({0, 2});
    routes[2] = {2, 2};
    engine.setOutputAssignments(routes);
    engine.setRoutedChannelsStayInMain(false);

    intents.pending.push_back({0, 0, 1.0f, true, -1});
    const int chokeAt = 300;
    intents.pending.push_back({chokeAt, 1, 1.0f, true, -1});

    juce::AudioBuffer<float> out(4, blockSize);
    render(out);

    const int ramp = static_cast<int>(engineRate * 0.0015);
    const float* left = out.getReadPointer(0);
    const float steady = left[chokeAt - 1];
    ASSERT_GT(steady, 0.0f);
    for (int k = 0; k < ramp; ++k)
    {
        const float expected = steady * static_cast<float>((1.0 + std::cos(pi * double(k) / ramp)) * 0.5);
        EXPECT_NEAR(left[chokeAt + k], expected, 1.0e-5f) << "k " << k;
    }
    for (int i = chokeAt + ramp; i < blockSize; ++i)
        ASSERT_EQ(left[i], 0.0f) << "sample " << i;
    EXPECT_GT(out.getSample(2, blockSize - 1), 0.0f) << "the choking pad sounds on its own outputs";
    EXPECT_EQ(engine.countActiveVoices(), 1);
}

TEST_F(EngineRender, GroupRoutingFollowsTheTableAndStayInMain)
{
    giveConstantSound(2, "test:c", 0.5f);
    pads.padParameters(2).setMixGroup(3);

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
        {8, 2, true, 8, {}},  // past the last channel: silent, not even in the main pair
        {4, 2, true, 2, {}},  // a two-channel device cannot hear a route to 4-5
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

        juce::AudioBuffer<float> out(c.outputs, blockSize);
        render(out);
        for (int ch = 0; ch < c.outputs; ++ch)
        {
            const bool expected = std::find(c.sounding.begin(), c.sounding.end(), ch) != c.sounding.end();
            const float peak = out.getMagnitude(ch, 0, blockSize);
            EXPECT_EQ(peak > 0.0f, expected) << "route " << c.first << "/" << c.width << " stay " << c.stayInMain
                                             << " outputs " << c.outputs << " channel " << ch;
        }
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

    juce::AudioBuffer<float> out(8, blockSize);
    render(out);
    const int late = blockSize - 1;
    // Hard left: the group's left side carries everything, the right nothing.
    EXPECT_NEAR(out.getSample(4, late), out.getSample(0, late), 1.0e-6f);
    EXPECT_NEAR(out.getSample(0, late), out.getSample(1, late), 1.0e-6f);
    EXPECT_GT(out.getSample(4, late), 0.0f);
}

TEST_F(EngineRender, DamagedRegionFractionsPlayTheWholeSound)
{
    giveConstantSound(0, "test:dc", 0.5f, 1000);
    auto& tree = pads.padParameters(0).getTree();
    tree.setProperty(ovra::ids::startPoint, std::nan(""), nullptr);
    tree.setProperty(ovra::ids::endPoint, 7.5, nullptr);
    tree.setProperty(ovra::ids::loopPoint, -3.0, nullptr);
    engine.getPadCommands().triggerPad(0, 1.0f);

    juce::AudioBuffer<float> out(2, blockSize);
    render(out);
    EXPECT_EQ(engine.countActiveVoices(), 1);
    EXPECT_GT(out.getSample(0, 100), 0.0f);
    const auto& v = engine.getRenderer().voice(0);
    EXPECT_EQ(v.getRegion().startIndex, 0);
    EXPECT_EQ(v.getRegion().endIndex, 1000);
    EXPECT_FALSE(v.getRegion().loopOn);
}

TEST_F(EngineRender, ChainRebuildIsCarriedOutByTheNextBlock)
{
    engine.rebuildAllEffectChains();
    EXPECT_TRUE(engine.getRenderer().isChainRebuildPending());
    juce::AudioBuffer<float> out(2, 64);
    render(out);
    EXPECT_FALSE(engine.getRenderer().isChainRebuildPending());
}

TEST_F(EngineRender, RenderCountersBracketEveryBlock)
{
    juce::AudioBuffer<float> out(2, 100);
    render(out);
    render(out);
    EXPECT_EQ(engine.getRenderCounters().entries.load(), 2u);
    EXPECT_EQ(engine.getRenderCounters().exits.load(), 2u);
}

TEST_F(EngineRender, ReplacedSampleStaysAliveWhileAVoicePlaysIt)
{
    giveConstantSound(0, "test:dc", 0.5f);
    engine.getPadCommands().triggerPad(0, 1.0f);
    juce::AudioBuffer<float> out(2, blockSize);
    render(out);
    const auto* playing = engine.getRenderer().voice(0).getSound();
    ASSERT_NE(playing, nullptr);

    engine.getSampleCache().advanceSettingsGeneration();
    giveConstantSound(1, "test:dc", 0.25f);
    // Long after the retention time, the buffer is still in use: housekeeping keeps it.
    engine.runHousekeeping(ovra::RetireList::nowMs() + 60000);
    render(out);
    EXPECT_EQ(engine.getRenderer().voice(0).getSound(), playing);
    EXPECT_FLOAT_EQ(playing->getSample(0, 5), 0.5f);
    EXPECT_GT(engine.getSampleCache().getRetireList().size(), 0);
}

// The worst case the engine must carry: 32 voices read in the clean mode at +48
// semitones with every filter on, 32 groups, 8 note-repeat slots and all 64 chains, over
// ten seconds of blocks. The render must neither allocate nor lock.
TEST_F(EngineRender, WorstCaseRenderNeitherAllocatesNorLocks)
{
    const int sourceSamples = 26040 * 2;
    auto sound = std::make_unique<juce::AudioBuffer<float>>(2, sourceSamples);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < sourceSamples; ++i)
            sound->setSample(ch, i, static_cast<float>(0.5 * std::sin(i * 0.01 * (ch + 1))));
    ASSERT_TRUE(engine.getSampleCache().insertProcessed("test:long", sound, engineRate).ok);

    for (int pad = 0; pad < 32; ++pad)
    {
        auto& p = pads.padParameters(pad);
        p.resetSampleInfo("test:long");
        p.setPitch(48.0f);
        p.setPitchMode(1);
        p.getTree().setProperty(ovra::ids::ssm2044Bypass, false, nullptr);
        p.getTree().setProperty(ovra::ids::chebyshevBypass, false, nullptr);
        p.getTree().setProperty(ovra::ids::multiFilterBypass, false, nullptr);
        p.setChebyshevPreset(2);
        p.setFilterCutoff(3000.0f);
        p.setLoopPoint(0.25f);
    }
    engine.getRenderer().setTwelveBitPathSwitches(true, true);
    // Every strip shaped and gliding, and latency to compensate on every group.
    ovra::PadRenderer::StripRows rows;
    rows.fill({3.0f, 2.0f, -2.0f, 1.0f, -1.0f, 0.5f, 0.8f});
    engine.getRenderer().setStripValues(rows, false);
    for (int pad = 0; pad < 32; pad += 3)
        engine.getRenderer().setInstrumentLatency(pad, 37 * pad + 5);
    for (int pad = 0; pad < 32; ++pad)
        pads.padParameters(pad).setMixGroup(pad % 7 + 1);
    // Every master-side stage on: 12-bit output stage with all its switches, a working
    // master strip and a master volume below unity.
    engine.applyEngineSetting(ovra::ids::engineBitDepth, 12);
    engine.applyEngineSetting(ovra::ids::outputMixPhaseInvertEnabled, true);
    engine.getMasterStage().setMasterValues({3.0f, 2.0f, -3.0f, 4.0f, -2.0f, 0.7f, 0.8f});
    engine.setMasterOutputGain(0.7f);
    engine.getMasterStage().metronome().requestPreview(); // the click voice sounds too
    for (int pad = 0; pad < 8; ++pad)
        engine.getPadCommands().startNoteRepeat(pad, 240, 0.8f);

    juce::AudioBuffer<float> out(64, blockSize);
    const int blocks = static_cast<int>(10.0 * engineRate / blockSize);
    int64_t allocations = 0;
    int64_t locks = 0;
    int minVoices = 32;
    for (int block = 0; block < blocks; ++block)
    {
        // Keep every pad sounding: re-hit the rest of the kit every 20 blocks.
        if (block % 20 == 0)
            for (int pad = 8; pad < 32; ++pad)
                engine.getPadCommands().triggerPad(pad, 1.0f);
        if (block % 50 == 25)
        {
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
        if (block > 0)
            minVoices = std::min(minVoices, engine.countActiveVoices());
    }
    EXPECT_EQ(allocations, 0);
    if (ovra::test::LockCounter::supported())
    {
        EXPECT_EQ(locks, 0);
    }
    EXPECT_GE(minVoices, 24) << "the load must stay at the worst case";
    EXPECT_GT(out.getMagnitude(0, 0, blockSize), 0.0f);
}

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
    juce::AudioBuffer<float> none(0, blockSize);
    render(none);
    EXPECT_EQ(engine.getCaptureTap().getCapturedFrames(), 0u);

    giveConstantSound(0, "test:dc", 0.5f);
    engine.getPadCommands().triggerPad(0, 1.0f);
    juce::AudioBuffer<float> mono(1, blockSize);
    render(mono);
    EXPECT_EQ(engine.getCaptureTap().getCapturedFrames(), static_cast<uint64_t>(blockSize));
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
    engine.getAuditionSlot().publish(0, &audition, 8, engineRate);
    engine.getPadCommands().triggerPad(0, 1.0f);
    render(out);
    const auto& v = engine.getRenderer().voice(1);
    EXPECT_EQ(v.getSound(), &audition);
    EXPECT_EQ(v.getRegion().endIndex, 2000);
    engine.getAuditionSlot().flush(false);
}
