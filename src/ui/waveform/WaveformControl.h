#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ovra::ui::waveform
{
// One control of the waveform editor as a child of the editor: it stands over its control's
// rectangle, the label on its plate above it and its lamp (setArea), in the editor's
// coordinates. It takes the pointer over its control's rectangle only (the label and the lamp
// let it through): the pointing hand while it can act, lit under the pointer, and its presses
// reported to onPress, which decides what a press does (the editor's assign mode takes them
// first). What it draws is the kind's own (paintControl, in the editor's coordinates, exactly
// as the editor would draw it there). Message thread.
class WaveformControl : public juce::Component
{
public:
    explicit WaveformControl(juce::String label);
    ~WaveformControl() override;

    // Whether it is drawn and whether it can act (the pointing hand; absent: always).
    std::function<bool()> mShown;
    std::function<bool()> mUsable;
    // Whether it takes the pointer now (absent: always while shown); else the pointer passes
    // through to what lies under it.
    std::function<bool()> mTakesPointer;
    // A press on the control, with whether it was a secondary click (right or control).
    std::function<void(bool secondary)> onPress;

    // Places it on its control's rectangle in the editor (empty: no control), and its lamp.
    void setArea(juce::Rectangle<int> area, juce::Rectangle<int> lamp = {});
    juce::Rectangle<int> area() const noexcept { return mArea; }
    juce::Rectangle<int> lampArea() const noexcept { return mLamp; }
    const juce::String& label() const noexcept { return mLabel; }
    bool isShown() const { return !mShown || mShown(); }
    bool isUsable() const { return !mUsable || mUsable(); }
    // Whether the pointer is over the control itself.
    bool isPointerOn() const { return isMouseOver() && isShown() && !mArea.isEmpty(); }

    void paint(juce::Graphics& g) final;
    bool hitTest(int x, int y) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

protected:
    // Draws the control in the editor's coordinates (only while it is shown, and while the
    // face's art is loaded unless paintsWithoutArt).
    virtual void paintControl(juce::Graphics& g) = 0;
    // Whether it is drawn while the face's art is not loaded.
    virtual bool paintsWithoutArt() const { return false; }

private:
    void showPointer();

    juce::String mLabel;
    juce::Rectangle<int> mArea;
    juce::Rectangle<int> mLamp;
};
} // namespace ovra::ui::waveform
