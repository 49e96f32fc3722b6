#pragma once

#include "model/StripField.h"
#include "ui/mainview/MixStepServices.h"
#include "ui/mixer/MixerStripRef.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <vector>

namespace ovra
{
class AudioEngine;
class MixerStripSteps;
class SequencerState;
} // namespace ovra

namespace ovra::ui::mainview
{
// The mixer's strip edits as the main view carries them: a knob or fader drag writes its values
// live and becomes one undo step when it ends; mute, solo and group moves are steps at once.
// Message thread only.
class MixerStripEdits
{
public:
    explicit MixerStripEdits(MixStepServices services);

    // Runs after a mute, solo or group change reached the engine (the desk refreshes).
    std::function<void()> onMixChanged;

    void beginStripGesture(const MixerStripRef& strip, StripField field, float value);
    void updateStripGesture(const MixerStripRef& strip, StripField field, float value);
    void endStripGesture(const MixerStripRef& strip, StripField field, float value);
    // Commits every open gesture, the latest first.
    void commitOpenGestures();
    size_t openGestureCount() const noexcept { return mPending.size(); }

    // One step for a finished change; nothing when the values are equal.
    void commitMixerParamFromValues(const MixerStripRef& strip, StripField field, float before, float after);

    // Toggles mute (true) or solo of a pad, or of every pad of a group, as one step.
    void toggleMixerMuteSolo(const MixerStripRef& strip, bool mute);
    // A group is muted (soloed) when it has pads and all of them are.
    bool isMuteSoloOn(const MixerStripRef& strip, bool mute) const;
    // Moves the pad to a group, limited to 1..8 in the machine's memory mode, else 1..32.
    void setPadMixGroup(int pad, int group);
    void stepPadGroup(int pad, int delta);
    // Copies the 32 pads' mute and solo flags and the solo count into the engine.
    void pushMuteSoloToEngine();
    // The same for any sequencer state and engine, for after-apply functions that may outlive
    // the view.
    static void copyMuteSoloToEngine(const SequencerState& sequencer, AudioEngine& engine);

    // Float equality within the precision a value travels with.
    static bool valuesMatch(float before, float after);

private:
    // The mute, solo and group steps over this view's services.
    MixerStripSteps steps() const;

    struct StripGesture
    {
        MixerStripRef strip;
        StripField field;
        float startValue = 0.0f;
        float currentValue = 0.0f;
    };

    StripGesture* findGesture(const MixerStripRef& strip, StripField field);
    // The after-apply function of a mute, solo or group step. The history outlives the view: the
    // engine hand-over holds the engine and the sequencer state, the desk's refresh only this
    // object while it lives.
    std::function<void()> afterMixStep(bool muteSolo);

    MixStepServices mServices;
    std::vector<StripGesture> mPending;

    JUCE_DECLARE_WEAK_REFERENCEABLE(MixerStripEdits)
};
} // namespace ovra::ui::mainview
