/*
 * Checks SegmentEvents, which wraps a segment tree and gives access to its events as EventRecord
 * values. Building the accessor fills in missing segment properties and the events child, so even
 * a bare node can be used. The tests cover that completion, the bar length worked out from
 * signature and resolution, the conversion between records and nodes, and lookup, update and
 * removal by event id. Where nothing should be written, a TreeChangeCounter attached just before
 * the call confirms it.
 */
#include "model/SegmentEvents.h"
#include "model/Identifiers.h"
#include "model/TimeSignature.h"
#include "support/TreeChangeCounter.h"

#include <gtest/gtest.h>

#include <limits>

namespace ids = ovra::ids;

namespace
{
constexpr int intMax = std::numeric_limits<int>::max();

juce::ValueTree segmentWithSignature(const juce::String& signature)
{
    juce::ValueTree segment(ids::segment);
    segment.setProperty(ids::timeSignature, signature, nullptr);
    return segment;
}

// Carries an id and nothing else. setProperty returns the tree, so callers can chain further
// properties onto the result.
juce::ValueTree eventNode(int eventId)
{
    juce::ValueTree event(ids::event);
    event.setProperty(ids::eventId, eventId, nullptr);
    return event;
}
} // namespace

TEST(SegmentEvents, BuildingCompletesTheSegmentOnce)
{
    juce::ValueTree segment(ids::segment);
    // Set before the accessor exists, so that completion can be seen to keep a stored value while
    // it adds the missing ones.
    segment.setProperty(ids::lengthBars, 8, nullptr);
    ovra::SegmentEvents accessor(segment);

    EXPECT_EQ(static_cast<int>(segment.getProperty(ids::lengthBars)), 8);
    EXPECT_EQ(segment.getProperty(ids::timeSignature).toString(), "4/4");
    EXPECT_EQ(static_cast<double>(segment.getProperty(ids::swing)), 50.0);
    EXPECT_EQ(static_cast<int>(segment.getProperty(ids::quantize)), 5);
    ASSERT_EQ(segment.getNumChildren(), 1);
    // Comparing two ValueTrees tests whether they refer to the same node, not whether their
    // contents match.
    EXPECT_EQ(accessor.getEventsTree(), segment.getChildWithName(ids::events));

    TreeChangeCounter counter(segment);
    ovra::SegmentEvents again(segment);
    EXPECT_EQ(counter.changes(), 0);
}

TEST(SegmentEvents, TicksPerBarOfOrdinarySignatures)
{
    // A bar is numerator * 4 * ppq / denominator: 7/8 at 960 gives 7 * 3840 / 8 = 3360, and 4/3
    // gives 4 * 3840 / 3 = 5120. A missing denominator counts as 4, so "3" gives 2880. Without a
    // usable numerator the whole signature falls back to 4/4, so "/8" gives 3840 and not 1920.
    const struct
    {
        const char* signature;
        int ticks;
    } cases[] = {
        {"4/4", 3840}, {"3/4", 2880}, {"6/8", 2880}, {"7/8", 3360}, {"4/3", 5120}, {"0/0", 3840},
        {"/8", 3840},  {"abc", 3840}, {"", 3840},    {"3", 2880},   {"3/", 2880},  {" 5/4", 4800},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ovra::SegmentEvents(segmentWithSignature(c.signature)).ticksPerBar(960), c.ticks)
            << "signature '" << c.signature << "'";

    ovra::SegmentEvents missing{juce::ValueTree(ids::segment)};
    EXPECT_EQ(missing.ticksPerBar(960), 3840);
    // A resolution of zero or less gives 0 ticks, unlike an extreme signature, which is held to at
    // least one tick.
    EXPECT_EQ(missing.ticksPerBar(0), 0);
    EXPECT_EQ(missing.ticksPerBar(-960), 0);
    EXPECT_EQ(missing.ticksPerBar(96), 384);
}

// Signatures and resolutions come from project files unchecked. Whatever they hold, a
// bar is at least one tick and at most the documented maximum: never a wrapped-around
// negative or zero length that would stall or break the pattern compiler.
TEST(SegmentEvents, TicksPerBarStaysInRangeForAbsurdInput)
{
    constexpr int max = ovra::SegmentEvents::maxTicksPerBar;
    // 4/7681 at 960 is 15360 / 7681, just under 2, and is cut down to 1. The negative pair reads
    // as 4/4 and gives 3840; cancelling the signs would have given 2880. The last row is large but
    // still within the limit, so it must come out exact and not capped.
    const struct
    {
        const char* signature;
        int ppq;
        int ticks;
    } cases[] = {
        {"4/4", intMax, max},
        {"2147483647/4", 960, max},
        {"99999999999999999999999/1", 960, max},
        {"4/99999999999999999999999", 960, 1},
        {"4/7681", 960, 1},
        {"1/1", intMax, max},
        {"-3/-4", 960, 3840},
        {"64/1", 9600, 64 * 38400},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ovra::SegmentEvents(segmentWithSignature(c.signature)).ticksPerBar(c.ppq), c.ticks)
            << "signature '" << c.signature << "' at " << c.ppq;
}

TEST(SegmentEvents, ReadTimeSignatureDefaultsToFourFour)
{
    // An invalid tree and a segment without the property both read as "4/4", so callers need no
    // check of their own.
    EXPECT_EQ(ovra::readTimeSignature(juce::ValueTree()), "4/4");
    EXPECT_EQ(ovra::readTimeSignature(juce::ValueTree(ids::segment)), "4/4");
    EXPECT_EQ(ovra::readTimeSignature(segmentWithSignature("7/8")), "7/8");
}

TEST(SegmentEvents, RecordRoundTripsThroughANode)
{
    ovra::EventRecord record;
    record.eventPad = 31;
    record.tick = 1920;
    record.velocity = 0.75f;
    record.gateLength = 240;
    record.pitchOffset = -2.5f;
    record.startOverride = 0.125f;
    record.endOverride = 0.5f;
    record.capturedBasePitch = 3.0f;
    record.eventId = 42;

    juce::ValueTree node(ids::event);
    ovra::SegmentEvents::writeEvent(node, record);
    EXPECT_EQ(ovra::SegmentEvents::readEvent(node), record);
    // The stored types matter as well as the values: a juce::var has no float type, so the
    // velocity is kept as a double, while ticks stay integers.
    EXPECT_TRUE(node.getProperty(ids::velocity).isDouble());
    EXPECT_TRUE(node.getProperty(ids::tick).isInt());

    // An empty optional must remove the property left by the first write. Otherwise reading the
    // node back would return the old 0.125 as an override.
    record.startOverride.reset();
    record.capturedBasePitch.reset();
    ovra::SegmentEvents::writeEvent(node, record);
    EXPECT_FALSE(node.hasProperty(ids::startOverride));
    EXPECT_FALSE(node.hasProperty(ids::capturedBasePitch));
    EXPECT_TRUE(node.hasProperty(ids::endOverride));
    EXPECT_EQ(ovra::SegmentEvents::readEvent(node), record);

    // The node already holds this record, so writing it again must not report a change to
    // listeners.
    TreeChangeCounter counter(node);
    ovra::SegmentEvents::writeEvent(node, record);
    EXPECT_EQ(counter.changes(), 0);
}

TEST(SegmentEvents, EmptyNodeReadsAsDefaultRecord)
{
    EXPECT_EQ(ovra::SegmentEvents::readEvent(juce::ValueTree(ids::event)), ovra::EventRecord());
    EXPECT_EQ(ovra::SegmentEvents::readEvent(juce::ValueTree()), ovra::EventRecord());

    // Writing to an invalid tree does nothing and leaves it invalid.
    juce::ValueTree invalid;
    ovra::SegmentEvents::writeEvent(invalid, ovra::EventRecord());
    EXPECT_FALSE(invalid.isValid());
}

TEST(SegmentEvents, ByIdOperationsFindTheFirstMatch)
{
    juce::ValueTree segment(ids::segment);
    ovra::SegmentEvents events(segment);
    auto eventsTree = events.getEventsTree();
    // Two events share id 7 and the third has no id. The ticks 10, 20 and 30 tell them apart in
    // the checks below.
    eventsTree.appendChild(eventNode(7).setProperty(ids::tick, 10, nullptr), nullptr);
    eventsTree.appendChild(eventNode(7).setProperty(ids::tick, 20, nullptr), nullptr);
    eventsTree.appendChild(juce::ValueTree(ids::event).setProperty(ids::tick, 30, nullptr), nullptr);

    EXPECT_EQ(events.getNumEvents(), 3);
    EXPECT_EQ(events.eventAt(1).tick, 20);
    // An index outside the list, on either side, gives a default record.
    EXPECT_EQ(events.eventAt(3), ovra::EventRecord());
    EXPECT_EQ(events.eventAt(-1), ovra::EventRecord());
    ASSERT_TRUE(events.findEvent(7).has_value());
    EXPECT_EQ(events.findEvent(7)->tick, 10);
    EXPECT_FALSE(events.findEvent(0).has_value()) << "a missing id matches only -1";
    EXPECT_EQ(events.findEvent(-1)->tick, 30);

    ovra::EventRecord changed;
    changed.tick = 99;
    // The record's own id must be ignored: updateEvent keeps the id it searched for, so the node
    // still carries 7 while its tick becomes 99.
    changed.eventId = 99;
    EXPECT_TRUE(events.updateEvent(7, changed));
    EXPECT_EQ(static_cast<int>(eventsTree.getChild(0).getProperty(ids::eventId)), 7);
    EXPECT_EQ(events.eventAt(0).tick, 99);
    EXPECT_EQ(events.eventAt(1).tick, 20);

    TreeChangeCounter counter(segment);
    // An unknown id is reported through the return value and leaves the tree untouched.
    EXPECT_FALSE(events.removeEvent(1234));
    EXPECT_FALSE(events.updateEvent(1234, changed));
    EXPECT_EQ(counter.changes(), 0);

    EXPECT_TRUE(events.removeEvent(7));
    EXPECT_EQ(events.getNumEvents(), 2);
    // Only the first event with id 7 was removed, so its twin with tick 20 has moved up to index
    // 0.
    EXPECT_EQ(events.eventAt(0).tick, 20);
}
