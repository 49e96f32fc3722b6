/*
 * Forwards each read to one shared segment reader, passing the sequencer from the services at
 * every call, so a changed pointer is picked up at once.
 */
#include "ui/drumgrid/DrumGridTreeReader.h"

#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "ui/drumgrid/DrumGridEditorServices.h"

namespace ovra::ui::drumgrid
{
juce::ValueTree TreeReader::segmentTree(int segment) const
{
    // Checked before the read, so a bad segment number gives an invalid tree.
    if (mServices.sequencerState == nullptr || segment < 0 || segment >= SequencerState::segmentCount)
        return {};
    return read(segment).getSegmentTree();
}

const SegmentEvents& TreeReader::read(int segment) const
{
    return mReader.read(mServices.sequencerState, segment);
}

const std::vector<EventRecord>& TreeReader::notes(int segment) const
{
    return mReader.notes(mServices.sequencerState, segment);
}

std::optional<EventRecord> TreeReader::find(int segment, int eventId) const
{
    // The note found is handed back as a copy, not a reference into the reader.
    if (mServices.sequencerState == nullptr)
        return std::nullopt;
    return read(segment).findEvent(eventId);
}

bool TreeReader::holdsNotes(int segment) const
{
    return SegmentReader::holdsNotes(mServices.sequencerState, segment);
}

int TreeReader::lengthBarsOf(int segment) const
{
    return mReader.lengthBars(mServices.sequencerState, segment);
}
} // namespace ovra::ui::drumgrid
