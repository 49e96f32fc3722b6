#pragma once

#include "controls/AssignTargetsRegistration.h"
#include "controls/ControlDescriptor.h"
#include "ui/assign/AssignableHotspots.h"
#include "ui/waveform/WaveformSurfaceLayout.h"

#include <functional>
#include <vector>

namespace ovra
{
class ControlRegistry;
} // namespace ovra

namespace ovra::ui::waveform
{
// The waveform editor's actions as control targets of the scope "app" (ids beginning with
// "wfm"): their ids and labels, their hotspots over the drawn buttons for assign mode, and the
// descriptors registered while the editor is shown (a trigger for each action, the SP input gain
// as the one continuous target). What an action does is the editor's, reached through Hooks.
// Message thread.
class WaveformAssignTargets
{
public:
    // The actions a controller or a host macro can drive, by their key.
    enum class Action : int
    {
        playStop = 0,
        loop,
        snap,
        makeup,
        reverse,
        normalize,
        trim,
        trimSilence,
        autoChop,
        gridChop,
        addRegion,
        deleteRegion,
        zoomIn,
        zoomOut,
        fit,
        undo,
        redo,
        inputGain,
        move,
        cut,
        copy,
        paste,
        setLoop,
        count
    };
    static const char* id(Action action);
    static const char* label(Action action);
    static ControlAddress addressOf(Action action);

    struct Hooks
    {
        // A trigger's press.
        std::function<void(Action)> run;
        // Whether the input stage (input gain, make-up gain) is in use.
        std::function<bool()> inputStageOn;
        // A controller moved the input gain to a finite value while the stage is on; the value
        // the knob shows.
        std::function<void(float)> inputGainMoved;
        std::function<float()> inputGain;
    };
    explicit WaveformAssignTargets(Hooks hooks);

    // The hotspots over the controls' rectangles (added once; they follow the rectangles).
    void buildHotspots(const WaveformControlBounds& controls);
    std::vector<ControlDescriptor> descriptors() const;
    // Registers the descriptors in the registry, in place of those registered before.
    void registerIn(ControlRegistry& registry) { mRegistration.reset(registry, descriptors()); }

    AssignableHotspots& hotspots() noexcept { return mHotspots; }
    const AssignableHotspots& hotspots() const noexcept { return mHotspots; }
    assignTargets::Registration& registration() noexcept { return mRegistration; }
    const assignTargets::Registration& registration() const noexcept { return mRegistration; }

private:
    Hooks mHooks;
    assignTargets::Registration mRegistration;
    AssignableHotspots mHotspots;
    bool mHotspotsBuilt = false;
};
} // namespace ovra::ui::waveform
