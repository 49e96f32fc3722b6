/*
 * A project model is captured into a mix tree, and the entries are read back from that tree or
 * through the static readers of MixPool. Capture appends 32 pad entries first, then group, master
 * and effect entries where there is something to store, so several tests rely on child positions
 * from 32 upwards. Values are limited to their ranges, and missing entries read as defaults. The
 * last test uses a MixPool on a bare root to check mix lookup and the id counter.
 */
#include "model/MixPool.h"

#include "support/ProjectModel.h"

#include <gtest/gtest.h>

#include <limits>

using ovra::MixPool;
using ovra::StripField;
namespace ids = ovra::ids;

namespace
{
// Widened from float, because the limit is a float and its double form is what the exact
// comparisons below meet.
constexpr double maxFader = static_cast<double>(3.9810717f);

juce::ValueTree makeSlot(const juce::String& type)
{
    juce::ValueTree slot(ids::effectSlot);
    slot.setProperty(ids::effectType, type, nullptr);
    // The nested params child makes the slot two levels deep, so a shallow copy would fail the
    // equivalence check on captured chains.
    juce::ValueTree params(ids::effectParams);
    params.setProperty("amount", 0.25, nullptr);
    slot.appendChild(params, nullptr);
    return slot;
}

// The tests share the mix member through capture(). Those that capture a second time assign a
// fresh tree first, so entries from the earlier pass cannot affect the counts.
struct MixPoolCapture : ::testing::Test
{
    ProjectModel model;
    juce::ValueTree mix{ids::mix};

    void capture()
    {
        // Groups and master go in as pointers because they are optional; one test passes null for
        // both.
        MixPool::captureMix(mix, model.pads, model.sequencer, model.effects.getChannelEffectsTree(),
                            model.effects.getMasterEffectsTree(), &model.groups, &model.master);
    }

    int count(const juce::Identifier& type) const
    {
        int n = 0;
        for (const auto& child : mix)
            n += child.hasType(type) ? 1 : 0;
        return n;
    }
};

using MixPoolEntries = MixPoolCapture;
using MixPoolIds = ::testing::Test;
} // namespace

TEST_F(MixPoolCapture, DefaultProjectGivesThirtyTwoPadEntriesAndNothingElse)
{
    capture();
    ASSERT_EQ(mix.getNumChildren(), 32);
    for (int pad = 0; pad < 32; ++pad)
    {
        const auto entry = mix.getChild(pad);
        ASSERT_TRUE(entry.hasType(ids::padMix));
        EXPECT_EQ(static_cast<int>(entry.getProperty(ids::index)), pad);
        EXPECT_EQ(static_cast<double>(entry.getProperty(ids::volume)), 1.0);
        // The stored value comes from a float, so the expected number is 3.2f widened to double. A
        // plain 3.2 would differ in the last digits and fail.
        EXPECT_EQ(static_cast<double>(entry.getProperty(ids::filterResonance)), static_cast<double>(3.2f));
        EXPECT_EQ(static_cast<int>(entry.getProperty(ids::decayTime)), 31);
        EXPECT_TRUE(static_cast<bool>(entry.getProperty(ids::ssm2044Bypass)));
        EXPECT_FALSE(static_cast<bool>(entry.getProperty(ids::padMuted)));
        EXPECT_EQ(static_cast<double>(entry.getProperty(ids::stripFader)), 1.0);
        // Pad entries carry a strip fader but no strip gain, whereas writeStrip stores all seven
        // strip fields.
        EXPECT_FALSE(entry.hasProperty(ids::stripGain));
    }
}

TEST_F(MixPoolCapture, PadValuesComeFromThePadAndTheSequencerMixer)
{
    // Volume, pan and the other sound values belong to the pad, while mute and solo are held by
    // the sequencer. The fractions used are exact in binary, so float to double comparison is
    // exact.
    auto& pad = model.pads.padParameters(9);
    pad.setVolume(0.5f);
    pad.setPan(-0.25f);
    pad.setChebyshevPreset(3);
    pad.setReleaseTime(12);
    model.sequencer.setPadMuted(9, true);
    model.sequencer.setPadSoloed(9, true);

    capture();
    const auto entry = mix.getChild(9);
    EXPECT_EQ(static_cast<double>(entry.getProperty(ids::volume)), 0.5);
    EXPECT_EQ(static_cast<double>(entry.getProperty(ids::pan)), -0.25);
    EXPECT_EQ(static_cast<int>(entry.getProperty(ids::chebyshevPreset)), 3);
    EXPECT_EQ(static_cast<int>(entry.getProperty(ids::releaseTime)), 12);
    EXPECT_TRUE(static_cast<bool>(entry.getProperty(ids::padMuted)));
    EXPECT_TRUE(static_cast<bool>(entry.getProperty(ids::padSoloed)));
    // The neighbouring pad shows that the mute was read per pad.
    EXPECT_FALSE(static_cast<bool>(mix.getChild(8).getProperty(ids::padMuted)));
}

TEST_F(MixPoolCapture, PadStripValuesAreSanitisedOnCapture)
{
    // Written past the setters, as a damaged file would hold them.
    model.padTree(0).setProperty(ids::stripFader, 5.0, nullptr);
    model.padTree(0).setProperty(ids::stripEqHi, -20.0, nullptr);
    model.padTree(1).setProperty(ids::stripFader, std::numeric_limits<double>::quiet_NaN(), nullptr);
    model.padTree(1).setProperty(ids::stripComp, std::numeric_limits<double>::infinity(), nullptr);

    capture();
    // Finite values move to the nearest limit, so -20 becomes -12. Non-finite ones become the
    // default instead: infinity in the compressor gives 0.0, not its upper limit 1.0, and NaN in
    // the fader gives 1.0.
    EXPECT_EQ(static_cast<double>(mix.getChild(0).getProperty(ids::stripFader)), maxFader);
    EXPECT_EQ(static_cast<double>(mix.getChild(0).getProperty(ids::stripEqHi)), -12.0);
    EXPECT_EQ(static_cast<double>(mix.getChild(1).getProperty(ids::stripFader)), 1.0);
    EXPECT_EQ(static_cast<double>(mix.getChild(1).getProperty(ids::stripComp)), 0.0);
}

TEST_F(MixPoolCapture, GroupsAreCapturedWhenTheyHoldAStripProperty)
{
    // Set directly on the node, since setStripParam removes a value equal to the default. Capture
    // looks at whether the property is present, not at what it holds.
    model.groups.ensureGroup(3).setProperty(ids::stripFader, 1.0, nullptr); // a default, but stored
    model.groups.setName(4, "Drums");
    model.groups.setStripParam(7, StripField::eqLow, 40.0f);
    model.groups.setStripParam(7, StripField::gain, -3.0f);

    capture();
    ASSERT_EQ(count(ids::groupMix), 2);
    EXPECT_TRUE(MixPool::findGroupMix(mix, 3).isValid());
    EXPECT_FALSE(MixPool::findGroupMix(mix, 4).isValid());
    // Group 4 has only a name and gets no entry, so groups 3 and 7 take the two positions right
    // after the 32 pads.
    EXPECT_EQ(mix.indexOf(MixPool::findGroupMix(mix, 3)), 32);
    EXPECT_EQ(mix.indexOf(MixPool::findGroupMix(mix, 7)), 33);

    const auto seven = MixPool::readStrip(MixPool::findGroupMix(mix, 7));
    EXPECT_EQ(seven[StripField::eqLow], 12.0f);
    EXPECT_EQ(seven[StripField::gain], -3.0f);
    // The fader of group 7 was not set and reads as its default.
    EXPECT_EQ(seven[StripField::fader], 1.0f);
}

TEST_F(MixPoolCapture, MasterIsCapturedForStoredValuesOrAMovedEngineGain)
{
    capture();
    EXPECT_EQ(count(ids::masterMix), 0);

    // No master value is stored here; the engine gain alone differs from 1.0, which is enough to
    // create the entry and supplies its fader.
    model.engine.setMasterOutputGain(0.5f);
    mix = juce::ValueTree(ids::mix);
    capture();
    ASSERT_EQ(count(ids::masterMix), 1);
    const auto strip = MixPool::readMasterMix(mix);
    EXPECT_EQ(strip[StripField::fader], 0.5f);
    // The fader sits after these six in the array, and their default is 0.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(strip.values[static_cast<size_t>(k)], 0.0f) << k;

    // With the gain back at 1.0, only the stored eqHigh value can cause the master entry.
    model.engine.setMasterOutputGain(1.0f);
    model.master.setParam(StripField::eqHigh, 2.0f);
    mix = juce::ValueTree(ids::mix);
    capture();
    EXPECT_EQ(MixPool::readMasterMix(mix)[StripField::eqHigh], 2.0f);
    EXPECT_EQ(MixPool::readMasterMix(mix)[StripField::fader], 1.0f);
}

TEST_F(MixPoolCapture, WithoutGroupsOrMasterOnlyPadsAndChainsAreCaptured)
{
    // Both changes would produce an entry if the groups and the master were passed, so the count
    // of 32 shows that null skips them.
    model.groups.setStripParam(2, StripField::gain, 6.0f);
    model.engine.setMasterOutputGain(0.25f);
    MixPool::captureMix(mix, model.pads, model.sequencer, model.effects.getChannelEffectsTree(),
                        model.effects.getMasterEffectsTree(), nullptr, nullptr);
    EXPECT_EQ(mix.getNumChildren(), 32);
}

TEST_F(MixPoolCapture, ChainsWithSlotsAreCopiedDeeplyInPadGroupMasterOrder)
{
    // Pad 4's chain holds one slot and a stray child; pad 5's chain holds no slot.
    auto padChain = model.padTree(4).getOrCreateChildWithName(ids::effectChain, nullptr);
    padChain.appendChild(makeSlot("delay"), nullptr);
    // Sits between two slots, so the entry must close the gap: child 1 of the captured chain is
    // the reverb.
    padChain.appendChild(juce::ValueTree("stray"), nullptr);
    padChain.appendChild(makeSlot("reverb"), nullptr);
    model.padTree(5).getOrCreateChildWithName(ids::effectChain, nullptr);

    auto channels = model.effects.getChannelEffectsTree();
    // Channel numbers run from 1 to 32, so of these three only 12 is captured. The chain without a
    // number below gives no entry either.
    for (const int index : {12, 0, 33})
    {
        juce::ValueTree chain(ids::channelChain);
        chain.setProperty(ids::channelIndex, index, nullptr);
        chain.appendChild(makeSlot("gain"), nullptr);
        channels.appendChild(chain, nullptr);
    }
    juce::ValueTree unnumbered(ids::channelChain);
    unnumbered.appendChild(makeSlot("gain"), nullptr);
    channels.appendChild(unnumbered, nullptr);
    // The local tree is a handle to the model's own node, so the slot appended here is seen by
    // capture.
    auto masterChain = model.effects.getMasterEffectsTree();
    masterChain.appendChild(makeSlot("limiter"), nullptr);

    capture();
    // One entry each for pad 4, channel 12 and the master. The empty chain of pad 5 adds none,
    // which keeps the positions at 32, 33 and 34.
    ASSERT_EQ(count(ids::mixFx), 3);
    const auto padFx = mix.getChild(32);
    EXPECT_EQ(padFx.getProperty(ids::fxTarget).toString(), "pad");
    EXPECT_EQ(static_cast<int>(padFx.getProperty(ids::index)), 4);
    ASSERT_EQ(padFx.getNumChildren(), 2);
    EXPECT_EQ(padFx.getChild(1).getProperty(ids::effectType).toString(), "reverb");
    // isEquivalentTo compares properties and children, while the inequality below compares node
    // identity. Together they prove a full, separate copy.
    EXPECT_TRUE(padFx.getChild(0).isEquivalentTo(padChain.getChild(0)));
    EXPECT_NE(padFx.getChild(0), padChain.getChild(0)); // a copy, not the live slot

    EXPECT_EQ(mix.getChild(33).getProperty(ids::fxTarget).toString(), "channel");
    EXPECT_EQ(static_cast<int>(mix.getChild(33).getProperty(ids::index)), 12);
    EXPECT_EQ(mix.getChild(34).getProperty(ids::fxTarget).toString(), "master");
    EXPECT_EQ(static_cast<int>(mix.getChild(34).getProperty(ids::index)), 0);
}

TEST_F(MixPoolEntries, CapturingOneChainTwiceGivesTwoEntries)
{
    juce::ValueTree chain(ids::effectChain);
    chain.appendChild(makeSlot("gain"), nullptr);
    // captureChain appends without searching for an earlier entry of the same target, so callers
    // must not run it twice if they want one. An invalid chain, as for pad 3, appends nothing.
    MixPool::captureChain(mix, "pad", 2, chain);
    MixPool::captureChain(mix, "pad", 2, chain);
    MixPool::captureChain(mix, "pad", 3, juce::ValueTree());
    EXPECT_EQ(count(ids::mixFx), 2);
}

TEST_F(MixPoolEntries, MissingEntriesReadAsDefaults)
{
    // An invalid tree is what a failed lookup returns, so the readers can be chained to a find
    // call without a check in between.
    const auto strip = MixPool::readStrip(juce::ValueTree());
    EXPECT_EQ(strip, ovra::StripValues{});
    EXPECT_EQ(strip[StripField::fader], 1.0f);
    EXPECT_EQ(MixPool::padFader(mix, 6), 1.0f);
    EXPECT_EQ(MixPool::padComp(mix, 6), 0.0f);
    EXPECT_EQ(MixPool::readMasterMix(mix), ovra::StripValues{});
    EXPECT_EQ(mix.getNumChildren(), 0); // reading creates nothing

    // Returns the node inside the mix, so the fader written to it is what padFader reads next. A
    // second call finds the same node and adds no other.
    auto entry = MixPool::ensurePadMix(mix, 6);
    entry.setProperty(ids::stripFader, 0.5, nullptr);
    EXPECT_EQ(MixPool::padFader(mix, 6), 0.5f);
    EXPECT_EQ(MixPool::ensurePadMix(mix, 6), entry);
    EXPECT_EQ(mix.getNumChildren(), 1);
}

TEST_F(MixPoolEntries, WriteStripSanitisesEveryField)
{
    // Each field has its own range and default. The two fader cases above the range differ: 5.0 is
    // finite and stops at the maximum, but infinity is replaced by the default 1.0.
    const struct
    {
        StripField field;
        float written;
        double stored;
    } cases[] = {
        {StripField::gain, 30.0f, 24.0},     {StripField::gain, std::numeric_limits<float>::quiet_NaN(), 0.0},
        {StripField::eqHigh, -13.0f, -12.0}, {StripField::eqLowMid, 5.5f, 5.5},
        {StripField::compressor, 2.0f, 1.0}, {StripField::fader, std::numeric_limits<float>::infinity(), 1.0},
        {StripField::fader, 5.0f, maxFader}, {StripField::fader, -1.0f, 0.0},
    };
    for (const auto& c : cases)
    {
        // A new entry for each case makes the count of seven come from a single write, which shows
        // that defaults are stored too.
        juce::ValueTree entry(ids::groupMix);
        ovra::StripValues values;
        values[c.field] = c.written;
        MixPool::writeStrip(entry, values);
        EXPECT_EQ(static_cast<double>(entry.getProperty(ovra::stripFieldProperty(c.field))), c.stored)
            << static_cast<int>(c.field) << " " << c.written;
        EXPECT_EQ(entry.getNumProperties(), 7);
    }

    juce::ValueTree invalid;
    // There is no node to write to, so the call must leave the tree invalid rather than create
    // one.
    MixPool::writeStrip(invalid, ovra::StripValues{});
    EXPECT_FALSE(invalid.isValid());
}

TEST(MixPoolIds, FindMixAndTheIdCounter)
{
    juce::ValueTree root(ids::projectState);
    MixPool pool(root);
    // Runs before ensure(), when there is no node to scan, and the counter starts at 1.
    pool.resetNextMixId();
    EXPECT_EQ(pool.getNextMixId(), 1); // no `mixes` node yet

    pool.ensure();
    auto mixes = pool.getMixesTree();
    ASSERT_TRUE(mixes.isValid());
    // The second call must find the existing node, or the root would have two children.
    pool.ensure();
    EXPECT_EQ(root.getNumChildren(), 1);

    // Without a mixId the property reads as 0, so findMix(0) returns this node.
    juce::ValueTree unnumbered(ids::mix);
    mixes.appendChild(unnumbered, nullptr);
    for (const int id : {1, 4})
    {
        juce::ValueTree mix(ids::mix);
        mix.setProperty(ids::mixId, id, nullptr);
        mixes.appendChild(mix, nullptr);
    }
    juce::ValueTree scratch(ids::mixScratch);
    scratch.setProperty(ids::mixId, 7, nullptr);
    mixes.appendChild(scratch, nullptr);

    // Lookup goes by id alone and also finds the scratch node, although it has another type.
    EXPECT_EQ(pool.findMix(0), unnumbered);
    EXPECT_EQ(pool.findMix(7), scratch);
    EXPECT_FALSE(pool.findMix(5).isValid());

    // The highest id among the mix nodes is 4, so the next is 5. The scratch node's 7 is not
    // counted, or the result would be 8.
    pool.resetNextMixId();
    EXPECT_EQ(pool.getNextMixId(), 5);
    // takeNextMixId returns the current id and then advances it; getNextMixId only reads it.
    EXPECT_EQ(pool.takeNextMixId(), 5);
    EXPECT_EQ(pool.getNextMixId(), 6);
}
