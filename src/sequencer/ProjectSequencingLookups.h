#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace ovra
{
class SequencerState;
class SongState;

// Small reads of the project tree that the compile, the hand-over and the processor share,
// so that each caller reads the tree the same way. Message thread only.

// The project tempo: `bpm` of the root's `metadata`, 90 when either is missing. Not
// clamped here; the writer clamps.
double readProjectBpm(const juce::ValueTree& root);

// 1 when the sequencer's `swingResolution`, read as text and trimmed, is exactly "1"
// (swing on sixteenths); 0 in every other case.
int readSwingResolution(const SequencerState& sequencer);

// The segment numbered by `activeSegment` (1 when missing), found or created.
juce::ValueTree activeSegmentTree(SequencerState& sequencer);

// The song numbered by the songs' `activeSong` (1 when missing), found or created.
juce::ValueTree activeSongTree(SongState& songs);
} // namespace ovra
