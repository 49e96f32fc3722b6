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

constexpr double engineRate = 26040.0;
constexpr int blockSize = 512;

// The shared engine rig, with a helper for chain trees.
struct EngineChains : ovra::test::EngineTestRig
{
    static void setChain(ovra::EffectChain& chain, std::initializer_list<juce::ValueTree> slots)
    {
        juce::ValueTree tree(ids::effectChain);
        for (const auto& slot : slots)
            tree.appendChild(slot, nullptr);
        chain.setTree(tree);
        chain.rebuildFromTree();
    }

    using EngineTestRig::render;
    void render(juce::AudioBuffer<float>& buffer) { engine.renderBlock(buffer, midi); }
};

float dbToGain(float db)
{
    return std::pow(10.0f, db / 20.0f);
}
} // namespace

TEST_F(EngineChains, TheDocumentContextReachesEveryChainTheEngineOwns)
{
    juce::AudioPluginFormatManager formats;
    juce::KnownPluginList known;
    juce::StringArray blacklist;
    const ovra::DocumentContext context{&formats, &known, &blacklist};
    engine.attachDocumentContext(context);
    EXPECT_EQ(engine.padEffectChain(0).getDocumentContext(), context);
    EXPECT_EQ(engine.padEffectChain(31).getDocumentContext(), context);
    EXPECT_EQ(engine.groupEffectChain(1).getDocumentContext(), context);
    EXPECT_EQ(engine.groupEffectChain(32).getDocumentContext(), context);
    EXPECT_EQ(engine.masterEffectChain().getDocumentContext(), context);
    EXPECT_FALSE(engine.getChainRegistry().hasValidSignature());

    setChain(engine.groupEffectChain(3), {ovra::test::makeSlot("hostedPlugin", 4)});
    auto* hosted = dynamic_cast<ovra::HostedEffect*>(engine.groupEffectChain(3).findEffect(4));
    ASSERT_NE(hosted, nullptr);
    EXPECT_EQ(hosted->getDocumentContext(), context);
    EXPECT_EQ(&engine.padEffectChain(99), &engine.padEffectChain(31));
    EXPECT_EQ(&engine.groupEffectChain(0), &engine.groupEffectChain(1));
}

TEST_F(EngineChains, PrepareHandsTheSidechainKeysToEveryChain)
{
    auto& keys = engine.getSidechainKeyBus();
    EXPECT_TRUE(keys.isEnabled());
    EXPECT_EQ(keys.getLength(), blockSize);
    EXPECT_EQ(engine.padEffectChain(7).getSidechainBus(), &keys);
    EXPECT_EQ(engine.groupEffectChain(32).getSidechainBus(), &keys);
    EXPECT_EQ(engine.masterEffectChain().getSidechainBus(), &keys);
    EXPECT_TRUE(engine.masterEffectChain().isPrepared());
    EXPECT_EQ(engine.padEffectChain(0).getBlockSize(), blockSize);

    juce::ValueTree mixes(ids::mixes);
    juce::ValueTree mix(ids::mix);
    mix.setProperty(ids::mixId, 1, nullptr);
    juce::ValueTree fx(ids::mixFx);
    fx.setProperty(ids::fxTarget, "master", nullptr);
    fx.appendChild(ovra::test::makeGainSlot(1, 0.0), nullptr);
    mix.appendChild(fx, nullptr);
    mixes.appendChild(mix, nullptr);
    juce::ValueTree steps(ids::steps);
    juce::ValueTree step(ids::step);
    ovra::StepRecord record;
    record.mixRef = 1;
    ovra::SongSteps::writeStep(step, record);
    steps.appendChild(step, nullptr);
    engine.getChainRegistry().rebuild(steps, mixes, blockSize, engineRate);
    const auto* overlay = engine.getChainRegistry().findOverlay(1);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getMasterChain()->getSidechainBus(), &keys);
}

TEST_F(EngineChains, HousekeepingFreesReplacedEffectsOnceDue)
{
    setChain(engine.padEffectChain(2), {ovra::test::makeGainSlot(1, 0.0)});
    auto* old = engine.padEffectChain(2).findEffect(1);
    const uint64_t retiredAt = ovra::RetireList::nowMs();
    setChain(engine.padEffectChain(2), {ovra::test::makeGainSlot(2, 0.0)});
    ASSERT_TRUE(engine.padEffectChain(2).isRetired(old));

    juce::AudioBuffer<float> out(2, blockSize);
    render(out);
    engine.runHousekeeping(retiredAt + 1000);
    EXPECT_TRUE(engine.padEffectChain(2).isRetired(old)) << "not before 4000 ms";
    engine.runHousekeeping(retiredAt + 5000);
    EXPECT_FALSE(engine.padEffectChain(2).isRetired(old));
}

TEST_F(EngineChains, ReleaseFreesWhatTheChainsRetired)
{
    setChain(engine.masterEffectChain(), {ovra::test::makeGainSlot(1, 0.0)});
    setChain(engine.masterEffectChain(), {ovra::test::makeGainSlot(2, 0.0)});
    setChain(engine.padEffectChain(0), {ovra::test::makeGainSlot(3, 0.0)});
    setChain(engine.padEffectChain(0), {});
    EXPECT_EQ(engine.masterEffectChain().getNumRetired(), 1);
    EXPECT_EQ(engine.padEffectChain(0).getNumRetired(), 1);
    engine.releaseResources();
    EXPECT_EQ(engine.masterEffectChain().getNumRetired(), 0);
    EXPECT_EQ(engine.padEffectChain(0).getNumRetired(), 0);
}

TEST_F(EngineChains, AHardResetSnapsEffectsAndTheStripsTakeTheirValuesAtOnce)
{
    giveConstantSound(0, "test:dc", 0.5f);
    intents.pending.push_back({0, 0, 1.0f, true, -1});
    juce::AudioBuffer<float> out(2, blockSize);
    render(out);
    intents.pending.clear();
    render(out);
    const float plain = out.getSample(0, blockSize - 1);

    setChain(engine.padEffectChain(0), {ovra::test::makeGainSlot(1, 0.0)});
    render(out);
    engine.padEffectChain(0).findEffect(1)->setValue(0, -6.0f);
    ovra::PadRenderer::StripRows rows;
    rows.fill(ovra::ChannelStrip::neutralValues);
    rows[0][ovra::ChannelStrip::faderGain] = 0.5f;
    engine.getRenderer().setStripValues(rows, false); // would glide
    engine.resetEffectChains(true);
    render(out);
    EXPECT_NEAR(out.getSample(0, 0), plain * 0.5f * dbToGain(-6.0f), 1.0e-5f);
    EXPECT_NEAR(out.getSample(0, blockSize - 1), plain * 0.5f * dbToGain(-6.0f), 1.0e-5f);
}

TEST_F(EngineChains, RepublishingReachesOnlyChainsWithAnEnabledEffect)
{
    setChain(engine.padEffectChain(4), {ovra::test::makeGainSlot(1, 0.0)});
    auto bypassed = ovra::test::makeGainSlot(2, 0.0);
    bypassed.setProperty(ids::bypass, true, nullptr);
    setChain(engine.groupEffectChain(5), {bypassed});
    setChain(engine.masterEffectChain(), {ovra::test::makeGainSlot(3, 0.0)});
    const int pad = engine.padEffectChain(4).getPublishedList()->generation;
    const int group = engine.groupEffectChain(5).getPublishedList()->generation;
    const int master = engine.masterEffectChain().getPublishedList()->generation;
    const uint64_t stamp = engine.getRenderer().getStripStamp();

    engine.republishAllChains();
    EXPECT_EQ(engine.padEffectChain(4).getPublishedList()->generation, pad + 1);
    EXPECT_EQ(engine.groupEffectChain(5).getPublishedList()->generation, group);
    EXPECT_EQ(engine.masterEffectChain().getPublishedList()->generation, master + 1);
    EXPECT_NE(engine.getRenderer().getStripStamp(), stamp);
    EXPECT_EQ(engine.getRenderer().getStripStamp() % 2, 1u) << "an odd stamp: applied at once";
}

// Every pad, group and the master running real effects, mixed wet and dry, over ten
// seconds of blocks, with mix blocks rendering through a stored mix's chains in between:
// the render must neither allocate nor lock.
TEST_F(EngineChains, LongRendersThroughEffectChainsNeitherAllocateNorLock)
{
    for (int pad = 0; pad < 32; ++pad)
    {
        giveConstantSound(pad, "test:dc" + juce::String(pad), 0.02f * static_cast<float>(pad % 5 + 1));
        pads.padParameters(pad).setMixGroup(pad % 8 + 1);
    }
    const auto fullChain = [](int64_t base)
    {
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

    juce::ValueTree mixes(ids::mixes);
    juce::ValueTree mix(ids::mix);
    mix.setProperty(ids::mixId, 1, nullptr);
    for (int pad = 0; pad < 32; pad += 2)
    {
        juce::ValueTree fx(ids::mixFx);
        fx.setProperty(ids::fxTarget, "pad", nullptr);
        fx.setProperty(ids::index, pad, nullptr);
        fx.appendChild(ovra::test::makeGainSlot(50000 + pad, -6.0, 0.7), nullptr);
        mix.appendChild(fx, nullptr);
    }
    mixes.appendChild(mix, nullptr);
    juce::ValueTree steps(ids::steps);
    juce::ValueTree step(ids::step);
    ovra::StepRecord record;
    record.mixRef = 1;
    ovra::SongSteps::writeStep(step, record);
    steps.appendChild(step, nullptr);
    engine.getChainRegistry().rebuild(steps, mixes, blockSize, engineRate);
    const auto* overlay = engine.getChainRegistry().findOverlay(1);
    ASSERT_NE(overlay, nullptr);

    juce::AudioBuffer<float> out(64, blockSize);
    const int blocks = static_cast<int>(10.0 * engineRate / blockSize);
    int64_t allocations = 0;
    int64_t locks = 0;
    for (int block = 0; block < blocks; ++block)
    {
        if (block % 20 == 0)
            for (int pad = 0; pad < 32; ++pad)
                engine.getPadCommands().triggerPad(pad, 1.0f);
        ovra::test::AllocationCounter allocationCounter;
        ovra::test::LockCounter lockCounter;
        if (block % 7 == 3)
        {
            out.clear();
            auto& renderer = engine.getRenderer();
            renderer.beginBlock({});
            renderer.renderSpan(out.getArrayOfWritePointers(), 64, 0, 200, true,
                                engine.getChainRegistry().findOverlay(1));
            renderer.renderSpan(out.getArrayOfWritePointers(), 64, 200, blockSize - 200, true, overlay);
        }
        else
        {
            render(out);
        }
        allocations += allocationCounter.count();
        locks += lockCounter.count();
    }
    EXPECT_EQ(allocations, 0);
    if (ovra::test::LockCounter::supported())
    {
        EXPECT_EQ(locks, 0);
    }
    EXPECT_GT(out.getMagnitude(0, 0, blockSize), 0.0f);
}
