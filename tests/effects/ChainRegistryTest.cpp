/*
 * Checks how the registry turns a song's steps and its stored mixes into a published map from mix
 * id to overlay, holding strip values, open pads and effect chains. A test fills the fixture's
 * steps and mixes trees, calls rebuild, then looks overlays up by mix id. Serial numbers show
 * whether an overlay was built anew or kept. A set that is replaced or reset is retired first and
 * freed by a later purge, which depends on the clock and on the render counters that the fixture
 * attaches.
 */
#include "effects/ChainRegistry.h"
#include "effects/builtin/DelayEffect.h"
#include "effects/builtin/ReverbEffect.h"

#include "realtime/SidechainKeyBus.h"
#include "hosting/HostedEffect.h"
#include "model/Identifiers.h"
#include "model/SongSteps.h"
#include "support/EffectSlotTrees.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <thread>

namespace
{
namespace ids = ovra::ids;

constexpr int maxBlock = 512;
// Not a usual device rate, so a chain that fell back on a common default would fail the
// comparison.
constexpr double registryRate = 26040.0;

struct Registry : ::testing::Test
{
    Registry() { registry.attachEngine(&counters); }

    // With nullopt the step names no mix and so asks for no overlay.
    void addStep(std::optional<int> mixRef)
    {
        ovra::StepRecord record;
        record.mixRef = mixRef;
        juce::ValueTree step(ids::step);
        ovra::SongSteps::writeStep(step, record);
        steps.appendChild(step, nullptr);
    }

    // The returned handle shares its node with the mixes tree, so edits made through it after a
    // rebuild are seen by the next one.
    juce::ValueTree addMix(int mixId, const juce::Identifier& type = ids::mix)
    {
        juce::ValueTree mix(type);
        mix.setProperty(ids::mixId, mixId, nullptr);
        mixes.appendChild(mix, nullptr);
        return mix;
    }

    // Finds the pad's entry or creates it, so several properties of one pad end up in a single
    // padMix. Setting the fader and then the compressor of pad 2 leaves one entry with both.
    static void setPad(juce::ValueTree mix, int pad, const juce::Identifier& property, const juce::var& value)
    {
        for (auto entry : mix)
            if (entry.hasType(ids::padMix) && static_cast<int>(entry.getProperty(ids::index)) == pad)
            {
                entry.setProperty(property, value, nullptr);
                return;
            }
        juce::ValueTree entry(ids::padMix);
        entry.setProperty(ids::index, pad, nullptr);
        entry.setProperty(property, value, nullptr);
        mix.appendChild(entry, nullptr);
    }

    // Appends without looking for an entry of that index, so calling it twice with the same one
    // leaves two.
    static juce::ValueTree addEntry(juce::ValueTree mix, const juce::Identifier& type, int index)
    {
        juce::ValueTree entry(type);
        entry.setProperty(ids::index, index, nullptr);
        mix.appendChild(entry, nullptr);
        return entry;
    }

    // Wraps the slot in a mixFx entry that says where the effect belongs. A tree node has one
    // parent, so each call needs a slot of its own.
    static void addFx(juce::ValueTree mix, const juce::String& scope, int index, juce::ValueTree slot)
    {
        juce::ValueTree entry(ids::mixFx);
        entry.setProperty(ids::fxTarget, scope, nullptr);
        entry.setProperty(ids::index, index, nullptr);
        entry.appendChild(slot, nullptr);
        mix.appendChild(entry, nullptr);
    }

    void rebuild(int block = maxBlock, double sampleRate = registryRate)
    {
        registry.rebuild(steps, mixes, block, sampleRate);
    }

    // Lists the serials in the map's order. The list is empty both when no map is published and
    // when the map has no overlays, so tests that care about the difference ask for the map
    // itself.
    std::vector<uint64_t> serials() const
    {
        std::vector<uint64_t> result;
        if (const auto* map = registry.getPublishedMap())
            for (const auto& [id, overlay] : *map)
                result.push_back(overlay->getSerial());
        return result;
    }

    // Declared before the registry, which is given its address, so that it is destroyed after it.
    ovra::RenderCounters counters;
    ovra::ChainRegistry registry;
    juce::ValueTree steps{ids::steps};
    juce::ValueTree mixes{ids::mixes};
};
} // namespace

TEST_F(Registry, NothingIsPublishedBeforeAResetAndAResetPublishesAnEmptySet)
{
    EXPECT_EQ(registry.getPublishedMap(), nullptr);
    EXPECT_EQ(registry.findOverlay(0), nullptr);
    // A mix and a step that names it are in place, so the empty map shows that reset reads
    // neither.
    addEntry(addMix(1), ids::masterMix, 0);
    addStep(1);
    registry.reset();
    // Before the reset the map was null; now it exists and is empty. These are two separate
    // states.
    ASSERT_NE(registry.getPublishedMap(), nullptr);
    EXPECT_TRUE(registry.getPublishedMap()->empty());
    for (int id = -1; id < 4; ++id)
        EXPECT_EQ(registry.findOverlay(id), nullptr);
}

TEST_F(Registry, StepsNamingMixesFiveTwoFiveBuildTwoOverlaysInOrder)
{
    setPad(addMix(2), 0, ids::stripFader, 0.5);
    setPad(addMix(5), 1, ids::stripFader, 0.5);
    setPad(addMix(7), 1, ids::stripFader, 0.5); // named by no step
    // The steps name 5, 2, nothing and 5 again. The repeated 5 adds no second overlay, and the map
    // runs by id, 2 before 5, not in step order.
    addStep(5);
    addStep(2);
    addStep(std::nullopt);
    addStep(5);
    rebuild();
    const auto* map = registry.getPublishedMap();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->size(), 2u);
    EXPECT_EQ(map->begin()->first, 2);
    EXPECT_EQ(std::next(map->begin())->first, 5);
    ASSERT_NE(registry.findOverlay(5), nullptr);
    EXPECT_EQ(registry.findOverlay(7), nullptr);
    // Serials rise in id order too: mix 2 is built before mix 5 although a step names 5 first.
    EXPECT_LT(registry.findOverlay(2)->getSerial(), registry.findOverlay(5)->getSerial());
}

// The processor hands over the active song itself: its steps are the ones read.
TEST_F(Registry, ASongIsReadForTheStepsItHolds)
{
    setPad(addMix(4), 3, ids::stripFader, 0.0);
    addStep(4);
    juce::ValueTree song(ids::song);
    song.appendChild(steps, nullptr);
    // The other tests pass the steps tree itself; rebuild also accepts a song that has it as a
    // child.
    registry.rebuild(song, mixes, maxBlock, registryRate);
    const auto* overlay = registry.findOverlay(4);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getStrip(ovra::MixOverlay::padStrip(3))[ovra::StripField::fader], 0.0f) << "the fader at -inf";
}

TEST_F(Registry, AnUnchangedSongIsNotBuiltAgainButAnyChangeIs)
{
    // A mixScratch node counts as a mix just as a mix node does.
    auto mix = addMix(3, ids::mixScratch);
    setPad(mix, 0, ids::stripFader, 0.5);
    addStep(3);
    rebuild();
    const auto first = serials();
    ASSERT_EQ(first.size(), 1u);
    rebuild();
    // Equal serials mean the published overlays were kept, not replaced by equal ones.
    EXPECT_EQ(serials(), first) << "same song, mixes, registryRate and block size";

    // From here one input changes at a time, first the mix, then the sample rate, then the block
    // size, and each result is compared with the one before it.
    setPad(mix, 0, ids::stripEqLow, 2.0);
    rebuild();
    const auto second = serials();
    EXPECT_NE(second, first);
    rebuild(maxBlock, 44100.0);
    const auto third = serials();
    EXPECT_NE(third, second);
    rebuild(256, 44100.0);
    EXPECT_NE(serials(), third);

    const auto fourth = serials();
    // The release must also forget what was last built. Otherwise the next rebuild, with the same
    // inputs, would be skipped and mix 3 would stay without an overlay.
    registry.releaseAll(true);
    EXPECT_EQ(registry.findOverlay(3), nullptr);
    rebuild(256, 44100.0);
    EXPECT_NE(serials(), fourth) << "after a release the next rebuild builds";
}

TEST_F(Registry, NeutralMixesGetAnEmptyOverlayAndPresentPadsOnlyTheirOwnValues)
{
    auto neutral = addMix(1);
    // A fader of 1.0 and an EQ gain of 0.0 are the neutral values, so these entries exist in the
    // tree but add no strip content.
    setPad(neutral, 0, ids::stripFader, 1.0);
    setPad(neutral, 1, ids::stripEqHi, 0.0);
    auto faded = addMix(2);
    setPad(faded, 4, ids::stripFader, 0.5);
    addStep(1);
    addStep(2);
    rebuild();
    // A step plays every mix it names through the mix's overlay, even one that changes nothing.
    const auto* empty = registry.findOverlay(1);
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->hasStripContent());
    EXPECT_EQ(empty->getOpenPads(), 0xffffffffu) << "nothing muted";
    EXPECT_EQ(empty->getMasterChain(), nullptr);
    const auto* overlay = registry.findOverlay(2);
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->hasStripContent());
    EXPECT_TRUE(overlay->isPresent(4));
    EXPECT_FALSE(overlay->isPresent(3));
    EXPECT_EQ(overlay->getStrip(4)[ovra::StripField::fader], 0.5f);
    // A pad without an entry reads as default strip values, so callers get a usable strip for it
    // too.
    EXPECT_EQ(overlay->getStrip(3), ovra::StripValues{});
    EXPECT_EQ(overlay->getMasterChain(), nullptr);
    EXPECT_EQ(overlay->findPadChain(4), nullptr);
}

// The overlay leaves open the pads the mix's mutes and solos leave open, whatever the desk's,
// and a change of them in the stored mix builds it again.
TEST_F(Registry, AnOverlayOpensThePadsTheMixsMutesAndSolosLeaveOpen)
{
    auto muting = addMix(1);
    setPad(muting, 3, ids::padMuted, true);
    // An explicit false counts the same as no property: pad 4 stays open.
    setPad(muting, 4, ids::padMuted, false);
    auto soloing = addMix(2);
    setPad(soloing, 5, ids::padSoloed, true);
    setPad(soloing, 6, ids::padSoloed, true);
    setPad(soloing, 6, ids::padMuted, true);
    addStep(1);
    addStep(2);
    rebuild();
    ASSERT_NE(registry.findOverlay(1), nullptr);
    ASSERT_NE(registry.findOverlay(2), nullptr);
    // One bit per pad, set when open. With only pad 3 muted, bit 3 is clear and the mask is
    // 0xfffffff7.
    EXPECT_EQ(registry.findOverlay(1)->getOpenPads(), ~(1u << 3));
    // Once a pad is soloed, pads without a solo are shut. That leaves 5 and 6, and the mute takes
    // 6 away, so the mask is 0x20.
    EXPECT_EQ(registry.findOverlay(2)->getOpenPads(), 1u << 5) << "a soloed pad that is muted stays shut";

    // Keeps the number and not the overlay pointer, because the rebuild below replaces that
    // overlay.
    const auto before = registry.findOverlay(1)->getSerial();
    setPad(muting, 3, ids::padMuted, false);
    rebuild();
    ASSERT_NE(registry.findOverlay(1), nullptr);
    EXPECT_NE(registry.findOverlay(1)->getSerial(), before);
    EXPECT_EQ(registry.findOverlay(1)->getOpenPads(), 0xffffffffu);
}

TEST_F(Registry, StripValuesAreMadeSafeAndSitAtTheirIndexes)
{
    auto mix = addMix(1);
    // The values here lie outside their ranges on purpose, except the compressor's and the
    // master's -3.0, which must come through unchanged.
    setPad(mix, 0, ids::stripEqHi, 20.0);
    setPad(mix, 1, ids::stripFader, 5.0);
    setPad(mix, 2, ids::stripFader, std::nan(""));
    setPad(mix, 2, ids::stripComp, 0.5);
    auto group = addEntry(mix, ids::groupMix, 1);
    group.setProperty(ids::stripGain, -30.0, nullptr);
    auto master = addEntry(mix, ids::masterMix, 0);
    master.setProperty(ids::stripEqLow, -3.0, nullptr);
    addStep(1);
    rebuild();

    const auto* overlay = registry.findOverlay(1);
    ASSERT_NE(overlay, nullptr);
    // Held to the upper limit: 20 becomes 12.
    EXPECT_EQ(overlay->getStrip(0)[ovra::StripField::eqHigh], 12.0f);
    // The fader is a linear gain with its ceiling at +12 dB: 10^(12/20) is about 3.981, so 5.0 is
    // cut to that.
    EXPECT_EQ(overlay->getStrip(1)[ovra::StripField::fader], 3.9810717f);
    // Not a number cannot be clamped into a range, so it is replaced by the neutral 1.0.
    EXPECT_EQ(overlay->getStrip(2)[ovra::StripField::fader], 1.0f);
    EXPECT_TRUE(overlay->isPresent(ovra::MixOverlay::groupStrip(1)));
    // Strips share one index range: pads take 0 to 31, groups start at 32, and the master sits at
    // 65. Group 1 is therefore 32 + 1 = 33.
    EXPECT_EQ(ovra::MixOverlay::groupStrip(1), 33);
    EXPECT_EQ(overlay->getStrip(33)[ovra::StripField::gain], -24.0f);
    EXPECT_TRUE(overlay->isPresent(ovra::MixOverlay::masterStrip));
    EXPECT_EQ(overlay->getStrip(65)[ovra::StripField::eqLow], -3.0f);
    // Strip 32 is group 0, which has no entry; a group index off by one would show up here.
    EXPECT_FALSE(overlay->isPresent(32));
    EXPECT_EQ(overlay->getStrip(32), ovra::StripValues{});
}

TEST_F(Registry, EffectEntriesBecomePreparedChainsWithTheSidechainTable)
{
    ovra::SidechainKeyBus keys;
    registry.setSidechainTable(&keys);
    auto mix = addMix(4);
    // The scope word picks the chain: "pad" with 6 is found by findPadChain(6), "channel" with 2
    // by findGroupChain(2), and "master" by getMasterChain.
    addFx(mix, "pad", 6, ovra::test::makeGainSlot(1, -6.0));
    addFx(mix, "channel", 2, ovra::test::makeGainSlot(2, -3.0));
    addFx(mix, "master", 0, ovra::test::makeSlot("stereoWidth", 3));
    addStep(4);
    rebuild();

    const auto* overlay = registry.findOverlay(4);
    ASSERT_NE(overlay, nullptr);
    // Effects alone do not count as strip content; the chains are held apart from the strip
    // values.
    EXPECT_FALSE(overlay->hasStripContent());
    auto* pad = overlay->findPadChain(6);
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(pad->isPrepared());
    EXPECT_EQ(pad->getBlockSize(), maxBlock);
    EXPECT_EQ(pad->getSampleRate(), registryRate);
    EXPECT_EQ(pad->getSidechainBus(), &keys);
    EXPECT_TRUE(pad->getTree().hasType(ids::effectChain));
    ASSERT_NE(pad->findEffect(1), nullptr);
    EXPECT_TRUE(pad->hasActiveSlots());
    EXPECT_EQ(overlay->findPadChain(5), nullptr);
    ASSERT_NE(overlay->findGroupChain(2), nullptr);
    EXPECT_NE(overlay->findGroupChain(2)->findEffect(2), nullptr);
    ASSERT_NE(overlay->getMasterChain(), nullptr);
    // The 3 given to findEffect is the slot's id from makeSlot. The 3 it is compared with is the
    // effect's type, a separate number that happens to match.
    EXPECT_EQ(overlay->getMasterChain()->findEffect(3)->getType(), 3);

    // Republishing reaches the overlay's chains.
    const int generation = pad->getPublishedList()->generation;
    registry.republishAll();
    EXPECT_EQ(pad->getPublishedList()->generation, generation + 1);
}

TEST_F(Registry, StepsNamingMixesTwoAndFiveGetTheirMasterReverbAndGroupDelay)
{
    auto reverbSlot = ovra::test::makeSlot("reverb", 21);
    // Slot parameters are stored as floating-point numbers, and the reverb reads them as whole
    // ones: 8.0 gives room 8 and 1.0 gives size 1.
    ovra::test::setSlotParam(reverbSlot, "ir", 8.0);
    ovra::test::setSlotParam(reverbSlot, "size", 1.0);
    addFx(addMix(2), "master", 0, reverbSlot);
    auto delaySlot = ovra::test::makeSlot("delay", 51);
    ovra::test::setSlotParam(delaySlot, "mode", 1.0);
    addFx(addMix(5), "channel", 3, delaySlot);
    addStep(2);
    addStep(5);
    rebuild();

    const auto* two = registry.findOverlay(2);
    ASSERT_NE(two, nullptr);
    ASSERT_NE(two->getMasterChain(), nullptr);
    auto* reverb = dynamic_cast<ovra::ReverbEffect*>(two->getMasterChain()->findEffect(21));
    ASSERT_NE(reverb, nullptr);
    EXPECT_EQ(reverb->loadedRoom(), 8);
    EXPECT_EQ(reverb->loadedSize(), 1);
    // One load means the slot's values were applied before the response was fetched. Loading the
    // default room first and then room 8 would count two.
    EXPECT_EQ(reverb->responseLoads(), 1);

    const auto* five = registry.findOverlay(5);
    ASSERT_NE(five, nullptr);
    ASSERT_NE(five->findGroupChain(3), nullptr);
    auto* delay = dynamic_cast<ovra::DelayEffect*>(five->findGroupChain(3)->findEffect(51));
    ASSERT_NE(delay, nullptr);
    // At 26040 Hz, 2.012 s is 52392.48 samples, rounded up to 52393; with 4 more the line is 52397
    // long.
    EXPECT_EQ(delay->getLineLength(), static_cast<int>(std::ceil(2.012 * registryRate)) + 4);
    EXPECT_EQ(delay->getValue(ovra::DelayEffect::modeParam), 1.0f);
}

TEST_F(Registry, ARebuildOffTheMessageThreadLeavesHostedChainsToTheTimer)
{
    juce::AudioPluginFormatManager formats;
    juce::KnownPluginList known;
    registry.setDocumentContext({&formats, &known, nullptr});
    auto mix = addMix(1);
    addFx(mix, "pad", 0, ovra::test::makeSlot("hostedPlugin", 8));
    addFx(mix, "pad", 1, ovra::test::makeGainSlot(9, 0.0));
    addStep(1);

    // Runs the rebuild on another thread, as a device callback might. The join comes before any
    // check, so the registry is never used from two threads at once.
    std::thread device([this] { rebuild(); });
    device.join();
    const auto* overlay = registry.findOverlay(1);
    ASSERT_NE(overlay, nullptr);
    // The overlay is published all the same, but the chain with the hosted slot lacks its document
    // context until the message thread completes it.
    EXPECT_FALSE(overlay->findPadChain(0)->getDocumentContext().isComplete());
    EXPECT_TRUE(overlay->findPadChain(1)->getDocumentContext().isComplete()) << "no hosted plug-in there";
    EXPECT_TRUE(registry.isDirty());
    // Without a valid signature, the unfinished set cannot be taken for a complete build of the
    // same song.
    EXPECT_FALSE(registry.hasValidSignature());

    // Called on the test's own thread, this completes what was left. It returns 1 because only pad
    // 0's chain was waiting.
    EXPECT_EQ(registry.rebuildDirty(), 1);
    EXPECT_FALSE(registry.isDirty());
    // Read through the overlay pointer fetched earlier: the chain is completed in place, with no
    // new overlay published.
    EXPECT_TRUE(overlay->findPadChain(0)->getDocumentContext().isComplete());
    auto* hosted = dynamic_cast<ovra::HostedEffect*>(overlay->findPadChain(0)->findEffect(8));
    ASSERT_NE(hosted, nullptr);
    EXPECT_EQ(hosted->getDocumentContext().formatManager, &formats);
    // Nothing is left to do, so a repeated call finds no chain.
    EXPECT_EQ(registry.rebuildDirty(), 0);
}

TEST_F(Registry, ReplacedSetsWaitForTheirDelayAndTheRenderThatMayHoldThem)
{
    setPad(addMix(1), 0, ids::stripFader, 0.5);
    addStep(1);
    rebuild();
    EXPECT_EQ(registry.getNumRetired(), 0);
    counters.enterRender(); // a render that may hold the set
    // Taken before the reset, so the set cannot have been retired earlier than this. A purge time
    // of 3900 ms after it is then surely short of the 4000 ms delay.
    const uint64_t retiredAt = ovra::Retirer::nowMs();
    registry.reset();
    EXPECT_EQ(registry.getNumRetired(), 1);
    EXPECT_EQ(registry.countPendingEntries(retiredAt + 3900), 0) << "not before 4000 ms";
    EXPECT_EQ(registry.countPendingEntries(retiredAt + 60000), 0) << "nor while that render runs";
    EXPECT_EQ(registry.purgeRetired(retiredAt + 60000), 0);
    counters.exitRender();
    // The end of the render does not shorten the delay; a set is freed only when both conditions
    // are met.
    EXPECT_EQ(registry.countPendingEntries(retiredAt + 3900), 0);
    EXPECT_EQ(registry.countPendingEntries(retiredAt + 60000), 1);
    EXPECT_EQ(registry.purgeRetired(retiredAt + 60000), 1);
    EXPECT_EQ(registry.getNumRetired(), 0);
}

TEST_F(Registry, ReleaseFreesRetiredSetsAtOnceOrLeavesThemForThePurge)
{
    setPad(addMix(1), 0, ids::stripFader, 0.5);
    addStep(1);
    rebuild();
    registry.releaseAll(true);
    EXPECT_EQ(registry.getNumRetired(), 1);
    // Time 0 lies before any 4000 ms delay could have run out, so a set retired by this kind of
    // release has no waiting time.
    EXPECT_EQ(registry.purgeRetired(0), 1) << "deferred: free at any time";

    rebuild();
    // The new block size forces a second build, so one set is retired and another is published
    // when the release comes. Both paths are covered.
    rebuild(256);
    registry.releaseAll(false);
    EXPECT_EQ(registry.getNumRetired(), 0);
    // Null and not an empty map: the registry is back where it was before its first reset or
    // rebuild.
    EXPECT_EQ(registry.getPublishedMap(), nullptr);
}
