#pragma once

#include "controls/assign/MidiAssignController.h"
#include "ui/kit/FaceAssignState.h"
#include "ui/kit/ShadowCache.h"
#include "ui/kit/StaticLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui
{
// A knob of the machine face: a rotary slider over 0..127 in whole steps that turns by vertical
// dragging, returns to 64 on a double-click, draws a photographic cap with a soft shadow and
// takes part in MIDI assign mode.
class KnobComponent : public juce::Slider, public ovra::MidiAssignController::Listener
{
public:
    KnobComponent();
    ~KnobComponent() override;

    void setAssignTarget(ovra::MidiAssignController* controller, ovra::ControlAddress address);
    const ovra::ui::FaceAssignState& assignState() const noexcept { return mAssign; }

    // What a knob keeps between paints: its shadow and its cap, each drawn 1:1.
    struct Layers
    {
        ovra::ui::ShadowCache shadow;
        ovra::ui::StaticLayer cap;
        juce::Image capPicture;
    };

    // Draws a knob into bounds turned to proportion (0..1) of its arc; component places the shadow.
    static void drawKnob(juce::Graphics& g, juce::Component& component, juce::Rectangle<float> bounds,
                         float proportion, Layers& layers);

    // Sets the knob up as every face knob and fader-as-knob is: 40..320 degrees, stopping at the
    // ends, 150 pixels of drag for the whole range.
    static void makeRotary(juce::Slider& slider);
    // The range, step, start value and double-click reset shared by knobs and faders.
    static void setUpFaceRange(juce::Slider& slider);

    double resetValue = 64.0;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;

    void assignStateChanged() override;
    void assignStatus(const juce::String& text, bool ok) override;

private:
    ovra::ui::FaceAssignState mAssign;
    bool mAssignClick = false;
    Layers mLayers;
};
} // namespace ovra::ui
