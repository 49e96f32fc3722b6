// The waveform editor's region gestures without a window: a chop dragged by an edge or its body
// and a new chop drawn from a secondary press, as tables of press, drags and release -> what the
// release writes, the chops after it and its undo name.
#include "ui/waveform/WaveformEditModel.h"

#include "ui/waveform/PlayRangeMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using Model = ovra::ui::waveform::WaveformEditModel;
using ovra::ui::waveform::SampleRange;

// Positions reach 999 at most, the last sample, so this is also the largest end a chop gets in
// these tests.
constexpr int64_t chopSoundLength = 1000;

// Chops of the 1000-sample sound at the sample ranges, coloured and named by their place.
std::vector<ovra::PadRegion> chopsAt(const std::vector<SampleRange>& ranges)
{
    // The list's size before each push gives the colour, and one more gives the name, so the first
    // chop has colour 0 and is called Chop 1. Model::newRegionAt picks the same values for a chop
    // appended to such a list.
    std::vector<ovra::PadRegion> chops;
    for (const auto& range : ranges)
    {
        ovra::PadRegion chop;
        chop.start = ovra::ui::waveform::fractionOfPosition(range.start, chopSoundLength);
        chop.end = ovra::ui::waveform::fractionOfPosition(range.end, chopSoundLength);
        chop.colorIndex = static_cast<int>(chops.size());
        chop.label = "Chop " + juce::String(static_cast<int>(chops.size()) + 1);
        chops.push_back(chop);
    }
    return chops;
}

// The way back from chopsAt. Comparing whole samples keeps the rounding of the stored fractions
// out of the expectations.
std::vector<SampleRange> samplesOfChops(const std::vector<ovra::PadRegion>& chops)
{
    std::vector<SampleRange> ranges;
    for (const auto& chop : chops)
        ranges.push_back({ovra::ui::waveform::positionOfFraction(chop.start, chopSoundLength),
                          ovra::ui::waveform::positionOfFraction(chop.end, chopSoundLength)});
    return ranges;
}

// The pad's play points before the gesture, which the model keeps beside the chops. Fields other
// than the two points stay at their defaults.
ovra::PadPointState pointsOfChop(int64_t start, int64_t end)
{
    ovra::PadPointState points;
    points.startPoint = ovra::ui::waveform::fractionOfPosition(start, chopSoundLength);
    points.endPoint = ovra::ui::waveform::fractionOfPosition(end, chopSoundLength);
    return points;
}

// A gesture over the chops [200, 400] and [600, 700]: a drag of a chop (mode 1 start edge, 2 end
// edge, 3 body), or with mode 0 a new chop drawn from the press.
struct RegionGestureCase
{
    // The release position is given apart from the drags because it has the last word: a new chop
    // dragged to 520 and released at 550 ends at 550. The region is the index of the dragged chop,
    // or -1 for a new one. The drags may be empty, which is a plain press and release.
    const char* name;
    int mode;
    int region;
    int64_t press;
    std::vector<int64_t> drags;
    int64_t release;
    Model::RegionRelease::What outcome;
    // For a commit: the written chop's samples, every chop's samples after and the undo name.
    SampleRange written;
    std::vector<SampleRange> after;
    const char* undoName;
};

// Runs a gesture as the editor does: each drag's chop is written before the next step sees the
// chops; the release gets the chops as the drags left them.
Model::RegionRelease runRegionGesture(const RegionGestureCase& c, const juce::AudioBuffer<float>* snap = nullptr,
                                      std::vector<ovra::PadRegion>* live = nullptr)
{
    // The untouched copy is what the model must still hand back after the release, while the
    // second list takes the live edits.
    const auto before = chopsAt({{200, 400}, {600, 700}});
    auto now = before;
    Model model;
    model.pressed(0, false);
    if (c.mode != 0)
        model.beginRegionDrag(c.mode, c.region, c.press, before, pointsOfChop(200, 400));
    else
    {
        // The model gets the chops as they were before the new one is added. The gesture only
        // counts as under way once regionAdded tells it the index of the new chop, so these steps
        // can't change places.
        model.beginRegionCreation(c.press, before, false, pointsOfChop(0, 999));
        now.push_back(Model::newRegionAt(c.press, chopSoundLength, now));
        model.regionAdded(static_cast<int>(now.size()) - 1);
    }
    EXPECT_TRUE(model.regionDragMode() == c.mode && model.creatingRegion() == (c.mode == 0)) << c.name;
    // A negative region means there is nothing to write, for instance when the dragged chop no
    // longer exists. Without this test the index below would run out of the list.
    for (const auto pointer : c.drags)
        if (const auto write = model.dragRegion(pointer, now, chopSoundLength); write.region >= 0)
            now[static_cast<size_t>(write.region)] = write.value;
    // Copied before the release, so a caller sees what the drags alone have written.
    if (live != nullptr)
        *live = now;
    // Without a buffer the edges stay on the samples they were dragged to, which lets the table
    // give exact positions.
    const auto release = model.releaseRegion(c.release, now, chopSoundLength, snap, 44100.0);
    EXPECT_EQ(model.regionDragMode(), 0) << c.name;
    EXPECT_FALSE(model.creatingRegion()) << c.name;
    // The chops from before outlast the release, since a release that says restore leaves it to
    // the caller to put them back.
    EXPECT_EQ(model.regionsBefore(), before) << c.name << ": what a restore puts back";
    return release;
}
} // namespace

TEST(WaveformRegionGesture, PressDragReleaseGiveTheChopsStepAndItsUndoName)
{
    using What = Model::RegionRelease::What;
    // An edge stops one sample from the other: a start dragged to 500 in 200 to 400 ends at 399. A
    // move adds the pointer's distance from the press to the original place, so 650 to 660 moves
    // 600 to 610 whatever lay between, and at the sound's ends it keeps its length. An edge or
    // chop released where it was pressed is restored, but a new chop that was drawn away and back
    // is kept, one sample wide.
    const RegionGestureCase cases[] = {
        {"a start dragged left", 1, 0, 200, {150}, 150, What::commit, {150, 400}, {{150, 400}, {600, 700}},
         "Resize Region"},
        {"a start dragged past the end stops a sample short of it", 1, 0, 200, {500}, 500, What::commit, {399, 400},
         {{399, 400}, {600, 700}}, "Resize Region"},
        {"an end dragged right", 2, 0, 400, {450}, 450, What::commit, {200, 450}, {{200, 450}, {600, 700}},
         "Resize Region"},
        {"an end dragged before the start stays a sample after it", 2, 0, 400, {100}, 100, What::commit, {200, 201},
         {{200, 201}, {600, 700}}, "Resize Region"},
        {"an end dragged past the sound stops at its last sample", 2, 1, 700, {2000}, 2000, What::commit, {600, 999},
         {{200, 400}, {600, 999}}, "Resize Region"},
        {"a chop moved keeps its length", 3, 1, 650, {700}, 700, What::commit, {650, 750}, {{200, 400}, {650, 750}},
         "Move Region"},
        {"a move counts from where the chop was", 3, 1, 650, {700, 800, 660}, 660, What::commit, {610, 710},
         {{200, 400}, {610, 710}}, "Move Region"},
        {"a move past the end stops there", 3, 1, 650, {1200}, 1200, What::commit, {899, 999},
         {{200, 400}, {899, 999}}, "Move Region"},
        {"a move before the start stops there", 3, 0, 300, {0}, 0, What::commit, {0, 200}, {{0, 200}, {600, 700}},
         "Move Region"},
        {"a chop dragged away and back: nothing", 3, 1, 650, {700, 650}, 650, What::restore, {}, {}, ""},
        {"an edge dragged away and back: nothing", 1, 0, 200, {100, 300}, 200, What::restore, {}, {}, ""},
        {"a press without a drag: nothing", 1, 0, 200, {}, 200, What::restore, {}, {}, ""},
        {"a drag that stays on its press: nothing", 2, 0, 400, {400}, 400, What::restore, {}, {}, ""},
        {"a drag of a chop that is gone: nothing", 1, 5, 200, {100}, 100, What::restore, {}, {}, ""},
        {"a new chop drawn rightwards", 0, -1, 500, {520}, 550, What::commit, {500, 550},
         {{200, 400}, {600, 700}, {500, 550}}, "Add Region"},
        {"a new chop drawn leftwards", 0, -1, 500, {450}, 450, What::commit, {450, 500},
         {{200, 400}, {600, 700}, {450, 500}}, "Add Region"},
        {"a new chop over another", 0, -1, 100, {650}, 650, What::commit, {100, 650},
         {{200, 400}, {600, 700}, {100, 650}}, "Add Region"},
        {"a new chop past the sound stops at its last sample", 0, -1, 900, {1500}, 1500, What::commit, {900, 999},
         {{200, 400}, {600, 700}, {900, 999}}, "Add Region"},
        {"a new chop without a drag: nothing", 0, -1, 500, {}, 500, What::restore, {}, {}, ""},
        {"a new chop drawn away and back is one sample wide", 0, -1, 500, {550}, 500, What::commit, {500, 501},
         {{200, 400}, {600, 700}, {500, 501}}, "Add Region"},
    };
    for (const auto& c : cases)
    {
        const auto release = runRegionGesture(c);
        EXPECT_EQ(release.what, c.outcome) << c.name;
        EXPECT_STREQ(release.undoName, c.undoName) << c.name;
        // A restore writes nothing, and its row leaves the expected samples empty, so the checks
        // below apply to commits only.
        if (c.outcome != What::commit)
            continue;
        // A new chop is appended after the two existing ones, so its index is 2.
        const int written = c.mode != 0 ? c.region : 2;
        EXPECT_EQ(release.write.region, written) << c.name;
        EXPECT_EQ(release.write.range, c.written) << c.name;
        EXPECT_EQ(samplesOfChops(release.after), c.after) << c.name;
        // The list after the gesture and the single write must agree exactly, whichever of them a
        // caller puts on the pad.
        EXPECT_EQ(release.after[static_cast<size_t>(written)], release.write.value) << c.name;
        // The written chop keeps its colour and name.
        const auto drawn = chopsAt({{200, 400}, {600, 700}, {0, 1}});
        // The third range is only a filler: its place in the list gives it colour 2 and the name
        // Chop 3, which a newly drawn chop must have as well.
        EXPECT_EQ(release.write.value.colorIndex, drawn[static_cast<size_t>(written)].colorIndex) << c.name;
        EXPECT_EQ(release.write.value.label, drawn[static_cast<size_t>(written)].label) << c.name;
    }
}

TEST(WaveformRegionGesture, DragsWriteTheChopLiveAndAMoveShowsItsSamples)
{
    // The chop as each drag leaves it; the editor writes it onto the pad as it comes.
    std::vector<ovra::PadRegion> live;
    // The expected fields in these two calls are fillers, because the runner itself checks only
    // the state of the model. The last drag is 70 samples from the press, so 600 to 700 becomes
    // 670 to 770.
    runRegionGesture({"move", 3, 1, 650, {700, 720}, 720, Model::RegionRelease::commit, {}, {}, ""}, nullptr, &live);
    EXPECT_EQ(samplesOfChops(live), (std::vector<SampleRange>{{200, 400}, {670, 770}}));
    runRegionGesture({"new", 0, -1, 500, {530}, 530, Model::RegionRelease::commit, {}, {}, ""}, nullptr, &live);
    EXPECT_EQ(samplesOfChops(live), (std::vector<SampleRange>{{200, 400}, {600, 700}, {500, 530}}));

    Model model;
    model.beginRegionDrag(3, 1, 650, chopsAt({{200, 400}, {600, 700}}), {});
    const auto write = model.dragRegion(700, chopsAt({{200, 400}, {600, 700}}), chopSoundLength);
    EXPECT_EQ(write.region, 1);
    EXPECT_EQ(write.range, (SampleRange{650, 750}));
    // The list has shrunk to one chop while the drag still points at index 1, so the model has to
    // check the index against the chops it is given at each drag.
    EXPECT_EQ(model.dragRegion(700, chopsAt({{200, 400}}), chopSoundLength), Model::RegionWrite{})
        << "a chop that is gone is not written";
}

TEST(WaveformRegionGesture, ReleasedEdgesLandOnZeroCrossings)
{
    // One crossing, at sample 330 (negative before, positive from there).
    juce::AudioBuffer<float> audio(1, static_cast<int>(chopSoundLength));
    for (int i = 0; i < audio.getNumSamples(); ++i)
        audio.setSample(0, i, i < 330 ? -0.5f : 0.5f);

    using What = Model::RegionRelease::What;
    // The snap mode is the one the gesture is expected to choose, and the dragged range is where
    // its chop lies before snapping. For the move, 300 to 345 shifts 200 to 400 by 45, giving 245
    // to 445.
    struct Case
    {
        RegionGestureCase gesture;
        int snapMode;
        SampleRange dragged;
    };
    const Case cases[] = {
        {{"an end", 2, 0, 400, {350}, 350, What::commit, {}, {}, "Resize Region"},
         ovra::ui::waveform::snapEndEdge,
         {200, 350}},
        {{"a start", 1, 1, 600, {320}, 320, What::commit, {}, {}, "Resize Region"},
         ovra::ui::waveform::snapStartEdge,
         {320, 700}},
        {{"a move", 3, 0, 300, {345}, 345, What::commit, {}, {}, "Move Region"},
         ovra::ui::waveform::snapMoveKeepingLength,
         {245, 445}},
        {{"a new chop", 0, -1, 320, {340}, 340, What::commit, {}, {}, "Add Region"},
         ovra::ui::waveform::snapBothEdges,
         {320, 340}},
    };
    for (const auto& c : cases)
    {
        // The expectation comes from the snapping function itself, so this test covers the choice
        // of mode and the range passed in, not how a crossing is found.
        const auto expected =
            ovra::ui::waveform::snapRangeToZeroCrossings(audio, c.snapMode, c.dragged.start, c.dragged.end, chopSoundLength, 44100.0);
        // If snapping left the range as it was, the comparison below would also pass for a release
        // that never snapped.
        ASSERT_NE(expected, c.dragged) << c.gesture.name << ": the crossing is near enough to move it";
        const auto release = runRegionGesture(c.gesture, &audio);
        EXPECT_EQ(release.what, What::commit) << c.gesture.name;
        EXPECT_EQ(release.write.range, expected) << c.gesture.name;
        EXPECT_STREQ(release.undoName, c.gesture.undoName) << c.gesture.name;
    }
}

// Colour and name follow different rules: the colour is the lowest one not in use, the name counts
// the chops. With colours 0, 2 and 3 taken, the new chop gets colour 1 but the name Chop 4.
TEST(WaveformRegionGesture, ANewChopTakesTheFirstFreeColourAndTheNextName)
{
    struct Case
    {
        const char* what;
        std::vector<ovra::PadRegion> chops;
        int64_t anchor;
        SampleRange range;
        int colour;
        const char* label;
    };
    // Makes chops that differ only in colour. Their shared range and name show that neither
    // affects the choice.
    auto colours = [](std::vector<int> used)
    {
        std::vector<ovra::PadRegion> chops;
        for (const int colour : used)
            chops.push_back({0.1f, 0.2f, colour, "x"});
        return chops;
    };
    // A new chop is one sample wide from the press. At 999 there is no room to the right, so it
    // lies at 998 to 999, and a press at 5000 is brought back to the same place.
    const Case cases[] = {
        {"the first chop", {}, 500, {500, 501}, 0, "Chop 1"},
        {"after two", colours({0, 1}), 200, {200, 201}, 2, "Chop 3"},
        {"a gap in the colours", colours({0, 2, 3}), 200, {200, 201}, 1, "Chop 4"},
        {"colours 0 to 6 taken: 7", colours({6, 5, 4, 3, 2, 1, 0}), 200, {200, 201}, 7, "Chop 8"},
        {"at the last sample", {}, 999, {998, 999}, 0, "Chop 1"},
        {"past the sound", {}, 5000, {998, 999}, 0, "Chop 1"},
    };
    for (const auto& c : cases)
    {
        const auto chop = Model::newRegionAt(c.anchor, chopSoundLength, c.chops);
        EXPECT_EQ(samplesOfChops({chop}), std::vector<SampleRange>{c.range}) << c.what;
        EXPECT_EQ(chop.colorIndex, c.colour) << c.what;
        EXPECT_EQ(chop.label, juce::String(c.label)) << c.what;
        // The function for the free colour must agree with the colour that the new chop was given.
        EXPECT_EQ(Model::firstFreeRegionColour(c.chops), c.colour) << c.what;
    }
}

TEST(WaveformRegionGesture, ForgettingTheGestureEndsAnyRegionGesture)
{
    Model model;
    // Pad 3 rather than 0, so that the -1 after forgetting can't be confused with a pad that was
    // never set.
    model.pressed(3, false);
    model.beginRegionDrag(2, 0, 400, chopsAt({{200, 400}}), pointsOfChop(200, 400));
    EXPECT_EQ(model.regionDragMode(), 2);
    // The play points from before the drag can be read while it runs, just as the chops can.
    EXPECT_EQ(model.regionPointsBefore().startPoint, pointsOfChop(200, 400).startPoint);
    EXPECT_EQ(model.regionPointsBefore().endPoint, pointsOfChop(200, 400).endPoint);
    EXPECT_TRUE(model.hadRegionsChild()) << "a dragged chop has its tree";
    model.forgetGesture();
    EXPECT_EQ(model.regionDragMode(), 0);
    EXPECT_EQ(model.gesturePad(), -1);

    // Forgetting also dropped the pad, so the second gesture has to begin with a press of its own.
    model.pressed(3, false);
    model.beginRegionCreation(500, {}, false, pointsOfChop(0, 999));
    EXPECT_FALSE(model.creatingRegion()) << "under way only once the chop is added";
    model.regionAdded(0);
    EXPECT_TRUE(model.creatingRegion());
    // The false passed to beginRegionCreation is what comes back here; a drag of an existing chop
    // takes no such argument and reports true.
    EXPECT_FALSE(model.hadRegionsChild());
    // The added chop becomes the dragged one, so later drags write to the index given to
    // regionAdded.
    EXPECT_EQ(model.draggedRegion(), 0);
    // Ends a creation without a release, so no write and no undo name come out of it.
    model.endRegionGesture();
    EXPECT_FALSE(model.creatingRegion());
}
