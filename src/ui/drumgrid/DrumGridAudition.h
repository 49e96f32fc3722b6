#pragma once

namespace ovra
{
class IPadTrigger;
} // namespace ovra

namespace ovra::ui::drumgrid
{
// The sound a press on a pad row's header or a piano key holds until its release: one at a time,
// released the way it was started. The trigger (null: silent) is the one at each call. No window.
class Audition
{
public:
    // The row's pad sounded as a hit of the pad.
    void holdPad(IPadTrigger* trigger, int row, int pad);
    // A piano-roll lane sounded: the pad pitchOffset semitones from its own pitch.
    void holdLane(IPadTrigger* trigger, int row, int pad, float pitchOffset);
    // The held sound let go; false when none was held.
    bool release(IPadTrigger* trigger);

    bool held() const noexcept { return mRow >= 0; }
    // The row held (-1: none) and whether it is a lane.
    int row() const noexcept { return mRow; }
    bool lane() const noexcept { return mLane; }
    // The row holds the sound, in the piano roll's lanes or the grid's pad rows.
    bool holds(int row, bool lane) const noexcept { return mRow >= 0 && mRow == row && mLane == lane; }

private:
    int mRow = -1;
    int mPad = -1;
    bool mLane = false;
};
} // namespace ovra::ui::drumgrid
