/*
 * Keeps the grid still through a take and the step it ended on, then turns it to the playing
 * step's segment.
 */
#include "ui/drumgrid/DrumGridSongFollowModel.h"

#include "model/SequencerState.h"

namespace ovra::ui::drumgrid
{
std::optional<int> SongFollowModel::follow(int step, bool recording, int activeSegment,
                                           const std::function<int(int)>& segmentOfStep)
{
    if (recording)
    {
        mHeldStep = step;
        return std::nullopt;
    }
    // A take last seen on step 3 holds while 3 plays; 4, or -1, releases it.
    if (mHeldStep.has_value())
    {
        if (step == *mHeldStep)
            return std::nullopt;
        mHeldStep.reset();
    }
    if (step < 0 || !segmentOfStep)
        return std::nullopt;
    const int segment = segmentOfStep(step);
    if (segment < 0 || segment >= SequencerState::segmentCount || segment == activeSegment)
        return std::nullopt;
    return segment;
}
} // namespace ovra::ui::drumgrid
