#pragma once

#include <functional>

namespace ovra
{
class AudioEngine;
class EditHistory;
class EffectsController;
class MixerGroups;
class MixPool;
class PadManager;
class PluginSettings;
class SequencerState;
} // namespace ovra

namespace ovra::ui
{
// What the effects rack reads and changes: the chains (every edit goes through the effects
// controller), the pads it follows and names, the history its gestures group their steps on,
// the engine (the played pad, the transport, the render load, the mix the song plays), the
// stored mixes shown read-only, the sequencer's solo and the groups' pads, and the transport's
// run/stop as the machine's own button works it.
struct EffectsRackServices
{
    EffectsController& effects;
    PadManager& pads;
    EditHistory& history;
    AudioEngine& engine;
    MixPool& mixes;
    SequencerState& sequencer;
    MixerGroups& groups;
    std::function<void(bool playing)> setPlaying;
};

// What the rack's menus and its add-effect picker use: the chains, the known plug-ins, and
// whether this is the standalone program (the picker's scan hint shows only there).
struct RackMenuServices
{
    EffectsController& effects;
    PluginSettings& plugins;
    bool standalone = false;
};
} // namespace ovra::ui
