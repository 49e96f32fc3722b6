#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace ovra
{
class SequencerEngine;
class SequencerState;
class SongState;

// What the owner of the sequencer hands over to decide what the machine plays now.
struct SequencePublishContext
{
    SequencerEngine* engine = nullptr;
    SequencerState* sequencer = nullptr;
    SongState* songs = nullptr;
    juce::ValueTree root;   // the project root: its `metadata` tempo and `mixes`
    bool songModeOn = false;
    // Rebuilds (song mode) or resets (otherwise) the chains of the song's stored mixes.
    std::function<void()> refreshSongMixChains;
};

// Compiles whatever the machine is to play now and hands it to the render: the active
// song in song mode when it has steps, else the active segment when any segment exists,
// else an empty sequence. Message thread.
void publishSequence(const SequencePublishContext& context);
} // namespace ovra
