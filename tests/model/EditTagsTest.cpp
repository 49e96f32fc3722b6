/*
 * Checks that sample ids with edit tags appended, such as "kick#norm", are split into a base name
 * and a list of steps, and that the steps are written back as the same text. Tables of ids cover
 * which tags are accepted, how operands are read and what happens to text that is no tag. Further
 * tests use parsed ids to cut the tag list around its stretch steps and to count resample
 * generations.
 */
#include "model/EditTags.h"
#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

namespace ovra::project
{
namespace
{
using Kind = EditStep::Kind;

// Reduces the steps to their kinds, so the parsing table need not spell out operands.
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
    // Reading starts at the last tag and ends at the first piece that is none; that piece and
    // everything left of it stay in the base name. "kick#bad#norm" yields norm and the base
    // "kick#bad", while "kick#norm#bad" yields no step, since "bad" is met first. This also lets a
    // file name hold a '#', as in "song#1.wav".
    const std::vector<Case> cases{
        {"file:/a/b.wav", "file:/a/b.wav", {}},
        {"stock:Kick.wav#norm#rev", "stock:Kick.wav", {Kind::norm, Kind::rev}},
        {"ovra:A:1#norm#rev", "ovra:A:1", {Kind::norm, Kind::rev}},
        {"kick#bad#norm", "kick#bad", {Kind::norm}},
        {"kick#norm#bad", "kick#norm#bad", {}},
        {"file:/a/song#1.wav#norm", "file:/a/song#1.wav", {Kind::norm}},
        {"#norm", "", {Kind::norm}},
        {"#norm#ig3", "", {Kind::norm, Kind::ig}},
        {"pad#norm#edit:2f1c-77", "pad#norm#edit:2f1c-77", {}},
        {"x#normx", "x#normx", {}},
        {"x#ig", "x#ig", {}},
        {"x#ig-3", "x#ig-3", {}},
        {"x#ig1.5", "x#ig1.5", {}},
        {"x#rs0", "x#rs0", {}},
        {"x#rsx", "x#rsx", {}},
        {"x#ig6#nomk#rs#rs4", "x", {Kind::ig, Kind::nomk, Kind::rs, Kind::rs}},
        {"x#trunc:0-1#norm#rs8000#ig1", "x", {Kind::trunc, Kind::norm, Kind::rs, Kind::ig}},
        // Signed or fractional operands are no tags: the parse stops there.
        {"stock:3#ts:1.5,0#norm#ig-3.5", "stock:3#ts:1.5,0#norm#ig-3.5", {}},
        {"x#trunc:0.1-0.9#trim:-5-12#chop4#rs22050#nomk", "x#trunc:0.1-0.9#trim:-5-12#chop4", {Kind::rs, Kind::nomk}},
        {"x#trunc:100-", "x#trunc:100-", {}},
        {"x#trunc:-5", "x#trunc:-5", {}},
        {"x#trunc:100", "x#trunc:100", {}},
        {"x#trim:1-2-3", "x#trim:1-2-3", {}},
        {"x#chop:0-4410", "x#chop:0-4410", {}},
        {"x#chop3", "x#chop3", {}},
        // Digit runs beyond a 32-bit int make no tag.
        {"x#ig99999999999", "x#ig99999999999", {}},
        {"x#trunc:0-2147483648", "x#trunc:0-2147483648", {}},
        {"x#rs123456789012345678901234567890", "x#rs123456789012345678901234567890", {}},
        {"x#ts:4294967296-c", "x#ts:4294967296-c", {}},
        {"x#trim:0-2147483647", "x", {Kind::trim}},
        // Characters beyond ASCII stay whole in the base name.
        {"file:/Gr\xc3\xbc\xc3\x9f\xe2\x80\x94\xf0\x9f\xa5\x81#1.wav#rev", "file:/Gr\xc3\xbc\xc3\x9f\xe2\x80\x94\xf0\x9f\xa5\x81#1.wav",
         {Kind::rev}},
        {"\xc3\xa9#\xc3\xa9#norm", "\xc3\xa9#\xc3\xa9", {Kind::norm}},
        // A text made from an overlong byte sequence is cut by characters, not bytes.
        {"kickchop3>0-40\xc0\x95" "11#rs21#rs2", "kickchop3>0-40\xc0\x95" "11", {Kind::rs, Kind::rs}},
    };
    for (const auto& c : cases)
    {
        // The plain juce::String constructor expects ASCII, so ids with other characters must be
        // decoded as UTF-8 here.
        const auto text = juce::String::fromUTF8(c.text);
        const auto tags = parseEditTags(text);
        EXPECT_EQ(tags.baseName, juce::String::fromUTF8(c.base)) << c.text;
        EXPECT_EQ(kinds(tags), c.steps) << c.text;
        // Every tag above is written the way the writer writes it: the text comes back.
        EXPECT_EQ(withEditTags(tags.baseName, tags.steps), text) << c.text;
    }
    test::writeFuzzSeed("ParseEditTags", std::string("kick.wav#ts:800-v-c25-m#chop3:0-4410#rs2"));
}

TEST(EditTags, StretchOperands)
{
    struct Case
    {
        const char* operand;
        bool valid;
        int permille;
        bool vintage;
        std::optional<int32_t> cycle;
        bool mono;
    };
    // A valid operand is a number, then c or v, then optionally m. A cycle such as c25 may follow
    // v but not replace m's place at the end: "1000-v-c25-m" is read, "1000-v-m-c25" is not. After
    // v a bare c without digits is refused, and so is a number standing alone.
    const std::vector<Case> cases{
        {"1500-c", true, 1500, false, std::nullopt, false}, {"800-v-c25", true, 800, true, 25, false},
        {"1000-v-m", true, 1000, true, std::nullopt, true},  {"1000-v-c25-m", true, 1000, true, 25, true},
        {"1000-c-m", true, 1000, false, std::nullopt, true}, {"1000-v-c", false, 0, false, std::nullopt, false},
        {"1000-v-m-c25", false, 0, false, std::nullopt, false}, {"1000-x", false, 0, false, std::nullopt, false},
        {"-c", false, 0, false, std::nullopt, false},         {"1000", false, 0, false, std::nullopt, false},
        {"2", false, 0, false, std::nullopt, false},          {"1000-c-m-m", false, 0, false, std::nullopt, false},
    };
    for (const auto& c : cases)
    {
        const auto tags = parseEditTags(juce::String("id#ts:") + c.operand);
        // Must be an ASSERT: with no step parsed, steps[0] below would read past the end of an
        // empty vector.
        ASSERT_EQ(tags.steps.size(), c.valid ? 1u : 0u) << c.operand;
        if (!c.valid)
            continue;
        const auto& step = tags.steps[0];
        EXPECT_EQ(step.kind, Kind::ts);
        EXPECT_EQ(step.permille, c.permille);
        EXPECT_EQ(step.algo, c.vintage);
        // An operand without a cycle leaves the optional empty, which differs from a cycle of 0.
        EXPECT_EQ(step.cycleMs, c.cycle);
        EXPECT_EQ(step.mono, c.mono);
        EXPECT_EQ(editStepTag(step), juce::String("#ts:") + c.operand);
    }
}

TEST(EditTags, RangesAndChops)
{
    const auto tags = parseEditTags("s#trunc:100-2000#trim:5-6#chop3:0-4410");
    ASSERT_EQ(tags.steps.size(), 3u);
    EXPECT_EQ(tags.steps[0], (EditStep{.kind = Kind::trunc, .s = 100, .e = 2000}));
    EXPECT_EQ(tags.steps[1], (EditStep{.kind = Kind::trim, .s = 5, .e = 6}));
    // The number straight after "chop" goes to i and the pair behind the colon to s and e, so
    // "#chop3:0-4410" gives 3, 0 and 4410.
    EXPECT_EQ(tags.steps[2], (EditStep{.kind = Kind::chop, .i = 3, .s = 0, .e = 4410}));
    // A range needs exactly two runs of digits with one dash between them. "-5" fails because
    // nothing stands before the dash.
    EXPECT_FALSE(parseTagRange("12").valid);
    EXPECT_FALSE(parseTagRange("1-2-3").valid);
    EXPECT_FALSE(parseTagRange("-5").valid);
    // Equal ends are accepted, even both at zero.
    const auto zero = parseTagRange("0-0");
    EXPECT_TRUE(zero.valid);
    const auto range = parseTagRange("7-2147483647");
    EXPECT_TRUE(range.valid);
    EXPECT_EQ(range.first, 7);
    EXPECT_EQ(range.second, 2147483647);
}

TEST(EditTags, EveryKindIsWrittenAsItsTag)
{
    struct Case
    {
        EditStep step;
        const char* tag;
        bool readsBack; // negative values are written, but are no tags
    };
    // Defaults shape the text: a ts step without algo is written with "-c", and an rs step without
    // a generation has no number. A negative value puts an extra dash in the tag, as in
    // "#trim:-5--9", and the parser then stops at it.
    const Case cases[] = {
        {{.kind = Kind::norm}, "#norm", true},
        {{.kind = Kind::rev}, "#rev", true},
        {{.kind = Kind::ig, .db = 6}, "#ig6", true},
        {{.kind = Kind::ig, .db = -6}, "#ig-6", false},
        {{.kind = Kind::nomk}, "#nomk", true},
        {{.kind = Kind::ts, .permille = 1500, .algo = true, .cycleMs = 12, .mono = true}, "#ts:1500-v-c12-m", true},
        {{.kind = Kind::ts, .permille = 800}, "#ts:800-c", true},
        {{.kind = Kind::ts, .permille = -5, .mono = true}, "#ts:-5-c-m", false},
        {{.kind = Kind::trunc, .s = 10, .e = 20}, "#trunc:10-20", true},
        {{.kind = Kind::trim, .s = -5, .e = -9}, "#trim:-5--9", false},
        {{.kind = Kind::chop, .i = 2, .s = 5, .e = 9}, "#chop2:5-9", true},
        {{.kind = Kind::rs}, "#rs", true},
        {{.kind = Kind::rs, .gen = 3}, "#rs3", true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(editStepTag(c.step), c.tag);
        // Written behind the base name "a" so that the tag is parsed as part of a whole id.
        const auto parsed = parseEditTags(juce::String("a") + c.tag);
        if (c.readsBack)
            EXPECT_EQ(parsed.steps, std::vector<EditStep>{c.step}) << c.tag;
        else
            EXPECT_TRUE(parsed.steps.empty()) << c.tag;
    }

    // One id, every step with its values.
    const auto parsed = parseEditTags("loop#ts:1500-v-c12-m#ig6#nomk");
    // The steps are listed in the order of the text, left to right, although parsing runs from the
    // right.
    const std::vector<EditStep> expected{
        {.kind = Kind::ts, .permille = 1500, .algo = true, .cycleMs = 12, .mono = true},
        {.kind = Kind::ig, .db = 6},
        {.kind = Kind::nomk},
    };
    EXPECT_EQ(parsed.baseName, "loop");
    EXPECT_EQ(parsed.steps, expected);
    // Leading zeros are read, and written without.
    EXPECT_EQ(withEditTags("a", parseEditTags("a#ig007#rs02").steps), "a#ig7#rs2");
}

TEST(EditTags, StepsAreEqualWhenTheirTagsAre)
{
    // Fields that the kind does not write are left out of the comparison: db means nothing to
    // norm, nor s to ig.
    EXPECT_EQ((EditStep{.kind = Kind::norm, .db = 5}), (EditStep{.kind = Kind::norm}));
    EXPECT_EQ((EditStep{.kind = Kind::ig, .db = 3, .s = 9}), (EditStep{.kind = Kind::ig, .db = 3}));
    EXPECT_NE((EditStep{.kind = Kind::ig, .db = 3}), (EditStep{.kind = Kind::ig, .db = 4}));
    // Equal operands are not enough, since the kinds differ.
    EXPECT_NE((EditStep{.kind = Kind::trunc, .s = 1, .e = 2}), (EditStep{.kind = Kind::trim, .s = 1, .e = 2}));
    EXPECT_NE((EditStep{.kind = Kind::ts}), (EditStep{.kind = Kind::ts, .cycleMs = 25}));
    EXPECT_NE((EditStep{.kind = Kind::rs}), (EditStep{.kind = Kind::rs, .gen = 2}));
}

TEST(EditTags, CutsOfATagList)
{
    struct Case
    {
        const char* id;
        // With a ts step present, the id is kept up to and including the last one:
        // "k#ts:2000-c#norm#ig3" becomes "k#ts:2000-c". Without one, the norm, rev and ig tags at
        // the end fall away, and the cut comes after the trunc or rs before them.
        const char* throughLastStretch;
        // Cuts before the last unbroken run of ts steps and drops what follows it too.
        // "x#rev#ts:1500-c#ts:800-c#norm" becomes "x#rev", but in "k#ts:1500-c#norm#ts:800-v" the
        // norm separates two runs, so the first ts stays. An id without ts is returned whole.
        const char* beforeStretchRun;
    };
    const Case cases[] = {
        {"stock:Snare.wav#norm#ts:1500-c#ts:900-v#rev", "stock:Snare.wav#norm#ts:1500-c#ts:900-v", "stock:Snare.wav#norm"},
        {"x#rev#ts:1500-c#ts:800-c#norm", "x#rev#ts:1500-c#ts:800-c", "x#rev"},
        {"a#ts:1000-c", "a#ts:1000-c", "a"},
        {"a#norm#rev", "a", "a#norm#rev"},
        {"a#trunc:1-2#norm", "a#trunc:1-2", "a#trunc:1-2#norm"},
        {"k#ts:2000-c#norm#ig3", "k#ts:2000-c", "k"},
        {"k#norm#ig3", "k", "k#norm#ig3"},
        {"k#trunc:0-1#norm#rs8000#ig1", "k#trunc:0-1#norm#rs8000", "k#trunc:0-1#norm#rs8000#ig1"},
        {"k#trunc:0-1#ts:2000-c#chop1:0-5#ig1", "k#trunc:0-1#ts:2000-c", "k#trunc:0-1"},
        {"k#ts:1500-c#norm#ts:800-v", "k#ts:1500-c#norm#ts:800-v", "k#ts:1500-c#norm"},
        {"k", "k", "k"},
    };
    for (const auto& c : cases)
    {
        const auto tags = parseEditTags(c.id);
        EXPECT_EQ(tagsThroughLastStretch(tags), c.throughLastStretch) << c.id;
        // The same cut made on the step list must give the same text as the cut made on the parsed
        // id.
        EXPECT_EQ(withEditTags(tags.baseName, stepsThroughLastStretch(tags.steps)), c.throughLastStretch) << c.id;
        EXPECT_EQ(editsThroughLastStretch(tags), c.beforeStretchRun) << c.id;
    }
}

TEST(EditTags, ResampleTagCountsGenerations)
{
    const struct
    {
        const char* id;
        const char* next;
    } cases[] = {
        {"a", "a#rs"},
        {"a#rs", "a#rs2"},
        {"a#rs2", "a#rs3"},
        {"a#rs#norm", "a#rs#norm#rs"},
        {"a#norm#rs9", "a#norm#rs10"},
        {"a#rs2147483647", "a#rs2147483648"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withResampleTag(parseEditTags(c.id)), c.next) << c.id;
}
} // namespace
} // namespace ovra::project
