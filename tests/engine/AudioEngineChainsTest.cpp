/*
 * Exercises the effect chains that the engine owns for its pads, its groups and the master, from
 * the moment they get their slots to the freeing of replaced effects. Most tests give a chain a
 * list of slots, render blocks through the rig, and then read samples or count what housekeeping
 * frees. Slot edits are made outside the render and reach it as published lists, so the order of
 * edit, render, housekeeping and republish is part of what is tested. The last test runs all
 * chains together and counts allocations and locks.
 */
#include "engine/AudioEngine.h"

#include "hosting/HostedEffect.h"
#include "model/Identifiers.h"
#include "model/SongSteps.h"
#include "support/EngineTestRig.h"
#include "support/AllocationCounter.h"
#include "support/EffectSlotTrees.h"
#include "support/LockCounter.h"
#include "support/ScriptedMidiIntents.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
namespace ids = ovra::ids;

constexpr double chainsRate = 26040.0;
// The rig must prepare the engine with this same length, because the sidechain key bus and the
// chains are expected to report it as theirs.
constexpr int chainsBlock = 512;

using EngineChains = ovra::test::EngineTestRig;
using ovra::test::dbToGain;
} // namespace

TEST_F(EngineChains, TheDocumentContextReachesEveryChainTheEngineOwns)
{
    juce::AudioPluginFormatManager formats;
    juce::KnownPluginList known;
    juce::StringArray blacklist;
    const ovra::DocumentContext context{&formats, &known, &blacklist};
    engine.attachDocumentContext(context);
    // Pads count from 0 to 31 and groups from 1 to 32, so these checks take the ends of the
    // ranges, where an index that is off by one would show.
    EXPECT_EQ(engine.padEffectChain(0).getDocumentContext(), context);
    EXPECT_EQ(engine.padEffectChain(31).getDocumentContext(), context);
    EXPECT_EQ(engine.groupEffectChain(1).getDocumentContext(), context);
    EXPECT_EQ(engine.groupEffectChain(32).getDocumentContext(), context);
    EXPECT_EQ(engine.masterEffectChain().getDocumentContext(), context);
    EXPECT_FALSE(engine.getChainRegistry().hasValidSignature());

    // This effect is made after the context was attached, so it must receive the context from its
    // chain while it is being built.
    setChain(engine.groupEffectChain(3), {ovra::test::makeSlot("hostedPlugin", 4)});
    auto* hosted = dynamic_cast<ovra::HostedEffect*>(engine.groupEffectChain(3).findEffect(4));
    ASSERT_NE(hosted, nullptr);
    EXPECT_EQ(hosted->getDocumentContext(), context);
    // Indexes out of range are clamped to the nearest chain: pad 99 gives the chain of pad 31, and
    // group 0 gives the chain of group 1.
    EXPECT_EQ(&engine.padEffectChain(99), &engine.padEffectChain(31));
    EXPECT_EQ(&engine.groupEffectChain(0), &engine.groupEffectChain(1));
}

TEST_F(EngineChains, PrepareHandsTheSidechainKeysToEveryChain)
{
    auto& keys = engine.getSidechainKeyBus();
    EXPECT_TRUE(keys.isEnabled());
    EXPECT_EQ(keys.getLength(), chainsBlock);
    EXPECT_EQ(engine.padEffectChain(7).getSidechainBus(), &keys);
    EXPECT_EQ(engine.groupEffectChain(32).getSidechainBus(), &keys);
    EXPECT_EQ(engine.masterEffectChain().getSidechainBus(), &keys);
    EXPECT_TRUE(engine.masterEffectChain().isPrepared());
    EXPECT_EQ(engine.padEffectChain(0).getBlockSize(), chainsBlock);

    // A stored mix has chains of its own, built apart from the live ones, and they must be
    // connected to the same key bus.
    const auto* overlay = buildOverlay(1,
                                       [](juce::ValueTree& mix)
                                       {
                                           juce::ValueTree fx(ids::mixFx);
                                           fx.setProperty(ids::fxTarget, "master", nullptr);
                                           fx.appendChild(ovra::test::makeGainSlot(1, 0.0), nullptr);
                                           mix.appendChild(fx, nullptr);
                                       });
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getMasterChain()->getSidechainBus(), &keys);
}

TEST_F(EngineChains, HousekeepingFreesReplacedEffectsOnceDue)
{
    setChain(engine.padEffectChain(2), {ovra::test::makeGainSlot(1, 0.0)});
    // Clears whatever was retired earlier, so that the counts below belong to the one replacement
    // that follows.
    housekeepLater();
    // Taken before the replacement, so the effect retires at this time or slightly later. At +1000
    // it is younger than 4000 ms; at +5000 it is old enough even if the edit itself took up to a
    // second.
    const uint64_t retiredAt = ovra::RetireList::nowMs();
    setChain(engine.padEffectChain(2), {ovra::test::makeGainSlot(2, 0.0)});

    // The render has to pick up the new list first, since it may still be using the replaced
    // effect until then.
    render(out);
    EXPECT_EQ(engine.runHousekeeping(retiredAt + 1000), 0) << "not before 4000 ms";
    EXPECT_EQ(engine.runHousekeeping(retiredAt + 5000), 1) << "the replaced effect";
    EXPECT_EQ(housekeepLater(), 0);
}

TEST_F(EngineChains, ReleaseFreesWhatTheChainsRetired)
{
    const auto replaceEffects = [this]
    {
        // On fresh chains this retires two effects: the master's slot 1, replaced by slot 2, and
        // the pad's slot 3, removed by the empty list.
        setChain(engine.masterEffectChain(), {ovra::test::makeGainSlot(1, 0.0)});
        setChain(engine.masterEffectChain(), {ovra::test::makeGainSlot(2, 0.0)});
        setChain(engine.padEffectChain(0), {ovra::test::makeGainSlot(3, 0.0)});
        setChain(engine.padEffectChain(0), {});
    };
    housekeepLater();
    replaceEffects();
    ASSERT_EQ(housekeepLater(), 2) << "housekeeping frees what release did not";

    // The same edits again, with no render and no waiting before the release, so neither an
    // acknowledged list nor the age limit can be what frees the effects.
    replaceEffects();
    engine.releaseResources();
    EXPECT_EQ(housekeepLater(), 0) << "release freed both at once";
}

TEST_F(EngineChains, AHardResetSnapsEffectsAndTheStripsTakeTheirValuesAtOnce)
{
    giveConstantSound(0, "test:dc", 0.5f);
    juce::AudioBuffer<float> out(2, chainsBlock);
    const float plain = steadyLevel(out);

    setChain(engine.padEffectChain(0), {ovra::test::makeGainSlot(1, 0.0)});
    // Lets the effect settle at 0 dB, so that the change to -6 dB below would normally be a glide
    // from a value already in use.
    render(out);
    engine.padEffectChain(0).findEffect(1)->setValue(0, -6.0f);
    ovra::PadRenderer::StripRows rows;
    rows.fill(ovra::ChannelStrip::neutralValues);
    rows[0][ovra::ChannelStrip::faderGain] = 0.5f;
    engine.getRenderer().setStripValues(rows, false); // would glide
    engine.resetEffectChains(true);
    render(out);
    // The expected factor is 0.5 for the fader times about 0.501 for -6 dB, roughly 0.25. Checking
    // the first and the last sample shows that neither value ramps within the block.
    EXPECT_NEAR(out.getSample(0, 0), plain * 0.5f * dbToGain(-6.0f), 1.0e-5f);
    EXPECT_NEAR(out.getSample(0, chainsBlock - 1), plain * 0.5f * dbToGain(-6.0f), 1.0e-5f);
}

// A chain whose new slot list could not be published (every list of its pool still
// unacknowledged by the render) keeps playing the old one until it publishes again.
TEST_F(EngineChains, RepublishingMakesTheCurrentSlotsOfEveryChainHeard)
{
    giveConstantSound(4, "test:dc", 0.5f);
    juce::AudioBuffer<float> level(2, chainsBlock);
    const float plain = steadyLevel(level, 4);
    ASSERT_GT(plain, 0.0f);

    const auto withoutPublishing = [](ovra::EffectChain& chain, int64_t id)
    {
        // With no render in between, nothing acknowledges the lists and the pool runs out. The
        // second slot alternates between id + 1 and id + 2, so every edit differs from the one
        // before. All these slots are at 0 dB, so the level is the same whichever list was
        // published last.
        for (int i = 0; i < 40; ++i)
            setChain(chain, {ovra::test::makeGainSlot(id, 0.0), ovra::test::makeGainSlot(id + 1 + i % 2, 0.0)});
        // The one edit that can be heard: its -6 dB would lower the level if this list were
        // published.
        setChain(chain, {ovra::test::makeGainSlot(id, 0.0), ovra::test::makeGainSlot(id + 3, -6.0)});
    };
    setChain(engine.padEffectChain(4), {ovra::test::makeGainSlot(10, 0.0)});
    setChain(engine.masterEffectChain(), {ovra::test::makeGainSlot(20, 0.0)});
    render(level);
    withoutPublishing(engine.padEffectChain(4), 10);
    withoutPublishing(engine.masterEffectChain(), 20);
    // These blocks let the render acknowledge the outstanding lists, which frees room in the pool
    // for the republish below.
    render(level);
    render(level);
    ASSERT_NEAR(level.getSample(0, chainsBlock - 1), plain, 1.0e-5f) << "still the last published lists";

    // The strips glide unless told otherwise; after republishing they take their values at once.
    ovra::PadRenderer::StripRows rows;
    rows.fill(ovra::ChannelStrip::neutralValues);
    rows[4][ovra::ChannelStrip::faderGain] = 0.5f;
    engine.getRenderer().setStripValues(rows, false);
    engine.republishAllChains();
    render(level);
    // The strip at once, and the new effects at the values they were made with from their
    // first sample (no glide in from their defaults).
    EXPECT_NEAR(level.getSample(0, 0) / plain, 0.5f * dbToGain(-12.0f), 1.0e-4f)
        << "the strip and the pad's and the master's -6 dB effects at once";
    render(level);
    EXPECT_NEAR(level.getSample(0, chainsBlock - 1) / plain, 0.5f * dbToGain(-12.0f), 1.0e-4f);
}

// Every pad, group and the master running real effects, mixed wet and dry, over ten
// seconds of blocks, with mix blocks rendering through a stored mix's chains in between:
// the render must neither allocate nor lock.
TEST_F(EngineChains, LongRendersThroughEffectChainsNeitherAllocateNorLock)
{
    // Levels run from 0.02 to 0.10, and the pads are spread over groups 1 to 8.
    for (int pad = 0; pad < 32; ++pad)
    {
        giveConstantSound(pad, "test:dc" + juce::String(pad), 0.02f * static_cast<float>(pad % 5 + 1));
        pads.padParameters(pad).setMixGroup(pad % 8 + 1);
    }
    const auto fullChain = [](int64_t base)
    {
        // Each chain takes four ids from its base. Pads use 1000 to 4103, groups 9100 to 12203,
        // the master 1 to 4 and the stored mix 50000 upwards, so no id occurs twice.
        juce::ValueTree tree(ids::effectChain);
        tree.appendChild(ovra::test::makeGainSlot(base, -3.0, 0.5), nullptr);
        tree.appendChild(ovra::test::makeSlot("monoMaker", base + 1, -1, 0.3), nullptr);
        tree.appendChild(ovra::test::makeSlot("stereoWidth", base + 2), nullptr);
        tree.appendChild(ovra::test::makeSlot("hostedPlugin", base + 3), nullptr);
        return tree;
    };
    for (int pad = 0; pad < 32; ++pad)
    {
        engine.padEffectChain(pad).setTree(fullChain(100 * pad + 1000));
        engine.padEffectChain(pad).rebuildFromTree();
    }
    for (int group = 1; group <= 32; ++group)
    {
        engine.groupEffectChain(group).setTree(fullChain(100 * group + 9000));
        engine.groupEffectChain(group).rebuildFromTree();
    }
    engine.masterEffectChain().setTree(fullChain(1));
    engine.masterEffectChain().rebuildFromTree();

    const auto* overlay = buildOverlay(1,
                                       [](juce::ValueTree& mix)
                                       {
                                           // Every second pad gets a stored chain, so a mix block
                                           // contains pads with one and pads without.
                                           for (int pad = 0; pad < 32; pad += 2)
                                           {
                                               juce::ValueTree fx(ids::mixFx);
                                               fx.setProperty(ids::fxTarget, "pad", nullptr);
                                               fx.setProperty(ids::index, pad, nullptr);
                                               fx.appendChild(ovra::test::makeGainSlot(50000 + pad, -6.0, 0.7),
                                                              nullptr);
                                               mix.appendChild(fx, nullptr);
                                           }
                                       });
    ASSERT_NE(overlay, nullptr);

    juce::AudioBuffer<float> wide(64, chainsBlock);
    // 10 s at 26040 Hz in blocks of 512 come to 508 blocks.
    const int blocks = static_cast<int>(10.0 * chainsRate / chainsBlock);
    int64_t allocations = 0;
    int64_t locks = 0;
    for (int block = 0; block < blocks; ++block)
    {
        if (block % 20 == 0)
            for (int pad = 0; pad < 32; ++pad)
                engine.getPadCommands().triggerPad(pad, 1.0f);
        // Made after the triggers and read right after the render, so the counts cover the render
        // alone. The totals are compared after the loop, which keeps the test framework's own work
        // out of them.
        ovra::test::AllocationCounter allocationCounter;
        ovra::test::LockCounter lockCounter;
        // The stored mix renders at blocks 3, 10, 17 and so on. As 7 and 20 share no factor, some
        // of these are also trigger blocks, the first being block 80.
        if (block % 7 == 3)
        {
            renderSpans(wide, true, overlay, {200});
        }
        else
        {
            render(wide);
        }
        allocations += allocationCounter.count();
        locks += lockCounter.count();
    }
    EXPECT_EQ(allocations, 0);
    if (ovra::test::LockCounter::supported())
    {
        EXPECT_EQ(locks, 0);
    }
    // Guards against a pass in which nothing was sounding.
    EXPECT_GT(wide.getMagnitude(0, 0, chainsBlock), 0.0f);
}
