/*
 * Copies one pad's settings to another through PadSnapshot and checks what arrives, what is
 * removed and what stays. Each test prepares two separate pad trees, captures a snapshot from the
 * source and applies it to the destination. Many checks read the destination tree directly,
 * because a getter could hide whether a property is missing or merely empty, and how a number was
 * stored.
 */
#include "model/Identifiers.h"
#include "model/PadParameters.h"
#include "model/PadSnapshot.h"

#include <gtest/gtest.h>

using ovra::PadMirrorField;
using ovra::PadParameters;
using ovra::PadSnapshot;
namespace ids = ovra::ids;

namespace
{
// The trees are declared before the PadParameters because members are built in declaration order
// and the parameters take the trees. A ValueTree is a shared handle, so properties set on
// sourceTree or destTree are seen by the parameters as well.
struct TwoPads : ::testing::Test
{
    juce::ValueTree sourceTree{ids::pad};
    juce::ValueTree destTree{ids::pad};
    PadParameters source{sourceTree, 0, 1};
    PadParameters dest{destTree, 1, 2};

    // A new snapshot is captured on each call, so a second copy() in one test picks up changes
    // made to the source since the first.
    void copy() { PadSnapshot::capture(source).apply(dest); }
};
} // namespace

using PadSnapshotCopy = TwoPads;

TEST_F(PadSnapshotCopy, EmptyNameAndMissingAnalysisRemoveTheDestinationsValues)
{
    dest.setPadName("Snare");
    dest.setPadBpm(120.0);
    dest.setPadBpmManual(true);
    dest.setPadKey("A minor");
    dest.setPadKeyManual(true);
    copy();
    // The source has none of these values, so the copy must remove the properties. Leaving them
    // would pair the source's sound with the name, tempo and key of the destination's old one.
    for (const auto* gone : {&ids::padName, &ids::padBpm, &ids::padBpmManual, &ids::padKey, &ids::padKeyManual})
        EXPECT_FALSE(destTree.hasProperty(*gone)) << gone->toString();
}

TEST_F(PadSnapshotCopy, ValuesAreClampedAndOddBaseSpeedsSkipped)
{
    // 78 is a value that neither the default source nor the edited snapshot supplies, so finding
    // it afterwards shows that the odd speed was skipped and not replaced by a fallback.
    destTree.setProperty(ids::turntableBaseRpm, 78, nullptr);
    auto snapshot = PadSnapshot::capture(source);
    // 40 is not an accepted speed and leaves 78 in place, while the other two are pulled to their
    // nearest limit: 250 cents becomes 100 and 55 dB becomes 40.
    snapshot.turntableBaseRpm = 40;
    snapshot.finePitchCents = 250.0f;
    snapshot.inputGainDb = 55;
    snapshot.apply(dest);
    EXPECT_EQ(static_cast<int>(destTree.getProperty(ids::turntableBaseRpm)), 78);
    EXPECT_EQ(static_cast<double>(destTree.getProperty(ids::finePitchCents)), 100.0);
    EXPECT_EQ(static_cast<int>(destTree.getProperty(ids::inputGainDb)), 40);

    snapshot.turntableBaseRpm = 45;
    snapshot.inputGainDb = -5;
    snapshot.apply(dest);
    EXPECT_EQ(static_cast<int>(destTree.getProperty(ids::turntableBaseRpm)), 45);
    EXPECT_EQ(static_cast<int>(destTree.getProperty(ids::inputGainDb)), 0);
}

TEST_F(PadSnapshotCopy, RegionsAreReplacedOrEmptiedKeepingTheChild)
{
    dest.addRegion({0.5f, 0.6f, 3, "old"});
    copy();
    // The source has no regions here, so the destination's list is emptied, but the child node
    // that holds it has to remain.
    EXPECT_TRUE(destTree.getChildWithName(ids::regions).isValid());
    EXPECT_EQ(dest.regionCount(), 0);

    source.addRegion({0.1f, 0.2f, 1, "new"});
    source.setCuePoint(5, 0.3f);
    copy();
    EXPECT_EQ(dest.getRegions(), source.getRegions());
    EXPECT_EQ(dest.getCuePoints(), source.getCuePoints());
}

TEST_F(PadSnapshotCopy, FiltersStripMidiAndChainStayOnTheDestination)
{
    dest.setFilterCutoff(1234.0f);
    dest.setChebyshevPreset(3);
    dest.setMultiFilterMode(1);
    dest.setStripFader(0.5f);
    dest.setMidiNote(40);
    destTree.appendChild(juce::ValueTree(ids::effectChain), nullptr);
    // createCopy makes a deep copy. A plain ValueTree assignment would share the node, and the
    // comparison below would then check destTree against itself.
    const auto before = destTree.createCopy();
    copy();
    for (const auto* kept : {&ids::filterCutoff, &ids::chebyshevPreset, &ids::multiFilterMode, &ids::stripFader,
                             &ids::padMidiNote})
        EXPECT_EQ(destTree.getProperty(*kept), before.getProperty(*kept)) << kept->toString();
    EXPECT_TRUE(destTree.getChildWithName(ids::effectChain).isValid());
}

TEST_F(PadSnapshotCopy, PlaybackValuesPassThroughSinglePrecision)
{
    sourceTree.setProperty(ids::volume, 0.7, nullptr);
    copy();
    // 0.7 as a double differs slightly from 0.7f widened to double, so this exact comparison would
    // fail if the raw double were copied across.
    EXPECT_EQ(static_cast<double>(destTree.getProperty(ids::volume)), static_cast<double>(0.7f));
}

TEST_F(PadSnapshotCopy, SoundContentArrivesWhole)
{
    source.resetSampleInfo("sample-42");
    source.setPadName("Clap");
    sourceTree.setProperty(ids::sampleSource, "library", nullptr);
    // The hash value needs more than 32 bits, so passing it through an int anywhere on the way
    // would lose it.
    sourceTree.setProperty(ids::padContentHash, static_cast<juce::int64>(1) << 40, nullptr);
    source.setPitch(-3.0f);
    source.setAudioMode(3);
    source.setTriggerMode(1);
    source.setChannelAssignment(9);
    source.setMixGroup(12);
    source.setDecayTime(7);
    source.setPadBpm(93.5);
    copy();
    EXPECT_EQ(dest.getSampleId(), "sample-42");
    EXPECT_EQ(dest.getPadName(), "Clap");
    EXPECT_EQ(dest.getSampleSource(), "library");
    EXPECT_EQ(static_cast<juce::int64>(destTree.getProperty(ids::padContentHash)), static_cast<juce::int64>(1) << 40);
    // Some values are read from the mirror and others from the tree, since the copy must reach
    // both. The modes set as 3 and 1 are stored in the tree as text.
    EXPECT_EQ(dest.mirror().getFloat(PadMirrorField::pitch), -3.0f);
    EXPECT_EQ(destTree.getProperty(ids::audioMode), "monoR");
    EXPECT_EQ(destTree.getProperty(ids::triggerMode), "gate");
    // Channel and mix group share one routing word, so both are compared in a single check.
    EXPECT_EQ(dest.mirror().getRoutingWord(), ovra::PadMirrorSet::makeRoutingWord(9, 12));
    EXPECT_EQ(dest.mirror().getInt(PadMirrorField::decayTime), 7);
    EXPECT_EQ(dest.getPadBpm(), 93.5);
}

// The audio thread's block cannot carry an id over 1023 bytes; a copy made from it would
// give the destination a cut id that may name another sample. The tree keeps it whole.
TEST_F(PadSnapshotCopy, LongSampleIdIsCopiedWhole)
{
    const auto longId = juce::String::repeatedString("d", 1500);
    source.resetSampleInfo(longId);
    copy();
    EXPECT_EQ(dest.getSampleId(), longId);
}
