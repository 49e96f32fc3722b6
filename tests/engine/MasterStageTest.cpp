#include "engine/AudioEngine.h"
#include "engine/MasterStage.h"

#include "model/Identifiers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = 26040.0;
constexpr int blockSize = 512;

ovra::OutputStageSettings plainStage(bool on)
{
    ovra::OutputStageSettings s;
    s.stageEnabled = on;
    s.saturation = false;
    s.slew = false;
    s.lowMidVoicing = false;
    s.presenceDip = false;
    s.dacInl = false;
    s.phaseInvert = false;
    return s;
}

juce::AudioBuffer<float> ramp(int channels)
{
    juce::AudioBuffer<float> buffer(channels, blockSize);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample(ch, i, static_cast<float>(0.6 * std::sin(i * 0.037 + ch) + 0.0001234 * i));
    return buffer;
}

float process(ovra::MasterStage& stage, juce::AudioBuffer<float>& buffer, float volume = 1.0f)
{
    ovra::MasterStage::PieceInput input;
    input.numSamples = buffer.getNumSamples();
    input.masterVolume = volume;
    return stage.process(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), input) ? -1.0f : 1.0f;
}
} // namespace

TEST(MasterStage, TwelveBitStageQuantisesToTwelveBitStepsOnlyWhenOnAtTwelveBits)
{
    struct Case
    {
        bool on;
        int depth;
        bool quantised;
    };
    for (const Case c : {Case{true, 12, true}, Case{false, 12, false}, Case{true, 16, false}})
    {
        ovra::RenderCounters counters;
        ovra::MasterStage stage{&counters};
        stage.prepare(rate, blockSize);
        stage.setOutputStage(plainStage(c.on), c.depth);
        auto buffer = ramp(2);
        const auto original = ramp(2);
        process(stage, buffer);

        bool allOnSteps = true;
        bool unchanged = true;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const double scaled = buffer.getSample(ch, i) * 2048.0;
                allOnSteps = allOnSteps && scaled == std::floor(scaled);
                unchanged = unchanged && buffer.getSample(ch, i) == original.getSample(ch, i);
                ASSERT_LE(std::abs(buffer.getSample(ch, i) - original.getSample(ch, i)), 1.0f / 1024.0f);
            }
        EXPECT_EQ(allOnSteps, c.quantised) << "on " << c.on << " depth " << c.depth;
        EXPECT_EQ(unchanged, !c.quantised) << "on " << c.on << " depth " << c.depth;
    }
}

TEST(MasterStage, PolarityInvertsOnlyWithTheStageRunning)
{
    for (const int depth : {12, 16})
    {
        ovra::RenderCounters counters;
        ovra::MasterStage stage{&counters};
        stage.prepare(rate, blockSize);
        auto settings = plainStage(true);
        settings.phaseInvert = true;
        stage.setOutputStage(settings, depth);
        juce::AudioBuffer<float> buffer(2, blockSize);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill(buffer.getWritePointer(ch), 0.25f, blockSize);
        EXPECT_EQ(process(stage, buffer), depth == 12 ? -1.0f : 1.0f);
        EXPECT_EQ(buffer.getSample(1, 100), depth == 12 ? -0.25f : 0.25f);
    }
}

TEST(MasterStage, MetronomeClickStartsOnTheBeatSample)
{
    // 120 bpm at 48 kHz from quarter 3.99: the beat at quarter 4 lies 240 samples in.
    constexpr double clickRate = 48000.0;
    ovra::RenderCounters counters;
    ovra::MasterStage stage{&counters};
    stage.prepare(clickRate, blockSize);
    stage.setOutputStage(plainStage(false), 12);
    ovra::MetronomeSettings settings;
    settings.mode = ovra::MetronomeSettings::whileSequencerRuns;
    settings.rateIndex = 1;
    settings.gain = 0.8f;
    stage.setMetronome(settings);

    juce::AudioBuffer<float> buffer(2, blockSize);
    buffer.clear();
    ovra::MasterStage::PieceInput input;
    input.numSamples = blockSize;
    input.sampleRate = clickRate;
    input.position = {true, 3.99, 120.0, 4, 4};
    ovra::ScopedRenderPass pass(counters);
    stage.process(buffer.getArrayOfWritePointers(), 2, input);

    const int beat = 240;
    for (int i = 0; i <= beat; ++i)
        ASSERT_EQ(buffer.getSample(0, i), 0.0f) << "sample " << i;
    EXPECT_GT(buffer.getMagnitude(0, beat + 1, 64), 0.0f) << "the click sounds from the beat on";
    EXPECT_GT(buffer.getMagnitude(1, beat + 1, 64), 0.0f);
}

TEST(MasterStage, StoppedTransportGivesNoClicks)
{
    ovra::RenderCounters counters;
    ovra::MasterStage stage{&counters};
    stage.prepare(rate, blockSize);
    stage.setOutputStage(plainStage(false), 12);
    ovra::MetronomeSettings settings;
    settings.mode = ovra::MetronomeSettings::whileSequencerRuns;
    stage.setMetronome(settings);
    juce::AudioBuffer<float> buffer(2, blockSize);
    buffer.clear();
    ovra::MasterStage::PieceInput input;
    input.numSamples = blockSize;
    input.sampleRate = rate;
    input.position = {false, 4.0, 120.0, 4, 4};
    ovra::ScopedRenderPass pass(counters);
    stage.process(buffer.getArrayOfWritePointers(), 2, input);
    EXPECT_EQ(buffer.getMagnitude(0, blockSize), 0.0f);
}

struct MasterOnEngine : ::testing::Test
{
    MasterOnEngine()
    {
        engine.prepareToPlay(rate, blockSize);
        engine.applyEngineSetting(ovra::ids::engineBitDepth, 16);
        auto sound = std::make_unique<juce::AudioBuffer<float>>(1, 26040);
        juce::FloatVectorOperations::fill(sound->getWritePointer(0), 0.5f, 26040);
        EXPECT_TRUE(engine.getSampleCache().insertProcessed("test:dc", sound, rate).ok);
        pads.padParameters(0).resetSampleInfo("test:dc");
    }

    float steadyLevel()
    {
        engine.getPadCommands().triggerPad(0, 1.0f);
        juce::AudioBuffer<float> out(2, blockSize);
        engine.renderBlock(out, midi);
        engine.renderBlock(out, midi);
        return out.getSample(0, blockSize - 1);
    }

    juce::ValueTree root{ovra::ids::projectState};
    ovra::PadManager pads{root};
    ovra::AudioEngine engine{pads};
    juce::MidiBuffer midi;
};

TEST_F(MasterOnEngine, MasterFaderAndVolumeScaleTheBlockAndTheMetersSeeBothSides)
{
    const float unity = steadyLevel();
    ASSERT_GT(unity, 0.0f);
    auto& master = engine.getMasterStage();
    EXPECT_NEAR(master.postVolumeMeter().leftPeak.load(), unity, 1.0e-6f);

    auto values = ovra::ChannelStrip::neutralValues;
    values[ovra::ChannelStrip::faderGain] = 0.5f;
    master.setMasterValues(values);
    engine.setMasterOutputGain(0.5f);
    master.preVolumeMeter().clear();
    master.postVolumeMeter().clear();

    const float scaled = steadyLevel();
    EXPECT_NEAR(scaled, unity * 0.25f, 1.0e-5f);
    EXPECT_NEAR(master.preVolumeMeter().leftPeak.load(), unity * 0.5f, 1.0e-5f);
    EXPECT_NEAR(master.postVolumeMeter().leftPeak.load(), unity * 0.25f, 1.0e-5f);
    EXPECT_FALSE(master.postVolumeMeter().clip.load());
}
