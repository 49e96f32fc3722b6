#include "project/EditList.h"

#include <gtest/gtest.h>

namespace ovra::project
{
namespace
{
juce::String compact(const juce::var& v)
{
    return juce::JSON::toString(v, true);
}

EditList read(const char* json)
{
    return readEditList(juce::JSON::parse(json));
}

EditList steps(std::initializer_list<EditStepFields> fields)
{
    EditList list;
    for (const auto& f : fields)
        list.push_back(editStepFromFields(f));
    return list;
}
} // namespace

TEST(EditList, InputGainMergesOneFollowingNoMakeup)
{
    const auto merged = steps({edit::InputGain{3}, edit::NoMakeup{}});
    const auto written = writeEditList(merged);
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written[0]["k"].toString(), "ig");
    EXPECT_EQ(static_cast<int>(written[0]["db"]), 3);
    EXPECT_TRUE(static_cast<bool>(written[0]["nomk"]));
    EXPECT_EQ(readEditList(written), merged);

    const auto twice = steps({edit::InputGain{3}, edit::NoMakeup{}, edit::NoMakeup{}});
    EXPECT_EQ(writeEditList(twice).size(), 2);
    EXPECT_EQ(readEditList(writeEditList(twice)), twice);

    const auto afterStretch = steps({edit::TimeStretch{}, edit::NoMakeup{}});
    const auto stretch = writeEditList(afterStretch);
    ASSERT_EQ(stretch.size(), 2);
    EXPECT_FALSE(stretch[0].hasProperty("nomk"));
    EXPECT_EQ(readEditList(stretch), afterStretch);

    EXPECT_EQ(read(R"([{"k":"ig","db":-6,"nomk":true},{"k":"nomk"}])"),
              steps({edit::InputGain{-6}, edit::NoMakeup{}, edit::NoMakeup{}}));
}

TEST(EditList, EveryKindRoundTrips)
{
    const auto all = steps({edit::Normalize{},
                       edit::Reverse{},
                       edit::InputGain{-12},
                       edit::TimeStretch{1500, true, 40, true},
                       edit::TimeStretch{800, false, std::nullopt, false},
                       edit::Truncate{10, 20},
                       edit::Trim{-5, 3},
                       edit::Chop{4, 100, 200},
                       edit::Resample{2},
                       edit::NoMakeup{}});
    EXPECT_EQ(readEditList(writeEditList(all)), all);
    EXPECT_TRUE(writeEditList({}).isArray());
    EXPECT_EQ(writeEditList({}).size(), 0);
}

TEST(EditList, ReadingDefaultsAndSkips)
{
    struct Case
    {
        const char* json;
        std::vector<EditStepFields> expected;
    };
    const Case cases[] = {
        {R"([{"k":"ts"}])", {edit::TimeStretch{1000, false, std::nullopt, false}}},
        {R"([{"k":"ts","permille":"1500"}])", {edit::TimeStretch{}}},
        {R"([{"k":"ts","algo":"V"}])", {edit::TimeStretch{}}},
        {R"([{"k":"ts","cycleMs":12.7}])", {edit::TimeStretch{1000, false, 12, false}}},
        {R"([{"k":"ts","cycleMs":"12"}])", {edit::TimeStretch{}}},
        {R"([{"k":"ts","mono":2}])", {edit::TimeStretch{1000, false, std::nullopt, true}}},
        {R"([{"k":"chop"}])", {edit::Chop{1, 0, 0}}},
        {R"([{"k":"ig","db":true}])", {edit::InputGain{0}}},
        {R"([{"k":"ig","db":-6.5}])", {edit::InputGain{-6}}},
        {R"([{"k":"rs","gen":5000000000}])", {edit::Resample{0}}},
        {R"([{"k":"NORM"},{"k":"gain"},{"x":1},3,"rev",{"k":"rev"}])", {edit::Reverse{}}},
        {R"([{"k":"trunc","s":-5,"e":-9}])", {edit::Truncate{-5, -9}}},
        {"null", {}},
        {"{}", {}},
    };
    for (const auto& c : cases)
    {
        EditList expected;
        for (const auto& f : c.expected)
            expected.push_back(editStepFromFields(f));
        EXPECT_EQ(read(c.json), expected) << c.json;
    }
    EXPECT_TRUE(readEditList(juce::var()).empty());
}

TEST(EditList, TagsCarryTheValues)
{
    struct Case
    {
        EditStepFields fields;
        const char* tag;
    };
    const Case cases[] = {
        {edit::Normalize{}, "#norm"},
        {edit::InputGain{-6}, "#ig-6"},
        {edit::TimeStretch{1500, true, 12, true}, "#ts:1500-v-c12-m"},
        {edit::TimeStretch{800, false, std::nullopt, false}, "#ts:800-c"},
        {edit::TimeStretch{-5, false, std::nullopt, true}, "#ts:-5-c-m"},
        {edit::Truncate{10, 20}, "#trunc:10-20"},
        {edit::Trim{-5, -9}, "#trim:-5--9"},
        {edit::Chop{2, 5, 9}, "#chop2:5-9"},
        {edit::Resample{0}, "#rs"},
        {edit::Resample{3}, "#rs3"},
    };
    for (const auto& c : cases)
    {
        const auto step = editStepFromFields(c.fields);
        EXPECT_EQ(step.tag, c.tag);
        EXPECT_EQ(static_cast<size_t>(step.kind), c.fields.index());
        EXPECT_EQ(editStepFields(step), c.fields) << c.tag;
    }
    // The parsed sample id gives the same steps.
    const auto parsed = parseEditTags("loop#ts:1500-v-c12-m#ig6#nomk");
    EXPECT_EQ(parsed.edits, steps({edit::TimeStretch{1500, true, 12, true}, edit::InputGain{6},
                                   edit::NoMakeup{}}));
}

TEST(EditList, TimeStretchWithoutCycleWritesNull)
{
    const auto written = writeEditList(steps({edit::TimeStretch{1200, false, std::nullopt, false}}));
    EXPECT_EQ(compact(written),
              R"([{"k": "ts", "permille": 1200, "algo": "c", "cycleMs": null, "mono": false}])");
}

// Values are stored as read; whatever applies them to audio clamps them first.
TEST(EditList, ClampedForAudioKeepsEveryStepInsideTheSample)
{
    struct Case
    {
        EditStepFields in;
        EditStepFields out;
    };
    const Case cases[] = {
        {edit::Truncate{-5, 999999}, edit::Truncate{0, 1000}},
        {edit::Trim{700, 300}, edit::Trim{700, 700}},
        {edit::Chop{-3, 2000, 10}, edit::Chop{1, 1000, 1000}},
        {edit::TimeStretch{-5, true, -1, false}, edit::TimeStretch{125, true, 1, false}},
        {edit::TimeStretch{0, false, 99999999, true}, edit::TimeStretch{125, false, 10000, true}},
        {edit::InputGain{100000}, edit::InputGain{48}},
        {edit::Resample{-4}, edit::Resample{0}},
        {edit::Trim{10, 20}, edit::Trim{10, 20}},
        {edit::Reverse{}, edit::Reverse{}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clampedForAudio(c.in, 1000), c.out) << c.in.index();

    // The stored list itself is untouched by reading.
    EXPECT_EQ(read(R"([{"k":"ts","permille":-5}])"),
              steps({edit::TimeStretch{-5, false, std::nullopt, false}}));
}
} // namespace ovra::project
