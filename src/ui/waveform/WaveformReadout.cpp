/*
 * Paints the waveform editor's read-outs, its pad selector and its close cross. Each control asks
 * its callbacks for text and state at the moment it paints and keeps no copy, so a changed value
 * shows only after a repaint. An absent callback falls back to an empty text or a default state,
 * and a control with an empty area paints nothing.
 */
#include "ui/waveform/WaveformReadout.h"

#include "ui/kit/MachineAssets.h"
#include "ui/kit/KeyColours.h"
#include "ui/kit/WaveformPalette.h"
#include "ui/waveform/WaveformToolButton.h"

#include <algorithm>
#include <utility>

namespace ovra::ui::waveform
{
namespace
{
// The title and the close cross stand on the header band, which the machine's art makes dark:
// they take the light ink of the labels (black while the cross is under the pointer would vanish,
// so it turns white).
const juce::Colour headerInk{0xffcccccc};
const juce::Colour headerInkHovered{0xffffffff};
const juce::Colour keyBoxBase{0xff333333};
} // namespace

// Cuts at the first blank only, so later blanks stay in the value; "KEY --" gives "--" and a text
// without a blank comes back whole.
juce::String readoutValue(const juce::String& text)
{
    const int blank = text.indexOfChar(' ');
    return blank < 0 ? text : text.substring(blank + 1);
}

WaveformReadout::WaveformReadout(juce::String caption)
    : WaveformControl(std::move(caption))
{
}

WaveformReadout::~WaveformReadout() = default;

void WaveformReadout::paintControl(juce::Graphics& g)
{
    const auto box = area();
    if (box.isEmpty())
        return;
    waveformButtons::drawReadout(g, box, mText ? mText() : juce::String(), mApplies ? mApplies() : isUsable());
    // The caption is placed from the box, 20 pixels above its top edge, so it lies outside the
    // rectangle the value fills.
    waveformButtons::drawLegend(g, label(), box.getCentreX(), box.getY() - 20,
                                mCaptionAlpha ? mCaptionAlpha() : 1.0f);
}

//==============================================================================
WaveformKeyReadout::WaveformKeyReadout()
    : WaveformControl("Key")
{
}

WaveformKeyReadout::~WaveformKeyReadout() = default;

void WaveformKeyReadout::paintControl(juce::Graphics& g)
{
    const auto box = area();
    if (box.isEmpty())
        return;
    const auto value = mText ? mText() : juce::String();
    const bool applies = isUsable();
    // A control that is not usable does not light up under the pointer.
    const bool hovered = applies && isPointerOn();
    // The star is stripped before the name is looked up ("Am*" is parsed as "Am") but stays in the
    // drawn text. A colour with no opacity stands for a name that is not a key.
    const auto colour = parseKeyName(value.trimCharactersAtEnd("*"));
    juce::Colour ink;
    if (colour.getAlpha() != 0)
    {
        g.setColour(hovered ? waveformPalette::brightenedBy(colour, 0.15f) : colour);
        ink = juce::Colours::white;
    }
    else
    {
        // Only the box without a key fades when the control is not usable; a key's colour keeps
        // its full strength.
        const float f = applies ? 1.0f : 0.4f;
        g.setColour(waveformPalette::brightenedBy(keyBoxBase, hovered ? 0.18f : 0.08f).withAlpha(f));
        ink = waveformButtons::captionInk.withAlpha(f);
    }
    g.fillRect(box);
    g.setColour(ink);
    g.setFont(MachineAssets::regularFont(15.0f));
    g.drawText(value, box, juce::Justification::centred, false);
    waveformButtons::drawLegend(g, label(), box.getCentreX(), box.getY() - 20);
}

//==============================================================================
WaveformPadSelectorBox::WaveformPadSelectorBox()
    : WaveformControl({})
{
}

WaveformPadSelectorBox::~WaveformPadSelectorBox() = default;

void WaveformPadSelectorBox::paintControl(juce::Graphics& g)
{
    const auto box = area();
    if (box.isEmpty())
        return;
    g.setColour(waveformButtons::readoutFill);
    g.fillRect(box);
    g.setColour(juce::Colours::black);
    g.drawRect(box, 1);
    g.setColour(waveformButtons::readoutInk);
    // At the read-outs' size and more: the title is what the header is for.
    g.setFont(MachineAssets::monoFont(16.0f));
    // The title starts 8 pixels in and gives up 18 more on the right for the arrow: a box 200 wide
    // leaves 166, ending at 174, while the arrow begins at 185. The inner and outer limits keep a
    // narrow box from giving a negative width. The arrow below is filled in the same ink.
    g.drawText(mTitle ? mTitle() : juce::String(), box.getX() + 8, box.getY(),
               std::max(std::max(box.getWidth() - 16, 0) - 18, 0), box.getHeight(),
               juce::Justification::centredLeft, true);
    const float cx = static_cast<float>(box.getX() + box.getWidth() - 11);
    const float cy = static_cast<float>(box.getY()) + static_cast<float>(box.getHeight()) / 2.0f;
    juce::Path arrow;
    arrow.addTriangle(cx - 4.0f, cy - 2.5f, cx + 4.0f, cy - 2.5f, cx, cy + 3.0f);
    g.fillPath(arrow);
}

//==============================================================================
WaveformCloseCross::WaveformCloseCross()
    : WaveformControl({})
{
}

WaveformCloseCross::~WaveformCloseCross() = default;

void WaveformCloseCross::paintControl(juce::Graphics& g)
{
    const auto close = area().toFloat();
    if (close.isEmpty())
        return;
    // The inset comes from the width for both directions: a cross 25 wide is inset by 8 and its
    // arms span 9. The limits at 0 keep a very flat area from turning the arms over.
    const float i = 0.32f * close.getWidth();
    const float w = std::max(close.getWidth() - 2.0f * i, 0.0f);
    const float h = std::max(close.getHeight() - 2.0f * i, 0.0f);
    // Below a width of about 22 the stroke stays at 2 pixels, so the cross does not thin out.
    const float thickness = std::max(0.09f * close.getWidth(), 2.0f);
    g.setColour(isPointerOn() ? headerInkHovered : headerInk);
    g.drawLine(close.getX() + i, close.getY() + i, close.getX() + i + w, close.getY() + i + h, thickness);
    g.drawLine(close.getX() + i + w, close.getY() + i, close.getX() + i, close.getY() + i + h, thickness);
}
} // namespace ovra::ui::waveform
