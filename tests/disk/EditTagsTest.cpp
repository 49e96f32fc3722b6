/*
 * Checks how edit tags at the end of a sample id are parsed into steps, written back and cut. The
 * parser splits an id into a base name and a list of steps, and the writers join the two again.
 * Tables of inputs cover accepted and rejected spellings, and the last test covers the helpers
 * that cut an id around its stretch tags or count resampling. One case also goes to the fuzz
 * seeds.
 */
#include "disk/EditTags.h"
#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

namespace ovra::disk
{
namespace
{
using Kind = EditStep::Kind;

// Reduces the steps to their kinds, so a table row can compare order and number without spelling
// out the operands.
std::vector<Kind> kinds(const EditTags& tags)
{
    std::vector<Kind> result;
    for (const auto& step : tags.steps)
        result.push_back(step.kind);
    return result;
}

TEST(EditTags, ParsingRunsFromTheRightAndStopsAtTheFirstStranger)
{
    struct Case
    {
        const char* text;
        const char* base;
        std::vector<Kind> steps;
    };
    // Parsing starts at the last tag and ends at the first piece that is not a valid one; that
    // piece and all to its left stay in the base name. So "kick#bad#norm" gives one step, while
    // "kick#norm#bad" gives none, although it holds a valid tag.
    const std::vector<Case> cases{
        {"stock:Kick.wav#norm#rev", "stock:Kick.wav", {Kind::norm, Kind::rev}},
        {"kick#bad#norm", "kick#bad", {Kind::norm}},
        {"kick#norm#bad", "kick#norm#bad", {}},
        {"#norm", "", {Kind::norm}},
        {"pad#norm#edit:2f1c-77", "pad#norm#edit:2f1c-77", {}},
        {"x#normx", "x#normx", {}},
        {"x#ig", "x#ig", {}},
        {"x#ig-3", "x#ig-3", {}},
        {"x#rs0", "x#rs0", {}},
        {"x#rsx", "x#rsx", {}},
        {"x#ig6#nomk#rs#rs4", "x", {Kind::ig, Kind::nomk, Kind::rs, Kind::rs}},
        {"x#trunc:100-", "x#trunc:100-", {}},
        {"x#trunc:-5", "x#trunc:-5", {}},
        {"x#trunc:100", "x#trunc:100", {}},
        {"x#chop:0-4410", "x#chop:0-4410", {}},
        {"x#chop3", "x#chop3", {}},
        // Digit runs beyond a 32-bit int make no tag.
        {"x#ig99999999999", "x#ig99999999999", {}},
        {"x#trunc:0-2147483648", "x#trunc:0-2147483648", {}},
        {"x#rs123456789012345678901234567890", "x#rs123456789012345678901234567890", {}},
        {"x#ts:4294967296-c", "x#ts:4294967296-c", {}},
        {"x#trim:0-2147483647", "x", {Kind::trim}},
    };
    for (const auto& c : cases)
    {
        const auto tags = parseEditTags(c.text);
        EXPECT_EQ(tags.baseName, c.base) << c.text;
        EXPECT_EQ(kinds(tags), c.steps) << c.text;
    }
    // Stores a string with several kinds of tag as a starting input for fuzzing. Nothing in this
    // test checks its parse.
    test::writeFuzzSeed("ParseEditTags", std::string("kick.wav#ts:800-v-c25-m#chop3:0-4410#rs2"));
}

TEST(EditTags, StretchOperands)
{
    struct Case
    {
        const char* operand;
        bool valid;
        int permille;
        char algo;
        std::optional<int32_t> cycle;
        bool mono;
    };
    // The order is fixed: permille, algorithm, then an optional cycle and an optional mono mark.
    // "1000-v-c" fails because the cycle has no digits, and "1000-v-m-c25" because the mono mark
    // comes too early.
    const std::vector<Case> cases{
        {"1500-c", true, 1500, 'c', std::nullopt, false}, {"800-v-c25", true, 800, 'v', 25, false},
        {"1000-v-m", true, 1000, 'v', std::nullopt, true}, {"1000-v-c25-m", true, 1000, 'v', 25, true},
        {"1000-c-m", true, 1000, 'c', std::nullopt, true}, {"1000-v-c", false, 0, 0, std::nullopt, false},
        {"1000-v-m-c25", false, 0, 0, std::nullopt, false}, {"1000-x", false, 0, 0, std::nullopt, false},
        {"-c", false, 0, 0, std::nullopt, false}, {"1000", false, 0, 0, std::nullopt, false},
    };
    for (const auto& c : cases)
    {
        const auto tags = parseEditTags(juce::String("id#ts:") + c.operand);
        // An invalid operand must give no step at all, not one that is partly filled in.
        ASSERT_EQ(tags.steps.size(), c.valid ? 1u : 0u) << c.operand;
        if (!c.valid)
            continue;
        const auto& step = tags.steps[0];
        EXPECT_EQ(step.permille, c.permille);
        EXPECT_EQ(step.algo, c.algo);
        EXPECT_EQ(step.cycleMs, c.cycle);
        EXPECT_EQ(step.mono, c.mono);
        // Writing the step must give the very text it was parsed from, so a valid operand has one
        // spelling here.
        EXPECT_EQ(editStepTag(step), juce::String("#ts:") + c.operand);
    }
}

TEST(EditTags, RangesAndChops)
{
    const auto tags = parseEditTags("s#trunc:100-2000#chop3:0-4410");
    ASSERT_EQ(tags.steps.size(), 2u);
    EXPECT_EQ(tags.steps[0].s, 100);
    EXPECT_EQ(tags.steps[0].e, 2000);
    EXPECT_EQ(tags.steps[1].i, 3);
    EXPECT_EQ(tags.steps[1].e, 4410);
    EXPECT_FALSE(parseTagRange("12").valid);
    EXPECT_FALSE(parseTagRange("1-2-3").valid);
    // An empty range is valid. One number alone or three numbers are not.
    EXPECT_TRUE(parseTagRange("0-0").valid);
}

TEST(EditTags, WritingAndCutting)
{
    const juce::String id = "stock:Snare.wav#norm#ts:1500-c#ts:900-v#rev";
    const auto tags = parseEditTags(id);
    EXPECT_EQ(withEditTags(tags.baseName, tags.steps), id);
    // Keeps all up to and including the last stretch and drops what follows it, here the reversal.
    EXPECT_EQ(tagsThroughLastStretch(tags), "stock:Snare.wav#norm#ts:1500-c#ts:900-v");
    // Drops the stretch tags as well and keeps only the edits made before them.
    EXPECT_EQ(editsThroughLastStretch(tags), "stock:Snare.wav#norm");
    EXPECT_EQ(editsThroughLastStretch(parseEditTags("a#ts:1000-c")), "a");
    // With no stretch to cut at, this helper keeps all the edits, while tagsThroughLastStretch
    // below returns the bare base name.
    EXPECT_EQ(editsThroughLastStretch(parseEditTags("a#norm#rev")), "a#norm#rev");
    // A truncation counts as a cutting point for this helper too, so the tag survives and the
    // later one is dropped.
    EXPECT_EQ(tagsThroughLastStretch(parseEditTags("a#trunc:1-2#norm")), "a#trunc:1-2");
    EXPECT_EQ(tagsThroughLastStretch(parseEditTags("a#norm#rev")), "a");

    // Only a resample tag at the very end is counted up: none becomes #rs, then #rs2, then #rs3.
    // Any other tag after it starts a new #rs.
    EXPECT_EQ(withResampleTag(parseEditTags("a")), "a#rs");
    EXPECT_EQ(withResampleTag(parseEditTags("a#rs")), "a#rs2");
    EXPECT_EQ(withResampleTag(parseEditTags("a#rs2")), "a#rs3");
    EXPECT_EQ(withResampleTag(parseEditTags("a#rs#norm")), "a#rs#norm#rs");
    // One past the largest 32-bit int must be written out in full and not wrap to a negative
    // number.
    EXPECT_EQ(withResampleTag(parseEditTags("a#rs2147483647")), "a#rs2147483648");

    EditStep negative;
    negative.kind = Kind::ig;
    negative.db = -6;
    // Writing and parsing differ here: a negative gain is written as it is, but the parser does
    // not take it back as a tag.
    EXPECT_EQ(withEditTags("a", {negative}), "a#ig-6");
    EXPECT_TRUE(parseEditTags("a#ig-6").steps.empty());
}
} // namespace
} // namespace ovra::disk
