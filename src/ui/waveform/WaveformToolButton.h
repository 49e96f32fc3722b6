#pragma once

#include "ui/face/MachineAssets.h"
#include "ui/waveform/ScaledArtSet.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace ovra::ui
{
// The drawing of the waveform editor's controls: the labelled button (its face, the dimming
// while it cannot act, its icon as a black mask and its label on a plate above it), the teal
// read-out and the labels, in the editor's coordinates or a control's own.
namespace waveformButtons
{
extern const juce::Colour buttonFace;
extern const juce::Colour disabledFace;
extern const juce::Colour readoutFill;
// Near black on the teal fill: 5.7 to 1, where the darker teal of the fill's own hue gave 3.7.
extern const juce::Colour readoutInk;
extern const juce::Colour captionInk;
// The labels over the tools and read-outs sit on the mid-grey panel, where light grey reads at
// barely 2.3 to 1 (and black at barely 4.5): each stands on a dark plate of its own.
extern const juce::Colour legendPlate;
constexpr juce::uint8 dimAlpha = 0x8c;

// The font of the labels and captions, which the layout measures them in: the machine's regular
// font at 14.72 px, set at 0.8 of its width (assets loaded only).
juce::Font labelFont();

// A label centred on a point above its control, on its plate: the plate is as wide as the text
// and a little more, in the 18 pixels above the control.
void drawLegend(juce::Graphics& g, const juce::String& text, int centreX, int top, float alpha = 1.0f);
// The plate drawLegend draws for a label over an area, in the same coordinates.
juce::Rectangle<int> legendArea(const juce::String& text, juce::Rectangle<int> area);

juce::Colour disabledReadoutFill();

struct ButtonPainter
{
    juce::Graphics& g;
    ScaledArtSet& art;
    const bool assets;
    const float scale;
    const bool pointerOver;
    const juce::Point<int> pointer;

    bool hovered(juce::Rectangle<int> area, bool enabled) const;
    void face(juce::Rectangle<int> area, bool enabled, bool pressed) const;
    void dim(juce::Rectangle<int> area) const;
    void icon(juce::Rectangle<int> area, const juce::Image* image, float insetFraction, juce::Colour colour) const;
    void label(juce::Rectangle<int> area, const juce::String& text) const;
    // Face (pressed while hovered), dimming, icon and label.
    void button(juce::Rectangle<int> area, const juce::Image* image, bool enabled, const juce::String& text) const;
    void readout(juce::Rectangle<int> area, const juce::String& text, bool enabled) const;
    void caption(juce::Rectangle<int> area, const juce::String& text) const;
};
} // namespace waveformButtons

// One labelled button of the waveform editor's toolbar as a child of the editor: it stands over
// its button, the label above it and its lamp, and paints them. The editor lays it out on its
// button's rectangle (setButtonArea) and tells it whether it is shown and can act. The button
// takes the pointer over its button's rectangle only (the label and the lamp let it through):
// the pointing hand while it can act, and its presses reported to onPress, which decides what a
// press does (the editor's assign mode takes them first). Lit under the pointer. A mode button is
// latched while its mode is on: the pressed face (dimmed while it cannot act), and its icon again
// when the latch covers it. Message thread.
class WaveformToolButton : public juce::Component
{
public:
    // Without an icon when icon is empty.
    WaveformToolButton(ScaledArtSet& art, std::optional<MachineAssets::WaveIcon> icon, juce::String label);
    ~WaveformToolButton() override;

    // Whether it is drawn (the chop tools are absent in a multi-mode bank) and whether it can act
    // (the pointing hand; absent: always).
    std::function<bool()> mShown;
    std::function<bool()> mUsable;
    // Whether it is drawn as able to act when it cannot (absent: as mUsable says).
    std::function<bool()> mDrawnUsable;
    // Whether it takes the pointer now (absent: always while shown); else the pointer passes
    // through to what lies under it.
    std::function<bool()> mTakesPointer;
    // A press on the button, with whether it was a secondary click (right or control).
    std::function<void(bool secondary)> onPress;
    // A mode button: whether its mode is on, and whether the latched face takes the icon again.
    std::function<bool()> mLatched;
    bool mLatchRedrawsIcon = false;
    // Its lamp: lit or not; in the button's middle (14 x 14), else at the lamp area beside it.
    std::function<bool()> mLampLit;
    bool mLampInside = false;
    // The overflow button's three dots.
    bool mDots = false;

    // Places it on its button's rectangle in the editor (empty: hidden), and its lamp beside it.
    void setButtonArea(juce::Rectangle<int> area, juce::Rectangle<int> lamp = {});
    juce::Rectangle<int> buttonArea() const noexcept { return mArea; }

    void paint(juce::Graphics& g) override;
    bool hitTest(int x, int y) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    void showPointer();

    void paintLatch(const waveformButtons::ButtonPainter& painter, juce::Graphics& g, bool usable) const;

    ScaledArtSet& mArt;
    std::optional<MachineAssets::WaveIcon> mIcon;
    juce::String mLabel;
    juce::Rectangle<int> mArea;
    juce::Rectangle<int> mLamp;
};
} // namespace ovra::ui
