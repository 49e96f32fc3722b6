#include "engine/AudioEngine.h"
#include "model/Identifiers.h"

#include "support/WorstCaseScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
namespace ids = ovra::ids;

constexpr int splitTotalSamples = 4096;

// An engine at a device rate with a few pads sounding: a pitched sine through every voice
// filter, a looped one, a panned one and one through a chain of effects.
struct SplitScene
{
    explicit SplitScene(double rate)
    {
        engine.prepareToPlay(rate, splitTotalSamples);
        engine.applyEngineSetting(ids::engineBitDepth, 16);
        auto sound = std::make_unique<juce::AudioBuffer<float>>(2, 2 * splitTotalSamples);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < sound->getNumSamples(); ++i)
                sound->setSample(ch, i, static_cast<float>(0.4 * std::sin(i * 0.021 * (ch + 1))));
        engine.getSampleCache().insertProcessed("split:sine", sound, rate);
        for (int pad = 0; pad < 4; ++pad)
            pads.padParameters(pad).resetSampleInfo("split:sine");
        auto& filtered = pads.padParameters(0);
        filtered.setPitch(7.0f);
        filtered.getTree().setProperty(ids::ssm2044Bypass, false, nullptr);
        filtered.getTree().setProperty(ids::multiFilterBypass, false, nullptr);
        filtered.setFilterCutoff(1500.0f);
        pads.padParameters(1).setLoopPoint(0.5f);
        pads.padParameters(2).setPan(-0.6f);
        pads.padParameters(3).setPitch(-5.0f);
        ovra::test::WorstCaseScene::giveChainEffects(engine.padEffectChain(3), 10);
        for (int pad = 0; pad < 4; ++pad)
            engine.triggerPad(pad, 0.9f);
    }

    juce::ValueTree root{ids::projectState};
    ovra::PadManager pads{root};
    ovra::AudioEngine engine{pads};
};

juce::AudioBuffer<float> renderWhole(double rate)
{
    SplitScene scene(rate);
    juce::AudioBuffer<float> out(2, splitTotalSamples);
    scene.engine.renderBlock(out, {});
    return out;
}

// The same samples as device blocks of blockSize, each cut at random points into up to three
// pieces rendered one after the other.
juce::AudioBuffer<float> renderSplit(double rate, int blockSize, std::mt19937& random)
{
    SplitScene scene(rate);
    juce::AudioBuffer<float> out(2, splitTotalSamples);
    juce::MidiBuffer midi;
    for (int start = 0; start < splitTotalSamples;)
    {
        const int block = std::min(blockSize, splitTotalSamples - start);
        int done = 0;
        while (done < block)
        {
            const int left = block - done;
            const int piece = left <= 1 ? left : std::uniform_int_distribution<int>(1, left)(random);
            juce::AudioBuffer<float> view(out.getArrayOfWritePointers(), 2, start + done, piece);
            scene.engine.renderBlock(view, midi);
            done += piece;
        }
        start += block;
    }
    return out;
}
} // namespace

// Device rates x block sizes x random splits: however the device cuts the stream, the engine
// renders the same samples as in one whole block.
TEST(AudioEngineBlockSplit, EveryRateBlockSizeAndSplitEqualsOneWholeBlock)
{
    std::mt19937 random(20261216);
    for (const double rate : {44100.0, 48000.0, 96000.0})
    {
        const auto whole = renderWhole(rate);
        ASSERT_GT(whole.getMagnitude(0, 0, splitTotalSamples), 0.01f);
        for (const int blockSize : {1, 17, 64, 512, 4096})
        {
            SCOPED_TRACE(juce::String(rate) + " Hz, blocks of " + juce::String(blockSize));
            const auto split = renderSplit(rate, blockSize, random);
            float worst = 0.0f;
            int firstDifference = -1;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < splitTotalSamples; ++i)
                {
                    const float difference = std::abs(split.getSample(ch, i) - whole.getSample(ch, i));
                    if (difference > worst)
                        worst = difference;
                    if (difference > 0.0f && firstDifference < 0)
                        firstDifference = i;
                }
            EXPECT_EQ(worst, 0.0f) << "first difference at sample " << firstDifference;
        }
    }
}
