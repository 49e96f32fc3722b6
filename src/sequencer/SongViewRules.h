#pragma once

#include "sequencer/SequenceEvent.h"
#include "sequencer/SongViewSources.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace ovra
{
// The rules the song timeline, the song tracker and the song step editor share: how a step
// is shown, which values an edit may write, and how a view model follows its edit history
// and tells its listeners. Message thread only.
namespace songview
{
// Moves `owner` from the change listeners of `current` to those of `next` and makes `next`
// current; nothing happens when both are the same.
void followEditHistory(EditHistory*& current, EditHistory* next, juce::ChangeListener& owner);

// The song the song state has active; 0 without a song state.
int activeSongOf(const SongState* songState);

// Takes every entry of `listener` out of the list.
template <typename ListenerType>
void removeListenerFrom(std::vector<ListenerType*>& listeners, ListenerType* listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

// Calls `callback` on every listener, in the order they were added.
template <typename ListenerType>
void notifyListeners(const std::vector<ListenerType*>& listeners, void (ListenerType::*callback)())
{
    for (auto* listener : listeners)
        (listener->*callback)();
}

// The row both views draw for one step.
struct StepRow
{
    int32_t stepId = 0;
    int32_t segmentRef = 0;
    int32_t segment = 0;
    bool hasSegment = false;
    bool segmentPlayable = false;
    int32_t repeats = 1;
    int64_t lengthTicks = 0;
    bool hasTempo = false;
    bool hasSwing = false;
    bool hasTranspose = false;
    bool hasMix = false;
    double tempo = 90.0;
    double swing = 50.0;
    int32_t transpose = 0;
    int32_t mixRef = 0;
    juce::String mixLabel;
};

StepRow buildRow(const SongStep& step, SequencerState* sequencer, const MixPool* mixPool, double defaultTempo);

// Both views read the active song of a song state (which may be missing) the same way:
// the position of a step id (-1 without a song state, for id 0 or an unknown id), the number
// of steps, the step at a position (false for a negative one) and the rows of every step.
int stepIndexOf(SongState* songState, int song, int32_t stepId);
int stepCountOf(SongState* songState, int song);
bool readStepAt(SongState* songState, int song, int index, SongStep& step);
std::vector<StepRow> buildRows(SongState* songState, int song, SequencerState* sequencer, const MixPool* mixPool,
                               double defaultTempo);

// The indices 0..99 of the segments that exist and hold events, ascending.
std::vector<int> nonEmptySegments(const SequencerState* sequencer);

// The mixId of the n-th `mix` child of the mixes tree; 0 when there is none.
int mixIdAt(const MixPool* mixPool, int n);
int mixCount(const MixPool* mixPool);

// The 1-based position of the mix the step refers to; 0 for none or a missing one.
int mixPosition(const MixPool* mixPool, const SongStep& step);

// The step's swing as shown: its override, else its segment's swing, else 50.
double effectiveSwing(const SongStep& step, const SequencerState* sequencer);

// The segment reached by cycling from the step's segment through the non-empty list by
// delta, wrapping; the last (negative delta) or first entry when the step's segment is not
// in it. Empty when the list is empty.
std::optional<int> cycledSegment(const std::vector<int>& list, std::optional<int> current, int delta);

// The segment an inserted step takes after a step playing `previous` (-1 for none): the
// next non-empty one above it, else the lowest; -1 when none holds events.
int segmentForInsert(const std::vector<int>& list, int previous);

// The project tempo from a provider, 90 without one.
double tempoOf(const std::function<double()>& provider);

// Whether a machine mode is on, from a provider (off without one).
bool machineModeOn(const std::function<int()>& provider);

// Writes a step tempo: clamped to the mode's range, rounded to 0.01 (halves away from
// zero); removed within 0.005 of the project tempo.
void applyStepTempo(SongStep& step, double bpm, bool machineMode, double projectTempo);

// Writes a step swing: negative removes it; at most 100; in a machine mode the nearest
// machine value of the rounded percentage (ties to the lower).
void applyStepSwing(SongStep& step, double percent, bool machineMode);

// The index of the machine swing value nearest to a percentage, ties to the lower.
int nearestSwingIndex(double percent);

// A step's repeat count as the views write it: 1..99, anything below 1 gives 1.
int clampedRepeatCount(int count);

// Moves the step from one index to another as one undoable "Reorder Step".
void performStepMove(EditHistory& history, SongState* songState, int song, int32_t stepId, int from, int to);
} // namespace songview
} // namespace ovra
