#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace ovra
{
class IChainStateStore;
class IPadInstrumentApplier;
class IProjectEngine;
class PadManager;
class SequencerState;
class SongState;

// What the project-wide commands (the bank and sequencer clears) reach of the program
// that owns the project: the tree, the model objects, the engine, the chain and
// instrument controllers, and the owner's hand-overs to the engine. The owner (the
// processor) fills it in once; every pointer may be null and every hand-over empty, and
// the commands then skip what needs it. Everything named here outlives the commands.
struct ProjectCommandContext
{
    juce::ValueTree root;
    PadManager* padManager = nullptr;
    SequencerState* sequencer = nullptr;
    SongState* songs = nullptr;
    IProjectEngine* engine = nullptr;
    IChainStateStore* effects = nullptr;
    IPadInstrumentApplier* instruments = nullptr;

    // Rebuilds the engine's output routing table from the routing settings.
    std::function<void()> pushOutputRoutingToEngine;
    // Publishes the mixer state to the engine; immediate skips the glide.
    std::function<void(bool immediate)> pushMixStateToEngine;
    // Gives the engine's own transport the active segment's time signature.
    std::function<void()> applyActiveSegmentTimeSignature;
};

} // namespace ovra
