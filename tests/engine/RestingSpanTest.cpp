// The pad renderer's resting spans: with no voice, no loaded instrument, no effect tail and
// every mute ramp at its target, a span skips the pad path. A sound that starts after silent
// blocks gives the very bytes the whole path gives, whatever moved before or during the
// silence (a mute ramp, an effect tail, a solo), and the silent blocks did take the resting path.
#include "engine/AudioEngine.h"

#include "support/EffectSlotTrees.h"
#include "support/EngineTestRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace
{
struct RestRig : ovra::test::EngineTestRig
{
    void TestBody() override {}

    // Pads 0 and 1 play a decaying tone of their own (so that a shift of a sample shows).
    void giveTones()
    {
        for (int pad = 0; pad < 2; ++pad)
        {
            const int length = 4000;
            auto sound = std::make_unique<juce::AudioBuffer<float>>(1, length);
            for (int i = 0; i < length; ++i)
                sound->setSample(0, i,
                                 0.6f * std::exp(-i / 900.0f) *
                                     static_cast<float>(std::sin(0.05 * (pad + 1) * i + 0.3)));
            const juce::String id = "test:tone" + juce::String(pad);
            ASSERT_TRUE(engine.getSampleCache().insertProcessed(id, sound, engine.getEngineRate()).ok);
            pads.padParameters(pad).resetSampleInfo(id);
        }
    }

    void hit(int pad, int offset) { intents.pending.push_back({offset, pad, 0.9f, true, -1}); }
};

// What a case does before the render of a block (block numbers from 0).
struct RestCase
{
    const char* name;
    int blocks;
    std::function<void(RestRig&, int block)> before;
    int ringsAt = -1; // a block (after the tone ends) the whole path still sounds in
};

std::vector<float> renderCase(const RestCase& c, bool skipsRest, int64_t& restingSpans)
{
    RestRig rig;
    rig.giveTones();
    rig.engine.getRenderer().setSkipsRestingSpans(skipsRest);
    std::vector<float> bytes;
    juce::AudioBuffer<float> block(2, 512);
    for (int b = 0; b < c.blocks; ++b)
    {
        c.before(rig, b);
        rig.render(block);
        for (int ch = 0; ch < 2; ++ch)
            bytes.insert(bytes.end(), block.getReadPointer(ch), block.getReadPointer(ch) + 512);
    }
    restingSpans = rig.engine.getRenderer().restingSpans();
    return bytes;
}
} // namespace

TEST(RestingSpan, ASoundAfterSilentBlocksGivesTheWholePathsBytes)
{
    const RestCase cases[] = {
        {"a hit after silence", 12,
         [](RestRig& rig, int b)
         {
             if (b == 8)
                 rig.hit(0, 131);
         }},
        {"a pad muted and opened again during the silence", 14,
         [](RestRig& rig, int b)
         {
             // The mute ramp (25 ms, longer than a block) glides on through silent blocks.
             if (b == 3)
                 rig.engine.setPadMuted(0, true);
             if (b == 5)
                 rig.engine.setPadMuted(0, false);
             if (b == 6 || b == 11)
                 rig.hit(0, 40);
         }},
        {"a solo during the silence", 12,
         [](RestRig& rig, int b)
         {
             if (b == 2)
                 rig.engine.setPadSoloed(1, true);
             if (b == 4)
                 rig.engine.setPadSoloed(1, false);
             if (b == 8)
             {
                 rig.hit(0, 0);
                 rig.hit(1, 300);
             }
         }},
        {"a hit, its tail through a reverb, silence, and a hit again", 240,
         [](RestRig& rig, int b)
         {
             if (b == 0)
             {
                 auto slot = ovra::test::makeSlot("reverb", 7);
                 ovra::test::EngineTestRig::setChain(rig.engine.getRenderer().padChain(0), {slot});
                 rig.hit(0, 10);
             }
             if (b == 230)
                 rig.hit(0, 200);
         },
         14},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        int64_t wholeRests = 0;
        int64_t fastRests = 0;
        const auto whole = renderCase(c, false, wholeRests);
        const auto fast = renderCase(c, true, fastRests);
        EXPECT_EQ(wholeRests, 0);
        EXPECT_GT(fastRests, 0) << "the silent blocks took the resting path";
        ASSERT_EQ(fast.size(), whole.size());
        EXPECT_EQ(std::memcmp(fast.data(), whole.data(), fast.size() * sizeof(float)), 0)
            << "the same bytes, sample for sample";
        if (c.ringsAt >= 0)
        {
            float ringing = 0.0f;
            for (size_t i = static_cast<size_t>(c.ringsAt) * 1024; i < static_cast<size_t>(c.ringsAt + 1) * 1024; ++i)
                ringing = std::max(ringing, std::abs(whole[i]));
            EXPECT_GT(ringing, 1.0e-4f) << "the tail rings on after the tone";
        }
        // The last ten blocks hold each case's last hit (the reverb case's comes at block 230).
        float loudest = 0.0f;
        for (size_t i = fast.size() - 10 * 1024; i < fast.size(); ++i)
            loudest = std::max(loudest, std::abs(fast[i]));
        EXPECT_GT(loudest, 0.05f) << "the last hit sounds (the comparison is not of two silences)";
    }
}

// A block with no voice sounding refreshes no voice's filter: the refresh looks only at the
// voices that sound, and the next hit is refreshed as before.
TEST(RestingSpan, ABlockWithNoVoiceSoundingRefreshesNoVoiceFilter)
{
    RestRig rig;
    rig.giveTones();
    juce::AudioBuffer<float> block(2, 512);
    auto soundingSlots = [&rig]
    {
        int count = 0;
        for (int slot = 0; slot < ovra::PadRenderer::numVoices; ++slot)
            count += rig.engine.getRenderer().voice(slot).isActive() ? 1 : 0;
        return count;
    };
    for (int b = 0; b < 4; ++b)
        rig.render(block);
    EXPECT_EQ(rig.engine.voiceFilterVisits(), 0) << "silent blocks look at no voice";

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        rig.hit(0, 100);
        rig.hit(1, 300);
        rig.render(block);
        ASSERT_EQ(soundingSlots(), 2);
        const int64_t afterHit = rig.engine.voiceFilterVisits();
        rig.render(block);
        EXPECT_EQ(rig.engine.voiceFilterVisits() - afterHit, 2) << "the two sounding voices, and no other";

        int blocks = 0;
        while (soundingSlots() > 0 && blocks < 40)
        {
            rig.render(block);
            ++blocks;
        }
        ASSERT_EQ(soundingSlots(), 0) << "the tones end";
        const int64_t atRest = rig.engine.voiceFilterVisits();
        for (int b = 0; b < 6; ++b)
            rig.render(block);
        EXPECT_EQ(rig.engine.voiceFilterVisits(), atRest) << "blocks at rest look at no voice";
    }
}
