#pragma once

#include <functional>
#include <optional>

namespace ovra::ui::drumgrid
{
// Which segment the grid shows while a song plays. It turns to the segment of each song step as
// the song reaches it, except while a take records: the recorder writes into the active segment,
// so the grid stays there (turning it would move the take), and it stays on after the take until the
// song moves on to another step (or stops), so the hits just recorded remain in view. No window.
class SongFollowModel
{
public:
    // The segment to turn to for the playing song step (-1 none); none when the grid stays
    // where it is. segmentOfStep gives a step's segment (-1 none); the active segment is the
    // one the grid shows.
    std::optional<int> follow(int step, bool recording, int activeSegment,
                              const std::function<int(int)>& segmentOfStep);
    // Whether a take (running or just ended) keeps the grid on its segment.
    bool holding() const noexcept { return mHeldStep.has_value(); }

private:
    // The step the song played when the grid last stood still for a take.
    std::optional<int> mHeldStep;
};
} // namespace ovra::ui::drumgrid
