#pragma once

#include <functional>

namespace ovra
{
class AudioEngine;
class EditHistory;
class IChainStateStore;
class MixerGroups;
class PadManager;
class SequencerState;

// The mixer's mute, solo and group steps on the model, one undo step each, whoever makes them:
// the desk's buttons on screen and the desk's control targets, which act with the editor
// closed. `after` runs after the step and after its undo and redo (it hands the change to the
// engine and tells what shows it). Message thread only.
class MixerStripSteps
{
public:
    struct Services
    {
        SequencerState& sequencer;
        MixerGroups& groups;
        PadManager& pads;
        EditHistory& history;
        IChainStateStore& chains;
        AudioEngine& engine;
    };

    explicit MixerStripSteps(Services services)
        : mServices(services)
    {
    }

    // Mute (true) or solo of a pad (0..31), or of a group (1..32): on for a group that has
    // pads, all of them on.
    bool isMuteSoloOn(bool group, int index, bool mute) const;
    // What the desk's mute (solo) lamp of the strip shows: a group is muted when it has pads and
    // all of them are, soloed when any of its pads is.
    bool isLampOn(bool group, int index, bool mute) const;
    // Toggles it, for a group every one of its pads, as one step.
    void toggleMuteSolo(bool group, int index, bool mute, const std::function<void()>& after);
    // Moves the pad to a group, limited to 1..8 in the machine's memory modes, else 1..32.
    void setPadMixGroup(int pad, int group, std::function<void()> after);
    void stepPadGroup(int pad, int delta, std::function<void()> after);

    // A pad's group: its mixGroup, else its channel, else 1.
    int groupOfPad(int pad) const;

private:
    Services mServices;
};
} // namespace ovra
