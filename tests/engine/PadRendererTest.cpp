#include "engine/AudioEngine.h"

#include "model/Identifiers.h"
#include "support/ScriptedMidiIntents.h"
#include "support/TestSynthInstance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double engineRate = 26040.0;
constexpr int blockSize = 512;

struct PadBuses : ::testing::Test
{
    PadBuses()
    {
        engine.prepareToPlay(engineRate, blockSize);
        // These checks read the pad and group buses themselves, so the machine's output
        // stage stays out of them (it only runs at 12 bits).
        engine.applyEngineSetting(ovra::ids::engineBitDepth, 16);
        engine.setMidiIntentSource(&intents);
        rows.fill(ovra::ChannelStrip::neutralValues);
    }

    void giveConstantSound(int pad, const juce::String& id, float value)
    {
        auto sound = std::make_unique<juce::AudioBuffer<float>>(1, 26040);
        juce::FloatVectorOperations::fill(sound->getWritePointer(0), value, 26040);
        ASSERT_TRUE(engine.getSampleCache().insertProcessed(id, sound, engineRate).ok);
        pads.padParameters(pad).resetSampleInfo(id);
    }

    // Pads 0 and 1 in groups 1 and 2; group 2 alone on outputs 2-3.
    void splitTwoGroups()
    {
        giveConstantSound(0, "test:a", 0.5f);
        giveConstantSound(1, "test:b", 0.25f);
        pads.padParameters(0).setMixGroup(1);
        pads.padParameters(1).setMixGroup(2);
        std::array<std::pair<int, int>, 33> routes;
        routes.fill({0, 2});
        routes[2] = {2, 2};
        engine.setOutputAssignments(routes);
        engine.setRoutedChannelsStayInMain(false);
    }

    void render(juce::AudioBuffer<float>& buffer) { engine.renderBlock(buffer, midi); }

    static int firstSound(const juce::AudioBuffer<float>& buffer, int channel)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (buffer.getSample(channel, i) != 0.0f)
                return i;
        return -1;
    }

    juce::ValueTree root{ovra::ids::projectState};
    ovra::PadManager pads{root};
    ovra::AudioEngine engine{pads};
    ovra::test::ScriptedMidiIntents intents;
    juce::MidiBuffer midi;
    ovra::PadRenderer::StripRows rows{};
};
} // namespace

TEST_F(PadBuses, PadStripGainAndFaderShowOnTheOutputAndItsMeters)
{
    giveConstantSound(0, "test:dc", 0.25f);
    intents.pending.push_back({0, 0, 1.0f, true, -1});
    juce::AudioBuffer<float> out(2, blockSize);
    render(out);
    const float plain = out.getSample(0, blockSize - 1);
    ASSERT_GT(plain, 0.0f);
    auto& renderer = engine.getRenderer();
    EXPECT_NEAR(renderer.meter(ovra::PadRenderer::padMeter(0)).leftPeak.load(), plain, 1.0e-6f);

    struct Case
    {
        float inputGainDb;
        float fader;
        float expectedRatio;
    };
    const Case cases[] = {{6.0f, 1.0f, std::pow(10.0f, 6.0f / 20.0f)}, {0.0f, 0.5f, 0.5f}, {-6.0f, 2.0f, 2.0f * std::pow(10.0f, -6.0f / 20.0f)}};
    for (const auto& c : cases)
    {
        rows[0][ovra::ChannelStrip::inputGainDb] = c.inputGainDb;
        rows[0][ovra::ChannelStrip::faderGain] = c.fader;
        renderer.setStripValues(rows, true);
        renderer.meter(ovra::PadRenderer::padMeter(0)).clear();
        renderer.meter(ovra::PadRenderer::padPreFaderMeter(0)).clear();
        render(out);
        const float shaped = out.getSample(0, blockSize - 1);
        EXPECT_NEAR(shaped / plain, c.expectedRatio, 1.0e-3f) << c.inputGainDb << " dB, fader " << c.fader;
        EXPECT_NEAR(renderer.meter(ovra::PadRenderer::padMeter(0)).leftPeak.load(), shaped, 1.0e-4f);
        EXPECT_NEAR(renderer.meter(ovra::PadRenderer::padPreFaderMeter(0)).leftPeak.load(), shaped / c.fader,
                    1.0e-4f);
    }
}

TEST_F(PadBuses, EqualiserBoostChangesThePadsSound)
{
    giveConstantSound(0, "test:dc", 0.25f);
    intents.pending.push_back({0, 0, 1.0f, true, -1});
    juce::AudioBuffer<float> out(2, blockSize);
    render(out);
    const float plain = out.getSample(0, blockSize - 1);
    rows[0][ovra::ChannelStrip::eqLowDb] = 12.0f;
    engine.getRenderer().setStripValues(rows, true);
    render(out);
    render(out);
    EXPECT_GT(out.getSample(0, blockSize - 1), plain * 1.5f) << "a low shelf boost lifts a constant signal";
}

TEST_F(PadBuses, GroupFaderAtZeroSilencesOnlyThatGroup)
{
    splitTwoGroups();
    rows[ovra::PadRenderer::groupRow(2)][ovra::ChannelStrip::faderGain] = 0.0f;
    engine.getRenderer().setStripValues(rows, true);
    intents.pending.push_back({0, 0, 1.0f, true, -1});
    intents.pending.push_back({0, 1, 1.0f, true, -1});
    juce::AudioBuffer<float> out(4, blockSize);
    render(out);
    EXPECT_GT(out.getMagnitude(0, 0, blockSize), 0.1f);
    EXPECT_EQ(out.getMagnitude(2, 0, blockSize), 0.0f);
    EXPECT_EQ(out.getMagnitude(3, 0, blockSize), 0.0f);
    auto& renderer = engine.getRenderer();
    EXPECT_GT(renderer.meter(ovra::PadRenderer::groupPreFaderMeter(2)).leftPeak.load(), 0.0f);
    EXPECT_EQ(renderer.meter(ovra::PadRenderer::groupMeter(2)).leftPeak.load(), 0.0f);
    EXPECT_GT(renderer.meter(ovra::PadRenderer::groupMeter(1)).leftPeak.load(), 0.0f);
}

TEST_F(PadBuses, GlidingFaderReachesItsTargetAfterTheRamp)
{
    giveConstantSound(0, "test:dc", 0.25f);
    intents.pending.push_back({0, 0, 1.0f, true, -1});
    juce::AudioBuffer<float> out(2, blockSize);
    render(out);
    const float plain = out.getSample(0, blockSize - 1);
    rows[0][ovra::ChannelStrip::faderGain] = 0.5f;
    engine.getRenderer().setStripValues(rows, false);
    render(out);
    const float midway = out.getSample(0, blockSize - 1);
    EXPECT_LT(midway, plain);
    EXPECT_GT(midway, plain * 0.5f + 1.0e-4f) << "an even update glides instead of jumping";
    render(out);
    EXPECT_NEAR(out.getSample(0, blockSize - 1), plain * 0.5f, 1.0e-5f);
}

TEST_F(PadBuses, InstrumentLatencyIsMatchedByTheOtherGroup)
{
    splitTwoGroups();
    const int latency = 100;
    ovra::test::TestSynthInstance::Options slow;
    slow.latencySamples = latency;
    ASSERT_NE(ovra::test::installTestInstrument(engine.getInstrumentHost(), 0, 60, slow), nullptr);
    intents.pending.push_back({0, 0, 1.0f, true, -1});
    intents.pending.push_back({0, 1, 1.0f, true, -1});
    juce::AudioBuffer<float> out(4, blockSize);
    render(out);
    const int early = firstSound(out, 0);
    const int other = firstSound(out, 2);
    EXPECT_EQ(early, latency) << "the instrument's own latency";
    // The voice's first sample is at zero gain (its fade-in), so it is heard one sample later.
    EXPECT_EQ(other, latency + 1) << "the undelayed group waits for the delayed pad";
    EXPECT_EQ(engine.getRenderer().getLatencyCompensator().groupDelay(2), latency);
    EXPECT_EQ(engine.getRenderer().getLatencyCompensator().groupDelay(1), 0);
}

TEST_F(PadBuses, PadsOfOneGroupAreLinedUpWithItsSlowestPad)
{
    giveConstantSound(0, "test:a", 0.5f);
    giveConstantSound(1, "test:b", 0.25f);
    pads.padParameters(0).setMixGroup(1);
    pads.padParameters(1).setMixGroup(1);
    ovra::test::TestSynthInstance::Options slow;
    slow.latencySamples = 64;
    ASSERT_NE(ovra::test::installTestInstrument(engine.getInstrumentHost(), 0, 60, slow), nullptr);
    intents.pending.push_back({0, 1, 1.0f, true, -1});
    intents.pending.push_back({0, 0, 1.0f, true, -1});
    juce::AudioBuffer<float> out(2, blockSize);
    render(out);
    EXPECT_EQ(engine.getRenderer().getLatencyCompensator().padDelay(1), 64);
    EXPECT_EQ(engine.getRenderer().getLatencyCompensator().padDelay(0), 0);
    EXPECT_GE(firstSound(out, 0), 64);
}

TEST_F(PadBuses, SidechainKeysCarryAPadsMonoSumOneBlockLater)
{
    giveConstantSound(3, "test:dc", 0.25f);
    pads.padParameters(3).setMixGroup(1);
    intents.pending.push_back({0, 3, 1.0f, true, -1});
    juce::AudioBuffer<float> out(2, blockSize);
    render(out);
    auto& renderer = engine.getRenderer();
    const auto& written = renderer.getSidechainKeysWritten();
    ASSERT_EQ(written.getNumChannels(), 64);
    EXPECT_GT(written.getSample(3, blockSize - 1), 0.0f);
    EXPECT_EQ(written.getMagnitude(4, 0, blockSize), 0.0f);
    EXPECT_GT(written.getSample(31 + 1, blockSize - 1), 0.0f) << "group 1's key";
    const float key = written.getSample(3, blockSize - 1);

    // The next block reads what this one wrote.
    intents.pending.clear();
    engine.getRenderer().beginBlock({});
    EXPECT_EQ(renderer.getSidechainKeysRead().getSample(3, blockSize - 1), key);
    EXPECT_EQ(renderer.getSidechainKeysWritten().getMagnitude(3, 0, blockSize), 0.0f);
}
