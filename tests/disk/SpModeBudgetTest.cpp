/*
 * Checks how pads and sequences are measured against hardware memory and how the result is shown.
 * Pad lengths come from a callback, so the tests supply plain numbers instead of audio files.
 * measurePad turns one pad into a length, collectPads gathers a kit of them, and memoryStatus
 * combines a kit with the sequence use into a warning level and free seconds.
 */
#include "disk/DiskProjects.h"
#include "disk/SpModeBudget.h"

#include <gtest/gtest.h>

#include <map>

namespace ovra::disk
{
namespace
{
using Info = SpModeBudget::PadLengthInfo;
using Kind = SpModeBudget::PadMeasure::Kind;

SpModeBudget::LengthFunction lengths(std::map<int, Info> table)
{
    // The table is captured by value because the returned function outlives the argument. Pads not
    // in it report a zero length.
    return [table](int pad) {
        const auto found = table.find(pad);
        return found != table.end() ? found->second : Info{};
    };
}

juce::ValueTree padWithSample(juce::ValueTree& state, int pad)
{
    auto tree = test::padOf(state, pad);
    tree.setProperty(ids::sampleId, "take.wav", nullptr);
    return tree;
}

TEST(SpModeBudget, PadsAreMeasuredInHardwareSamples)
{
    auto state = test::emptyProjectState();
    auto pad = padWithSample(state, 0);
    EXPECT_EQ(SpModeBudget::measurePad(pad, lengths({{0, {0, 0}}}), 0).kind, Kind::unmeasured);
    // The pair is frames and sample rate: 52,080 frames at 52,080 Hz last one second, or 26,040
    // hardware samples. Below, two seconds pitched up by 12 semitones come to the same length.
    auto measured = SpModeBudget::measurePad(pad, lengths({{0, {52'080, 52'080.0}}}), 0);
    EXPECT_EQ(measured.kind, Kind::measured);
    EXPECT_EQ(measured.length, 26'040);
    pad.setProperty(ids::turntableCleanPitch, 12.0, nullptr);
    EXPECT_EQ(SpModeBudget::measurePad(pad, lengths({{0, {52'080, 26'040.0}}}), 0).length, 26'040);
    // The tree is a handle into the project state, so settings last from one check to the next;
    // left in place, the pitch would shorten the following result.
    pad.removeProperty(ids::turntableCleanPitch, nullptr);
    EXPECT_EQ(SpModeBudget::measurePad(pad, lengths({{0, {1'000, 26'040.4}}}), 0).length, 1'000);

    pad.setProperty(ids::startPoint, 0.5, nullptr);
    pad.setProperty(ids::endPoint, 0.5, nullptr);
    EXPECT_EQ(SpModeBudget::measurePad(pad, lengths({{0, {1'000, 0.0}}}), 0).kind, Kind::none);
    // An empty span measures as none, but a start after the end still gives the full 1,000. A rate
    // of 0 leaves the frame count as it is.
    pad.setProperty(ids::startPoint, 1.0, nullptr);
    pad.setProperty(ids::endPoint, 0.0, nullptr);
    EXPECT_EQ(SpModeBudget::measurePad(pad, lengths({{0, {1'000, 0.0}}}), 0).length, 1'000);

    pad.appendChild(juce::ValueTree(ids::padInstrument), nullptr);
    EXPECT_EQ(SpModeBudget::measurePad(pad, lengths({{0, {1'000, 0.0}}}), 0).kind, Kind::none);
    EXPECT_EQ(SpModeBudget::measurePad(test::padOf(state, 1), lengths({}), 1).kind, Kind::none);
    EXPECT_EQ(SpModeBudget::findPadTree(state.getChildWithName(ids::pads), 3, 7), test::padOf(state, 31));
}

TEST(SpModeBudget, CollectedPadsCarryTheirLabels)
{
    auto state = test::emptyProjectState();
    padWithSample(state, 0);
    padWithSample(state, 31);
    padWithSample(state, 9);
    // Items follow pad order rather than the order of adding. Pad 9 has a sample but no length,
    // which sets lengthUnknown; passing 9 as the last argument leaves that pad out and clears the
    // flag.
    const auto kit = SpModeBudget::collectPads(state, lengths({{0, {500, 0}}, {31, {700, 0}}, {9, {0, 0}}}), -1);
    ASSERT_EQ(kit.items.size(), 2u);
    EXPECT_EQ(kit.items[0].name, "A1");
    EXPECT_EQ(kit.items[1].name, "D8");
    EXPECT_TRUE(kit.lengthUnknown);
    EXPECT_FALSE(SpModeBudget::collectPads(state, lengths({{0, {500, 0}}, {31, {700, 0}}, {9, {0, 0}}}), 9).lengthUnknown);
    EXPECT_TRUE(SpModeBudget::collectPads(state, {}, -1).items.empty());
}

TEST(SpModeBudget, MemoryReadOut)
{
    const auto state = test::emptyProjectState();
    const auto empty = SpModeBudget::measureSequenceRegion(state, lengths({}), 90.0);
    EXPECT_TRUE(empty.valid);
    EXPECT_TRUE(empty.fits);
    EXPECT_EQ(empty.used, 660);
    EXPECT_EQ(empty.limit, 37'120);

    auto status = SpModeBudget::memoryStatus(false, {}, empty);
    EXPECT_EQ(status.level, 0);
    EXPECT_EQ(formatMemoryReadout(status.remainingSeconds, status.largestFreeSeconds), "Memory 10.0s/2.5s");
    status = SpModeBudget::memoryStatus(true, {}, empty);
    EXPECT_EQ(formatMemoryReadout(status.remainingSeconds, status.largestFreeSeconds), "Memory 20.1s/2.5s");

    SpModeBudget::KitPads one;
    // 26,040 samples are one second, so the first figure drops from 10.0 to 9.0.
    one.items.push_back({26'040, 0, "A1"});
    status = SpModeBudget::memoryStatus(false, one, empty);
    EXPECT_EQ(formatMemoryReadout(status.remainingSeconds, status.largestFreeSeconds), "Memory 9.0s/2.5s");

    // Five pads of 60,000 samples need about 11.5 seconds, more than the 10.0 available. Both
    // figures then stop at zero instead of going negative.
    SpModeBudget::KitPads full;
    for (int i = 0; i < 5; ++i)
        full.items.push_back({60'000, 0, "x"});
    status = SpModeBudget::memoryStatus(false, full, empty);
    EXPECT_EQ(status.level, 2);
    EXPECT_EQ(status.largestFreeSeconds, 0.0);
    EXPECT_EQ(status.remainingSeconds, 0.0);

    // The total left equals the largest free stretch here, so the read-out prints a single figure.
    SpModeBudget::KitPads three;
    for (int i = 0; i < 3; ++i)
        three.items.push_back({65'521, 0, "x"});
    status = SpModeBudget::memoryStatus(false, three, empty);
    EXPECT_EQ(status.level, 0);
    EXPECT_EQ(formatMemoryReadout(status.remainingSeconds, status.largestFreeSeconds), "Memory 2.5s");
    three.items.push_back({50'000, 0, "y"});
    EXPECT_EQ(SpModeBudget::memoryStatus(false, three, empty).level, 1);

    // No pads are passed, so the sequence region can raise the level by itself.
    SpModeBudget::SequenceUse overflowing{37'120, 37'120, false, true};
    EXPECT_EQ(SpModeBudget::memoryStatus(false, {}, overflowing).level, 2);
    SpModeBudget::SequenceUse tight{30'000, 33'000, true, true};
    EXPECT_EQ(SpModeBudget::memoryStatus(false, {}, tight).level, 1);
}

TEST(SpModeBudget, SequenceUseCountsOnlySegmentsWithEvents)
{
    auto state = test::emptyProjectState();
    padWithSample(state, 0);
    test::addSegment(state, 0);
    auto used = test::addSegment(state, 1);
    auto events = used.getChildWithName(ids::events);
    test::addEvent(events, 0, 0);
    test::addSong(state, 0, {{1, 1}});
    test::addSong(state, 1, {});
    const auto use = SpModeBudget::measureSequenceRegion(state, lengths({{0, {100, 0}}}), 0.0);
    EXPECT_TRUE(use.fits);
    // Both figures are offsets from the empty project measured above: content raises the use and
    // also lowers the limit.
    EXPECT_EQ(use.used, 660 + 7);
    EXPECT_EQ(use.limit, 37'120 - 9);
}
} // namespace
} // namespace ovra::disk
