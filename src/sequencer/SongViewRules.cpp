/*
 * Turns song steps into display rows, and raw input into values a step may hold. buildRows walks
 * one song and passes each step to buildRow, which fills what the step leaves open from the
 * segment, the mix pool and the default tempo. The apply functions change just the SongStep they
 * are given, so storing the result is up to the caller, while performStepMove goes through the
 * edit history. No state is kept between calls, and the reading functions answer a null source
 * with a neutral value.
 */
#include "sequencer/SongViewRules.h"

#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/MixPool.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "model/SongState.h"
#include "model/TreeValues.h"
#include "model/MachineMode.h"
#include "sequencer/SongStepCommands.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace ovra::songview
{
namespace
{
// Counts mix children alone, so n is not a child index when the tree holds other types. With
// children other, mix A, mix B, n = 1 gives mix B. The counter moves on just for a mix, because
// the type test short-circuits.
juce::ValueTree nthMix(const MixPool* mixPool, int n)
{
    if (mixPool == nullptr || n < 0)
        return {};
    int seen = 0;
    for (const auto& child : mixPool->getMixesTree())
        if (child.hasType(ids::mix) && seen++ == n)
            return child;
    return {};
}

// A step without a segment carries a negative reference, which the range test stops before
// hasSegment is asked.
bool segmentExists(const SequencerState* sequencer, int index)
{
    return sequencer != nullptr && index >= 0 && index <= 99 && sequencer->hasSegment(index);
}
} // namespace

void followEditHistory(EditHistory*& current, EditHistory* next, juce::ChangeListener& owner)
{
    if (next == current)
        return;
    // The old history is dereferenced here, so it must still be alive when a view model switches
    // to another one or to null.
    if (current != nullptr)
        current->removeChangeListener(&owner);
    current = next;
    if (current != nullptr)
        current->addChangeListener(&owner);
}

int activeSongOf(const SongState* songState)
{
    return songState != nullptr ? songState->getActiveSong() : 0;
}

int mixIdAt(const MixPool* mixPool, int n)
{
    const auto mix = nthMix(mixPool, n);
    return mix.isValid() ? readInt(mix, ids::mixId, 0) : 0;
}

int mixCount(const MixPool* mixPool)
{
    if (mixPool == nullptr)
        return 0;
    int count = 0;
    for (const auto& child : mixPool->getMixesTree())
        count += child.hasType(ids::mix) ? 1 : 0;
    return count;
}

// Compares ids, so a step keeps its mix when the pool order changes. With ids 4, 9, 7 and a
// reference to 9 the result is 2. The first match wins if an id occurs twice.
int mixPosition(const MixPool* mixPool, const SongStep& step)
{
    if (!step.mixRef.has_value())
        return 0;
    const int count = mixCount(mixPool);
    for (int k = 1; k <= count; ++k)
        if (mixIdAt(mixPool, k - 1) == *step.mixRef)
            return k;
    return 0;
}

double effectiveSwing(const SongStep& step, const SequencerState* sequencer)
{
    if (step.swingOverride.has_value())
        return *step.swingOverride;
    if (step.segmentRef >= 0 && segmentExists(sequencer, step.segmentRef))
        for (const auto& child : sequencer->getSegmentsTree())
            if (child.hasType(ids::segment) && readInt(child, ids::index, -1) == step.segmentRef)
                return readDouble(child, ids::swing, 50.0);
    return 50.0;
}

int stepIndexOf(SongState* songState, int song, int32_t stepId)
{
    if (songState == nullptr || stepId == 0)
        return -1;
    return songState->song(song).indexOfStep(stepId);
}

int stepCountOf(SongState* songState, int song)
{
    return songState != nullptr ? songState->song(song).getNumSteps() : 0;
}

bool readStepAt(SongState* songState, int song, int index, SongStep& step)
{
    if (songState == nullptr || index < 0)
        return false;
    // True says only that there is a song state and the index is not negative; the upper end is
    // left to stepAt, so callers keep the index below stepCountOf.
    step = songState->song(song).stepAt(index);
    return true;
}

std::vector<StepRow> buildRows(SongState* songState, int song, SequencerState* sequencer, const MixPool* mixPool,
                               double defaultTempo)
{
    std::vector<StepRow> rows;
    if (songState == nullptr)
        return rows;
    auto& steps = songState->song(song);
    for (int i = 0; i < steps.getNumSteps(); ++i)
        rows.push_back(buildRow(steps.stepAt(i), sequencer, mixPool, defaultTempo));
    return rows;
}

StepRow buildRow(const SongStep& step, SequencerState* sequencer, const MixPool* mixPool, double defaultTempo)
{
    StepRow row;
    row.stepId = step.stepId;
    row.segmentRef = step.segmentRef;
    // The raw reference stays in segmentRef, while segment is held at 0 or above; hasSegment tells
    // a missing segment from segment 0.
    row.segment = std::max(0, step.segmentRef);
    row.hasSegment = step.segmentRef >= 0;
    row.repeats = std::max(1, step.repeatCount);

    // The length of one pass has three sources: this fixed value without a sequencer, four quarter
    // notes when the segment is missing, and bars times ticks per bar otherwise.
    int64_t passTicks = 3840;
    if (sequencer != nullptr)
    {
        const int q = sequencer->getPpqResolution();
        passTicks = 4 * static_cast<int64_t>(q);
        if (segmentExists(sequencer, step.segmentRef))
        {
            auto& segment = sequencer->segment(step.segmentRef);
            const int64_t bars = readInt(segment.getSegmentTree(), ids::lengthBars, 2);
            const int64_t perBar = segment.ticksPerBar(q);
            // Tested on the unclamped product, whereas the length below raises each factor to at
            // least 1. A segment of 0 bars with 3840 ticks per bar is therefore not playable but
            // still shows 3840 ticks per pass.
            row.segmentPlayable = bars * perBar > 0;
            passTicks = std::max<int64_t>(1, bars) * std::max<int64_t>(1, perBar);
        }
    }
    row.lengthTicks = row.repeats * passTicks;

    row.hasTempo = step.bpmOverride.has_value();
    row.hasSwing = step.swingOverride.has_value();
    row.hasTranspose = step.transposeOverride.has_value();
    row.hasMix = step.mixRef.has_value();
    row.tempo = step.bpmOverride.value_or(defaultTempo);
    row.swing = effectiveSwing(step, sequencer);
    row.transpose = step.transposeOverride.value_or(0);
    row.mixRef = step.mixRef.value_or(0);

    if (row.hasMix && mixPool != nullptr)
    {
        const int position = mixPosition(mixPool, step);
        // When the referenced mix is gone, hasMix stays true and the label stays empty, which lets
        // a view tell this case from a step without a mix.
        if (position > 0)
        {
            const auto mix = nthMix(mixPool, position - 1);
            if (mix.hasProperty(ids::mixName))
                row.mixLabel = mix.getProperty(ids::mixName).toString();
            else
                row.mixLabel = "Mix " + juce::String(readInt(mix, ids::index, position - 1) + 1);
        }
    }
    return row;
}

std::vector<int> nonEmptySegments(const SequencerState* sequencer)
{
    std::vector<int> list;
    if (sequencer == nullptr)
        return list;
    // The ascending order matters to segmentForInsert, which takes the first larger entry it
    // meets.
    for (int i = 0; i < SequencerState::segmentCount; ++i)
        if (sequencer->segmentHasEvents(i))
            list.push_back(i);
    return list;
}

std::optional<int> cycledSegment(const std::vector<int>& list, std::optional<int> current, int delta)
{
    if (list.empty())
        return std::nullopt;
    const int n = static_cast<int>(list.size());
    if (current.has_value())
    {
        const auto found = std::find(list.begin(), list.end(), *current);
        if (found != list.end())
        {
            const int t = static_cast<int>(found - list.begin());
            // The remainder keeps the sign of its left operand in C++, so n is added and the
            // remainder taken again. With list 2, 5, 9, current 2 and delta -1, t + delta is -1,
            // which becomes 2 and gives segment 9.
            return list[static_cast<size_t>((((t + delta) % n) + n) % n)];
        }
    }
    return delta < 0 ? list.back() : list.front();
}

// Relies on an ascending list. With 2, 5, 9, a previous 5 gives 9, and a previous 9 finds nothing
// larger and wraps to 2.
int segmentForInsert(const std::vector<int>& list, int previous)
{
    if (list.empty())
        return -1;
    if (previous <= 98)
        for (int index : list)
            if (index > previous)
                return index;
    return list.front();
}

double tempoOf(const std::function<double()>& provider)
{
    return provider ? provider() : 90.0;
}

bool machineModeOn(const std::function<int()>& provider)
{
    return provider && provider() != 0;
}

void applyStepTempo(SongStep& step, double bpm, bool machineMode, double projectTempo)
{
    const auto range = machineMode ? machineTempoRange : freeTempoRange;
    // NaN has no order and cannot be clamped meaningfully, so it is turned into the lowest tempo
    // first.
    double v = std::isnan(bpm) ? range.lowest : range.clamp(bpm);
    v = std::round(v * 100.0) / 100.0;
    // Compared after clamping and rounding, so the decision rests on the value that would be
    // stored. With a project tempo of 120, an input of 120.004 rounds to 120.00 and the step goes
    // back to following the project; 120.456 is stored as 120.46, if the range allows it.
    if (std::abs(v - projectTempo) < 0.005)
        step.bpmOverride.reset();
    else
        step.bpmOverride = v;
}

int nearestSwingIndex(double percent)
{
    if (std::isnan(percent))
        return 0;
    // The clamp keeps the value within what a 32-bit long can hold, since lround has no defined
    // result beyond that.
    return nearestMachineSwingIndex(std::lround(std::clamp(percent, -1.0e9, 1.0e9)));
}

void applyStepSwing(SongStep& step, double percent, bool machineMode)
{
    // Zero is a real swing value and is stored as an override; it does not remove one.
    if (percent < 0.0)
    {
        step.swingOverride.reset();
        return;
    }
    double v = std::min(percent, 100.0);
    if (machineMode)
        v = machineSwingValues[static_cast<size_t>(nearestSwingIndex(v))];
    step.swingOverride = v;
}

int clampedRepeatCount(int count)
{
    return count <= 0 ? 1 : std::min(count, 99);
}

void performStepMove(EditHistory& history, SongState* songState, int song, int32_t stepId, int from, int to)
{
    auto move = std::make_unique<SongMoveStepCommand>();
    move->state = songState;
    move->song = song;
    move->stepId = stepId;
    move->fromIndex = from;
    move->toIndex = to;
    // release gives up ownership with the call, so the command must not be touched afterwards.
    history.perform(move.release(), -1, "Reorder Step");
}
} // namespace ovra::songview
