#include "sequencer/SequencePublisher.h"

#include "model/Identifiers.h"
#include "model/SequencerState.h"
#include "model/SongState.h"
#include "sequencer/ProjectSequencingLookups.h"
#include "sequencer/SequencerEngine.h"

#include <algorithm>

namespace ovra
{
bool publishSequence(const SequencePublishContext& context)
{
    if (context.engine == nullptr || context.sequencer == nullptr)
        return false;
    SequencerEngine& engine = *context.engine;
    SequencerState& sequencer = *context.sequencer;
    const int q = sequencer.getPpqResolution();
    const auto refresh = [&context]
    {
        if (context.refreshSongMixChains)
            context.refreshSongMixChains();
    };

    if (context.songModeOn)
    {
        if (context.songs != nullptr && context.songs->getSongsTree().getNumChildren() > 0 &&
            context.songs->songHasSteps(context.songs->getActiveSong()))
        {
            refresh();
            auto& song = context.songs->song(context.songs->getActiveSong());
            return engine.publishSong(song, sequencer, context.root.getChildWithName(ids::mixes), q,
                                      readProjectBpm(context.root));
        }
    }
    else if (sequencer.getSegmentsTree().getNumChildren() > 0)
    {
        refresh();
        const int index = std::clamp(sequencer.getActiveSegment(), 0, SequencerState::segmentCount - 1);
        return engine.publishSegment(sequencer.segment(index), q, readSwingResolution(sequencer) == 1);
    }

    refresh();
    return engine.publishEmpty(q);
}
} // namespace ovra
