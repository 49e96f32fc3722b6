#pragma once

#include "ui/effects/EffectFaceplateComponent.h"
#include "ui/kit/MidiAssignHighlight.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui
{
// A knob (or fader) of a built-in effect's faceplate: a framework slider whose value, range,
// dragging and notifications are the slider's own, drawn in one of five styles (0 pointer
// line, 1 pointer dot, 2 rotating picture, 3 fader cap, 4 pointer picture; any other value
// draws as 0). In the assign mode a press names the knob as the assign target instead of
// moving it. The faceplate creates, configures, lays out and deletes it. Message thread.
class EffectFaceplateComponent::FaceplateKnob : public juce::Slider
{
public:
    FaceplateKnob();

    // The standard setup the faceplate applies to every new knob: rotary, dragged vertically,
    // no text box, 150 pixels for the whole range, range 0..1, double-click (and alt-click)
    // returns to 1, not opaque, never scrolls an enclosing viewport.
    void applyStandardSetup();
    // Makes it a fader: linear vertical, snapping to the mouse, painted without clipping.
    void makeFader(juce::LookAndFeel& faderLook);

    int style = 0;
    juce::uint32 colour = 0xFFFFFFFF;
    float pointerInner = 0.25f;
    float pointerOuter = 0.8f;
    float halfAngle = 2.3561945f;
    const juce::Image* image = nullptr;
    float angleOffset = 0.0f;
    bool customAngles = false;
    float startAngle = 0.0f;
    float endAngle = 0.0f;
    bool invertDrag = false;
    float thumbRadius = 0.0f; // half the fader cap's height, in pixels (style 3)

    struct AssignRecord
    {
        MidiAssignController* controller = nullptr;
        ControlAddress address;
    };
    AssignRecord assign;
    juce::String assignLabel;
    int assignState = 0;
    bool pressTaken = false;

    // The pointer's direction and the value's place on the travel (0..1; 0 for an empty
    // range), as paint uses them; for tests.
    float proportion() const;
    float pointerAngle() const;
    // The pixel size the style-4 picture was last reduced for (0 before).
    int pointerCacheSize() const noexcept { return mCacheSize; }

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    // The plate shows the value in place of the legend while the pointer is over the knob.
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    // The radius of the drawn body (pointer styles) within the knob's half size r.
    float bodyRadius(float r) const;

    // A copy of the picture halved (area-weighted) while it is more than twice as tall as the
    // target; the picture itself when no halving is needed.
    static juce::Image reducedForPointer(const juce::Image& source, int target);

private:
    bool assignApplies() const;
    bool pressClaimed() const;
    bool enabledUpTheTree() const;
    void paintPointerLine(juce::Graphics& g, float r, juce::Point<float> c, juce::Point<float> u) const;

    juce::Image mCache;
    const juce::Image* mCacheSource = nullptr;
    int mCacheSize = 0;
};

// The look of fader knobs: a thumb as tall as their cap, so that the value under the mouse
// matches the cap that paint draws. Other sliders keep the framework's rule.
class EffectFaceplateComponent::FaderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    int getSliderThumbRadius(juce::Slider& slider) override;
};
} // namespace ovra::ui
