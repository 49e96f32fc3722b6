// A host renders a passage twice in one run (an export, and another export of the same state):
// the plug-in renders it the same both times, sample for sample, however much it played or stood
// between the two, whatever its block sizes were meanwhile.
#include "processor/PluginProcessor.h"

#include "engine/AudioEngine.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "support/ScopedWrapperType.h"

#include "ProcessorTestRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double hostRate = 48000.0;
constexpr int hostBlock = 512;

struct RepeatPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override { return position; }
    PositionInfo position;
};

// A short burst of noise that decays, as a closed hi-hat sounds: all its energy is high.
void giveHatSound(ovra::PluginProcessor& processor, int pad)
{
    auto& engine = processor.getEngine();
    const int samples = 2604;
    auto sound = std::make_unique<juce::AudioBuffer<float>>(1, samples);
    juce::Random noise(1234);
    for (int i = 0; i < samples; ++i)
        sound->setSample(0, i, (noise.nextFloat() * 2.0f - 1.0f) * 0.8f * std::exp(-6.0f * static_cast<float>(i) / samples));
    ASSERT_TRUE(engine.getSampleCache()
                    .insertProcessed("hat", sound, static_cast<double>(engine.getEngineSettings().machineRate))
                    .ok);
    processor.getPadManager().padParameters(pad).resetSampleInfo("hat");
}

// The host stands for `standSamples` (stopped, in blocks of `standBlock`), then plays from the
// passage's start: a note of the pad 200 samples in, `length` samples in all.
juce::AudioBuffer<float> renderPassage(ovra::PluginProcessor& processor, RepeatPlayHead& head, int note,
                                       int standSamples, int standBlock, int length)
{
    juce::AudioBuffer<float> block(2, hostBlock);
    juce::MidiBuffer none;
    head.position.setIsPlaying(false);
    head.position.setTimeInSamples(0);
    head.position.setPpqPosition(0.0);
    for (int done = 0; done < standSamples;)
    {
        const int n = std::min(standBlock, standSamples - done);
        juce::AudioBuffer<float> stand(2, n);
        stand.clear();
        processor.processBlock(stand, none);
        done += n;
    }
    juce::AudioBuffer<float> passage(2, length);
    head.position.setIsPlaying(true);
    for (int at = 0; at < length; at += hostBlock)
    {
        head.position.setTimeInSamples(at);
        head.position.setPpqPosition(at / hostRate * 2.0);
        block.clear();
        juce::MidiBuffer midi;
        if (at == 0)
        {
            midi.addEvent(juce::MidiMessage::noteOn(1, note, 1.0f), 200);
            midi.addEvent(juce::MidiMessage::noteOff(1, note), 400);
        }
        processor.processBlock(block, midi);
        const int n = std::min(hostBlock, length - at);
        for (int c = 0; c < 2; ++c)
            passage.copyFrom(c, at, block, c, 0, n);
    }
    return passage;
}

float levelDb(const juce::AudioBuffer<float>& buffer, int start, int length)
{
    return juce::Decibels::gainToDecibels(buffer.getRMSLevel(0, start, length), -200.0f);
}
} // namespace

TEST(HostRenderRepeat, TheSamePassageRendersTheSameHoweverTheHostStoodBetween)
{
    ovra::test::ScopedWrapperType vst3(juce::AudioProcessor::wrapperType_VST3);
    ovra::PluginProcessor processor;
    RepeatPlayHead head;
    head.position.setBpm(120.0);
    processor.setPlayHead(&head);
    processor.prepareToPlay(hostRate, hostBlock);
    processor.setNonRealtime(true);
    giveHatSound(processor, 0);
    const int note = 36; // the first pad of the host's notes
    const int length = 8192;

    const auto first = renderPassage(processor, head, note, 0, hostBlock, length);
    ASSERT_GT(first.getMagnitude(0, 0, length), 0.01f) << "the pad sounds";
    const struct
    {
        int standSamples;
        int standBlock;
    } stands[] = {{96000, 512}, {96001, 333}, {12345, 64}, {7, 7}};
    for (const auto& stand : stands)
    {
        const auto again = renderPassage(processor, head, note, stand.standSamples, stand.standBlock, length);
        float worst = 0.0f;
        for (int window = 0; window + 512 <= length; window += 512)
            if (first.getRMSLevel(0, window, 512) > 1.0e-4f)
                worst = std::max(worst, std::abs(levelDb(first, window, 512) - levelDb(again, window, 512)));
        int differing = 0;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < length; ++i)
                differing += first.getSample(c, i) != again.getSample(c, i) ? 1 : 0;
        EXPECT_EQ(differing, 0) << "stood " << stand.standSamples << " in blocks of " << stand.standBlock
                                << ": windows differ by up to " << worst << " dB";
    }

    // A play that starts while the last one still rings lets it ring on: nothing is cut.
    const auto ringing = renderPassage(processor, head, note, 0, hostBlock, 1024);
    const auto next = renderPassage(processor, head, note, 0, hostBlock, 1024);
    EXPECT_GT(ringing.getRMSLevel(0, 512, 512), 1.0e-3f);
    EXPECT_GT(next.getRMSLevel(0, 0, 200), 1.0e-3f) << "the ringing sound went on into the next play";
    EXPECT_LT(std::abs(next.getSample(0, 0) - ringing.getSample(0, 1023)), 0.2f);
    processor.setPlayHead(nullptr);
    processor.releaseResources();
}
