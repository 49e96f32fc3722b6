/*
 * Builds pattern buffers on the message thread and hands them to the render. A segment publish
 * compiles one event list, while a song publish lays its steps end to end on one song timeline,
 * each with its own tempo, event slice and optional mix. Each publish fills a fresh buffer and
 * ends in the same function, which numbers it and passes on ownership. The query methods and the
 * jump to a step read the latest published buffer, so they reflect the last publish and not later
 * edits of the song.
 */
#include "sequencer/SequencerEngine.h"

#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "model/SongSteps.h"
#include "model/TreeValues.h"
#include "sequencer/ProjectSequencingLookups.h"
#include "sequencer/SequenceEvent.h"
#include "sequencer/StepMixSnapshot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace ovra
{
// Compiling segments and songs and handing them to the render (message thread).

SequencerEngine::SequencerEngine(const RenderCounters* renderCounters)
    : mRetirer(renderCounters)
{
}

SequencerEngine::~SequencerEngine() = default;

void SequencerEngine::publishBuffer(std::unique_ptr<PatternBuffer> next)
{
    // The number is set before the hand-over because the render may read the buffer at once. The
    // first is 1, which differs from the render's initial 0 and so counts as new.
    next->generation = ++mPublishCount;
    mPublished.publish(std::move(next));
}

void SequencerEngine::publishSegment(SegmentEvents& segment, int ticksPerQuarter, bool swingOnHalfBeat)
{
    auto next = std::make_unique<PatternBuffer>();
    next->ticksPerQuarter = ticksPerQuarter;
    next->lengthTicks = segmentLengthTicks(segment, ticksPerQuarter);
    next->eventCount = compileSegmentEvents(segment.getSegmentTree(), ticksPerQuarter, next->lengthTicks,
                                            next->events.data(), maxCompiledEvents, swingOnHalfBeat, -1.0);
    // The restart request is used up by one segment buffer; a song or empty publish discards it.
    next->restart = mRestartRequested;
    mRestartRequested = false;
    publishBuffer(std::move(next));
}

void SequencerEngine::publishEmpty(int ticksPerQuarter)
{
    mRestartRequested = false;
    auto next = std::make_unique<PatternBuffer>();
    next->ticksPerQuarter = ticksPerQuarter;
    publishBuffer(std::move(next));
}


void SequencerEngine::publishSong(SongSteps& song, SequencerState& sequencer, const juce::ValueTree& mixes,
                                  int ticksPerQuarter, double defaultBpm)
{
    mRestartRequested = false;
    auto next = std::make_unique<PatternBuffer>();
    next->ticksPerQuarter = ticksPerQuarter;
    PatternBuffer& staged = *next;
    staged.loop = static_cast<bool>(song.getSongTree().getProperty(ids::songLoop, false));

    const bool swingOnHalfBeat = readSwingResolution(sequencer) == 1;
    const double defaultTempo = isPositiveNormal(defaultBpm) ? defaultBpm : 90.0;

    // One scratch array serves all steps; each step's events are copied out before the next step
    // overwrites them.
    std::vector<CompiledEvent> scratch(maxCompiledEvents);
    std::map<int, int32_t> mixIndexById;
    int64_t start = 0;
    const int numSteps = song.getNumSteps();
    for (int i = 0; i < numSteps; ++i)
    {
        const SongStep step = song.stepAt(i);
        // A step that cannot play takes no time and gets no record, so a position in the compiled
        // list can differ from the step's index in the song.
        if (step.segmentRef < 0 || step.segmentRef > 99 || !sequencer.hasSegment(step.segmentRef))
            continue;
        SegmentEvents& segment = sequencer.segment(step.segmentRef);
        const int64_t span = segmentLengthTicks(segment, ticksPerQuarter);
        if (span <= 0)
            continue;
        const int32_t repeats = std::max(1, step.repeatCount);

        double tempo = step.bpmOverride.value_or(defaultTempo);
        if (!isPositiveNormal(tempo))
            tempo = defaultTempo;
        // An override of 1000 plays at 400, and one that is zero or not finite has already given
        // way to the default.
        tempo = std::clamp(tempo, 30.0, 400.0);

        // The negative value means the segment's own swing, so an override of 0 stays distinct
        // from no override.
        double swing = -1.0;
        if (step.swingOverride.has_value() && std::isfinite(*step.swingOverride))
            swing = std::clamp(*step.swingOverride, 0.0, 100.0);

        const int n = compileSegmentEvents(segment.getSegmentTree(), ticksPerQuarter, span, scratch.data(),
                                           maxCompiledEvents, swingOnHalfBeat, swing);
        // The transposition changes the compiled copies, so other steps that use the same segment
        // are unaffected.
        if (step.transposeOverride.has_value())
        {
            const auto t = static_cast<float>(std::clamp(*step.transposeOverride, -24, 24));
            for (int k = 0; k < n; ++k)
                scratch[static_cast<size_t>(k)].pitchOffset += t;
        }
        // Event positions are stored as 32-bit indices, so the song ends before they could
        // overflow.
        if (static_cast<int64_t>(staged.songEvents.size()) + n > std::numeric_limits<int32_t>::max())
            break;
        // Lengths come from files unchecked: a song too long for 64-bit ticks ends here.
        if (span > (std::numeric_limits<int64_t>::max() - start) / repeats)
            break;

        // Steps that name the same mix share one snapshot. An id that is not found is remembered
        // as -1, which spares later steps the search.
        int32_t mixIndex = -1;
        if (step.mixRef.has_value())
        {
            const int mixRef = *step.mixRef;
            if (auto known = mixIndexById.find(mixRef); known != mixIndexById.end())
            {
                mixIndex = known->second;
            }
            else
            {
                for (const auto& mix : mixes)
                {
                    if (mix.hasType(ids::mix) && readInt(mix, ids::mixId, 0) == mixRef)
                    {
                        staged.mixes.push_back(snapshotOfStoredMix(mix, mixRef));
                        mixIndex = static_cast<int32_t>(staged.mixes.size() - 1);
                        break;
                    }
                }
                mixIndexById[mixRef] = mixIndex;
            }
        }

        SongStepSpan spanRecord;
        spanRecord.startTick = start;
        spanRecord.spanTicks = span;
        spanRecord.repeats = repeats;
        spanRecord.tempo = tempo;
        // The events are stored once for all repeats, with ticks counted from the segment's start.
        // A step of 16 hits played four times takes 16 records, and the render adds the start of
        // each repeat.
        spanRecord.firstEvent = static_cast<int32_t>(staged.songEvents.size());
        spanRecord.eventCount = n;
        spanRecord.mixIndex = mixIndex;
        // This is the index in the song, kept so that display and relocation still match when
        // steps were skipped.
        spanRecord.stepIndex = i;
        staged.songEvents.insert(staged.songEvents.end(), scratch.begin(), scratch.begin() + n);
        staged.steps.push_back(spanRecord);
        // A span of 384 ticks played twice puts the next step 768 ticks later. The division check
        // above keeps this sum within 64 bits.
        start += span * repeats;
    }
    staged.songLengthTicks = start;
    publishBuffer(std::move(next));
}

std::vector<int64_t> SequencerEngine::songStepPositions() const
{
    std::vector<int64_t> lengths;
    const PatternBuffer* latest = mPublished.current();
    if (latest == nullptr)
        return lengths;
    lengths.reserve(latest->steps.size());
    // Entries are lengths with repeats included, not start ticks: a span of 384 played twice gives
    // 768.
    for (const auto& step : latest->steps)
        lengths.push_back(std::max<int64_t>(0, step.spanTicks) * std::max(1, step.repeats));
    return lengths;
}

std::vector<double> SequencerEngine::songStepTempos() const
{
    std::vector<double> tempos;
    const PatternBuffer* latest = mPublished.current();
    if (latest == nullptr)
        return tempos;
    tempos.reserve(latest->steps.size());
    for (const auto& step : latest->steps)
        tempos.push_back(step.tempo);
    return tempos;
}

// A step that was skipped in compiling is not found and gives tick 0. The tick waits in the atomic
// until a playing song block takes it.
void SequencerEngine::relocateToStep(int stepIndex)
{
    int64_t tick = 0;
    if (const PatternBuffer* latest = mPublished.current(); latest != nullptr)
        for (const auto& step : latest->steps)
            if (step.stepIndex == stepIndex)
            {
                tick = step.startTick;
                break;
            }
    mRelocateTick.store(tick);
}
} // namespace ovra
