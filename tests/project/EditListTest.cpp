/*
 * Checks how a list of edit steps is turned into an array of JSON objects and back, and how a
 * step's numbers are limited before they are applied to audio. Small builders make the expected
 * steps, read() parses JSON text into a list, and whole lists are compared by equality. Reading
 * keeps out-of-range numbers as they are; limiting them is a separate call that needs the sample's
 * length.
 */
#include "project/EditList.h"

#include <gtest/gtest.h>

namespace ovra::project
{
namespace
{
juce::String compact(const juce::var& v)
{
    // True puts everything on one line, so the result can be compared with a literal, spaces
    // included.
    return juce::JSON::toString(v, true);
}

EditList read(const char* json)
{
    return readEditList(juce::JSON::parse(json));
}

using Kind = EditStep::Kind;

EditStep norm()
{
    return {.kind = Kind::norm};
}
EditStep rev()
{
    return {.kind = Kind::rev};
}
EditStep ig(int32_t db)
{
    return {.kind = Kind::ig, .db = db};
}
EditStep nomk()
{
    return {.kind = Kind::nomk};
}
// The defaults equal what a bare {"k":"ts"} reads as, so ts() is also the expected step wherever a
// field is ignored.
EditStep ts(int32_t permille = 1000, bool vintage = false, std::optional<int32_t> cycleMs = {}, bool mono = false)
{
    return {.kind = Kind::ts, .permille = permille, .algo = vintage, .cycleMs = cycleMs, .mono = mono};
}
EditStep trunc(int32_t s, int32_t e)
{
    return {.kind = Kind::trunc, .s = s, .e = e};
}
EditStep trim(int32_t s, int32_t e)
{
    return {.kind = Kind::trim, .s = s, .e = e};
}
EditStep chop(int32_t i, int32_t s, int32_t e)
{
    return {.kind = Kind::chop, .i = i, .s = s, .e = e};
}
EditStep rs(int32_t gen)
{
    return {.kind = Kind::rs, .gen = gen};
}
} // namespace

TEST(EditList, InputGainMergesOneFollowingNoMakeup)
{
    // The two steps become one object with a nomk flag, and reading expands that object into two
    // steps again.
    const auto merged = EditList{ig(3), nomk()};
    const auto written = writeEditList(merged);
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written[0]["k"].toString(), "ig");
    EXPECT_EQ(static_cast<int>(written[0]["db"]), 3);
    EXPECT_TRUE(static_cast<bool>(written[0]["nomk"]));
    EXPECT_EQ(readEditList(written), merged);

    // Just one nomk folds into the gain: three steps give two objects, the second a nomk of its
    // own.
    const auto twice = EditList{ig(3), nomk(), nomk()};
    EXPECT_EQ(writeEditList(twice).size(), 2);
    EXPECT_EQ(readEditList(writeEditList(twice)), twice);

    // A stretch does not take up the nomk behind it, so both stay separate objects.
    const auto afterStretch = EditList{ts(), nomk()};
    const auto stretch = writeEditList(afterStretch);
    ASSERT_EQ(stretch.size(), 2);
    EXPECT_FALSE(stretch[0].hasProperty("nomk"));
    EXPECT_EQ(readEditList(stretch), afterStretch);

    EXPECT_EQ(read(R"([{"k":"ig","db":-6,"nomk":true},{"k":"nomk"}])"),
              (EditList{ig(-6), nomk(), nomk()}));
}

TEST(EditList, EveryKindRoundTrips)
{
    // The nomk stands behind rs, not ig, so it is written as its own object here. The two
    // stretches cover a cycle that is set and one that is not.
    const auto all = EditList{norm(), rev(), ig(-12), ts(1500, true, 40, true), ts(800), trunc(10, 20), trim(-5, 3),
                              chop(4, 100, 200), rs(2), nomk()};
    EXPECT_EQ(readEditList(writeEditList(all)), all);
    EXPECT_TRUE(writeEditList({}).isArray());
    EXPECT_EQ(writeEditList({}).size(), 0);
}

TEST(EditList, ReadingDefaultsAndSkips)
{
    struct Case
    {
        const char* json;
        EditList expected;
    };
    // A wrong type falls back to the default, so "1500" as text gives 1000. Fractions are cut
    // towards zero: 12.7 becomes 12 and -6.5 becomes -6. 5000000000 does not fit 32 bits and gives
    // 0. Tags are case-sensitive, and elements that are unknown or not objects are skipped without
    // ending the list.
    const Case cases[] = {
        {R"([{"k":"ts"}])", {ts(1000, false, {}, false)}},
        {R"([{"k":"ts","permille":"1500"}])", {ts()}},
        {R"([{"k":"ts","algo":"V"}])", {ts()}},
        {R"([{"k":"ts","cycleMs":12.7}])", {ts(1000, false, 12, false)}},
        {R"([{"k":"ts","cycleMs":"12"}])", {ts()}},
        {R"([{"k":"ts","mono":2}])", {ts(1000, false, {}, true)}},
        {R"([{"k":"chop"}])", {chop(1, 0, 0)}},
        {R"([{"k":"ig","db":true}])", {ig(0)}},
        {R"([{"k":"ig","db":-6.5}])", {ig(-6)}},
        {R"([{"k":"rs","gen":5000000000}])", {rs(0)}},
        {R"([{"k":"NORM"},{"k":"gain"},{"x":1},3,"rev",{"k":"rev"}])", {rev()}},
        {R"([{"k":"trunc","s":-5,"e":-9}])", {trunc(-5, -9)}},
        {"null", {}},
        {"{}", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read(c.json), c.expected) << c.json;
    EXPECT_TRUE(readEditList(juce::var()).empty());
}

TEST(EditList, TimeStretchWithoutCycleWritesNull)
{
    // The missing cycle is written as an explicit null; the key is not left out.
    const auto written = writeEditList(EditList{ts(1200)});
    EXPECT_EQ(compact(written),
              R"([{"k": "ts", "permille": 1200, "algo": "c", "cycleMs": null, "mono": false}])");
}

// Values are stored as read; whatever applies them to audio clamps them first.
TEST(EditList, ClampedForAudioKeepsEveryStepInsideTheSample)
{
    struct Case
    {
        EditStep in;
        EditStep out;
    };
    // With a length of 1000, positions are held to 0..1000 and the end is then raised to the
    // start: chop(-3, 2000, 10) gets index 1, start 1000 and end 1000. The other limits seen here
    // are 125 as the lowest permille, 1 to 10000 for the cycle, 48 as the highest db and 0 as the
    // lowest gen.
    const Case cases[] = {
        {trunc(-5, 999999), trunc(0, 1000)},
        {trim(700, 300), trim(700, 700)},
        {chop(-3, 2000, 10), chop(1, 1000, 1000)},
        {ts(-5, true, -1, false), ts(125, true, 1, false)},
        {ts(0, false, 99999999, true), ts(125, false, 10000, true)},
        {ig(100000), ig(48)},
        {rs(-4), rs(0)},
        {trim(10, 20), trim(10, 20)},
        {rev(), rev()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clampedForAudio(c.in, 1000), c.out) << editStepTag(c.in);

    // The stored list itself is untouched by reading.
    EXPECT_EQ(read(R"([{"k":"ts","permille":-5}])"),
              EditList{ts(-5)});
}
} // namespace ovra::project
