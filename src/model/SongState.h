#pragma once

#include "model/SongSteps.h"

#include <juce_data_structures/juce_data_structures.h>

#include <map>
#include <memory>
#include <optional>

namespace ovra
{
// The songs of the project, over the root's `songs` node: up to a hundred songs
// numbered 0..99 (through SongSteps accessors it caches), the active song and the
// counter that gives every new step its id.
//
// Code that replaces the songs wholesale (a project load, clearing the segments and
// songs, its undo) calls reattach() afterwards; accessors taken before that must not
// be used again.
// Message thread only. Writes pass no undo manager: the caller's command is the step.
class SongState
{
public:
    static constexpr int songCount = 100;
    static constexpr int defaultActiveSong = 1;

    // Keeps a reference to the processor's root; the root outlives this object. The
    // owner calls ensure() at once.
    explicit SongState(juce::ValueTree& root);
    ~SongState();

    SongState(const SongState&) = delete;
    SongState& operator=(const SongState&) = delete;

    // Finds or creates `songs` and adds activeSong 1 when missing; never overwrites.
    void ensure();

    // Empties the accessor cache, runs ensure() and resets the step id counter: for
    // use after the songs were replaced.
    void reattach();

    // Drops every cached SongSteps; references handed out become invalid.
    void dropSongCache();

    // The accessor of that song (the number limited to 0..99), creating the song or
    // its steps when missing. The reference stays valid until the cache is dropped.
    SongSteps& song(int number);

    // A reading test that creates nothing and does not limit the number.
    bool songHasSteps(int number) const;

    // The active song's number, 1 when missing.
    int getActiveSong() const;

    // The machine's Programming mode as the project keeps it, saved and loaded with it: song
    // mode (true) or segment mode (false); nothing for a project that keeps none.
    static std::optional<bool> storedSongMode(const juce::ValueTree& songs);
    std::optional<bool> getStoredSongMode() const { return storedSongMode(mSongs); }
    // Keeps the mode (no undo step: choosing it is no edit).
    void storeSongMode(bool songMode);

    // The id the next new step takes.
    int getNextStepId() const noexcept { return mNextStepId; }

    // Hands out the next step id and advances the counter.
    int takeNextStepId() noexcept;

    // Sets the counter to one more than the largest stored step id (1 with none).
    void resetNextStepId();

    const juce::ValueTree& getSongsTree() const noexcept { return mSongs; }

private:
    juce::ValueTree findSongNode(int number) const;

    juce::ValueTree& mRoot;
    juce::ValueTree mSongs;
    std::map<int, std::unique_ptr<SongSteps>> mSongCache;
    int mNextStepId = 1;
};
} // namespace ovra
