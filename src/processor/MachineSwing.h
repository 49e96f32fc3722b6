#pragma once

namespace ovra
{
class SequencerState;

// The active segment's swing as the machine's swing control sees it: an index into the machine's
// six swing values. Message thread.

// The index of the machine value nearest to the segment's swing (a tie keeps the lower one); 0
// when there is no active segment.
int activeSegmentSwingIndex(SequencerState& sequencer);
// Sets the segment's swing to the machine value of the index (clamped); false when it already
// was that value.
bool setActiveSegmentSwingIndex(SequencerState& sequencer, int index);
} // namespace ovra
