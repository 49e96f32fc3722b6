// The waveform editor's chop edits on a pad's tree, without a window.
#include "ui/waveform/WaveformChopEdits.h"

#include "model/Identifiers.h"
#include "model/PadParameters.h"
#include "padedit/ChopNames.h"

#include <gtest/gtest.h>

namespace ovra::test
{
using ui::waveform::SampleRange;
using ui::waveform::WaveformChopEdits;

namespace
{
// A pad on a bare tree, with no manager or processor. The tree is declared first because the pad
// is built on it.
struct ChopPad
{
    juce::ValueTree tree{ids::pad};
    PadParameters pad{tree, 0, 1};

    // Returns copies, so a list taken before an edit can be compared with one taken after it.
    std::vector<juce::String> labels() const
    {
        std::vector<juce::String> names;
        for (const auto& region : pad.getRegions())
            names.push_back(region.label);
        return names;
    }
};

// A snap that moves nothing, which leaves the expected edges as plain arithmetic.
SampleRange unsnapped(int64_t start, int64_t end)
{
    return {start, end};
}
} // namespace

TEST(WaveformChopEdits, AChopIsAddedAnEighthLongAfterTheFurthestOne)
{
    ChopPad chops;
    SampleRange added;
    // Returns the new chop's index and gives its range through the last argument. An eighth of 800
    // is 100, so the first chop is 0 to 100 and the next starts where it ended.
    EXPECT_EQ(WaveformChopEdits::addAfterLast(chops.pad, 800, unsnapped, added), 0);
    EXPECT_EQ(added.start, 0);
    EXPECT_EQ(added.end, 100);
    EXPECT_EQ(WaveformChopEdits::addAfterLast(chops.pad, 800, unsnapped, added), 1);
    EXPECT_EQ(added.start, 100);
    EXPECT_EQ(added.end, 200);
    // The snap decides the edges.
    EXPECT_EQ(WaveformChopEdits::addAfterLast(
                  chops.pad, 800, [](int64_t start, int64_t end) { return SampleRange{start + 3, end - 3}; }, added),
              2);
    // The chop offered to the snap was 200 to 300, and the snap moved each edge inwards by 3.
    EXPECT_EQ(added.start, 203);
    EXPECT_EQ(added.end, 297);
    ASSERT_EQ(chops.pad.regionCount(), 3);
    EXPECT_NE(chops.pad.getRegion(0).colorIndex, chops.pad.getRegion(1).colorIndex);
    // Near the end the chop keeps at least one frame inside the sound.
    ChopPad late;
    // This chop fills the sound, so no eighth is left after it: the new one is pulled back to
    // start at 798 and end on the last sample, 799.
    late.pad.addRegion({0.0f, 1.0f, 0, {}});
    EXPECT_EQ(WaveformChopEdits::addAfterLast(late.pad, 800, unsnapped, added), 1);
    EXPECT_EQ(added.start, 798);
    EXPECT_EQ(added.end, 799);
}

TEST(WaveformChopEdits, DeletingAChopRenamesOnlyTheChopsNamedByTheirPlace)
{
    ChopPad chops;
    SampleRange added;
    for (int k = 0; k < 4; ++k)
        WaveformChopEdits::addAfterLast(chops.pad, 800, unsnapped, added);
    auto kept = chops.pad.getRegion(2);
    kept.label = "Snare";
    // kept is a copy, so the new label reaches the pad only through setRegion.
    chops.pad.setRegion(2, kept);
    const auto before = chops.labels();

    // Returns the index before the removed one, held at 0 while chops remain, and -1 once the pad
    // is empty. An index without a chop gives no value at all.
    const auto next = WaveformChopEdits::remove(chops.pad, 1);
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(*next, 0);
    const auto after = chops.labels();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], before[0]);
    // The chop from place 2 has moved to place 1 and keeps the name it was given.
    EXPECT_EQ(after[1], "Snare");
    // The last one, named by its place, takes the name of its new place.
    EXPECT_EQ(after[2], chopNameAt(2));
    EXPECT_NE(after[2], before[3]);

    // Three chops are left here: removing the last gives 1, index 5 changes nothing, and removing
    // the first twice gives 0 and then -1.
    EXPECT_EQ(WaveformChopEdits::remove(chops.pad, 2), 1);
    EXPECT_FALSE(WaveformChopEdits::remove(chops.pad, 5).has_value());
    EXPECT_EQ(WaveformChopEdits::remove(chops.pad, 0), 0);
    EXPECT_EQ(WaveformChopEdits::remove(chops.pad, 0), -1);
    ChopPad none;
    EXPECT_FALSE(WaveformChopEdits::remove(none.pad, 0).has_value());
}

TEST(WaveformChopEdits, SlicesBecomeTheChopsInTheirOrder)
{
    ChopPad chops;
    // A chop that has to be gone afterwards; had it been kept, the count below would be 4.
    chops.pad.addRegion({0.5f, 0.6f, 3, "Old"});
    WaveformChopEdits::laySlices(chops.pad, {{0, 200}, {200, 400}, {400, 799}}, 800);
    ASSERT_EQ(chops.pad.regionCount(), 3);
    // Samples become fractions of the length: 200 / 800 is 0.25 and 400 / 800 is 0.5.
    EXPECT_FLOAT_EQ(chops.pad.getRegion(1).start, 0.25f);
    EXPECT_FLOAT_EQ(chops.pad.getRegion(1).end, 0.5f);
    // The colour follows the place in the list, so the third slice gets 2.
    EXPECT_EQ(chops.pad.getRegion(2).colorIndex, 2);
    const auto labels = chops.labels();
    EXPECT_NE(labels[0], "Old");
    EXPECT_NE(labels[0], labels[1]);
}
} // namespace ovra::test
