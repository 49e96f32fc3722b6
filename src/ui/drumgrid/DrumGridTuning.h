#pragma once

namespace ovra::ui::drumgrid
{
// The editor's own figures. The tick's pace (TickPace), the drag and click thresholds
// (dragThresholdPx, clickTolerancePx), the lane lights' time (LaneLights) and the tempo's range
// (SegmentOperations) are their models' own constants.
struct Tuning
{
    // The waveforms of the notes' sounds built in one tick, at most.
    static constexpr int waveformsPerTick = 2;
    // The pointer travel of a note's whole velocity range in a vertical drag, whatever the rows'
    // height: about one step of a MIDI velocity per pixel.
    static constexpr double velocityDragRangePx = 128.0;
    // Told once an opening when a drag tries to stretch a one-shot pad's note.
    static constexpr const char* oneShotLengthHint = "One-shot pad: notes have no length (Gate mode sets one)";
};
} // namespace ovra::ui::drumgrid
