// The rack's gestures: every drag of a knob or slider is one named undo step whose live values
// go to the running effect and whose end makes at most one edit, on the target and effect the
// drag began with.
#include "ui/effects/rack/EffectsRackComponent.h"

#include "effectcontrol/EffectsController.h"
#include "effects/Effect.h"
#include "effects/EffectChain.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "ui/padservices/PluginDropAppliers.h"

#include <cmath>

namespace ovra::ui
{
namespace
{
float unitMix(float v)
{
    return v < 0.0f ? 0.0f : juce::jmin(v, 1.0f);
}

juce::String knobUndoName(const FaceplateKnobSpec& knob)
{
    // Role 1 drives the slot's own mix and role 2 the effect's "dry" and "wet" parameters as a
    // pair. With any other role the knob writes the single parameter named by its key, which also
    // names the undo step.
    if (knob.role == 1)
        return "Set wet/dry";
    if (knob.role == 2)
        return "Set dry/wet";
    return "Set " + knob.key;
}
} // namespace

// Call endGesture first, as both start handlers do: this clears the old gesture's flag without
// closing its transaction. A refused start leaves the flag false, so the value and end calls that
// follow do nothing.
void EffectsRackComponent::beginGesture(const juce::String& undoName, int position, juce::Component* control,
                                        float startValue)
{
    mKnobGestureActive = false;
    mGestureInstanceId = 0;
    mGestureStartValue = 0.0f;
    mGestureControl = nullptr;
    mGestureSlot = -1;
    const auto id = slotInstanceId(position);
    // An instance id of 0 means there is no effect at this position to drag.
    if (mPlayingMix.active || id == 0)
        return;
    mKnobGestureActive = true;
    mGestureInstanceId = id;
    mGestureStartValue = startValue;
    // The target is copied because the rack can switch to another chain while the drag runs. Later
    // calls address these copies and not mTargetKind and mTargetIndex.
    mGestureTarget = mTargetKind;
    mGestureIndex = mTargetIndex;
    mGestureSlot = position;
    mGestureControl = control;
    // Opened only after the refusals above, so that a transaction begins exactly when the flag is
    // set and endGesture can rely on the flag to close it.
    mServices.history.beginTransaction(undoName);
}

// Decides whether the end of a drag may write its value. The control must be the one that began
// the gesture, and the effect must still be found by its instance id, so moving it to another slot
// does not stop the commit but removing it does.
bool EffectsRackComponent::gestureCommits(juce::Component* control, float value, bool requireChange) const
{
    if (!mKnobGestureActive || mGestureControl != control || mPlayingMix.active)
        return false;
    // Only the effect the drag began on, wherever it sits now in the chain it began in.
    const auto chain = mServices.effects.findChainTree(mGestureTarget, mGestureIndex);
    if (slotIndexOfInstance(chain, mGestureInstanceId) < 0)
        return false;
    if (!requireChange)
        return true;
    // A drag that returns to its start, such as 0.5 to 0.5, makes no edit. NaN on either side
    // counts as a change.
    return std::isnan(value) || std::isnan(mGestureStartValue) || value != mGestureStartValue;
}

void EffectsRackComponent::endGesture()
{
    // The state is cleared before the transaction ends, so code reached from endTransaction
    // already sees no active gesture. The copied flag ensures that only an opened transaction is
    // closed.
    const bool was = mKnobGestureActive;
    mKnobGestureActive = false;
    mGestureInstanceId = 0;
    mGestureStartValue = 0.0f;
    mGestureControl = nullptr;
    mGestureSlot = -1;
    if (was)
        mServices.history.endTransaction();
}

// Closes the open step without writing a final value; edits are made only by the end handlers.
void EffectsRackComponent::cancelGesture()
{
    if (mKnobGestureActive)
        endGesture();
}

void EffectsRackComponent::setWetDryLive(EffectChainTarget target, int index, long long instanceId, float value)
{
    // The effect is looked up on each call and not kept, so a drag whose effect is no longer
    // running does nothing here.
    if (auto* effect = mServices.effects.findRunningEffect(target, index, instanceId))
        effect->setMix(unitMix(value));
}

//==============================================================================
void EffectsRackComponent::knobStart(int p, const FaceplateKnobSpec& knob, float value)
{
    auto* plate = mSlotRows[static_cast<size_t>(p)].faceplate.get();
    // Comes before the read-only check, so a gesture left open by another control is closed even
    // if this plate refuses to start one.
    endGesture();
    if (plate->isReadOnly())
        return;
    beginGesture(knobUndoName(knob), p, plate, value);
}

void EffectsRackComponent::knobValue(int p, const FaceplateKnobSpec& knob, float value)
{
    auto* plate = mSlotRows[static_cast<size_t>(p)].faceplate.get();
    if (!mKnobGestureActive || mGestureControl != plate || plate->isReadOnly() || mPlayingMix.active)
        return;
    auto& effects = mServices.effects;
    // Caps only the upper end; the role 2 branch handles negative values itself. A value of 0.25
    // sends dry 75 and wet 25, 1.3 sends dry 0 and wet 100, and -0.1 sends dry 100 and wet 0.
    const float m = juce::jmin(value, 1.0f);
    if (knob.role == 2)
    {
        effects.setParamLive(mGestureTarget, mGestureIndex, mGestureInstanceId, "dry", value < 0.0f ? 100.0f : (1.0f - m) * 100.0f);
        effects.setParamLive(mGestureTarget, mGestureIndex, mGestureInstanceId, "wet", value < 0.0f ? 0.0f : m * 100.0f);
    }
    else if (knob.role == 1)
        setWetDryLive(mGestureTarget, mGestureIndex, mGestureInstanceId, value);
    else
        effects.setParamLive(mGestureTarget, mGestureIndex, mGestureInstanceId, knob.key, value);
}

void EffectsRackComponent::knobEnd(int p, const FaceplateKnobSpec& knob, float value)
{
    auto* plate = mSlotRows[static_cast<size_t>(p)].faceplate.get();
    // An end from a control that does not own the gesture returns without closing it, leaving the
    // owner's drag open.
    if (!mKnobGestureActive || mGestureControl != plate)
        return;
    if (!plate->isReadOnly() && gestureCommits(plate, value, true))
    {
        auto& effects = mServices.effects;
        const float m = juce::jmin(value, 1.0f);
        if (knob.role == 2)
        {
            // Both writes fall inside the transaction opened at the start, so undo takes back the
            // pair as one step.
            effects.setParam(mGestureTarget, mGestureIndex, mGestureInstanceId, "dry", value < 0.0f ? 100.0f : (1.0f - m) * 100.0f);
            effects.setParam(mGestureTarget, mGestureIndex, mGestureInstanceId, "wet", value < 0.0f ? 0.0f : m * 100.0f);
        }
        else if (knob.role == 1)
            effects.setWetDry(mGestureTarget, mGestureIndex, mGestureInstanceId, value);
        else
            effects.setParam(mGestureTarget, mGestureIndex, mGestureInstanceId, knob.key, value);
    }
    // Runs even when nothing was committed, because the transaction is open either way.
    endGesture();
}

void EffectsRackComponent::hostedKnobStart(int p, int knob, const juce::String& paramId, float value)
{
    auto* plate = mSlotRows[static_cast<size_t>(p)].hostedFaceplate.get();
    endGesture();
    if (plate->isReadOnly())
        return;
    // The name is asked for with the target shown now, the same one beginGesture then copies.
    beginGesture(knob == HostedFaceplateComponent::wetDryKnob
                     ? juce::String("Set wet/dry")
                     : mServices.effects.paramStepName(mTargetKind, mTargetIndex, slotInstanceId(p), paramId),
                 p, plate, value);
}

void EffectsRackComponent::hostedKnobValue(int p, int knob, const juce::String& paramId, float value)
{
    auto* plate = mSlotRows[static_cast<size_t>(p)].hostedFaceplate.get();
    if (!mKnobGestureActive || mGestureControl != plate || plate->isReadOnly() || mPlayingMix.active)
        return;
    if (knob == HostedFaceplateComponent::wetDryKnob)
        setWetDryLive(mGestureTarget, mGestureIndex, mGestureInstanceId, value);
    else
        mServices.effects.setParamLive(mGestureTarget, mGestureIndex, mGestureInstanceId, paramId, value);
}

void EffectsRackComponent::hostedKnobEnd(int p, int knob, const juce::String& paramId, float value)
{
    auto* plate = mSlotRows[static_cast<size_t>(p)].hostedFaceplate.get();
    if (!mKnobGestureActive || mGestureControl != plate)
        return;
    if (!plate->isReadOnly() && gestureCommits(plate, value, true))
    {
        auto& effects = mServices.effects;
        if (knob == HostedFaceplateComponent::wetDryKnob)
            effects.setWetDry(mGestureTarget, mGestureIndex, mGestureInstanceId, value);
        else
            effects.setParam(mGestureTarget, mGestureIndex, mGestureInstanceId, paramId, value);
    }
    endGesture();
}

//==============================================================================
float EffectsRackComponent::meterReading(int p) const
{
    // Reads from the chain on display, not from the one a drag may have captured.
    return mServices.effects.runningChain(mTargetKind, mTargetIndex).meterDbOf(slotInstanceId(p));
}

juce::String EffectsRackComponent::sidechainText(int p) const
{
    // A negative id means no source. Pads are tested before groups; an id that is not a pad number
    // has 31 subtracted, so 32 would read "GR 1".
    const int s = EffectChain::parseChainId(slotTreeAt(p).getProperty(ids::sidechainSource).toString());
    if (s < 0)
        return "NONE";
    if (isValidPadNumber(s))
        return padLabel(s);
    return "GR " + juce::String(s - 31);
}

int EffectsRackComponent::modeOf(int p) const
{
    const auto* spec = mSlotRows[static_cast<size_t>(p)].faceplate->getSpec();
    if (spec == nullptr || spec->modeParamKey.isEmpty())
        return 0;
    const auto params = slotTreeAt(p).getChildWithName(ids::effectParams);
    // A parameter the slot has not stored falls back to the spec's default mode. The number is
    // rounded, so 1.9999 reads as mode 2.
    const auto value = static_cast<float>(static_cast<double>(params.getProperty(spec->modeParamKey, spec->defaultMode)));
    return juce::roundToInt(value);
}

void EffectsRackComponent::selectMode(int p, int mode)
{
    const auto* spec = mSlotRows[static_cast<size_t>(p)].faceplate->getSpec();
    const auto id = slotInstanceId(p);
    if (id == 0 || spec == nullptr || spec->modeParamKey.isEmpty() || mPlayingMix.active)
        return;
    // The stored mode is brought into the range of the listed ones before comparing. With no modes
    // the current one counts as 0, which keeps jlimit from getting an upper bound of -1.
    const int n = static_cast<int>(spec->modes.size());
    const int current = n > 0 ? juce::jlimit(0, n - 1, modeOf(p)) : 0;
    if (mode == current)
        return;
    // A single click needs no live values, so it writes directly to the shown target without a
    // gesture.
    mServices.effects.setParam(mTargetKind, mTargetIndex, id, spec->modeParamKey, static_cast<float>(mode));
}
} // namespace ovra::ui
