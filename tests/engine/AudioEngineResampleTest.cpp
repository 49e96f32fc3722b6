/*
 * Checks the engine's offline resampling of a pad, which renders the pad's sound in a job and
 * hands the result to a completion. Sounds go straight into the sample cache, and the completions
 * append to a shared list, so a test can see how many results came, and for which request. A
 * result from a job arrives as a message, so tests call settle(), which waits for the pool and
 * pumps the queue, before they look at it. The expected audio comes from calling
 * OfflineVoiceRender directly with the pad's own parameters.
 */
#include "engine/AudioEngine.h"

#include "model/Identifiers.h"
#include "support/EffectSlotTrees.h"
#include "support/EngineTestRig.h"
#include "support/MessagePump.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
using ovra::AudioEngine;

struct ResampleOutcome
{
    int tag = 0;
    int pad = -1;
    AudioEngine::ResampleRender render;
};

struct AudioEngineResample : ovra::test::EngineTestRig
{
    static constexpr double engineRate = 48000.0;

    AudioEngineResample()
        : EngineTestRig(engineRate)
    {
    }

    // Puts a sound straight into the cache (no conditioning) and on the pad.
    void putSample(int pad, const juce::AudioBuffer<float>& sound, double rate)
    {
        putSample(engine, pads, pad, sound, rate);
    }
    // Static, so that an engine outside the fixture, with its own pad manager, can be filled in
    // the same way. The id ties the pad to the stored render: pad 3 gets "pad:3".
    static void putSample(AudioEngine& target, ovra::PadManager& targetPads, int pad, const juce::AudioBuffer<float>& sound,
                          double rate)
    {
        ASSERT_TRUE(target.getSampleCache().storePadRender(sound, pad, rate).ok);
        targetPads.padParameters(pad).resetSampleInfo("pad:" + juce::String(pad));
    }

    // The callback keeps a pointer to the fixture and appends on each call, so a result delivered
    // twice, or one that should have been dropped, shows in the size of outcomes.
    AudioEngine::ResampleCompletion record(int tag)
    {
        return [this, tag](int pad, AudioEngine::ResampleRender render) {
            outcomes.push_back({tag, pad, std::move(render)});
        };
    }

    bool isLoading(int pad)
    {
        return static_cast<bool>(pads.padParameters(pad).getTree()[ovra::ids::loading]);
    }

    // Lets every queued job finish and delivers everything they posted.
    static void settle(ovra::EngineJobPool& pool)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (pool.getNumJobs() > 0 && std::chrono::steady_clock::now() < deadline)
        {
            ovra::test::deliverQueuedMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The last job may post after the pump in the loop and leave the pool before the next
        // check, so its message needs this final delivery.
        ovra::test::deliverQueuedMessages();
    }
    void settle() { settle(*engine.getJobPool()); }

    std::vector<ResampleOutcome> outcomes;
};

juce::AudioBuffer<float> noiseBuffer(int channels, int samples)
{
    juce::AudioBuffer<float> b(channels, samples);
    ovra::test::fillNoise(b, 7, 0.5f);
    return b;
}
} // namespace

TEST_F(AudioEngineResample, FailuresBeforeTheJobAreReportedFromInsideTheCall)
{
    // Never prepared, so it has no device rate. It shares the fixture's pads and therefore sees
    // the sample id on pad 3, which gets it past the "Pad has no sample" check.
    AudioEngine unprepared(pads);
    putSample(3, noiseBuffer(1, 1000), engineRate);
    // An id with nothing cached under it, as opposed to pad 5, which has no id at all.
    pads.padParameters(4).resetSampleInfo("never-cached");

    const struct
    {
        AudioEngine* target;
        int pad;
        const char* error;
    } cases[] = {
        {&engine, 32, "Invalid pad index: 32"},    {&engine, -1, "Invalid pad index: -1"},
        {&engine, 5, "Pad has no sample"},         {&unprepared, 3, "Device sample rate unavailable"},
        {&engine, 4, "Source buffer unavailable"},
    };
    for (const auto& c : cases)
    {
        outcomes.clear();
        c.target->resamplePadAsync(c.pad, {}, record(0));
        // No message has been pumped since the call, so a result in the list can only have been
        // delivered from inside it.
        ASSERT_EQ(outcomes.size(), 1u) << c.error;
        const auto& result = outcomes[0];
        EXPECT_EQ(result.pad, c.pad);
        EXPECT_FALSE(result.render.ok);
        EXPECT_EQ(result.render.error, c.error);
        EXPECT_EQ(result.render.sampleRate, 0.0);
        EXPECT_EQ(result.render.audio.getNumSamples(), 0);
        EXPECT_TRUE(result.render.bakedEffectIds.empty());
        c.target->resamplePadAsync(c.pad, {}, {}); // an empty completion stays silent
    }
    for (int pad = 0; pad < AudioEngine::numPads; ++pad)
        EXPECT_FALSE(isLoading(pad)) << pad;
    settle();
    EXPECT_EQ(outcomes.size(), 1u);
}

TEST_F(AudioEngineResample, APadWithoutActiveEffectsGetsItsDryVoiceAtTheEngineRate)
{
    const auto sound = noiseBuffer(2, 13020); // half a second at the machine rate
    putSample(0, sound, 26040.0);
    auto& pad = pads.padParameters(0);
    pad.setPitch(1.0f);
    pad.setStartPoint(0.1f);
    pad.setEndPoint(0.8f);
    pad.setAttackTime(3);
    pad.setReleaseTime(6);
    pad.setFilterCutoff(2000.0f);

    ovra::OfflineVoiceRender::RenderConfig config;
    config.sevenBitPitch = false; // the engine's own setting (on) wins
    engine.resamplePadAsync(0, config, record(0));
    EXPECT_TRUE(isLoading(0));
    EXPECT_TRUE(outcomes.empty());

    settle();
    ASSERT_EQ(outcomes.size(), 1u);
    const auto& result = outcomes[0].render;
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.error.isEmpty());
    EXPECT_EQ(result.sampleRate, engineRate);
    EXPECT_TRUE(result.bakedEffectIds.empty());
    EXPECT_FALSE(isLoading(0));

    ovra::OfflineVoiceRender::VoiceParameters parameters;
    engine.readPadVoiceParams(0, parameters.pitch, parameters.envelope, parameters.filter,
                               parameters.playback);
    config.sevenBitPitch = true;
    ovra::OfflineVoiceRender::VoiceState voice;
    const auto expected =
        ovra::OfflineVoiceRender::render(sound, 26040.0, engineRate, parameters, config, voice);
    ASSERT_EQ(result.audio.getNumChannels(), 2);
    ASSERT_EQ(result.audio.getNumSamples(), expected.audio.getNumSamples());
    // The comparison is exact because the same render with the same inputs has to give identical
    // samples; a tolerance could hide a parameter that was not passed on.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < expected.audio.getNumSamples(); ++i)
            ASSERT_EQ(result.audio.getSample(ch, i), expected.audio.getSample(ch, i)) << ch << " " << i;
}

TEST_F(AudioEngineResample, OnlyTheNewestOfTwoQuickResamplesFinishes)
{
    putSample(7, noiseBuffer(1, 40000), engineRate);
    // No message is pumped between the two calls, so the first result cannot be delivered before
    // the second request has replaced it.
    engine.resamplePadAsync(7, {}, record(1));
    engine.resamplePadAsync(7, {}, record(2));
    EXPECT_TRUE(isLoading(7));

    settle();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].tag, 2);
    EXPECT_EQ(outcomes[0].pad, 7);
    EXPECT_TRUE(outcomes[0].render.ok);
    EXPECT_FALSE(isLoading(7));
}

TEST_F(AudioEngineResample, ReplacingTheSampleMeanwhileEndsLoadingWithoutAResult)
{
    putSample(2, noiseBuffer(2, 40000), engineRate);
    putSample(9, noiseBuffer(1, 2000), engineRate);
    engine.resamplePadAsync(2, {}, record(0));
    // The new id names a sound that is in the cache, so the result is dropped because the id
    // changed, not because a sound is missing. The reset leaves the loading flag on; it has to be
    // cleared when the outdated job is dealt with.
    pads.padParameters(2).resetSampleInfo("pad:9");
    EXPECT_TRUE(isLoading(2));

    settle();
    EXPECT_TRUE(outcomes.empty());
    EXPECT_FALSE(isLoading(2));
}

TEST_F(AudioEngineResample, ARenderWithoutSamplesIsReportedAsEmpty)
{
    putSample(1, noiseBuffer(1, 1000), engineRate);
    pads.padParameters(1).setStartPoint(0.5f);
    pads.padParameters(1).setEndPoint(0.5f);
    // Equal start and end points leave nothing to play, and a tail limit of zero stops the render
    // from adding samples after it.
    ovra::OfflineVoiceRender::RenderConfig noTail;
    noTail.maxTailSeconds = 0.0;

    engine.resamplePadAsync(1, noTail, record(0));
    settle();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_FALSE(outcomes[0].render.ok);
    EXPECT_EQ(outcomes[0].render.error, "Empty render");
    EXPECT_EQ(outcomes[0].render.sampleRate, 0.0);
    EXPECT_FALSE(isLoading(1));
}

TEST_F(AudioEngineResample, AResultArrivingAfterTheEngineIsGoneIsDropped)
{
    // An engine of its own, on pads of its own, to be destroyed while its job runs.
    juce::ValueTree otherRoot{ovra::ids::projectState};
    ovra::PadManager otherPads{otherRoot};
    auto other = std::make_unique<AudioEngine>(otherPads);
    other->prepareToPlay(engineRate, 512);
    // Thirty seconds of clean reads take the job a while.
    putSample(*other, otherPads, 0, noiseBuffer(2, 30 * 48000), engineRate);
    otherPads.padParameters(0).setPitchMode(1);
    // Held separately, because settle() needs the pool after the engine that handed it out is
    // gone.
    auto pool = other->getJobPool();
    other->resamplePadAsync(0, {}, record(0));
    other.reset();

    settle(*pool);
    EXPECT_TRUE(outcomes.empty());
}

TEST_F(AudioEngineResample, APadWithActiveEffectsGetsThemBakedIntoAPrivateCopyOfItsChain)
{
    const auto sound = noiseBuffer(1, 20000);
    putSample(5, sound, engineRate);
    juce::ValueTree chainTree("padChain");
    chainTree.appendChild(ovra::test::makeGainSlot(42, -6.0), nullptr);
    chainTree.appendChild(ovra::test::makeSlot("gain", 43, -1, 1.0, true), nullptr); // bypassed
    auto& chain = engine.padEffectChain(5);
    chain.setTree(chainTree);
    chain.rebuildFromTree();
    ASSERT_TRUE(chain.hasActiveSlots());
    // Kept for the comparison after the bake: an engine that worked on the live chain could
    // replace this effect or change the tree.
    const auto* liveEffect = chain.findEffect(42);
    const auto treeBefore = chainTree.toXmlString();

    engine.resamplePadAsync(5, {}, record(0));
    settle();

    ASSERT_EQ(outcomes.size(), 1u);
    const auto& result = outcomes[0].render;
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.sampleRate, engineRate);
    EXPECT_EQ(result.bakedEffectIds, std::vector<uint64_t>{42});
    EXPECT_FALSE(isLoading(5));
    EXPECT_EQ(engine.getNumRunningBakers(), 0) << "finished bakers are cleaned up";
    EXPECT_EQ(chain.findEffect(42), liveEffect) << "the live chain is left alone";
    EXPECT_EQ(chainTree.toXmlString(), treeBefore);

    // The dry voice at -6 dB, with no tail after it.
    ovra::OfflineVoiceRender::VoiceParameters parameters;
    engine.readPadVoiceParams(5, parameters.pitch, parameters.envelope, parameters.filter,
                               parameters.playback);
    ovra::OfflineVoiceRender::VoiceState voice;
    const auto dry = ovra::OfflineVoiceRender::render(sound, engineRate, engineRate, parameters, {}, voice);
    ASSERT_EQ(result.audio.getNumChannels(), 2);
    ASSERT_EQ(result.audio.getNumSamples(), dry.audio.getNumSamples());
    // The gain is 10^(-6/20), about 0.501, so a dry sample of 0.4 has to come out near 0.2. The
    // small tolerance allows for rounding in the effect.
    const float gain = std::pow(10.0f, -6.0f / 20.0f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < dry.audio.getNumSamples(); ++i)
            ASSERT_NEAR(result.audio.getSample(ch, i), dry.audio.getSample(ch, i) * gain, 1e-5f)
                << ch << " " << i;
}

TEST_F(AudioEngineResample, ABakeOfAnOlderResampleIsDroppedToo)
{
    putSample(6, noiseBuffer(2, 30000), engineRate);
    juce::ValueTree chainTree("padChain");
    chainTree.appendChild(ovra::test::makeGainSlot(8, 3.0), nullptr);
    engine.padEffectChain(6).setTree(chainTree);
    engine.padEffectChain(6).rebuildFromTree();

    engine.resamplePadAsync(6, {}, record(1));
    // With an active effect a request also needs a baker, so the first request has to be dropped
    // whichever stage it has reached, and no baker may be left behind.
    engine.resamplePadAsync(6, {}, record(2));
    settle();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].tag, 2);
    EXPECT_EQ(outcomes[0].render.bakedEffectIds, std::vector<uint64_t>{8});
    EXPECT_FALSE(isLoading(6));
    EXPECT_EQ(engine.getNumRunningBakers(), 0);
}
