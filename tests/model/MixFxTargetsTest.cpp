/*
 * Hand-built effect entries go through collectMixFxTargets and makeMixChainTree to show which
 * entries survive and what chain tree each target becomes. An entry carries a scope string, an
 * index that may be absent, and effect slots as children. The collector turns the scope into a
 * number, 0 for pad, 1 for channel and 2 for master, and makeMixChainTree takes the same numbers
 * to choose the type of its tree.
 */
#include "model/MixFxTargets.h"

#include "model/Identifiers.h"

#include <gtest/gtest.h>

namespace ids = ovra::ids;

namespace
{
juce::ValueTree fxEntry(const juce::String& scope, const juce::var& index,
                        std::initializer_list<const char*> types)
{
    juce::ValueTree entry(ids::mixFx);
    entry.setProperty(ids::fxTarget, scope, nullptr);
    // A void index leaves the property off, which is how the master entry below is made.
    if (!index.isVoid())
        entry.setProperty(ids::index, index, nullptr);
    for (const char* type : types)
    {
        juce::ValueTree slot(ids::effectSlot);
        slot.setProperty(ids::effectType, type, nullptr);
        slot.setProperty(ids::wetDry, 0.4, nullptr);
        entry.appendChild(slot, nullptr);
    }
    // Every entry gets one child of a foreign type, so a slot count equal to the number of types
    // shows that such children are left out.
    entry.appendChild(juce::ValueTree("notASlot"), nullptr);
    return entry;
}
} // namespace

TEST(MixFxTargets, OnlyKnownTargetsInRangeAndEachOnce)
{
    juce::ValueTree mix(ids::mix);
    mix.appendChild(fxEntry("pad", 4, {"gain", "delay"}), nullptr);
    mix.appendChild(fxEntry("pad", 32, {"gain"}), nullptr);    // out of range
    mix.appendChild(fxEntry("channel", 0, {"gain"}), nullptr); // out of range
    mix.appendChild(fxEntry("channel", 32, {"reverb"}), nullptr);
    mix.appendChild(fxEntry("pad", 4, {"limiter"}), nullptr); // the same pad again
    mix.appendChild(fxEntry("bus", 1, {"gain"}), nullptr);    // no such target
    mix.appendChild(fxEntry("master", juce::var(), {"limiter"}), nullptr);
    mix.appendChild(juce::ValueTree(ids::padMix), nullptr);

    // Pads count from 0 and channels from 1, so 32 is too high for a pad but is the last channel.
    // The first entry for pad 4 wins: its slots are still gain and delay, not limiter.
    const auto targets = ovra::collectMixFxTargets(mix);
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0].scope, 0);
    EXPECT_EQ(targets[0].index, 4);
    ASSERT_EQ(targets[0].slots.size(), 2u);
    EXPECT_EQ(targets[0].slots[1].getProperty(ids::effectType).toString(), "delay");
    EXPECT_EQ(targets[1].scope, 1);
    EXPECT_EQ(targets[1].index, 32);
    EXPECT_EQ(targets[2].scope, 2);
    EXPECT_EQ(targets[2].index, 0);
}

TEST(MixFxTargets, ChainTreesHoldCopiesWithTheReverbFullyWet)
{
    const auto entry = fxEntry("channel", 3, {"gain", "reverb"});
    std::vector<juce::ValueTree> slots{entry.getChild(0), entry.getChild(1)};

    const auto group = ovra::makeMixChainTree(1, 3, slots);
    EXPECT_TRUE(group.hasType(ids::channelChain));
    EXPECT_EQ(static_cast<int>(group.getProperty(ids::channelIndex)), 3);
    ASSERT_EQ(group.getNumChildren(), 2);
    // ValueTree compares by shared node, not by content, so inequality here means a separate node.
    EXPECT_NE(group.getChild(0), slots[0]) << "a copy, not the stored slot";
    EXPECT_EQ(static_cast<double>(group.getChild(0).getProperty(ids::wetDry)), 0.4);
    EXPECT_EQ(static_cast<double>(group.getChild(1).getProperty(ids::wetDry)), 1.0);
    EXPECT_EQ(static_cast<double>(slots[1].getProperty(ids::wetDry)), 0.4) << "the stored mix is untouched";

    EXPECT_TRUE(ovra::makeMixChainTree(0, 5, slots).hasType(ids::effectChain));
    EXPECT_TRUE(ovra::makeMixChainTree(2, 0, slots).hasType(ids::masterEffects));
    // An unknown scope falls through to the master type, and an empty slot list is accepted.
    EXPECT_TRUE(ovra::makeMixChainTree(9, 0, {}).hasType(ids::masterEffects));
}
