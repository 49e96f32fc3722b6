#pragma once

#include "ui/kit/MachineAssets.h"
#include "ui/waveform/WaveformControl.h"
#include "ui/waveform/ScaledArtSet.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace ovra::ui::waveform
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

// The teal read-out: its text in the mono face, centred (paler while it does not apply).
void drawReadout(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text, bool applies);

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
};
} // namespace waveformButtons

// One labelled button of the waveform editor as a child of the editor (WaveformControl): its
// face (pressed under the pointer), the dimming while it cannot act, its icon as a black mask
// and its label on a plate above it, and its lamp. A mode button is latched while its mode is
// on: the pressed face (dimmed while it cannot act), and its icon again when the latch covers it.
// Message thread.
class WaveformToolButton : public WaveformControl
{
public:
    // Without an icon when icon is empty.
    WaveformToolButton(ScaledArtSet& art, std::optional<MachineAssets::WaveIcon> icon, juce::String label);
    // With one of the pads' icons.
    WaveformToolButton(ScaledArtSet& art, MachineAssets::PadIcon icon, juce::String label);
    ~WaveformToolButton() override;

    // Whether it is drawn as able to act (absent: as mUsable says).
    std::function<bool()> mDrawnUsable;
    // A mode button: whether its mode is on, and whether the latched face takes the icon again.
    std::function<bool()> mLatched;
    bool mLatchRedrawsIcon = false;
    // Its lamp: lit or not; in the button's middle (14 x 14), else at the lamp area beside it.
    std::function<bool()> mLampLit;
    bool mLampInside = false;
    // The icon's inset as a share of the button's width, and whether its ink fades (rather
    // than the face dimming over it) while the button cannot act.
    float mIconInset = 0.22f;
    bool mIconFades = false;
    // What it draws over its face besides an icon.
    enum class Glyph
    {
        none,
        // The overflow button's three dots.
        dots,
        // Loop's circular arrow.
        circularArrow
    };
    Glyph mGlyph = Glyph::none;

protected:
    void paintControl(juce::Graphics& g) override;

private:
    void paintLatch(const waveformButtons::ButtonPainter& painter, juce::Graphics& g, bool usable) const;
    void paintGlyph(juce::Graphics& g) const;
    const juce::Image* iconImage() const;

    ScaledArtSet& mArt;
    std::optional<MachineAssets::WaveIcon> mIcon;
    std::optional<MachineAssets::PadIcon> mPadIcon;
};

// The play pad of the editor's bottom row as a child of the editor: the pad's face with the play
// icon (stop while the pad sounds; faint while the editor shows another pad than the selected
// one) and the lamp above it, lit while the pad sounds.
class WaveformPlayPad : public WaveformControl
{
public:
    explicit WaveformPlayPad(ScaledArtSet& art);
    ~WaveformPlayPad() override;

    std::function<bool()> mSounding;

protected:
    void paintControl(juce::Graphics& g) override;

private:
    ScaledArtSet& mArt;
};
} // namespace ovra::ui::waveform
