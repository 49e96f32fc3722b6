#pragma once

#include "ui/effects/EffectFaceplateOwner.h"
#include "ui/effects/HostedFaceplateOwner.h"
#include "ui/effects/rack/EffectsRackComponent.h"

namespace ovra::ui
{
// What the two plates of rack slot p ask of the rack: the slot's stored state, its running
// effect and meter, and the rack's gestures for that slot. Each gesture is one of the rack's own
// (a knob drag is one undo step on the target and effect it began with).
class EffectsRackComponent::SlotLink final : public EffectFaceplateOwner, public HostedFaceplateOwner
{
public:
    SlotLink(EffectsRackComponent& rack, int position) noexcept : mRack(rack), mPosition(position) {}

    // Both plates.
    int64_t instanceId() const override;
    bool isBypassed() const override;
    float meterDb() const override;
    void select() override;
    void toggleBypass() override;
    void knobGestureCancelled() override;

    // The built-in effect's plate.
    juce::String sidechainText() const override;
    int modeIndex() const override;
    juce::String choiceText() const override;
    void knobGestureStarted(const FaceplateKnobSpec& knob, float value) override;
    void knobValueChanged(const FaceplateKnobSpec& knob, float value) override;
    void knobGestureEnded(const FaceplateKnobSpec& knob, float value) override;
    void sidechainClicked(juce::Rectangle<int> screenArea) override;
    void modeClicked(int mode) override;
    void choiceClicked(juce::Rectangle<int> screenArea) override;

    // The hosted effect's plate.
    const Effect* effect() const override;
    juce::ValueTree slotState() const override;
    HostedLatencyReading latency() const override;
    bool isEditorOpen() const override;
    void openEditor() override;
    void knobGestureStarted(int knob, const juce::String& key, float value) override;
    void knobValueChanged(int knob, const juce::String& key, float value) override;
    void knobGestureEnded(int knob, const juce::String& key, float value) override;
    void knobLcdClicked(int knob, juce::Rectangle<int> screenArea) override;

private:
    EffectsRackComponent& mRack;
    const int mPosition;
};
} // namespace ovra::ui
