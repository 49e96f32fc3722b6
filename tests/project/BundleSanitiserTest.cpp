/*
 * Checks how sanitiseBundle repairs a loaded project bundle in place and reports what it did. Each
 * test builds a bundle in memory, runs it once, and compares both the changed bundle and the exact
 * text of the notes.
 */
#include "project/BundleSanitiser.h"

#include "model/Identifiers.h"
#include "support/TreeBuilder.h"

#include <gtest/gtest.h>

#include <limits>

namespace ids = ovra::ids;
using namespace ovra::project;

namespace
{
// Bank and pad count from 0 here, while the notes show a letter and count from 1: bank 1, pad 2
// appears as ovra:B:3.
PadAudioEntry entry(int bank, int pad, int channels, int64_t length)
{
    PadAudioEntry e;
    e.bank = bank;
    e.pad = pad;
    e.channels = channels;
    e.lengthSamples = length;
    return e;
}

// Goes through the real tag parser, so a text such as "#norm#rev" becomes a list of two steps.
EditList edits(const char* id)
{
    return ovra::parseEditTags(juce::String("file:x") + id).steps;
}
} // namespace

// The limit is 600 seconds at the engine rate: 48000 * 600 = 28800000. A rate that is zero,
// negative or not a number falls back to the limit for 26040, which is 15624000.
TEST(BundleSanitiser, LengthLimitFollowsTheEngineRate)
{
    const struct
    {
        double rate;
        int64_t limit;
    } cases[] = {{26040.0, 15624000},
                 {0.0, 15624000},
                 {std::numeric_limits<double>::quiet_NaN(), 15624000},
                 {-5.0, 15624000},
                 {48000.0, 28800000}};
    for (const auto& c : cases)
    {
        ProjectBundle bundle;
        bundle.engineRate = c.rate;
        // The first entry sits exactly on the limit and is kept; the second is one sample over and
        // is marked missing.
        bundle.pads = {entry(0, 0, 1, c.limit), entry(0, 1, 2, c.limit + 1)};
        const auto report = sanitiseBundle(bundle);
        EXPECT_FALSE(bundle.pads[0].missing) << c.rate;
        EXPECT_TRUE(bundle.pads[1].missing) << c.rate;
        EXPECT_EQ(bundle.pads[1].missingReason, "lengthSamples out of range");
        EXPECT_EQ(report.notes.joinIntoString("|"), "manifest/ovra:A:2: lengthSamples out of range");
    }
}

TEST(BundleSanitiser, EntriesAreMarkedNotRemoved)
{
    ProjectBundle bundle;
    bundle.engineRate = 26040.0;
    bundle.state = ovra::test::node(ids::projectState, {{ids::masterMixGain, 9}});
    // Its channels and length are also out of range, but an entry already missing is passed over:
    // it adds no note and keeps its first reason.
    auto already = entry(3, 7, 0, 0);
    already.missing = true;
    already.missingReason = "crc mismatch";
    auto negativeRate = entry(0, 0, 2, 1);
    negativeRate.sourceRate = -44100.0;
    bundle.pads = {entry(0, 0, 0, 10), entry(1, 2, 3, 0), negativeRate, already};

    const auto report = sanitiseBundle(bundle);
    // State notes come first, then the pads in their order. The B:3 entry has a bad length too,
    // yet only its channels are noted. A:1 appears twice because two entries share that pad.
    const juce::StringArray expected{
        "projectState/masterMixGain: 9 -> 8",
        "manifest/ovra:A:1: channels out of range",
        "manifest/ovra:B:3: channels out of range",
        "manifest/ovra:A:1/sourceRate: non-finite -> 0",
    };
    EXPECT_EQ(report.notes.joinIntoString("\n"), expected.joinIntoString("\n"));
    // The gain and the source rate were repaired; the two entries with bad channels count as
    // dropped although they stay in the list.
    EXPECT_EQ(report.repaired, 2);
    EXPECT_EQ(report.dropped, 2);
    ASSERT_EQ(bundle.pads.size(), 4u);
    EXPECT_TRUE(bundle.pads[0].missing);
    EXPECT_FALSE(bundle.pads[2].missing);
    // A negative rate is finite, but it is reset to 0 under the same note.
    EXPECT_EQ(bundle.pads[2].sourceRate, 0.0);
    EXPECT_EQ(bundle.pads[3].missingReason, "crc mismatch");
}

// The base must hold the first steps of the pad's edits in the same order, here #norm then #rev.
// No steps at all is a valid prefix; #rev alone is not, nor is a list longer than the edits. A bad
// base is removed without marking the pad missing.
TEST(BundleSanitiser, GainBaseMustBeAPrefixOfThePadEdits)
{
    const struct
    {
        const char* baseTags;
        int64_t baseLength;
        bool kept;
        const char* note;
    } cases[] = {
        {"#norm", 10, true, ""},
        {"", 10, true, ""},
        {"#rev", 10, false, "manifest/ovra:A:1/base: base.layers is not a prefix of edits.layers"},
        {"#norm#rev#norm", 10, false, "manifest/ovra:A:1/base: base.layers is not a prefix of edits.layers"},
        {"#norm", 0, false, "manifest/ovra:A:1/base: lengthSamples out of range"},
    };
    for (const auto& c : cases)
    {
        ProjectBundle bundle;
        auto e = entry(0, 0, 1, 10);
        e.layers = edits("#norm#rev");
        ASSERT_EQ(e.layers.size(), 2u);
        e.base = PadAudioBase{};
        e.base->layers = edits(c.baseTags);
        e.base->lengthSamples = c.baseLength;
        bundle.pads = {e};
        const auto report = sanitiseBundle(bundle);
        EXPECT_EQ(bundle.pads[0].base.has_value(), c.kept) << c.baseTags;
        EXPECT_EQ(report.notes.joinIntoString("|"), juce::String(c.note)) << c.baseTags;
        EXPECT_FALSE(bundle.pads[0].missing);
    }
}
