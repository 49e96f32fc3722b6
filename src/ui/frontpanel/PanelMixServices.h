#pragma once

namespace ovra::ui
{
// What the panel's two knobs, its mute and solo verbs and its mix pages set in the engine and
// the settings. The owner implements it; nobody attached, every notice does nothing.
class PanelMixServices
{
public:
    virtual ~PanelMixServices() = default;

    // The mix volume knob's gain for the main output.
    virtual void onMixVolumeChanged(float /*gain*/) {}
    // The metronome knob's level for the settings.
    virtual void onMetronomeVolumeChanged(float /*level*/) {}
    // The pads' mute and solo flags changed in the sequencer state.
    virtual void onMuteSoloChanged() {}
    // After a mix apply: the whole mixer state to the engine.
    virtual void onMixStateChanged() {}
};
} // namespace ovra::ui
