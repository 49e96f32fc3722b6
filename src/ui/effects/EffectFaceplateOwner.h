#pragma once

#include "ui/effects/FaceplateSpec.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace ovra::ui
{
// What a built-in effect's plate asks of the slot that shows it: the state it draws beyond its
// knobs, and where its gestures go. The owner performs the edits through the effects controller;
// the plate only reports them. A knob gesture is one start, any number of value changes and one
// end, or a cancel when the description changes under a held knob. Message thread only.
class EffectFaceplateOwner
{
public:
    virtual ~EffectFaceplateOwner() = default;

    // What the plate shows.
    virtual int64_t instanceId() const = 0;
    virtual bool isBypassed() const = 0;
    virtual float meterDb() const = 0;
    virtual juce::String sidechainText() const = 0;
    virtual int modeIndex() const = 0;
    virtual juce::String choiceText() const = 0;

    // What the hand did on it.
    virtual void select() = 0;
    virtual void toggleBypass() = 0;
    virtual void knobGestureStarted(const FaceplateKnobSpec& knob, float value) = 0;
    virtual void knobValueChanged(const FaceplateKnobSpec& knob, float value) = 0;
    virtual void knobGestureEnded(const FaceplateKnobSpec& knob, float value) = 0;
    virtual void knobGestureCancelled() = 0;
    // The displays' and the mode buttons' clicks; the areas are in screen coordinates.
    virtual void sidechainClicked(juce::Rectangle<int> screenArea) = 0;
    virtual void modeClicked(int mode) = 0;
    virtual void choiceClicked(juce::Rectangle<int> screenArea) = 0;
};
} // namespace ovra::ui
