/*
 * Checks that the mirror a pad keeps of its tree agrees with that tree after each kind of write.
 * The tests build a pad over a JUCE ValueTree, change it directly or through the pad's setters,
 * then read single fields, the packed routing word or the whole set. Single fields show how raw
 * values are converted, while the set sequence and readSet show when a group of writes becomes
 * visible. Tree, pad and mirror share state through the tree's change callbacks, so a write that
 * causes no callback must leave the mirror as it was.
 */
#include "model/Identifiers.h"
#include "model/PadParameters.h"

#include <gtest/gtest.h>

using ovra::PadMirrorField;
using ovra::PadMirrorSet;
using ovra::PadParameters;
namespace ids = ovra::ids;

namespace
{
struct MirrorCase
{
    const char* name;
    const juce::Identifier& property;
    juce::var written; // void: the property is removed
    PadMirrorField field;
    double expected;
    bool isFloat;
};

// Widens either kind of field to double, which holds every 32-bit int exactly, so one comparison
// serves both kinds of row.
double mirrored(const PadParameters& pad, const MirrorCase& c)
{
    return c.isFloat ? static_cast<double>(pad.mirror().getFloat(c.field))
                     : static_cast<double>(pad.mirror().getInt(c.field));
}
} // namespace

TEST(PadParameterMirror, DirectTreeWritesLoadWithTheirConversions)
{
    using F = PadMirrorField;
    // The value for a removed property is not the constructor's default: a new pad stores volume
    // 1.0, but removing it mirrors 0.0. Limits can differ by side, as note 300 becomes 127 while
    // -7 becomes -1. Mode names are case sensitive, so "MONOL" falls back to 0.
    const MirrorCase cases[] = {
        {"volume removed", ids::volume, {}, F::volume, 0.0, true},
        {"fader removed", ids::stripFader, {}, F::stripFader, 1.0, true},
        {"brightness removed", ids::chebyshevBrightness, {}, F::chebyshevBrightness, 0.5, true},
        {"midi note removed", ids::padMidiNote, {}, F::padMidiNote, -1, false},
        {"midi note 300", ids::padMidiNote, 300, F::padMidiNote, 127, false},
        {"midi note -7", ids::padMidiNote, -7, F::padMidiNote, -1, false},
        {"mm cutoff 5", ids::multiFilterCutoff, 5.0, F::multiFilterCutoff, 20.0, true},
        {"mm mode 7", ids::multiFilterMode, 7, F::multiFilterMode, 2, false},
        {"mm bypass removed", ids::multiFilterBypass, {}, F::multiFilterBypass, 1, false},
        {"audio mode monoL", ids::audioMode, "monoL", F::audioMode, 2, false},
        {"audio mode MONOL", ids::audioMode, "MONOL", F::audioMode, 0, false},
        {"trigger gate", ids::triggerMode, "gate", F::triggerMode, 1, false},
        {"pitch clean", ids::pitchMode, "clean", F::pitchMode, 1, false},
        {"fine pitch 400", ids::finePitchCents, 400.0, F::finePitchCents, 100.0, true},
        {"midi channel removed", ids::padMidiChannel, {}, F::padMidiChannel, 1, false},
        {"velocity fixed removed", ids::padMidiVelocityFixed, {}, F::padMidiVelocityFixed, -1, false},
        {"pitch as text", ids::pitch, "2.5", F::pitch, 2.5, true},
    };
    for (const auto& c : cases)
    {
        juce::ValueTree tree(ids::pad);
        // A new pad stores no bypass property, and removing an absent one triggers no callback.
        // Storing false first makes the removal a real change, from 0 to 1.
        tree.setProperty(ids::multiFilterBypass, false, nullptr);
        PadParameters pad(tree, 0, 1);
        if (c.written.isVoid())
            tree.removeProperty(c.property, nullptr);
        else
            tree.setProperty(c.property, c.written, nullptr);
        EXPECT_DOUBLE_EQ(mirrored(pad, c), c.expected) << c.name;
    }
}

TEST(PadParameterMirror, ChildTreeChangesLeaveTheMirrorAlone)
{
    juce::ValueTree tree(ids::pad);
    PadParameters pad(tree, 0, 1);
    pad.addRegion({0.1f, 0.2f, 0, ""});
    // Taken after addRegion, so only the two writes to the region node can move it.
    const auto before = pad.mirror().getSetSequence();
    auto region = tree.getChildWithName(ids::regions).getChild(0);
    region.setProperty(ids::volume, 0.1, nullptr); // a mirrored name, on another node
    region.setProperty(ids::regionStart, 0.3, nullptr);
    EXPECT_EQ(pad.mirror().getSetSequence(), before);
    EXPECT_EQ(pad.mirror().getFloat(PadMirrorField::volume), 1.0f);
}

TEST(PadParameterMirror, RoutingWordCarriesChannelHighAndGroupLow)
{
    juce::ValueTree tree(ids::pad);
    tree.setProperty(ids::channelAssignment, 2, nullptr);
    PadParameters pad(tree, 0, 1);
    tree.setProperty(ids::mixGroup, 4, nullptr);
    // Channel 2 and group 4 give 0x200000004: the upper 32 bits hold 2 and the lower 32 hold 4.
    const auto word = pad.mirror().getRoutingWord();
    EXPECT_EQ(word & 0xffffffffu, 4u);
    EXPECT_EQ(word >> 32, 2u);
}

// A listener registered after the pad's own sees the mirror at every step of a channel
// change. The routing word must never pair the new channel with the old group.
TEST(PadParameterMirror, ChannelChangeNeverPublishesAHalfWrittenRoutingPair)
{
    struct RoutingWatcher : juce::ValueTree::Listener
    {
        const PadParameters* pad = nullptr;
        std::vector<uint64_t> seen;
        void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier&) override
        {
            seen.push_back(pad->mirror().getRoutingWord());
        }
    };

    juce::ValueTree tree(ids::pad);
    PadParameters pad(tree, 0, 1); // channel 1, group 1: the group follows
    RoutingWatcher watcher;
    watcher.pad = &pad;
    tree.addListener(&watcher);

    pad.setChannelAssignment(7);

    // Done before the ASSERT, which leaves the test on failure; the watcher is destroyed before
    // the tree and must not stay registered.
    tree.removeListener(&watcher);
    // One callback comes for the channel and one for the group, and the mirror must already hold 7
    // and 7 at the first.
    ASSERT_EQ(watcher.seen.size(), 2u);
    for (const auto word : watcher.seen)
        EXPECT_EQ(word, PadMirrorSet::makeRoutingWord(7, 7));
}

TEST(PadParameterMirror, ReadSetInsideAWriteBatchKeepsTheLastGoodCopy)
{
    juce::ValueTree tree(ids::pad);
    PadParameters pad(tree, 0, 1);
    PadMirrorSet set;
    ASSERT_TRUE(pad.mirror().readSet(set));
    EXPECT_EQ(set.getFloat(PadMirrorField::volume), 1.0f);

    {
        // The batch closes when this object leaves its scope, so the read after the brace sees
        // both writes together.
        const PadParameters::ScopedMirrorBatch batch(pad);
        pad.setVolume(0.25f);
        pad.setPitch(3.0f);
        // Half of the batch is written: a whole-set reader must not see it.
        EXPECT_FALSE(pad.mirror().readSet(set, 4));
        EXPECT_EQ(set.getFloat(PadMirrorField::volume), 1.0f);
        EXPECT_EQ(set.getFloat(PadMirrorField::pitch), 0.0f);
    }
    ASSERT_TRUE(pad.mirror().readSet(set));
    EXPECT_EQ(set.getFloat(PadMirrorField::volume), 0.25f);
    EXPECT_EQ(set.getFloat(PadMirrorField::pitch), 3.0f);
}

TEST(PadParameterMirror, SetSequenceIsEvenAndGrowsByTwoPerBatch)
{
    juce::ValueTree tree(ids::pad);
    PadParameters pad(tree, 0, 1);
    const auto start = pad.mirror().getSetSequence();
    EXPECT_EQ(start % 2, 0u);
    pad.setVolume(0.5f);
    EXPECT_EQ(pad.mirror().getSetSequence(), start + 2);
    pad.setVolume(0.5f); // equal value: the tree tells nobody
    EXPECT_EQ(pad.mirror().getSetSequence(), start + 2);
}
