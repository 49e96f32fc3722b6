#pragma once

#include "controls/assign/MidiAssignController.h"
#include "ui/kit/FaceAssignState.h"
#include "ui/kit/KnobComponent.h"
#include "ui/kit/StaticLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ovra::ui
{
// A fader of the machine face: a vertical slider over 0..127 in whole steps that draws only its
// cap (the panel behind it draws the track), returns to 64 on a double-click and takes part in
// MIDI assign mode. In knob mode (the portrait face) it is drawn and dragged as a knob with its
// number or caption underneath.
class FaderComponent : public juce::Slider, public ovra::MidiAssignController::Listener
{
public:
    static constexpr float capWidth = 63.45f;
    static constexpr float capHeight = 44.51f;

    FaderComponent();
    ~FaderComponent() override;

    std::function<void()> onGestureStart;
    std::function<void()> onGestureEnd;
    double resetValue = 64.0;
    juce::String caption;
    bool knobMode = false;
    int number = 0;

    void setAssignTarget(ovra::MidiAssignController* controller, ovra::ControlAddress address);
    const ovra::ui::FaceAssignState& assignState() const noexcept { return mAssign; }
    void setCaption(const juce::String& text);
    void setKnobMode(bool knob, int faderNumber);
    // An idle fader has nothing to drive in its mode: it keeps its place under the pointer, the
    // wheel and a double-click, and its cap is drawn dimmed. Assign mode still takes its clicks
    // (the address is the fader's own, whatever its mode drives).
    void setIdle(bool idle);
    bool isIdle() const noexcept { return mIdle; }

    // The cap's rectangle in the fader look.
    juce::Rectangle<float> capBounds() const;
    // The knob's square in the knob look.
    juce::Rectangle<float> knobSquare() const;

    void paint(juce::Graphics& g) override;
    // Makes the cap's layer ready as paint would draw it when a resize or a new scale made it
    // stale, handing its render on to `pending` (see StaticLayer::prepareAt). Nothing for a knob.
    void prepareCap(const juce::Graphics& g, std::vector<ovra::ui::PendingLayerRender>& pending);
    // The cap's layer, and how many caps prepareCap has handed on to be rendered (for tests).
    const ovra::ui::StaticLayer& capLayer() const noexcept { return mCapLayer; }
    static int preparedCaps() noexcept;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void startedDragging() override;
    void stoppedDragging() override;

    void assignStateChanged() override;
    void assignStatus(const juce::String& text, bool ok) override;

private:
    float proportion() const;

    ovra::ui::FaceAssignState mAssign;
    // The knob of the knob mode; the cap of the fader, drawn 1:1 wherever it slides.
    KnobComponent::Layers mKnobLayers;
    // Draws the cap's picture into its layer: it reads the picture alone, so it may run off the
    // message thread.
    static std::function<void(juce::Graphics&)> capRender(const juce::Image& image,
                                                          juce::Rectangle<float> cap);
    ovra::ui::StaticLayer mCapLayer;
    bool mResetting = false;
    bool mIdle = false;
};
} // namespace ovra::ui
