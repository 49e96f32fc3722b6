/*
 * Serves a segment's notes as records cached from the sequencer's value tree. The nested Watch
 * listens to that whole tree and notes what changed; on the next request the notes are returned as
 * they are, patched one by one or rebuilt. The cache holds one segment at a time, so asking for
 * another rebuilds it.
 */
#include "ui/drumgrid/DrumGridSegmentReader.h"

#include "model/Identifiers.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"

namespace ovra::ui::drumgrid
{
// Defined here because the header only declares SegmentEvents, and the unique_ptr needs the full
// type to destroy it.
SegmentReader::SegmentReader() = default;
SegmentReader::~SegmentReader() = default;

const SegmentEvents& SegmentReader::read(SequencerState* sequencer, int segment)
{
    if (sequencer != nullptr && segment >= 0 && segment < SequencerState::segmentCount && sequencer->hasSegment(segment))
        return sequencer->segment(segment);
    if (mMissing == nullptr)
        mMissing = std::make_unique<SegmentEvents>(juce::ValueTree(ids::segment));
    return *mMissing;
}

int SegmentReader::lengthBars(SequencerState* sequencer, int segment)
{
    if (sequencer == nullptr || segment < 0 || segment >= SequencerState::segmentCount)
        return SegmentEvents::defaultLengthBars;
    return static_cast<int>(
        read(sequencer, segment).getSegmentTree().getProperty(ids::lengthBars, SegmentEvents::defaultLengthBars));
}

bool SegmentReader::holdsNotes(const SequencerState* sequencer, int segment)
{
    return sequencer != nullptr && segment >= 0 && segment < SequencerState::segmentCount &&
           sequencer->segmentHasEvents(segment);
}

// The result is the cache itself and may be refilled by the next call; a caller that keeps the
// notes has to copy them.
const std::vector<EventRecord>& SegmentReader::notes(SequencerState* sequencer, int segment)
{
    if (sequencer == nullptr || segment < 0 || segment >= SequencerState::segmentCount)
    {
        mNotes.clear();
        // -1 matches no valid segment, so the next valid request rebuilds the list.
        mNotesSegment = -1;
        return mNotes;
    }
    const auto& events = read(sequencer, segment).getEventsTree();
    // Must come before dirty is tested, since switching to another tree is what sets it.
    mWatch.watch(sequencer->getSequencerTree());
    const bool sameList = segment == mNotesSegment && static_cast<int>(mNotes.size()) == events.getNumChildren();
    if (!mWatch.dirty && sameList)
    {
        // Only properties of notes changed: those notes are read again where they stand.
        for (const auto& node : mWatch.touched)
            if (node.getParent() == events)
                if (const int index = events.indexOf(node); index >= 0)
                    mNotes[static_cast<size_t>(index)] = SegmentEvents::readEvent(node);
        // Touched notes of other segments are dropped as well: a request for another segment
        // rebuilds the list anyway.
        mWatch.touched.clear();
        return mNotes;
    }
    mNotes.clear();
    mNotes.reserve(static_cast<size_t>(events.getNumChildren()));
    for (const auto& child : events)
        mNotes.push_back(SegmentEvents::readEvent(child));
    mNotesSegment = segment;
    mWatch.dirty = false;
    mWatch.touched.clear();
    return mNotes;
}

SegmentReader::Watch::~Watch()
{
    tree.removeListener(this);
}

void SegmentReader::Watch::watch(const juce::ValueTree& sequencer)
{
    if (sequencer == tree)
        return;
    tree.removeListener(this);
    tree = sequencer;
    tree.addListener(this);
    changed(false);
}

void SegmentReader::Watch::changed(bool notesOnly) noexcept
{
    // A rebuild is now due and covers single notes too, so the touched list is emptied.
    dirty = true;
    touched.clear();
    ++version;
    if (!notesOnly)
        ++otherVersion;
}

void SegmentReader::Watch::valueTreePropertyChanged(juce::ValueTree& node, const juce::Identifier&)
{
    if (!node.hasType(ids::event) || !node.getParent().hasType(ids::events))
    {
        changed(false);
        return;
    }
    // Counted even while dirty, so those who compare versions still see the change.
    ++version;
    if (dirty)
        return;
    // Several properties set in a row on one note make one entry. Only the last entry is compared,
    // so a note touched again after another is merely read twice.
    if (!touched.empty() && touched.back() == node)
        return;
    // With 16 notes already listed, the next one switches to a full rebuild, and version rises a
    // second time.
    if (touched.size() >= maxTouched)
        changed(true);
    else
        touched.push_back(node);
}

void SegmentReader::Watch::valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree&)
{
    // Only a child directly under an events node counts as a note change; a whole segment added
    // raises otherVersion too.
    changed(parent.hasType(ids::events));
}

void SegmentReader::Watch::valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree&, int)
{
    changed(parent.hasType(ids::events));
}

void SegmentReader::Watch::valueTreeChildOrderChanged(juce::ValueTree& parent, int, int)
{
    changed(parent.hasType(ids::events));
}
} // namespace ovra::ui::drumgrid
