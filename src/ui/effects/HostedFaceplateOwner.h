#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace ovra
{
class Effect;
} // namespace ovra

namespace ovra::ui
{
// The latency a hosted plug-in reports.
struct HostedLatencyReading
{
    int samples = 0;
    double sampleRate = 0.0; // 0 while the plug-in was not prepared
};

// What a hosted effect's plate asks of the slot that shows it: the running effect and the slot's
// stored state it builds its model from, and where its gestures go. The owner performs the edits;
// the plate only reports them. A knob gesture is one start, any number of changes, then one end,
// or one cancel when the plate becomes read-only under a drag. Message thread only.
class HostedFaceplateOwner
{
public:
    virtual ~HostedFaceplateOwner() = default;

    // What the plate shows.
    virtual int64_t instanceId() const = 0;
    virtual const Effect* effect() const = 0;
    virtual juce::ValueTree slotState() const = 0;
    virtual float meterDb() const = 0;
    virtual bool isBypassed() const = 0;
    virtual HostedLatencyReading latency() const = 0;
    // Whether the plug-in's own editor window is open (the open-editor button is lit then).
    virtual bool isEditorOpen() const = 0;

    // What the hand did on it (knob 0..5, or the wet/dry knob).
    virtual void select() = 0;
    virtual void toggleBypass() = 0;
    virtual void openEditor() = 0;
    virtual void knobGestureStarted(int knob, const juce::String& key, float value) = 0;
    virtual void knobValueChanged(int knob, const juce::String& key, float value) = 0;
    virtual void knobGestureEnded(int knob, const juce::String& key, float value) = 0;
    virtual void knobGestureCancelled() = 0;
    // A click on knob 0..5's display; the area is in screen coordinates.
    virtual void knobLcdClicked(int knob, juce::Rectangle<int> screenArea) = 0;
};
} // namespace ovra::ui
