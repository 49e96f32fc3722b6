// The beat grid's lines and slices and the auto-chop's slices, without a window.
#include "ui/waveform/WaveformGridModel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ovra::test
{
using ui::waveform::SampleRange;
using ui::waveform::WaveformGridModel;

// Division 5 is a beat, and each division up halves the step: 4 gives 26040 frames, 7 gives 3255.
// A slice ends where the next starts, except the last, which is held at length - 1: with 39060
// frames the third ends at 39059. No tempo, an anchor outside the sound or on its last frame, and
// a step shorter than a frame give no slices.
TEST(WaveformGridModel, GridSlicesRunFromTheAnchorInStepsOfTheDivisionUntilTheSoundEnds)
{
    // 26040 Hz at 120 BPM: a beat is 13020 frames.
    const struct
    {
        const char* name;
        int64_t anchor;
        int64_t length;
        double bpm;
        int division;
        std::vector<SampleRange> slices;
    } cases[] = {
        {"quarters from the start", 0, 39060, 120.0, 5, {{0, 13020}, {13020, 26040}, {26040, 39059}}},
        {"the last slice ends at the last frame", 100, 30000, 120.0, 5, {{100, 13120}, {13120, 26140}, {26140, 29999}}},
        {"halves", 0, 30000, 120.0, 4, {{0, 26040}, {26040, 29999}}},
        {"no tempo", 0, 30000, 0.0, 5, {}},
        {"anchor too late", 29999, 30000, 120.0, 5, {}},
        {"negative anchor", -1, 30000, 120.0, 5, {}},
        {"step under a frame", 0, 30000, 2.0e6, 8, {}},
    };
    for (const auto& c : cases)
    {
        const auto slices = WaveformGridModel::gridSlices(c.anchor, c.length, 26040.0, c.bpm, c.division, 8);
        ASSERT_EQ(slices.size(), c.slices.size()) << c.name;
        for (size_t i = 0; i < slices.size(); ++i)
        {
            EXPECT_EQ(slices[i].start, c.slices[i].start) << c.name << " slice " << i;
            EXPECT_EQ(slices[i].end, c.slices[i].end) << c.name << " slice " << i;
        }
    }
}

TEST(WaveformGridModel, GridSlicesStopAtTheMostChopsAPadHolds)
{
    // About 307 steps of 3255 frames would fit in the sound, but the last argument allows 8, so
    // the slices end at 26040.
    const auto slices = WaveformGridModel::gridSlices(0, 1'000'000, 26040.0, 120.0, 7, 8);
    ASSERT_EQ(slices.size(), 8u);
    EXPECT_EQ(slices.back().end, 8 * 3255);
}

TEST(WaveformGridModel, GridLinesCoverTheSoundBothSidesOfTheAnchor)
{
    WaveformGridModel grid;
    grid.setDivision(5);
    // A beat of 13020 frames from frame 1000: one line before the anchor, the anchor, two after.
    EXPECT_EQ(grid.lines(1000, 40000, 26040.0, 120.0), (std::vector<int64_t>{1000, 14020, 27040}));
    // Lines are also counted back from the anchor: 14000 - 13020 is 980. The next one after 27020
    // would be 40040, past the end.
    EXPECT_EQ(grid.lines(14000, 40000, 26040.0, 120.0), (std::vector<int64_t>{980, 14000, 27020}));
    // An anchor on the last frame gives no lines at all, not even those before it.
    EXPECT_TRUE(grid.lines(39999, 40000, 26040.0, 120.0).empty());
    EXPECT_TRUE(grid.lines(0, 40000, 26040.0, 0.0).empty());
    grid.setDivision(8);
    EXPECT_EQ(grid.lines(0, 40000, 26040.0, 120.0).size(), 25u);
}

// A segment's own end counts only for the last slice; the others are stretched to the next start,
// so 10 to 50 becomes 10 to 100. The last end is held at length - 1, and a start of 5000 in 1000
// frames moves to 998 so that the slice still has its end after its start.
TEST(WaveformGridModel, TransientSlicesRunToTheNextTransientInsideTheSound)
{
    const struct
    {
        const char* name;
        std::vector<SampleRange> segments;
        int64_t length;
        std::vector<SampleRange> slices;
    } cases[] = {
        {"each to the next start", {{10, 50}, {100, 150}, {300, 320}}, 1000, {{10, 100}, {100, 300}, {300, 320}}},
        {"the last one held inside the sound", {{10, 50}, {900, 2000}}, 1000, {{10, 900}, {900, 999}}},
        {"a start past the end moves back", {{5000, 6000}}, 1000, {{998, 999}}},
        {"none found", {}, 1000, {}},
    };
    for (const auto& c : cases)
    {
        const auto slices = WaveformGridModel::transientSlices(c.segments, c.length, 8);
        ASSERT_EQ(slices.size(), c.slices.size()) << c.name;
        for (size_t i = 0; i < slices.size(); ++i)
        {
            EXPECT_EQ(slices[i].start, c.slices[i].start) << c.name << " slice " << i;
            EXPECT_EQ(slices[i].end, c.slices[i].end) << c.name << " slice " << i;
        }
    }
    std::vector<SampleRange> many;
    // Twelve segments, more than the 8 asked for, so the list must be cut short.
    for (int i = 0; i < 12; ++i)
        many.push_back({i * 10, i * 10 + 5});
    EXPECT_EQ(WaveformGridModel::transientSlices(many, 1000, 8).size(), 8u);
}

TEST(WaveformGridModel, TheAnchorIsTheStartPointUnlessChopsAreSetElseTheFirstOnsetRemembered)
{
    juce::AudioBuffer<float> audio(1, 26040);
    audio.clear();
    // Silence up to frame 5000 and a tone from there, so the onset has one clear place.
    for (int i = 5000; i < 6000; ++i)
        audio.setSample(0, i, std::sin(static_cast<float>(i) * 0.3f));
    WaveformGridModel grid;
    WaveformGridModel::Sound sound{"snd", 1, &audio, 26040, 26040.0};
    // Without chops the start point is the anchor: half of 26040 is 13020.
    EXPECT_EQ(grid.anchor(sound, 0.5f, false), 13020);
    const int64_t onset = grid.anchor(sound, 0.5f, true);
    // The detector may be somewhat early or late, so the onset is accepted within a window around
    // 5000.
    EXPECT_GT(onset, 4500);
    EXPECT_LT(onset, 5200);
    // Remembered for this version of the sound, even without its audio now.
    sound.audio = nullptr;
    // The remembered onset now wins over the start point, although the flag is false as it was in
    // the first call.
    EXPECT_EQ(grid.anchor(sound, 0.0f, false), onset);
    sound.version = 2;
    // A new version makes the remembered onset stale, and the anchor falls back to the start
    // point, 0.
    EXPECT_EQ(grid.anchor(sound, 0.0f, false), 0);
}
} // namespace ovra::test
