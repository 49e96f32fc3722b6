#pragma once

#include <functional>

namespace ovra
{
class AudioEngine;
class EditHistory;
class EffectsController;
class MasterStrip;
class MixerGroups;
class MixPool;
class PadManager;
class SequencerState;
} // namespace ovra

namespace ovra::ui::mainview
{
// What the mixer's steps read and change: the mix pool, the live mix over the pads, the
// sequencer's mute and solo, the chains, the groups and the master, the history the steps go
// on, the engine that takes the pads' mute and solo, and the hand-over of the rest of the live
// mix to the engine once a step changed it.
struct MixStepServices
{
    MixPool& mixes;
    PadManager& pads;
    SequencerState& sequencer;
    EffectsController& effects;
    MixerGroups& groups;
    MasterStrip& master;
    EditHistory& history;
    AudioEngine& engine;
    std::function<void()> pushMixToEngine;
};
} // namespace ovra::ui::mainview
