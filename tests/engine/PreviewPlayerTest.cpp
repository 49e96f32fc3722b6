/*
 * Drives a preview player block by block and watches its output, its count of started voices and
 * what it has retired. Publishing with true starts a sound, while publishing with false gives the
 * playing voice a longer buffer to go on with. Stops and new sounds take effect as blocks are
 * rendered, so the tests render between an order and its check.
 */
#include "engine/PreviewPlayer.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr double previewRate = 48000.0;
constexpr int previewBlock = 256;

std::unique_ptr<juce::AudioBuffer<float>> constantSound(float value, int samples)
{
    auto sound = std::make_unique<juce::AudioBuffer<float>>(2, samples);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill(sound->getWritePointer(ch), value, samples);
    return sound;
}

struct Preview : ::testing::Test
{
    Preview() { player.prepare(previewBlock, previewRate, false); }

    float renderPeak()
    {
        // Cleared first, so that a block the player writes nothing into measures 0 and not the
        // peak of the block before.
        out.clear();
        player.renderStep(out.getArrayOfWritePointers(), 2, previewBlock, false);
        return out.getMagnitude(0, 0, previewBlock);
    }

    // Declared before the player, which holds a pointer to it: members are built in this order and
    // destroyed in reverse.
    ovra::RenderCounters counters;
    ovra::PreviewPlayer player{&counters};
    juce::AudioBuffer<float> out{2, previewBlock};
};
} // namespace

TEST_F(Preview, APublishedSoundPlaysAtTheGainUntilStopped)
{
    player.setGain(0.5f);
    // 48000 samples last 187.5 blocks, far more than are rendered here, so the silence at the end
    // comes from the stop.
    player.publish(true, constantSound(0.8f, 48000), previewRate);
    EXPECT_GT(renderPeak(), 0.0f);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(player.startCount(), 1);
    // The exact level, 0.8 * 0.5 * 0.7071 = 0.2828, is compared only in the sixth block; the first
    // need only sound.
    for (int i = 0; i < 4; ++i)
        renderPeak();
    EXPECT_NEAR(renderPeak(), 0.8f * 0.5f * 0.70710677f, 1.0e-4f) << "0.8 at the gain of 0.5, panned centre";

    player.stop();
    for (int i = 0; i < 8; ++i)
        renderPeak();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(renderPeak(), 0.0f);
}

TEST_F(Preview, ANewSoundPublishedAfterAStopBeforeTheNextBlockPlays)
{
    // Playing, then stopped and the next sound published before the render looks again.
    player.publish(true, constantSound(0.5f, 96000), previewRate);
    renderPeak();
    player.stop();
    player.publish(true, constantSound(0.25f, 96000), previewRate);
    // The second start may take some blocks to come; the limit of 16 keeps a failure from looping
    // for ever.
    for (int i = 0; i < 16 && player.startCount() < 2; ++i)
        renderPeak();
    EXPECT_EQ(player.startCount(), 2);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_GT(renderPeak(), 0.0f);

    // The same from rest.
    player.stop();
    for (int i = 0; i < 16 && player.isPlaying(); ++i)
        renderPeak();
    ASSERT_FALSE(player.isPlaying());
    // A stop with nothing playing must not cancel the sound published after it.
    player.stop();
    player.publish(true, constantSound(0.25f, 96000), previewRate);
    EXPECT_GT(renderPeak(), 0.0f);
    EXPECT_EQ(player.startCount(), 3);
}

TEST_F(Preview, TheWholeSoundReplacesTheFirstSecondsWithoutANewVoice)
{
    // 4800 samples last 18.75 blocks, and the 41 blocks rendered here run well past that.
    player.publish(true, constantSound(0.5f, 4800), previewRate);
    renderPeak();
    player.publish(false, constantSound(0.5f, 96000), previewRate);
    EXPECT_EQ(player.bufferGeneration(), 1);
    // The first sound is 4800 samples long: the voice outlives it on the whole one.
    for (int i = 0; i < 40; ++i)
        renderPeak();
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(player.startCount(), 1);
}

TEST_F(Preview, ReplacedSoundsWaitUntilTheVoiceFallsSilent)
{
    player.publish(true, constantSound(0.5f, 96000), previewRate);
    renderPeak();
    player.publish(false, constantSound(0.5f, 96000), previewRate);
    renderPeak();
    auto& retirer = player.retirer();
    // With the same hour added, the call below frees one sound once the voice is silent, so here
    // it is the voice and not the time that holds it.
    EXPECT_EQ(retirer.freeDue(ovra::Retirer::nowMs() + 3'600'000), 0) << "the voice may still read it";
    player.stop();
    for (int i = 0; i < 8; ++i)
        renderPeak();
    EXPECT_EQ(retirer.freeDue(ovra::Retirer::nowMs() + 3'600'000), 1);
}
