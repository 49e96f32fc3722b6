/*
 * Checks how a segment's stored hits become the flat, tick-sorted event array that the engine
 * plays, and how lengths and grid units are worked out in ticks. Tests fill a project's segment,
 * compile it into a caller-owned array of 1024 entries and compare ticks, pads or flags.
 * Throughout, 960 is the number of ticks in a quarter, so a 4/4 bar has 3840. The timing functions
 * get tables of their own, with malformed signatures among them.
 */
#include "sequencer/PatternTiming.h"
#include "sequencer/SequencerEngine.h"

#include "support/SequencerProject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using ovra::CompiledEvent;
using ovra::SequencerEngine;

namespace
{
struct Compile : ::testing::Test
{
    ovra::test::SequencerProject project;

    // Compiles into a full-size array and cuts it to the returned count. A negative length asks
    // for the segment's own length, and the swing default of -1 leaves the segment's own swing in
    // force.
    std::vector<CompiledEvent> compile(int segment, bool halfBeat, double swingPercent = -1.0,
                                       int64_t length = -1)
    {
        auto& accessor = project.sequencer.segment(segment);
        if (length < 0)
            length = ovra::segmentLengthTicks(accessor, 960);
        std::vector<CompiledEvent> out(1024);
        const int n = SequencerEngine::compileSegmentEvents(accessor.getSegmentTree(), 960, length, out.data(),
                                                            1024, halfBeat, swingPercent);
        out.resize(static_cast<size_t>(n));
        return out;
    }

    // Keeps the compiled order, so comparing the result with a sorted list also checks the
    // sorting.
    static std::vector<int> ticks(const std::vector<CompiledEvent>& events)
    {
        std::vector<int> t;
        for (const auto& e : events)
            t.push_back(e.tick);
        return t;
    }
};
} // namespace

// Swing places the off-beat at a percentage of its unit, 480 ticks with halfBeat and 960 without.
// At 66 percent, 480 gives 316.8, hence 317, and 960 gives 633.6, hence 634. The hit at 720 is the
// off-beat of the unit starting at 480 and goes to 480 + 317 = 797. A swing of 40 moves nothing,
// just like 50.
TEST_F(Compile, SwingMovesOnlyTheOffBeatOfItsUnit)
{
    struct Case
    {
        bool halfBeat;
        double swing;
        std::vector<int> in;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {true, 66.0, {0, 240, 480, 720}, {0, 317, 480, 797}},
        {false, 66.0, {0, 240, 480, 960}, {0, 240, 634, 960}},
        {true, 50.0, {240, 720}, {240, 720}},
        {true, 40.0, {240, 720}, {240, 720}},
        {true, 100.0, {7440}, {7679}}, // an off-beat near the end stops at the last tick
    };
    for (const auto& c : cases)
    {
        // A new project per case keeps hits of earlier rows out of the result.
        ovra::test::SequencerProject fresh;
        for (int tick : c.in)
            fresh.addEvent(1, 3, tick);
        fresh.setSegment(1, 2, "4/4", c.swing);
        auto& accessor = fresh.sequencer.segment(1);
        std::vector<CompiledEvent> out(1024);
        const int n = SequencerEngine::compileSegmentEvents(accessor.getSegmentTree(), 960, 7680, out.data(), 1024,
                                                            c.halfBeat, -1.0);
        out.resize(static_cast<size_t>(n));
        EXPECT_EQ(ticks(out), c.expected) << "swing " << c.swing << " halfBeat " << c.halfBeat;
    }
}

// Pad 5 already has a hit at 317, so its hit at 240 stays put rather than doubling it; pad 6 has
// no such hit and swings to 317. Hits of one pad that share a tick don't block each other and move
// together.
TEST_F(Compile, AnOffBeatHitStaysWhenItWouldLandOnAnotherHitOfItsPad)
{
    project.addEvent(1, 5, 240);
    project.addEvent(1, 5, 317);
    project.addEvent(1, 6, 240);
    project.setSegment(1, 1, "4/4", 66.0);
    const auto out = compile(1, true);
    std::vector<std::pair<int, int>> got;
    for (const auto& e : out)
        got.push_back({e.pad, e.tick});
    // Sorted by pad and tick, so the comparison doesn't depend on how hits on the same tick are
    // ordered.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{5, 240}, {5, 317}, {6, 317}}));

    ovra::test::SequencerProject twin;
    twin.addEvent(1, 5, 240);
    twin.addEvent(1, 5, 240);
    twin.setSegment(1, 1, "4/4", 66.0);
    auto& accessor = twin.sequencer.segment(1);
    std::vector<CompiledEvent> both(1024);
    ASSERT_EQ(SequencerEngine::compileSegmentEvents(accessor.getSegmentTree(), 960, 3840, both.data(), 1024, true,
                                                    -1.0),
              2);
    EXPECT_EQ(both[0].tick, 317) << "equal unswung ticks move together";
    EXPECT_EQ(both[1].tick, 317);
}

// Valid pads run from 0 to 31 and valid ticks from 0 to length - 1, so 3840 falls outside a
// one-bar segment. Tick 900 is stored before 100 but comes out after it.
TEST_F(Compile, BadHitsAreDroppedTheLimitComesFirstAndTheResultIsSorted)
{
    project.setSegment(1, 1);
    project.addEvent(1, 32, 0);   // no such pad
    project.addEvent(1, -1, 0);   // no such pad
    project.addEvent(1, 2, -5);   // before the start
    project.addEvent(1, 2, 3840); // beyond the end
    project.addEvent(1, 2, 900);
    project.addEvent(1, 2, 100);
    EXPECT_EQ(ticks(compile(1, false)), (std::vector<int>{100, 900}));

    ovra::test::SequencerProject big;
    big.setSegment(1, 1);
    // The capacity counts stored events before the bad ones are dropped: the first 1024 are read,
    // ten of those lie at tick 5000, and 1014 remain. Filtering first would have filled all 1024
    // places from the 1090 valid hits.
    for (int i = 0; i < 1100; ++i)
        big.addEvent(1, 1, i < 10 ? 5000 : i); // the first ten lie beyond the length
    auto& accessor = big.sequencer.segment(1);
    std::vector<CompiledEvent> out(1024);
    EXPECT_EQ(SequencerEngine::compileSegmentEvents(accessor.getSegmentTree(), 960, 3840, out.data(), 1024, false,
                                                    -1.0),
              1014);
    EXPECT_EQ(SequencerEngine::compileSegmentEvents(accessor.getSegmentTree(), 960, 0, out.data(), 1024, false,
                                                    -1.0),
              0);
}

// Each optional field becomes a value with a has-flag. The end override is left unset here, which
// must give a false flag and a value of exactly 0, not leftover data.
TEST_F(Compile, OptionalFieldsBecomeFlagsAndValues)
{
    ovra::SequenceEvent e;
    e.eventPad = 7;
    e.tick = 10;
    e.velocity = 0.5f;
    e.gateLength = 480;
    e.pitchOffset = -2.0f;
    e.startOverride = 0.25f;
    e.capturedBasePitch = 3.0f;
    e.eventId = 99;
    project.addEvent(1, e);
    const auto out = compile(1, false);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].pad, 7);
    EXPECT_EQ(out[0].gateLength, 480);
    EXPECT_FLOAT_EQ(out[0].velocity, 0.5f);
    EXPECT_FLOAT_EQ(out[0].pitchOffset, -2.0f);
    EXPECT_TRUE(out[0].hasStartOverride);
    EXPECT_FLOAT_EQ(out[0].startOverride, 0.25f);
    EXPECT_FALSE(out[0].hasEndOverride);
    EXPECT_EQ(out[0].endOverride, 0.0f);
    EXPECT_TRUE(out[0].hasCapturedBasePitch);
}

// A bar is the numerator times the ticks of one denominator unit: 7/8 is 7 * 480 = 3360. An
// unusable numerator or denominator counts as 4, so "0/8" and "/8" give 4 * 480 = 1920 and "3/0"
// gives 2880. For "4/9999" the unit 3840 / 9999 is 0 in whole ticks, and so is the bar. Zero or
// negative bar counts give length 0.
TEST(PatternTiming, TicksPerBarLengthsAndQuantizeUnits)
{
    struct Case
    {
        juce::String signature;
        int bars;
        int64_t length;
    };
    for (const auto& c : std::vector<Case>{{"4/4", 2, 7680},
                                           {"3/4", 1, 2880},
                                           {"7/8", 1, 3360},
                                           {"3/0", 1, 2880},
                                           {"0/8", 1, 1920},
                                           {"3", 1, 2880},
                                           {"abc", 1, 3840},
                                           {"/8", 1, 1920},
                                           {"4/9999", 1, 0},
                                           {"4/4", 0, 0},
                                           {"4/4", -3, 0}})
    {
        ovra::test::SequencerProject p;
        p.setSegment(1, c.bars, c.signature);
        EXPECT_EQ(ovra::segmentLengthTicks(p.sequencer.segment(1), 960), c.length) << c.signature;
    }

    // Expected ticks by index, for indices 0 to 10. Index 9 is the fine grid, the quarter divided
    // by the third argument: 960 / 24 = 40. A 0 comes back for both ends and for a negative index.
    const std::vector<int64_t> units = {0, 1920, 960, 480, 320, 240, 160, 120, 80, 40, 0};
    for (int index = 0; index <= 10; ++index)
        EXPECT_EQ(ovra::quantizeUnitTicks(index, 960, 24), units[static_cast<size_t>(index)]) << index;
    EXPECT_EQ(ovra::quantizeUnitTicks(-1, 960, 24), 0);
    // A divisor of 0 must not be divided by; the result is the whole quarter.
    EXPECT_EQ(ovra::quantizeUnitTicks(9, 960, 0), 960);
    EXPECT_EQ(ovra::quantizeUnitTicks(9, 10, 24), 1) << "the fine grid is at least one tick";
}
