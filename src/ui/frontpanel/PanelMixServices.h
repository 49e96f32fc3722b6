#pragma once

#include "ui/frontpanel/ServiceLink.h"

namespace ovra::ui
{
// What the panel's two knobs, its mute and solo verbs and its mix pages set in the engine and
// the settings. The owner answers every notice; its Unattached answers stand in while nobody is
// attached.
class PanelMixServices : public LinkedService
{
public:
    virtual ~PanelMixServices() = default;

    // The mix volume knob's gain for the main output.
    virtual void onMixVolumeChanged(float gain) = 0;
    // The metronome knob's level for the settings.
    virtual void onMetronomeVolumeChanged(float level) = 0;
    // The pads' mute and solo flags changed in the sequencer state.
    virtual void onMuteSoloChanged() = 0;
    // After a mix apply: the whole mixer state to the engine.
    virtual void onMixStateChanged() = 0;

    // What the panel's link answers while no owner is attached.
    class Unattached;
};

// Nobody attached (a panel on its own): the knobs and flags stay the panel's, so every notice
// does nothing.
class PanelMixServices::Unattached final : public PanelMixServices
{
public:
    void onMixVolumeChanged(float /*gain*/) override {}
    void onMetronomeVolumeChanged(float /*level*/) override {}
    void onMuteSoloChanged() override {}
    void onMixStateChanged() override {}
};
} // namespace ovra::ui
