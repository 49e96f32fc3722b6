/*
 * Empties the segment and song lists in place and sets both active numbers to 1; undo refills the
 * same nodes from copies taken at construction. Either way the accessors are reattached at the
 * end, once all the tree writes are done.
 */
#include "model/ClearSequencerCommand.h"

#include "model/IProjectEngine.h"
#include "model/ClearBankCommand.h"
#include "model/Identifiers.h"
#include "model/SequencerState.h"
#include "model/SongState.h"

namespace ovra
{
ClearSequencerCommand::ClearSequencerCommand(ProjectCommandContext context)
    : mContext(std::move(context))
{
    const auto sequencer = mContext.root.getChildWithName(ids::sequencer);
    const auto segments = sequencer.getChildWithName(ids::segments);
    const auto songs = mContext.root.getChildWithName(ids::songs);

    if (segments.isValid())
        mSavedSegments = segments.createCopy();
    if (songs.isValid())
        mSavedSongs = songs.createCopy();
    // Stays void when the property is absent, which undo uses to tell a missing value from a
    // stored one.
    if (sequencer.hasProperty(ids::activeSegment))
        mSavedActiveSegment = sequencer.getProperty(ids::activeSegment);
    mUnits = unitsForSavedTrees({mSavedSegments, mSavedSongs});
}

bool ClearSequencerCommand::perform()
{
    auto sequencer = mContext.root.getChildWithName(ids::sequencer);
    auto segments = sequencer.getChildWithName(ids::segments);
    auto songs = mContext.root.getChildWithName(ids::songs);

    // Stops the transport before the segments go; an external transport is left running.
    if (auto* engine = mContext.engine; engine != nullptr && !engine->isTransportExternal())
        engine->stopInternalTransportAtStart();

    segments.removeAllChildren(nullptr);
    // Setting a property needs a valid tree, whereas removing children from an invalid one does
    // nothing.
    if (sequencer.isValid())
        sequencer.setProperty(ids::activeSegment, 1, nullptr);
    songs.removeAllChildren(nullptr);
    if (songs.isValid())
        songs.setProperty(ids::activeSong, 1, nullptr);

    reattachState();
    return true;
}

bool ClearSequencerCommand::undo()
{
    auto sequencer = mContext.root.getChildWithName(ids::sequencer);
    auto segments = sequencer.getChildWithName(ids::segments);
    auto songs = mContext.root.getChildWithName(ids::songs);

    if (segments.isValid())
        segments.copyPropertiesAndChildrenFrom(mSavedSegments, nullptr);
    if (sequencer.isValid())
    {
        // The active segment sits on the sequencer node, outside the copied segments, so it is
        // restored by hand. The active song is a property of the songs node and returns with that
        // copy.
        if (mSavedActiveSegment.isVoid())
            sequencer.removeProperty(ids::activeSegment, nullptr);
        else
            sequencer.setProperty(ids::activeSegment, mSavedActiveSegment, nullptr);
    }
    if (songs.isValid())
        songs.copyPropertiesAndChildrenFrom(mSavedSongs, nullptr);

    reattachState();
    return true;
}

void ClearSequencerCommand::reattachState()
{
    // The cached accessors stand on the nodes just removed or replaced.
    if (mContext.sequencer != nullptr)
        mContext.sequencer->reattach();
    if (mContext.songs != nullptr)
        mContext.songs->reattach();
    // Called last, after both accessors have been reattached to the current nodes.
    if (mContext.applyActiveSegmentTimeSignature)
        mContext.applyActiveSegmentTimeSignature();
}
} // namespace ovra
