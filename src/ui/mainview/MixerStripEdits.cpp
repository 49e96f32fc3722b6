/*
 * Turns the mixer's strip movements into live changes and undo steps. A gesture begins by noting
 * its start value, updates write to the model and push to the engine without touching the history,
 * and its end records one step from start to final value. Updates and ends without a matching
 * begin are ignored, and commitOpenGestures closes whatever is still pending. Mute, solo and pad
 * group changes skip the gestures: they go through MixerStripSteps with a callback that refreshes
 * the engine and reports the change.
 */
#include "ui/mainview/MixerStripEdits.h"

#include "effectcontrol/EffectsController.h"
#include "engine/AudioEngine.h"
#include "model/ChannelParamCommand.h"
#include "model/EditHistory.h"
#include "model/FaderParamCommand.h"
#include "model/Identifiers.h"
#include "model/MasterStrip.h"
#include "model/MixerEditCommand.h"
#include "model/MixerGroups.h"
#include "model/PadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParamTarget.h"
#include "model/PadParameters.h"
#include "model/SequencerState.h"
#include "model/StripParamCommand.h"
#include "processor/EditPublisher.h"
#include "processor/MixerStripSteps.h"

#include <cmath>
#include <limits>

namespace ovra::ui::mainview
{
namespace
{
constexpr int stripKindGroup = 1;
constexpr int stripKindPad = 2;

// Any kind other than pad or group counts as the master here, while the mute and solo methods
// leave such strips alone.
StripParamCommand::Tier tierOfStrip(const MixerStripRef& strip)
{
    if (strip.kind == stripKindPad)
        return StripParamCommand::Tier::pad;
    return strip.kind == stripKindGroup ? StripParamCommand::Tier::group : StripParamCommand::Tier::master;
}

// NaN and infinity become 0, so they cannot reach a fader step.
float unitGain(float value)
{
    return std::isfinite(value) ? juce::jlimit(0.0f, 1.0f, value) : 0.0f;
}
} // namespace

MixerStripEdits::MixerStripEdits(MixStepServices services)
    : mServices(std::move(services))
{
}

bool MixerStripEdits::valuesMatch(float before, float after)
{
    // Equal infinities match; NaN matches nothing, not even itself.
    if (!std::isfinite(before) || !std::isfinite(after))
        return before == after;
    const float difference = std::abs(before - after);
    // The tolerance grows with the values: near 0.5 it is about 6e-8, enough for rounding but far
    // below a fader move. The first test covers values at or next to zero.
    return difference <= std::numeric_limits<float>::min() ||
           difference <= std::max(std::abs(before), std::abs(after)) * std::numeric_limits<float>::epsilon();
}

// The pointer leads into mPending and is good only until an entry is added or removed.
MixerStripEdits::StripGesture* MixerStripEdits::findGesture(const MixerStripRef& strip, StripField field)
{
    for (auto& gesture : mPending)
        if (gesture.strip.kind == strip.kind && gesture.strip.index == strip.index && gesture.field == field)
            return &gesture;
    return nullptr;
}

void MixerStripEdits::beginStripGesture(const MixerStripRef& strip, StripField field, float value)
{
    if (auto* gesture = findGesture(strip, field))
    {
        // A second begin restarts the gesture, so a strip and field have at most one entry.
        gesture->startValue = value;
        gesture->currentValue = value;
        return;
    }
    mPending.push_back({strip, field, value, value});
}

void MixerStripEdits::updateStripGesture(const MixerStripRef& strip, StripField field, float value)
{
    auto* gesture = findGesture(strip, field);
    if (gesture == nullptr)
        return;
    // Remembered so that commitOpenGestures can finish a gesture whose end never came.
    gesture->currentValue = value;
    const StripParamStores stores{&mServices.pads, &mServices.groups,
                                  &mServices.master};
    const auto tier = tierOfStrip(strip);
    // A pad's gain lives in its volume, so it is set there, just as the commit uses a fader
    // command for it.
    if (tier == StripParamCommand::Tier::pad && field == StripField::gain)
    {
        if (isValidPadNumber(strip.index))
            mServices.pads.padParameters(strip.index).setVolume(juce::jlimit(0.0f, 1.0f, value));
    }
    else
    {
        StripParamCommand::apply(stores, tier, tier == StripParamCommand::Tier::master ? 0 : strip.index,
                                 static_cast<int>(field), value);
    }
    if (mServices.pushMixToEngine)
        mServices.pushMixToEngine();
}

void MixerStripEdits::endStripGesture(const MixerStripRef& strip, StripField field, float value)
{
    auto* gesture = findGesture(strip, field);
    if (gesture == nullptr)
        return;
    // Copied out first, because the erase below removes the entry `gesture` points to.
    const float start = gesture->startValue;
    mPending.erase(mPending.begin() + (gesture - mPending.data()));
    commitMixerParamFromValues(strip, field, start, value);
}

void MixerStripEdits::commitOpenGestures()
{
    // Takes the newest gesture first, and removes each before its commit so that it cannot be
    // committed twice.
    while (!mPending.empty())
    {
        const auto gesture = mPending.back();
        mPending.pop_back();
        commitMixerParamFromValues(gesture.strip, gesture.field, gesture.startValue, gesture.currentValue);
    }
}

void MixerStripEdits::commitMixerParamFromValues(const MixerStripRef& strip, StripField field, float before,
                                                 float after)
{
    // A fader moved and brought back to its start leaves no undo step.
    if (valuesMatch(before, after))
        return;
    auto& history = mServices.history;
    const auto tier = tierOfStrip(strip);
    if (tier == StripParamCommand::Tier::pad)
    {
        if (!isValidPadNumber(strip.index))
            return;
        if (field == StripField::gain)
        {
            // Both ends are held to 0 to 1: a move from 0.8 to 1.3 is recorded as 0.8 to 1.0.
            history.perform(new FaderParamCommand({}, &mServices.pads,
                                                  PadParamTarget::forPad(strip.index), FaderParam::mix,
                                                  unitGain(before), unitGain(after)),
                            strip.index, "Mix");
            return;
        }
    }
    // Groups count from 1 to 32: 32 gives 31 and passes, while 0 gives -1 and 33 gives 32, which
    // are refused.
    if (tier == StripParamCommand::Tier::group && !juce::isPositiveAndNotGreaterThan(strip.index - 1, 31))
        return;
    const StripParamStores stores{&mServices.pads, &mServices.groups,
                                  &mServices.master};
    const int index = tier == StripParamCommand::Tier::master ? 0 : strip.index;
    history.perform(new StripParamCommand(stores, tier, index, static_cast<int>(field), before, after,
                                          mServices.pushMixToEngine),
                    tier == StripParamCommand::Tier::pad ? strip.index : -1,
                    stripParamLabel(static_cast<int>(tier), static_cast<int>(field)));
}

//==============================================================================
void MixerStripEdits::pushMuteSoloToEngine()
{
    copyMuteSoloToEngine(mServices.sequencer, mServices.engine);
}

void MixerStripEdits::copyMuteSoloToEngine(const SequencerState& sequencer, AudioEngine& engine)
{
    EditPublisher::copyMuteSoloToEngine(sequencer, engine);
}

std::function<void()> MixerStripEdits::afterMixStep(bool muteSolo)
{
    // The callback may run after this object is gone, so it holds itself weakly and takes the
    // sequencer, the engine and the push separately. The engine is then still updated; only
    // onMixChanged is left out. The sequencer and engine must outlive the callback.
    juce::WeakReference<MixerStripEdits> self(this);
    return [self, &sequencer = mServices.sequencer, &engine = mServices.engine, push = mServices.pushMixToEngine,
            muteSolo]
    {
        // Mute and solo have their own way to the engine; other changes use the general push.
        if (muteSolo)
            copyMuteSoloToEngine(sequencer, engine);
        else if (push)
            push();
        if (auto* edits = self.get(); edits != nullptr && edits->onMixChanged)
            edits->onMixChanged();
    };
}

// Built anew for each call from the shared references, so there is no state to keep in step.
MixerStripSteps MixerStripEdits::steps() const
{
    return MixerStripSteps({mServices.sequencer, mServices.groups, mServices.pads, mServices.history, mServices.effects,
                            mServices.engine});
}

bool MixerStripEdits::isMuteSoloOn(const MixerStripRef& strip, bool mute) const
{
    if (strip.kind != stripKindPad && strip.kind != stripKindGroup)
        return false;
    return steps().isMuteSoloOn(strip.kind == stripKindGroup, strip.index, mute);
}

void MixerStripEdits::toggleMixerMuteSolo(const MixerStripRef& strip, bool mute)
{
    if (strip.kind == stripKindPad || strip.kind == stripKindGroup)
        steps().toggleMuteSolo(strip.kind == stripKindGroup, strip.index, mute, afterMixStep(true));
}

void MixerStripEdits::setPadMixGroup(int pad, int group)
{
    // Passes false, since a group change alters the mix and not the mute or solo state.
    steps().setPadMixGroup(pad, group, afterMixStep(false));
}

void MixerStripEdits::stepPadGroup(int pad, int delta)
{
    steps().stepPadGroup(pad, delta, afterMixStep(false));
}
} // namespace ovra::ui::mainview
