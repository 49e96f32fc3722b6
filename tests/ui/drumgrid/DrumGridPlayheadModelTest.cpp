/*
 * Checks which areas a PlayheadModel wants painted and when it asks for a scroll. moveTo returns
 * the areas and keeps the line's place; reset and invalidate make that place unknown, and hide
 * takes the line away. follow, called after moveTo, answers a new scroll or nothing.
 */
#include "ui/drumgrid/DrumGridPlayheadModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace ovra::ui::drumgrid
{
namespace
{
// A zoomed axis one tick to the pixel: 1000 px of a 4000 px timeline, scrolled by 1000 px.
TimeAxis zoomedAxis(int64_t scroll = 1000)
{
    // 4000 px for 4000 ticks make one pixel a tick; with the default scroll the view shows ticks
    // 1000 to 2000.
    TimeAxis axis;
    axis.viewWidth = 1000;
    axis.timelineWidth = 4000;
    axis.scroll = scroll;
    axis.length = 4000;
    return axis;
}

const juce::Rectangle<int> playheadTestBand{20, 80, 1012, 300};

juce::Rectangle<int> lineStrip(int64_t tick, const TimeAxis& axis)
{
    // Rounded to the nearest pixel with 2 px to either side; the comparison is exact, so the
    // model's strips must be cut the same way.
    const int x = static_cast<int>(std::lround(axis.xOf(tick)));
    return {x - 2, playheadTestBand.getY(), 4, playheadTestBand.getHeight()};
}

TEST(DrumGridPlayheadModel, AMovingLinePaintsTheStripsItLeavesAndReachesAndNothingWhileItStays)
{
    PlayheadModel model;
    model.reset();
    const auto axis = zoomedAxis();
    using Areas = std::vector<juce::Rectangle<int>>;
    // Its old place unknown: the whole band, then the new line.
    EXPECT_EQ(model.moveTo(1500, axis, playheadTestBand), (Areas{playheadTestBand, lineStrip(1500, axis)}));
    EXPECT_EQ(model.tick(), 1500);
    EXPECT_TRUE(model.moveTo(1500, axis, playheadTestBand).empty());
    EXPECT_EQ(model.moveTo(1600, axis, playheadTestBand), (Areas{lineStrip(1500, axis), lineStrip(1600, axis)}));
    // The axis moved under it: the whole band again.
    model.invalidate();
    EXPECT_EQ(model.moveTo(1600, axis, playheadTestBand), (Areas{playheadTestBand, lineStrip(1600, axis)}));
}

TEST(DrumGridPlayheadModel, HidingPaintsOnlyWhenALineShowedOrWasToBePlaced)
{
    PlayheadModel model;
    EXPECT_FALSE(model.hide()) << "a new model shows none";
    model.reset();
    EXPECT_TRUE(model.hide()) << "a reset one is placed again";
    EXPECT_FALSE(model.hide());
    model.moveTo(1500, zoomedAxis(), playheadTestBand);
    EXPECT_TRUE(model.hide());
    EXPECT_EQ(model.tick(), -1);
    // -1 stands for no line, unlike the -2 that a scroll leaves when the line's old place is no
    // longer known.
    EXPECT_EQ(model.playhead().x, -1);
}

TEST(DrumGridPlayheadModel, TheViewFollowsAPlayingTickOnlyWhileFollowingMayScrollAndItLeavesTheMiddle)
{
    struct Case
    {
        bool following;
        bool mayScroll;
        TimeAxis axis;
        int64_t tick;
        std::optional<int64_t> scroll;
        const char* what;
    };
    // A timeline as wide as the view leaves nothing to scroll, even for a tick near its end.
    TimeAxis whole = zoomedAxis(0);
    whole.timelineWidth = whole.viewWidth;
    // The view starts at tick 1000, so tick 1900 lies 900 px in, past the four fifths at 800; a
    // scroll of 1100 puts it back at 800.
    const Case cases[] = {
        {true, true, zoomedAxis(), 1900, 1100, "past four fifths: the view follows on"},
        {true, true, zoomedAxis(), 1500, std::nullopt, "inside the middle: the view stays"},
        {false, true, zoomedAxis(), 1900, std::nullopt, "not following"},
        {true, false, zoomedAxis(), 1900, std::nullopt, "a gesture runs or the grid is too narrow"},
        {true, true, whole, 3900, std::nullopt, "the whole segment shows"},
    };
    for (const auto& c : cases)
    {
        PlayheadModel model;
        // A new model follows by default, so the toggle is needed only to switch that off.
        if (!c.following)
            model.toggleFollowing();
        EXPECT_EQ(model.following(), c.following);
        model.moveTo(c.tick, c.axis, playheadTestBand);
        EXPECT_EQ(model.follow(c.axis, c.tick, 4000, c.mayScroll), c.scroll) << c.what;
        // A scroll moves the line's old place: the whole band is painted at the next move.
        EXPECT_EQ(model.playhead().x == -2, c.scroll.has_value()) << c.what;
    }
}
} // namespace
} // namespace ovra::ui::drumgrid
