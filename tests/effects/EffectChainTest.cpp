/*
 * Edits a value tree, applies it with rebuildFromTree() and checks the slots, the published list
 * of active effects and the rendered samples. process() takes the newest published list, which
 * lets older lists be used again. An effect that leaves the tree is retired, and a purge frees it
 * once its delay has passed and neither the published list nor the one the audio side took names
 * it. Tests of a plain chain share a fixture; those of the parser, the sidechain bus and the audio
 * thread build what they need themselves.
 */
#include "effects/EffectChain.h"

#include "effects/GainEffect.h"
#include "realtime/SidechainKeyBus.h"
#include "hosting/HostedEffect.h"
#include "model/Identifiers.h"
#include "support/EffectSlotTrees.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
namespace ids = ovra::ids;
using ovra::test::makeGainSlot;
using ovra::test::makeSlot;

constexpr int chainBlock = 256;
constexpr double chainRate = 48000.0;

struct Chain : ::testing::Test
{
    Chain()
    {
        chain.setTree(tree);
        chain.prepare(chainBlock, chainRate);
    }

    // Processes a block of a constant stereo signal and returns the buffer.
    juce::AudioBuffer<float> run(float left = 0.5f, float right = 0.25f, int n = chainBlock)
    {
        juce::AudioBuffer<float> buffer(2, n);
        juce::FloatVectorOperations::fill(buffer.getWritePointer(0), left, n);
        juce::FloatVectorOperations::fill(buffer.getWritePointer(1), right, n);
        chain.process(buffer, n, 0, nullptr);
        return buffer;
    }

    // The chain is rebuilt once, after the tree is complete, so it sees a single step from the old
    // set of slots to the new. Effects whose instance id is gone from the new set are retired.
    void rebuildWith(std::initializer_list<juce::ValueTree> slots)
    {
        tree.removeAllChildren(nullptr);
        for (const auto& slot : slots)
            tree.appendChild(slot, nullptr);
        chain.rebuildFromTree();
    }

    juce::ValueTree tree{ids::effectChain};
    ovra::EffectChain chain;
};

float dbToGain(float db)
{
    return std::pow(10.0f, db / 20.0f);
}
} // namespace

TEST(EffectChainIds, ParseChainIdTable)
{
    struct Case
    {
        const char* text;
        int expected;
    };
    // A lower-case prefix must be followed by digits alone. Pads 0 to 31 keep their number and
    // groups 1 to 32 land on 32 to 63, so channel:5 is 36. Leading zeros are accepted; a number
    // out of range, even one too big for an int, gives -1.
    const Case cases[] = {
        {"pad:0", 0},       {"pad:31", 31},    {"pad:32", -1},     {"pad:", -1},
        {"pad:-1", -1},     {"channel:1", 32}, {"channel:32", 63}, {"channel:0", -1},
        {"channel:33", -1}, {"Pad:3", -1},     {"pad:3x", -1},     {"pad:007", 7},
        {"", -1},           {"channel:", -1},  {"master", -1},     {"pad:99999999999", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ovra::EffectChain::parseChainId(c.text), c.expected) << c.text;
}

TEST(EffectChainIds, EveryChainTakesItsOwnId)
{
    ovra::EffectChain a;
    ovra::EffectChain b;
    EXPECT_NE(a.getChainId(), 0u);
    EXPECT_GT(b.getChainId(), a.getChainId());
}

TEST_F(Chain, SlotsTakeTheirPositionOrTheLowestFreeOne)
{
    // Children are placed in tree order, so the first one to ask for position 3 gets it and the
    // second has to move.
    auto first = makeSlot("gain", 10, 3);
    auto second = makeSlot("monoMaker", 11, 3);
    auto third = makeSlot("stereoWidth", 12, 40);
    rebuildWith({first, second, third});
    EXPECT_EQ(chain.getSlot(3).instanceId, 10);
    EXPECT_EQ(chain.getSlot(0).instanceId, 11) << "position 3 is taken: the lowest free one";
    EXPECT_EQ(chain.getSlot(15).instanceId, 12) << "positions are clamped to 0..15";
    EXPECT_EQ(chain.getSlot(3).type, 1);
    ASSERT_NE(chain.findEffect(11), nullptr);
    EXPECT_EQ(chain.findEffect(11)->getInstanceId(), 11);
}

TEST_F(Chain, MoreThanSixteenSlotsLeaveTheRestOut)
{
    tree.removeAllChildren(nullptr);
    // Ids run from 100 to 117; 115 takes the sixteenth slot, so 116 is the first one left out.
    for (int i = 0; i < 18; ++i)
        tree.appendChild(makeSlot("gain", 100 + i), nullptr);
    chain.rebuildFromTree();
    EXPECT_EQ(chain.collectSlots().size(), 16u);
    EXPECT_EQ(chain.findEffect(116), nullptr);
}

TEST_F(Chain, WetDryIsClampedIntoTheEffectsMix)
{
    rebuildWith({makeSlot("gain", 1, -1, 1.5), makeSlot("gain", 2, -1, -0.2)});
    EXPECT_EQ(chain.getSlot(0).wetDry, 1.0f);
    EXPECT_EQ(chain.findEffect(1)->getMix(), 1.0f);
    EXPECT_EQ(chain.getSlot(1).wetDry, 0.0f);
    EXPECT_EQ(chain.findEffect(2)->getMix(), 0.0f);
}

TEST_F(Chain, WetDryMixesTheEffectWithItsInput)
{
    struct Case
    {
        double wet;
        float expectedFactor;
    };
    const float g = dbToGain(-12.0f);
    // A -12 dB gain is about 0.251, so half mix gives 0.5 * 0.251 + 0.5 = 0.626. A mix of 0.00005
    // has to count as fully dry: mixed in, it would move the left sample by about 0.000019, more
    // than the tolerance of 0.00001.
    for (const Case& c : {Case{1.0, g}, Case{0.5, 0.5f * g + 0.5f}, Case{0.00005, 1.0f}, Case{0.0, 1.0f}})
    {
        rebuildWith({makeGainSlot(1, -12.0, c.wet)});
        run(); // the gain's first block may still ramp from its prepared value
        const auto out = run(0.5f, 0.25f);
        EXPECT_NEAR(out.getSample(0, chainBlock - 1), 0.5f * c.expectedFactor, 1.0e-5f) << "wet " << c.wet;
        EXPECT_NEAR(out.getSample(1, 0), 0.25f * c.expectedFactor, 1.0e-5f) << "wet " << c.wet;
    }
}

TEST_F(Chain, EffectsRunInSlotOrderEachOnThePreviousOutput)
{
    auto mono = makeSlot("monoMaker", 2, 1);
    auto gain = makeGainSlot(1, -6.0);
    // The gain comes second in the tree but gets position 0, ahead of the mono maker at 1. An
    // input of 1 and 0 ends as 0.5 * 0.501 = 0.25 on both channels.
    gain.setProperty(ids::slotIndex, 0, nullptr);
    rebuildWith({mono, gain});
    run();
    const auto out = run(1.0f, 0.0f);
    EXPECT_NEAR(out.getSample(0, 10), 0.5f * dbToGain(-6.0f), 1.0e-5f);
    EXPECT_NEAR(out.getSample(1, 10), 0.5f * dbToGain(-6.0f), 1.0e-5f);
}

TEST_F(Chain, MixAndBypassEditsKeepTheEffectObject)
{
    rebuildWith({makeGainSlot(7, -6.0)});
    auto* effect = chain.findEffect(7);
    ASSERT_NE(effect, nullptr);

    tree.getChild(0).setProperty(ids::wetDry, 0.3, nullptr);
    chain.rebuildFromTree();
    EXPECT_EQ(chain.findEffect(7), effect);
    EXPECT_FLOAT_EQ(effect->getMix(), 0.3f);

    tree.getChild(0).setProperty(ids::bypass, true, nullptr);
    chain.rebuildFromTree();
    EXPECT_EQ(chain.findEffect(7), effect);
    // A bypassed slot leaves the list of active effects, yet findEffect() still gives its effect.
    // The same object is used when the bypass ends, so nothing is retired in this test.
    EXPECT_TRUE(chain.collectSlots().empty());

    tree.getChild(0).setProperty(ids::bypass, false, nullptr);
    chain.rebuildFromTree();
    EXPECT_EQ(chain.findEffect(7), effect);
    EXPECT_EQ(chain.getNumRetired(), 0);
}

TEST_F(Chain, AllBypassedPublishesAnEmptyListThatLeavesTheSignalAlone)
{
    auto a = makeGainSlot(1, -20.0);
    a.setProperty(ids::bypass, true, nullptr);
    auto b = makeSlot("stereoWidth", 2, -1, 1.0, true);
    rebuildWith({a, b});
    // With nothing active there is still a published list; its count is 0, and process() then
    // leaves the samples exactly as they were.
    ASSERT_NE(chain.getPublishedList(), nullptr);
    EXPECT_EQ(chain.getPublishedList()->count, 0);
    EXPECT_FALSE(chain.hasActiveSlots());
    const auto out = run(0.5f, 0.25f);
    EXPECT_EQ(out.getSample(0, 3), 0.5f);
    EXPECT_EQ(out.getSample(1, 3), 0.25f);
}

TEST_F(Chain, ANewTypeUnderTheSameIdReplacesTheEffectAndRetiresTheOldOne)
{
    rebuildWith({makeGainSlot(5, 0.0)});
    auto* old = chain.findEffect(5);
    // Taken before the rebuild, so the real time of retirement is the same or slightly later. The
    // 100 ms beyond 4000 used below leave room for that difference.
    const uint64_t retiredAt = ovra::Retirer::nowMs();

    tree.getChild(0).setProperty(ids::effectType, "stereoWidth", nullptr);
    chain.rebuildFromTree();
    ASSERT_NE(chain.findEffect(5), nullptr);
    // The old effect is retired but not yet freed, so the new one cannot sit at the same address
    // and comparing pointers is meaningful.
    EXPECT_NE(chain.findEffect(5), old);
    EXPECT_EQ(chain.findEffect(5)->getType(), 3);
    EXPECT_TRUE(chain.isRetired(old));

    EXPECT_EQ(chain.purgeRetired(retiredAt + 3900), 0) << "not before 4000 ms";
    // countRetired() reports what is due without freeing it, so the purge after it still finds the
    // effect.
    EXPECT_EQ(chain.countRetired(retiredAt + 4100), 1);
    EXPECT_EQ(chain.purgeRetired(retiredAt + 4100), 1);
    EXPECT_EQ(chain.getNumRetired(), 0);
}

TEST_F(Chain, AnUnknownTypeEmptiesItsSlotAndRetiresTheEffect)
{
    rebuildWith({makeGainSlot(5, 0.0)});
    auto* old = chain.findEffect(5);
    tree.getChild(0).setProperty(ids::effectType, "noSuchEffect", nullptr);
    chain.rebuildFromTree();
    EXPECT_EQ(chain.findEffect(5), nullptr);
    EXPECT_EQ(chain.getSlot(0).type, 0);
    EXPECT_TRUE(chain.isRetired(old));
}

TEST_F(Chain, AHostedSlotGetsANewEffectWhenItsPlugInChanges)
{
    auto slot = makeSlot("hostedPlugin", 9);
    juce::ValueTree plugin(ids::hostedPlugin);
    // The plug-in's uid sits in a child tree of the slot. Instance id and type stay the same
    // throughout this test, so the uid alone decides whether the effect is kept.
    plugin.setProperty(ids::pluginUid, 111, nullptr);
    slot.appendChild(plugin, nullptr);
    rebuildWith({slot});
    auto* first = dynamic_cast<ovra::HostedEffect*>(chain.findEffect(9));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPluginUid(), 111);

    chain.rebuildFromTree();
    EXPECT_EQ(chain.findEffect(9), first) << "same plug-in: same effect";

    tree.getChild(0).getChildWithName(ids::hostedPlugin).setProperty(ids::pluginUid, 222, nullptr);
    chain.rebuildFromTree();
    auto* second = dynamic_cast<ovra::HostedEffect*>(chain.findEffect(9));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->getPluginUid(), 222);
}

TEST_F(Chain, HostedEffectsGetTheDocumentContextAndCountAsActiveOnlyOnceLoaded)
{
    juce::AudioPluginFormatManager formats;
    juce::KnownPluginList known;
    chain.setDocumentContext({&formats, &known, nullptr});
    auto hosted = makeSlot("hostedPlugin", 9);
    rebuildWith({makeGainSlot(1, 0.0), hosted});
    auto* effect = dynamic_cast<ovra::HostedEffect*>(chain.findEffect(9));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getDocumentContext().formatManager, &formats);
    EXPECT_EQ(effect->getDocumentContext().knownPlugins, &known);
    EXPECT_EQ(chain.activeInstanceIds(), std::vector<int64_t>{1}) << "no plug-in is live";
    EXPECT_EQ(chain.collectSlots(), (std::vector<int64_t>{1, 9})) << "but it is not loading either";
    EXPECT_TRUE(chain.allHostedEffectsReady());
    // -120 dB comes back both for an effect with no plug-in to meter and for an id that does not
    // exist.
    EXPECT_EQ(chain.meterDbOf(9), -120.0f);
    EXPECT_EQ(chain.meterDbOf(12345), -120.0f);
}

TEST_F(Chain, BeyondThePreparedBlockTheSignalPassesUntouched)
{
    rebuildWith({makeGainSlot(1, -60.0)});
    run(); // past the gain's first ramp
    // 306 samples go into a chain prepared for 256. The gain of 0.001 reaches up to sample 255;
    // from sample 256 on the input stays as it was.
    const auto out = run(0.5f, 0.5f, chainBlock + 50);
    EXPECT_NEAR(out.getSample(0, chainBlock - 1), 0.0005f, 1.0e-6f);
    EXPECT_EQ(out.getSample(0, chainBlock), 0.5f);
    EXPECT_EQ(out.getSample(1, chainBlock + 49), 0.5f);
}

TEST_F(Chain, ThePublicationAfter32WithoutAudioFailsUntilABlockRuns)
{
    ovra::EffectChain fresh;
    juce::ValueTree freshTree(ids::effectChain);
    freshTree.appendChild(makeGainSlot(1, 0.0), nullptr);
    fresh.setTree(freshTree);
    for (int i = 0; i < 32; ++i)
        EXPECT_TRUE(fresh.publishActiveSlots()) << i;
    // Without audio no list comes free, so the 33rd publication fails and the list of generation
    // 32 stays published. One processed block is enough to make publishing work again.
    EXPECT_FALSE(fresh.publishActiveSlots());
    EXPECT_EQ(fresh.getPublishedList()->generation, 32);

    fresh.prepare(chainBlock, chainRate);
    juce::AudioBuffer<float> buffer(2, chainBlock);
    buffer.clear();
    fresh.process(buffer, chainBlock, 0, nullptr);
    EXPECT_TRUE(fresh.publishActiveSlots());
}

TEST_F(Chain, AnEffectTheStillPublishedListNamesOutlivesItsDelay)
{
    rebuildWith({makeGainSlot(1, 0.0)});
    run(); // the audio thread takes the list
    // These use up the free lists while no block runs, so the rebuild below cannot publish its new
    // list.
    for (int i = 0; i < 31; ++i)
        ASSERT_TRUE(chain.publishActiveSlots());
    auto* old = chain.findEffect(1);
    rebuildWith({makeGainSlot(2, 0.0)}); // no free list: the old one stays published
    ASSERT_TRUE(chain.isRetired(old));
    EXPECT_EQ(chain.getPublishedList()->entries[0].effect, old);

    // A minute ahead is far past the 4000 ms delay, so what holds the effect back from here on is
    // that a list names it.
    const uint64_t later = ovra::Retirer::nowMs() + 60000;
    EXPECT_EQ(chain.purgeRetired(later), 0) << "the published list still names it";
    chain.releaseResources(false);
    EXPECT_TRUE(chain.isRetired(old)) << "released without deferral, it still stays";

    run(); // audio takes the stale list (the effect is still alive) and frees lists
    // This publishes the list with effect 2. The audio side still holds the list it took in the
    // run before, which names the old effect, and lets go of it in the next run.
    ASSERT_TRUE(chain.publishActiveSlots());
    EXPECT_EQ(chain.purgeRetired(later), 0) << "the audio thread has not left the old list yet";
    run();
    EXPECT_EQ(chain.purgeRetired(later), 1);
}

TEST_F(Chain, ReleaseEitherFreesRetiredEffectsOrLeavesThemDue)
{
    rebuildWith({makeGainSlot(1, 0.0)});
    rebuildWith({makeGainSlot(2, 0.0)});
    EXPECT_EQ(chain.getNumRetired(), 1);
    // With true the effect stays retired but its delay is dropped: a purge at time 0 already frees
    // it. With false it is freed within the call, unless a list still names it as in the test
    // above.
    chain.releaseResources(true);
    EXPECT_EQ(chain.getNumRetired(), 1);
    EXPECT_EQ(chain.purgeRetired(0), 1) << "deferred: due at once";

    rebuildWith({makeGainSlot(3, 0.0)});
    chain.releaseResources(false);
    EXPECT_EQ(chain.getNumRetired(), 0);
}

TEST_F(Chain, ResetEffectsSnapsEveryEffectToItsValues)
{
    rebuildWith({makeGainSlot(1, 0.0)});
    run();
    // The new value would normally be reached by a ramp; resetEffects() jumps to it, so even the
    // first sample has the new gain of about 0.501.
    chain.findEffect(1)->setValue(ovra::GainEffect::gainParam, -6.0f);
    chain.resetEffects();
    const auto out = run(1.0f, 1.0f);
    EXPECT_NEAR(out.getSample(0, 0), dbToGain(-6.0f), 1.0e-6f) << "no ramp from the old gain";
}

TEST_F(Chain, RepublishingHappensOnlyWithAnEnabledEffect)
{
    rebuildWith({});
    const int before = chain.getPublishedList()->generation;
    chain.republishIfActive();
    EXPECT_EQ(chain.getPublishedList()->generation, before);
    rebuildWith({makeGainSlot(1, 0.0)});
    const int after = chain.getPublishedList()->generation;
    chain.republishIfActive();
    EXPECT_EQ(chain.getPublishedList()->generation, after + 1);
}

TEST_F(Chain, LatencyOfThePublishedEffectsCountsWhileTheyMix)
{
    rebuildWith({makeGainSlot(1, 0.0), makeSlot("stereoWidth", 2)});
    EXPECT_EQ(chain.publishedLatencySamples(), 0) << "the utility effects add no latency";
    EXPECT_TRUE(chain.hasActiveSlots());
}

TEST(EffectChainSidechain, AGroupSourceReadsItsKeyChannelOfTheReadableBuffer)
{
    // The text form and groupChannel() must lead to the same bus channel, or an effect would
    // listen where no key is written.
    const int source = ovra::EffectChain::parseChainId("channel:5");
    ASSERT_EQ(source, 36);
    ovra::SidechainKeyBus bus;
    bus.prepare(64);
    bus.beginBlock();
    float key[64];
    std::fill(std::begin(key), std::end(key), 0.5f);
    bus.addKey(ovra::SidechainKeyBus::groupChannel(5), key, key, 0, 64);
    EXPECT_EQ(bus.readKey(source, 0, 64)[10], 0.0f) << "not before the pair swaps";
    bus.endBlock();
    // 16 + 48 = 64 is the whole prepared length; asking for 49 reaches 65 and gives null, as does
    // channel 64, one past the last.
    const float* read = bus.readKey(source, 16, 48);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read[0], 0.5f);
    EXPECT_EQ(bus.readKey(source, 16, 49), nullptr) << "past the valid length";
    EXPECT_EQ(bus.readKey(64, 0, 1), nullptr);
}

// Edits on the message thread while the audio thread renders: every replaced effect is
// freed as soon as the rules allow, and the render never meets a freed one.
TEST(EffectChainSidechain, APublishedKeyedEffectSubscribesItsSourceUntilItLeaves)
{
    // Outlives both chains, which end with the inner scope, so that the subscriptions can still be
    // read after they are gone.
    ovra::SidechainKeyBus bus;
    bus.prepare(chainBlock);
    auto keyed = [](int64_t id, const char* source, bool bypass = false)
    {
        auto slot = makeSlot("ducker", id, -1, 1.0, bypass);
        slot.setProperty(ids::sidechainSource, source, nullptr);
        return slot;
    };
    juce::ValueTree tree{ids::effectChain};
    auto rebuild = [&tree](ovra::EffectChain& chain, std::initializer_list<juce::ValueTree> slots)
    {
        tree.removeAllChildren(nullptr);
        for (const auto& slot : slots)
            tree.appendChild(slot, nullptr);
        chain.rebuildFromTree();
    };
    {
        ovra::EffectChain chain;
        chain.setTree(tree);
        chain.prepare(chainBlock, chainRate);
        rebuild(chain, {keyed(1, "pad:2")});
        EXPECT_FALSE(bus.isSubscribed(2)) << "no bus yet";
        // The effect was published before the chain had a bus, so attaching one has to subscribe
        // its source as well. The second chain below takes the other order, bus first and tree
        // after.
        chain.setSidechainBus(&bus);
        EXPECT_TRUE(bus.isSubscribed(2)) << "moved to the bus";

        // A second chain on the same source keeps it wanted when the first one leaves.
        ovra::EffectChain other;
        other.setSidechainBus(&bus);
        juce::ValueTree otherTree{ids::effectChain};
        otherTree.appendChild(keyed(7, "pad:2"), nullptr);
        other.setTree(otherTree);
        other.prepare(chainBlock, chainRate);

        rebuild(chain, {keyed(1, "channel:5")});
        EXPECT_TRUE(bus.isSubscribed(2)) << "the other chain still reads pad 2";
        EXPECT_TRUE(bus.isSubscribed(36));
        other.setSidechainBus(nullptr);
        EXPECT_FALSE(bus.isSubscribed(2));

        rebuild(chain, {keyed(1, "channel:5", true)});
        EXPECT_FALSE(bus.isSubscribed(36)) << "a bypassed effect reads nothing";
        rebuild(chain, {keyed(1, "channel:5"), keyed(2, "pad:9"), makeGainSlot(3, -6.0)});
        EXPECT_TRUE(bus.isSubscribed(36));
        EXPECT_TRUE(bus.isSubscribed(9));
        auto gain = makeGainSlot(4, -6.0);
        gain.setProperty(ids::sidechainSource, "pad:11", nullptr);
        rebuild(chain, {keyed(1, "channel:5"), keyed(2, "pad:9"), gain});
        EXPECT_FALSE(bus.isSubscribed(11)) << "an effect without a key input does not subscribe";
    }
    for (int channel = 0; channel < ovra::SidechainKeyBus::numChannels; ++channel)
        EXPECT_FALSE(bus.isSubscribed(channel)) << "a destroyed chain leaves channel " << channel;
}

TEST(EffectChainConcurrency, EditsWhileRenderingNeverFreeAnEffectInUse)
{
    ovra::RenderCounters counters;
    ovra::EffectChain chain;
    chain.setRenderCounters(&counters);
    juce::ValueTree tree(ids::effectChain);
    chain.setTree(tree);
    chain.prepare(64, 48000.0);

    std::atomic<bool> running{true};
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 64);
            while (running.load())
            {
                counters.enterRender();
                juce::FloatVectorOperations::fill(buffer.getWritePointer(0), 0.5f, 64);
                juce::FloatVectorOperations::fill(buffer.getWritePointer(1), 0.5f, 64);
                chain.process(buffer, 64, 0, nullptr);
                counters.exitRender();
            }
        });

    int freed = 0;
    for (int edit = 0; edit < 400; ++edit)
    {
        tree.removeAllChildren(nullptr);
        // The type under id 1 changes with each edit and the second id cycles through 2, 3 and 4,
        // so an edit after the first replaces both effects and retires the old ones.
        tree.appendChild(makeSlot(edit % 2 == 0 ? "gain" : "stereoWidth", 1, -1, 0.5), nullptr);
        tree.appendChild(makeSlot("monoMaker", 2 + edit % 3), nullptr);
        chain.rebuildFromTree();
        // The time handed in is far past the 4000 ms delay, so the lists still in use are what
        // keeps an effect alive. One freed too early would be met by the audio thread while it
        // renders.
        freed += chain.purgeRetired(ovra::Retirer::nowMs() + 1000000);
    }
    running.store(false);
    // The main thread calls process() on the same chain below, so the audio thread must have ended
    // first.
    audio.join();

    // Once the audio thread has taken a list published after the last edit, nothing is
    // held any more.
    juce::AudioBuffer<float> buffer(2, 64);
    buffer.clear();
    chain.process(buffer, 64, 0, nullptr);
    // Taking the newest list frees older ones, which makes this publication possible. The second
    // block then moves the audio side onto it, and the last purge can free what is left.
    ASSERT_TRUE(chain.publishActiveSlots());
    chain.process(buffer, 64, 0, nullptr);
    freed += chain.purgeRetired(ovra::Retirer::nowMs() + 1000000);
    EXPECT_GT(freed, 0);
    EXPECT_EQ(chain.getNumRetired(), 0);
}
