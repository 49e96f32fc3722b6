/*
 * Chooses between the active song, the active segment and an empty sequence, and has the engine
 * compile and publish the choice. Without an engine or sequencer it returns having done nothing.
 * Each of the three ways out runs the optional mix chain callback first, then makes one publish
 * call.
 */
#include "sequencer/SequencePublisher.h"

#include "model/Identifiers.h"
#include "model/SequencerState.h"
#include "model/SongState.h"
#include "sequencer/ProjectSequencingLookups.h"
#include "sequencer/SequencerEngine.h"

#include <algorithm>

namespace ovra
{
void publishSequence(const SequencePublishContext& context)
{
    if (context.engine == nullptr || context.sequencer == nullptr)
        return;
    SequencerEngine& engine = *context.engine;
    SequencerState& sequencer = *context.sequencer;
    const int q = sequencer.getPpqResolution();
    const auto refresh = [&context]
    {
        if (context.refreshSongMixChains)
            context.refreshSongMixChains();
    };

    // Song mode with no steps to play falls through to the empty sequence, not to the active
    // segment.
    if (context.songModeOn)
    {
        if (context.songs != nullptr && context.songs->getSongsTree().getNumChildren() > 0 &&
            context.songs->songHasSteps(context.songs->getActiveSong()))
        {
            refresh();
            auto& song = context.songs->song(context.songs->getActiveSong());
            engine.publishSong(song, sequencer, context.root.getChildWithName(ids::mixes), q,
                               readProjectBpm(context.root));
            return;
        }
    }
    else if (sequencer.getSegmentsTree().getNumChildren() > 0)
    {
        refresh();
        // An active segment outside the range is clamped to the nearest valid index.
        const int index = std::clamp(sequencer.getActiveSegment(), 0, SequencerState::segmentCount - 1);
        engine.publishSegment(sequencer.segment(index), q, readSwingResolution(sequencer) == 1);
        return;
    }

    refresh();
    engine.publishEmpty(q);
}
} // namespace ovra
