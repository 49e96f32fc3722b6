/*
 * Runs pad resampling from request to result and checks who hears about it. A test stores a sine
 * for a pad, requests a resample with a recording completion, and then settles: it delivers queued
 * messages until the pool has no jobs. Requests that cannot start complete inside the call, while
 * superseded ones, and those whose resampler is gone, never complete.
 */
#include "engine/PadResampler.h"

#include "effects/EffectChain.h"
#include "engine/SampleCache.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "support/EngineJobs.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

// The resampler on its own: a real pad manager, a real sample cache, a real offline render on
// the job pool and empty effect chains; the owner's side is a plain engine rate.
namespace
{
namespace ids = ovra::ids;
using ovra::PadResampler;
using ovra::test::waitUntil;

struct Finished
{
    int pad = -1;
    PadResampler::Render render;
};

struct ResamplerPart : ::testing::Test
{
    ResamplerPart()
    {
        PadResampler::Owner owner;
        owner.engineRate = [this] { return engineRate; };
        owner.readVoiceParameters = [](int, ovra::OfflineVoiceRender::VoiceParameters&) {};
        owner.sevenBitPitch = [] { return false; };
        owner.padEffectChain = [this](int pad) -> ovra::EffectChain& { return chains[static_cast<size_t>(pad)]; };
        owner.transport = [] { return nullptr; };
        resampler = std::make_unique<PadResampler>(pads, cache, pool, std::move(owner));
    }

    // Drops the resampler before settling, so jobs still on the pool get to end while the pads,
    // cache and effect chains that the owner's callbacks reach through this are alive.
    ~ResamplerPart() override
    {
        resampler.reset();
        settle();
    }

    void putSample(int pad)
    {
        // 2400 samples at 48000 Hz make 50 ms of sound, short enough to render quickly.
        juce::AudioBuffer<float> sound(1, 2400);
        for (int i = 0; i < sound.getNumSamples(); ++i)
            sound.setSample(0, i, 0.5f * std::sin(0.05f * static_cast<float>(i)));
        // A fatal assertion leaves only this helper: the pad then keeps no sample id and the
        // calling test carries on.
        ASSERT_TRUE(cache.storePadRender(sound, pad, engineRate).ok);
        pads.padParameters(pad).resetSampleInfo("pad:" + juce::String(pad));
    }

    PadResampler::Completion record()
    {
        return [this](int pad, PadResampler::Render render) { finished.push_back({pad, std::move(render)}); };
    }

    bool isLoading(int pad) { return static_cast<bool>(pads.padParameters(pad).getTree()[ids::loading]); }

    bool settle()
    {
        return waitUntil(
            [&]
            {
                ovra::test::deliverQueuedMessages();
                return pool->getNumJobs() == 0;
            });
    }

    // Read through the owner's callback at the time of the call, so a test can change it after the
    // resampler is built.
    double engineRate = 48000.0;
    juce::ValueTree root{ids::projectState};
    ovra::PadManager pads{root};
    ovra::SampleCache cache;
    std::array<ovra::EffectChain, ovra::numPads> chains;
    std::shared_ptr<ovra::EngineJobPool> pool = std::make_shared<ovra::EngineJobPool>(2);
    std::vector<Finished> finished;
    std::unique_ptr<PadResampler> resampler;
};

TEST_F(ResamplerPart, ARenderOfThePadArrivesAtTheEngineRate)
{
    putSample(6);
    resampler->resampleAsync(6, {}, record());
    // Checked before any message is delivered, so the loading flag has to be set by the request
    // itself.
    EXPECT_TRUE(isLoading(6));
    EXPECT_EQ(resampler->generation(6), 1);
    ASSERT_TRUE(settle());

    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].pad, 6);
    EXPECT_TRUE(finished[0].render.ok);
    EXPECT_EQ(finished[0].render.sampleRate, engineRate);
    EXPECT_GT(finished[0].render.audio.getNumSamples(), 0);
    EXPECT_FALSE(isLoading(6));
    EXPECT_EQ(resampler->numRunningBakers(), 0) << "no active effects, nothing to bake";
}

TEST_F(ResamplerPart, ASupersededResampleFinishesNothing)
{
    putSample(2);
    resampler->resampleAsync(2, {}, record());
    resampler->supersede(2);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(finished.empty());
    EXPECT_TRUE(isLoading(2)) << "whoever superseded it owns the pad's loading state";
}

TEST_F(ResamplerPart, RequestsThatCannotStartFailAtOnce)
{
    putSample(1);
    resampler->resampleAsync(32, {}, record());
    resampler->resampleAsync(3, {}, record()); // no sample
    // Zeroed only now, and pad 1 does have a sample, so the rate alone can stop this last request.
    engineRate = 0.0;
    resampler->resampleAsync(1, {}, record());

    // Nothing has settled yet: the three failures must have been reported within their calls, in
    // request order.
    ASSERT_EQ(finished.size(), 3u);
    EXPECT_EQ(finished[0].render.error, "Invalid pad index: 32");
    EXPECT_EQ(finished[1].render.error, "Pad has no sample");
    EXPECT_EQ(finished[2].render.error, "Device sample rate unavailable");
    for (const auto& f : finished)
        EXPECT_FALSE(f.render.ok);
    EXPECT_FALSE(isLoading(1));
}

TEST_F(ResamplerPart, ARenderArrivingAfterTheResamplerIsGoneIsDropped)
{
    putSample(4);
    resampler->resampleAsync(4, {}, record());
    // The completion writes to the fixture's list, which outlives the resampler, so a result that
    // still got through would show up there.
    resampler.reset();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(finished.empty());
}
} // namespace
