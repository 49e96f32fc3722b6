/*
 * Passes what the two faceplates of one rack slot ask and report on to the rack, for the slot
 * position fixed at construction. The link keeps no state of its own: stored state, meter, running
 * effect and instance id are read from the rack at each call. A knob drag arrives as start, value
 * and end calls and reaches the rack in that order. Menus and the plugin editor hang on optional
 * members of the rack, which are tested before use.
 */
#include "ui/effects/rack/RackSlotLink.h"

#include "effectcontrol/EffectsController.h"
#include "effects/Effect.h"
#include "hosting/HostedEffect.h"
#include "model/Identifiers.h"

namespace ovra::ui
{
int64_t EffectsRackComponent::SlotLink::instanceId() const
{
    return static_cast<int64_t>(mRack.slotInstanceId(mPosition));
}

bool EffectsRackComponent::SlotLink::isBypassed() const
{
    // A slot tree without the bypass property counts as not bypassed.
    return static_cast<bool>(mRack.slotTreeAt(mPosition).getProperty(ids::bypass, false));
}

float EffectsRackComponent::SlotLink::meterDb() const
{
    return mRack.meterReading(mPosition);
}

void EffectsRackComponent::SlotLink::select()
{
    mRack.selectSlot(mPosition);
}

void EffectsRackComponent::SlotLink::toggleBypass()
{
    mRack.toggleBypassAt(mPosition);
}

void EffectsRackComponent::SlotLink::knobGestureCancelled()
{
    // Carries no position, unlike the start, value and end calls: the rack itself has to know
    // which gesture is running.
    mRack.cancelGesture();
}

//==============================================================================
juce::String EffectsRackComponent::SlotLink::sidechainText() const
{
    return mRack.sidechainText(mPosition);
}

int EffectsRackComponent::SlotLink::modeIndex() const
{
    return mRack.modeOf(mPosition);
}

juce::String EffectsRackComponent::SlotLink::choiceText() const
{
    // The index is not checked here, so the position must be that of an existing row.
    return mRack.mSlotRows[static_cast<size_t>(mPosition)].choiceText;
}

void EffectsRackComponent::SlotLink::knobGestureStarted(const FaceplateKnobSpec& knob, float value)
{
    mRack.knobStart(mPosition, knob, value);
}

void EffectsRackComponent::SlotLink::knobValueChanged(const FaceplateKnobSpec& knob, float value)
{
    mRack.knobValue(mPosition, knob, value);
}

void EffectsRackComponent::SlotLink::knobGestureEnded(const FaceplateKnobSpec& knob, float value)
{
    mRack.knobEnd(mPosition, knob, value);
}

void EffectsRackComponent::SlotLink::sidechainClicked(juce::Rectangle<int> screenArea)
{
    if (mRack.mMenus != nullptr)
        mRack.mMenus->showFaceplateSidechainMenu(mPosition, screenArea);
}

void EffectsRackComponent::SlotLink::modeClicked(int mode)
{
    mRack.selectMode(mPosition, mode);
}

void EffectsRackComponent::SlotLink::choiceClicked(juce::Rectangle<int> screenArea)
{
    if (mRack.mMenus != nullptr)
        mRack.mMenus->showFaceplateEnumMenu(mPosition, screenArea);
}

//==============================================================================
const Effect* EffectsRackComponent::SlotLink::effect() const
{
    // Looked up at each call, so the link holds no pointer to an effect that has since been
    // replaced in its slot.
    return mRack.mServices.effects.findRunningEffect(mRack.mTargetKind, mRack.mTargetIndex, mRack.slotInstanceId(mPosition));
}

juce::ValueTree EffectsRackComponent::SlotLink::slotState() const
{
    return mRack.slotTreeAt(mPosition);
}

HostedLatencyReading EffectsRackComponent::SlotLink::latency() const
{
    // Keeps its defaults unless the running effect is a hosted one with its plugin loaded. The
    // cast gives null for a null pointer too, so no separate test is needed.
    HostedLatencyReading reading;
    auto* running = mRack.mServices.effects.findRunningEffect(mRack.mTargetKind, mRack.mTargetIndex,
                                                              mRack.slotInstanceId(mPosition));
    if (auto* hosted = dynamic_cast<HostedEffect*>(running))
        if (auto* instance = hosted->getInstanceIfLoaded())
        {
            reading.samples = instance->getLatencySamples();
            // A negative rate becomes 0, so a reader must rule out 0 before dividing: 512 samples
            // at 48000 Hz are about 10.7 ms.
            reading.sampleRate = juce::jmax(0.0, instance->getSampleRate());
        }
    return reading;
}

bool EffectsRackComponent::SlotLink::isEditorOpen() const
{
    // Without a callback the editor counts as closed; calling an empty std::function would throw.
    return mRack.isPluginEditorOpen
           && mRack.isPluginEditorOpen(mRack.mTargetKind, mRack.mTargetIndex, mRack.slotInstanceId(mPosition));
}

void EffectsRackComponent::SlotLink::openEditor()
{
    if (mRack.onOpenPluginEditor)
        mRack.onOpenPluginEditor(mRack.mTargetKind, mRack.mTargetIndex, mRack.slotInstanceId(mPosition));
    // Comes after the callback, so the plate is drawn with whatever the callback changed.
    if (auto* hosted = mRack.row(mPosition).hostedFaceplate.get())
        hosted->repaint();
}

void EffectsRackComponent::SlotLink::knobGestureStarted(int knob, const juce::String& key, float value)
{
    mRack.hostedKnobStart(mPosition, knob, key, value);
}

void EffectsRackComponent::SlotLink::knobValueChanged(int knob, const juce::String& key, float value)
{
    mRack.hostedKnobValue(mPosition, knob, key, value);
}

void EffectsRackComponent::SlotLink::knobGestureEnded(int knob, const juce::String& key, float value)
{
    mRack.hostedKnobEnd(mPosition, knob, key, value);
}

void EffectsRackComponent::SlotLink::knobLcdClicked(int knob, juce::Rectangle<int> screenArea)
{
    if (mRack.mMenus != nullptr)
        mRack.mMenus->showHostedKnobParamMenu(mPosition, knob, screenArea);
}
} // namespace ovra::ui
