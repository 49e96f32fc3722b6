/*
 * Paints the editor's tool buttons, their labels and lamps, the read-outs and the play pad. On
 * each paint a control gathers the graphics context, display scale and pointer into a short-lived
 * ButtonPainter, which lays down face, dimming, icon and label in that order. Latch, lamp and
 * glyph then go on top, so the order of the calls decides what covers what. The free functions
 * share one label font, which the surface layout also measures with.
 */
#include "ui/waveform/WaveformToolButton.h"

#include "ui/kit/LampGlow.h"

#include <algorithm>
#include <utility>

namespace ovra::ui::waveform
{
namespace waveformButtons
{
const juce::Colour buttonFace{0xfffdfdfd};
const juce::Colour disabledFace{0xffbdc3c7};
const juce::Colour readoutFill{0xff459a90};
const juce::Colour readoutInk{0xff06100e};
const juce::Colour captionInk{0xffcccccc};
const juce::Colour legendPlate{0xeb1b1b1b};

juce::Font labelFont()
{
    // The layout sizes the toolbar's slots with this font, so a change of size or scale moves the
    // buttons and can push tools into the overflow menu.
    return MachineAssets::regularFont(14.72f).withHorizontalScale(0.8f);
}

void drawLegend(juce::Graphics& g, const juce::String& text, int centreX, int top, float alpha)
{
    if (text.isEmpty())
        return;
    const auto font = labelFont();
    const float width = font.getStringWidthFloat(text);
    // Multiplying keeps the plate's own slight transparency when the whole legend is faded.
    g.setColour(legendPlate.withMultipliedAlpha(alpha));
    // The plate reaches 4 pixels past the text on both sides: a text 30 wide centred at 100 gets a
    // plate from 81 to 119.
    g.fillRoundedRectangle(static_cast<float>(centreX) - width / 2.0f - 4.0f, static_cast<float>(top) + 1.0f,
                           width + 8.0f, 16.0f, 3.0f);
    g.setColour(captionInk.withMultipliedAlpha(alpha));
    g.setFont(font);
    // The text box is much wider than a button, so a long label stays centred on centreX instead
    // of being cut to the button's width.
    g.drawText(text, centreX - 245, top, 490, 18, juce::Justification::centred, false);
}

juce::Rectangle<int> legendArea(const juce::String& text, juce::Rectangle<int> area)
{
    if (text.isEmpty() || area.isEmpty())
        return {};
    // This repeats the plate geometry of drawLegend and the 20 pixel offset of
    // ButtonPainter::label; the three must change together. For a button at y = 90 the area runs
    // from 70 to 90, and rounding outwards keeps the plate's partly covered edge pixels inside.
    const float width = labelFont().getStringWidthFloat(text);
    const float centreX = static_cast<float>(area.getX() + area.getWidth() / 2);
    const int top = area.getY() - 20;
    // The plate, from the label's top to the button.
    return juce::Rectangle<float>(centreX - width / 2.0f - 4.0f, static_cast<float>(top), width + 8.0f, 20.0f)
        .getSmallestIntegerContainer();
}

juce::Colour disabledReadoutFill()
{
    const auto c = readoutFill.withMultipliedSaturation(0.5f);
    // Darkens a channel to ten elevenths and drops the fraction, so 100 becomes 90. Alpha is
    // passed on unscaled.
    const auto scaled = [](juce::uint8 v) { return static_cast<juce::uint8>(static_cast<float>(v) * 0.9090909f); };
    return juce::Colour::fromRGBA(scaled(c.getRed()), scaled(c.getGreen()), scaled(c.getBlue()), c.getAlpha());
}

void drawReadout(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text, bool applies)
{
    if (area.isEmpty())
        return;
    g.setColour(applies ? readoutFill : disabledReadoutFill());
    g.fillRect(area);
    g.setColour(juce::Colours::black);
    g.drawRect(area, 1);
    g.setColour(applies ? readoutInk : readoutInk.withMultipliedAlpha(0.6f));
    g.setFont(MachineAssets::monoFont(12.0f));
    // The text keeps 6 pixels free at both ends; the maximum stops a read-out narrower than 12
    // from asking for a negative width.
    g.drawText(text, area.getX() + 6, area.getY(), std::max(area.getWidth() - 12, 0), area.getHeight(),
               juce::Justification::centred, false);
}

bool ButtonPainter::hovered(juce::Rectangle<int> area, bool enabled) const
{
    // The pointer is compared as it stands, so it must be in the same coordinates as the area.
    return enabled && pointerOver && area.contains(pointer);
}

void ButtonPainter::face(juce::Rectangle<int> area, bool enabled, bool pressed) const
{
    // The enabled flag only picks the colour of the flat fallback; on the drawn art, button()
    // shows the disabled state through dim().
    const auto& image = MachineAssets::image(pressed ? MachineImage::buttonpressednew_png : MachineImage::buttonnew_png);
    if (assets && image.isValid())
        art.draw(g, image, area.toFloat(), scale);
    else
    {
        g.setColour(enabled ? buttonFace : disabledFace);
        g.fillRect(area);
    }
}

void ButtonPainter::dim(juce::Rectangle<int> area) const
{
    g.setColour(disabledFace.withAlpha(dimAlpha));
    g.fillRect(area);
}

void ButtonPainter::icon(juce::Rectangle<int> area, const juce::Image* image, float insetFraction,
                         juce::Colour colour) const
{
    if (image == nullptr || !image->isValid() || area.isEmpty())
        return;
    // The margin comes from the width alone: 0.22 of a 30 pixel button is 6.6, rounded to 7, which
    // leaves a 16 x 16 icon.
    const int inset = juce::roundToInt(insetFraction * static_cast<float>(area.getWidth()));
    const auto box = area.reduced(inset);
    if (box.isEmpty())
        return;
    g.setColour(colour);
    art.draw(g, *image, box.toFloat(), scale, true);
}

void ButtonPainter::label(juce::Rectangle<int> area, const juce::String& text) const
{
    if (!assets || text.isEmpty())
        return;
    drawLegend(g, text, area.getX() + area.getWidth() / 2, area.getY() - 20);
}

void ButtonPainter::button(juce::Rectangle<int> area, const juce::Image* image, bool enabled,
                           const juce::String& text) const
{
    if (area.isEmpty())
        return;
    // The pressed face is the hover look here. Without its image the normal face stays, rather
    // than the flat fallback.
    const bool pressedFace =
        hovered(area, enabled) && MachineAssets::image(MachineImage::buttonpressednew_png).isValid();
    face(area, enabled, pressedFace);
    // Dimming comes before the icon, so a disabled button keeps a fully black icon on a greyed
    // face.
    if (!enabled)
        dim(area);
    icon(area, image, 0.22f, juce::Colours::black);
    label(area, text);
}
} // namespace waveformButtons

//==============================================================================
WaveformToolButton::WaveformToolButton(ScaledArtSet& art, std::optional<MachineAssets::WaveIcon> icon,
                                       juce::String label)
    : WaveformControl(std::move(label)), mArt(art), mIcon(icon)
{
}

WaveformToolButton::WaveformToolButton(ScaledArtSet& art, MachineAssets::PadIcon icon, juce::String label)
    : WaveformControl(std::move(label)), mArt(art), mPadIcon(icon)
{
}

WaveformToolButton::~WaveformToolButton() = default;

const juce::Image* WaveformToolButton::iconImage() const
{
    // Each constructor fills at most one of the two icons; with neither, the null result makes
    // icon() draw nothing.
    if (mIcon)
        return &MachineAssets::waveIcon(*mIcon);
    if (mPadIcon)
        return &MachineAssets::padIcon(*mPadIcon);
    return nullptr;
}

void WaveformToolButton::paintControl(juce::Graphics& g)
{
    const auto button = area();
    if (button.isEmpty())
    {
        // A lamp beside the button has its own rectangle and is drawn even when the button has no
        // room; a lamp inside goes with the button.
        if (mLampLit && !mLampInside)
            drawLampGlow(g, mLampLit(), lampArea().toFloat());
        return;
    }
    const auto* editor = getParentComponent();
    // The true counts the editor's children as well: while the pointer is over this button, it is
    // over a child and not directly over the editor.
    const bool pointerOver = editor != nullptr && editor->isMouseOver(true);
    const waveformButtons::ButtonPainter painter{g,
                                                 mArt,
                                                 true,
                                                 g.getInternalContext().getPhysicalPixelScaleFactor(),
                                                 pointerOver,
                                                 pointerOver ? editor->getMouseXYRelative() : juce::Point<int>()};
    // The drawn state can be set apart from isUsable(); it governs the face, the icon's fade and
    // the latch alike.
    const bool usable = mDrawnUsable ? mDrawnUsable() : isUsable();
    if (mIconFades)
    {
        // The icon is held back from button(), which would draw it fully black at its fixed inset,
        // and is then drawn with this control's inset, at 0x66 (40 percent) when unusable.
        painter.button(button, nullptr, usable, label());
        painter.icon(button, iconImage(), mIconInset,
                     juce::Colours::black.withAlpha(static_cast<juce::uint8>(usable ? 0xff : 0x66)));
    }
    else
        painter.button(button, iconImage(), usable, label());
    // This latch goes under the lamp, while the kind that redraws its icon goes over it further
    // down.
    if (mLatched && !mLatchRedrawsIcon)
        paintLatch(painter, g, usable);
    if (mLampLit)
        drawLampGlow(g, mLampLit(),
                     mLampInside ? button.toFloat().withSizeKeepingCentre(14.0f, 14.0f) : lampArea().toFloat());
    if (mLatched && mLatchRedrawsIcon)
        paintLatch(painter, g, usable);
    // Last, because a latched face drawn earlier would otherwise cover the glyph.
    paintGlyph(g);
}

void WaveformToolButton::paintGlyph(juce::Graphics& g) const
{
    const auto button = area();
    if (mGlyph == Glyph::dots)
    {
        g.setColour(juce::Colours::black);
        const auto centre = button.getCentre().toFloat();
        // Three dots 4 wide, 7 apart: in a 30 pixel button their centres are at 8, 15 and 22.
        for (int dot = -1; dot <= 1; ++dot)
            g.fillEllipse(juce::Rectangle<float>(4.0f, 4.0f).withCentre(centre.translated(7.0f * dot, 0.0f)));
    }
    else if (mGlyph == Glyph::circularArrow)
    {
        const auto r = button.toFloat();
        const float i = 0.3f * r.getWidth();
        const juce::Rectangle<float> box(r.getX() + i, r.getY() + i, std::max(r.getWidth() - 2.0f * i, 0.0f),
                                         std::max(r.getHeight() - 2.0f * i, 0.0f));
        const float radius = box.getWidth() / 2.0f;
        const auto centre = box.getCentre();
        juce::Path arc;
        // Angles run clockwise from the top in radians, here from 35 to 320 degrees, which leaves
        // a gap at the top. A 30 pixel button gives an inset of 9 and a radius of 6.
        arc.addCentredArc(centre.x, centre.y, radius, radius, 0.0f, 0.610865f, 5.585053f, true);
        g.setColour(juce::Colours::black);
        g.strokePath(arc, juce::PathStrokeType(1.8f));
        // The factors are the sine and cosine of 35 degrees, which put the head on the arc's
        // start; they must follow that angle. With the centre at 15, 15 the point is about 18.4,
        // 10.1.
        const float ax = centre.x + 0.573576f * radius;
        const float ay = centre.y - 0.819152f * radius;
        juce::Path head;
        head.addTriangle(ax + 3.2f, ay - 0.5f, ax - 2.8f, ay - 3.0f, ax - 1.0f, ay + 3.4f);
        g.fillPath(head);
    }
}

void WaveformToolButton::paintLatch(const waveformButtons::ButtonPainter& painter, juce::Graphics& g,
                                    bool usable) const
{
    // Calling an empty std::function throws, so callers check first that mLatched is set.
    if (!mLatched())
        return;
    const auto button = area();
    const auto& pressed = MachineAssets::image(MachineImage::buttonpressednew_png);
    if (!mLatchRedrawsIcon)
    {
        // Move: the pressed face, dimmed while it cannot act.
        if (pressed.isValid())
        {
            mArt.draw(g, pressed, button.toFloat(), painter.scale);
            if (!usable)
                painter.dim(button);
        }
        return;
    }
    // Set Loop: the pressed face, dimmed while it cannot act, and its icon over it.
    if (pressed.isValid())
        mArt.draw(g, pressed, button.toFloat(), painter.scale);
    if (!usable)
        painter.dim(button);
    // The face just drawn covers the icon from button(), so it is drawn again at the same inset.
    painter.icon(button, iconImage(), 0.22f, juce::Colours::black);
}

//==============================================================================
WaveformPlayPad::WaveformPlayPad(ScaledArtSet& art)
    : WaveformControl({}), mArt(art)
{
}

WaveformPlayPad::~WaveformPlayPad() = default;

void WaveformPlayPad::paintControl(juce::Graphics& g)
{
    // Asked once per paint, so that the lamp and the icon cannot disagree.
    const bool sounding = mSounding && mSounding();
    drawLampGlow(g, sounding, lampArea().toFloat());
    const auto pad = area();
    if (pad.isEmpty())
        return;
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (const auto& padImage = MachineAssets::image(MachineImage::pad_jpg); padImage.isValid())
        mArt.draw(g, padImage, pad.toFloat(), scale);
    // Only icon() is used from this painter, so it gets no pointer and the pad has no hover look.
    const waveformButtons::ButtonPainter painter{g, mArt, true, scale, false, {}};
    // On the layout's 38 pixel pad the inset is 11, leaving a 16 x 16 icon, faded to 40 percent
    // while the pad cannot act.
    painter.icon(pad, &MachineAssets::waveIcon(sounding ? MachineAssets::WaveIcon::Stop : MachineAssets::WaveIcon::Play),
                 0.3f, juce::Colours::white.withAlpha(isUsable() ? 1.0f : 0.4f));
}
} // namespace ovra::ui::waveform
