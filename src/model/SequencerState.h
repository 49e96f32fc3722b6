#pragma once

#include "model/SegmentEvents.h"
#include "realtime/TimeUnits.h"

#include <juce_data_structures/juce_data_structures.h>

#include <map>
#include <memory>

namespace ovra
{
// The sequencer's stored state, over the project root's `sequencer` node: its tick
// resolution and active segment, up to a hundred segments (through SegmentEvents
// accessors it caches), the sequencer mixer's per-pad mute and solo flags, the
// recorder's count-in and metronome values, and the counter that gives every new
// event its id.
//
// Code that replaces the sequencer's nodes wholesale (a project load, clearing the
// segments and songs, its undo) calls reattach() afterwards; accessors taken before
// that must not be used again.
// Message thread only. Writes pass no undo manager: the caller's command is the step.
class SequencerState
{
public:
    static constexpr int defaultPpqResolution = ticksPerQuarter;
    static constexpr int maxPpqResolution = 1 << 16;
    static constexpr int defaultActiveSegment = 1;
    static constexpr int segmentCount = 100;

    static constexpr int defaultCountInBars = 1;
    static constexpr int defaultMetronomeMode = 1;
    static constexpr int defaultMetronomeRate = 1;
    static constexpr double defaultMetronomeGain = 0.5;

    // Keeps a reference to the processor's root; the root outlives this object. The
    // owner calls ensure() at once.
    explicit SequencerState(juce::ValueTree& root);
    ~SequencerState();

    SequencerState(const SequencerState&) = delete;
    SequencerState& operator=(const SequencerState&) = delete;

    // Finds or creates `sequencer` with `segments`, `mixer` and `recorder`, adding
    // missing defaults; never overwrites, so it can run any number of times.
    void ensure();

    // Empties the accessor cache, runs ensure() and resets the event id counter: for
    // use after the sequencer's nodes were replaced.
    void reattach();

    // Drops every cached SegmentEvents; references handed out become invalid.
    void dropSegmentCache();

    // The accessor of that segment, creating or completing the segment node. The
    // reference stays valid until the cache is dropped. Callers keep the index in 0..99.
    SegmentEvents& segment(int index);

    // Reading tests; they create nothing.
    bool hasSegment(int index) const;
    bool segmentHasEvents(int index) const;

    // The lowest index 0..99 whose segment is missing or holds no event; -1 when all
    // hundred hold events.
    int firstFreeSegment() const;

    // The stored resolution (960 when missing), limited to 1..maxPpqResolution; a
    // value below 1 reads as the default.
    int getPpqResolution() const;

    // The active segment's index, 1 when missing.
    int getActiveSegment() const;

    // The pad's entry in the sequencer mixer; when there is none, a new one if create
    // is set, else an invalid tree.
    juce::ValueTree ensurePadEntry(int pad, bool create);

    bool isPadMuted(int pad) const;
    bool isPadSoloed(int pad) const;
    void setPadMuted(int pad, bool muted);
    void setPadSoloed(int pad, bool soloed);

    // The id the next new event takes.
    int getNextEventId() const noexcept { return mNextEventId; }

    // Hands out the next event id and advances the counter.
    int takeNextEventId() noexcept;

    // Sets the counter to one more than the largest stored event id (1 with none).
    void resetNextEventId();

    const juce::ValueTree& getSequencerTree() const noexcept { return mSequencer; }
    const juce::ValueTree& getSegmentsTree() const noexcept { return mSegments; }
    const juce::ValueTree& getMixerTree() const noexcept { return mMixer; }
    const juce::ValueTree& getRecorderTree() const noexcept { return mRecorder; }

private:
    juce::ValueTree findSegmentNode(int index) const;
    juce::ValueTree findPadEntry(int pad) const;

    juce::ValueTree& mRoot;
    juce::ValueTree mSequencer;
    juce::ValueTree mSegments;
    juce::ValueTree mMixer;
    juce::ValueTree mRecorder;
    std::map<int, std::unique_ptr<SegmentEvents>> mSegmentCache;
    int mNextEventId = 1;
};
} // namespace ovra
