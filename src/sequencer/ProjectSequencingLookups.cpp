/*
 * Reads project settings with fallbacks and resolves the stored active segment and song numbers to
 * their trees.
 */
#include "sequencer/ProjectSequencingLookups.h"

#include "model/Identifiers.h"
#include "model/SequencerState.h"
#include "model/SongState.h"
#include "model/TreeValues.h"

#include <algorithm>

namespace ovra
{
double readProjectBpm(const juce::ValueTree& root)
{
    return readDouble(root.getChildWithName(ids::metadata), ids::bpm, 90.0);
}

int readSwingResolution(const SequencerState& sequencer)
{
    const auto& tree = sequencer.getSequencerTree();
    if (!tree.hasProperty(ids::swingResolution))
        return 0;
    // The text "1 " counts as 1, while "1.0" gives 0.
    return tree.getProperty(ids::swingResolution).toString().trim() == "1" ? 1 : 0;
}

juce::ValueTree activeSegmentTree(SequencerState& sequencer)
{
    // A stored index out of range is pulled to the nearest segment, so -3 gives segment 0.
    const int index = std::clamp(sequencer.getActiveSegment(), 0, SequencerState::segmentCount - 1);
    return sequencer.segment(index).getSegmentTree();
}

juce::ValueTree activeSongTree(SongState& songs)
{
    return songs.song(songs.getActiveSong()).getSongTree();
}
} // namespace ovra
