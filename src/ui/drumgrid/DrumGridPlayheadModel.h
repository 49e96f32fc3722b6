#pragma once

#include "ui/drumgrid/DrumGridGeometry.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace ovra::ui::drumgrid
{
// The playhead's tick and the x it was last drawn at: tick -1 while none shows, x -2 while its
// place is to be found again (a scroll, zoom or layout moved the axis), -1 for no place.
struct Playhead
{
    int64_t tick = -1;
    int x = -1;
};

// The playhead from tick to tick: where it lies, whether the view follows it, and what its move
// asks to be painted again (the strips of the old and the new line, or the whole band when the
// old line's place is not known). No window: the editor reads the transport and the time axis
// and paints what this asks for.
class PlayheadModel
{
public:
    const Playhead& playhead() const noexcept { return mPlayhead; }
    int64_t tick() const noexcept { return mPlayhead.tick; }
    bool following() const noexcept { return mFollowing; }
    void toggleFollowing() noexcept { mFollowing = !mFollowing; }

    // The playhead is placed again at the next tick.
    void reset() noexcept { mPlayhead = {-1, -2}; }
    // The axis moved: the line is drawn again wherever it now lies.
    void invalidate() noexcept { mPlayhead.x = -2; }
    // Stopped or nothing to show: no playhead. True when one showed (the grid is painted again).
    bool hide() noexcept;
    // The time scroll that keeps a playing tick in view while the view follows it and may scroll
    // (the grid is wide enough and no gesture runs); none while the axis need not move.
    std::optional<int64_t> follow(const TimeAxis& axis, int64_t tick, int64_t length, bool mayScroll) noexcept;
    // The line moved to a tick on an axis: the areas of the band (the grid's rows and the piano
    // roll's velocity strip) to paint again; none while it stays where it is drawn.
    std::vector<juce::Rectangle<int>> moveTo(int64_t tick, const TimeAxis& axis, juce::Rectangle<int> band);

private:
    Playhead mPlayhead;
    bool mFollowing = true;
};
} // namespace ovra::ui::drumgrid
