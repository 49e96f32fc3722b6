#include "ui/waveform/WaveformToolButton.h"

#include "ui/face/FaceAssignState.h"
#include "ui/face/LampGlow.h"

#include <algorithm>
#include <utility>

namespace ovra::ui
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
    return MachineAssets::regularFont(14.72f).withHorizontalScale(0.8f);
}

void drawLegend(juce::Graphics& g, const juce::String& text, int centreX, int top, float alpha)
{
    if (text.isEmpty())
        return;
    const auto font = labelFont();
    const float width = font.getStringWidthFloat(text);
    g.setColour(legendPlate.withMultipliedAlpha(alpha));
    g.fillRoundedRectangle(static_cast<float>(centreX) - width / 2.0f - 4.0f, static_cast<float>(top) + 1.0f,
                           width + 8.0f, 16.0f, 3.0f);
    g.setColour(captionInk.withMultipliedAlpha(alpha));
    g.setFont(font);
    g.drawText(text, centreX - 245, top, 490, 18, juce::Justification::centred, false);
}

juce::Rectangle<int> legendArea(const juce::String& text, juce::Rectangle<int> area)
{
    if (text.isEmpty() || area.isEmpty())
        return {};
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
    const auto scaled = [](juce::uint8 v) { return static_cast<juce::uint8>(static_cast<float>(v) * 0.9090909f); };
    return juce::Colour::fromRGBA(scaled(c.getRed()), scaled(c.getGreen()), scaled(c.getBlue()), c.getAlpha());
}

bool ButtonPainter::hovered(juce::Rectangle<int> area, bool enabled) const
{
    return enabled && pointerOver && area.contains(pointer);
}

void ButtonPainter::face(juce::Rectangle<int> area, bool enabled, bool pressed) const
{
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
    const bool pressedFace =
        hovered(area, enabled) && MachineAssets::image(MachineImage::buttonpressednew_png).isValid();
    face(area, enabled, pressedFace);
    if (!enabled)
        dim(area);
    icon(area, image, 0.22f, juce::Colours::black);
    label(area, text);
}

void ButtonPainter::readout(juce::Rectangle<int> area, const juce::String& text, bool enabled) const
{
    if (area.isEmpty())
        return;
    g.setColour(enabled ? readoutFill : disabledReadoutFill());
    g.fillRect(area);
    g.setColour(juce::Colours::black);
    g.drawRect(area, 1);
    if (!assets)
        return;
    g.setColour(enabled ? readoutInk : readoutInk.withMultipliedAlpha(0.6f));
    g.setFont(MachineAssets::monoFont(12.0f));
    g.drawText(text, area.getX() + 6, area.getY(), std::max(area.getWidth() - 12, 0), area.getHeight(),
               juce::Justification::centred, false);
}

void ButtonPainter::caption(juce::Rectangle<int> area, const juce::String& text) const
{
    if (area.isEmpty())
        return;
    drawLegend(g, text, area.getX() + area.getWidth() / 2, area.getY() - 20);
}
} // namespace waveformButtons

//==============================================================================
WaveformToolButton::WaveformToolButton(ScaledArtSet& art, std::optional<MachineAssets::WaveIcon> icon,
                                       juce::String label)
    : mArt(art), mIcon(icon), mLabel(std::move(label))
{
    // The label, the lamp and the margin around them are no part of the button (hitTest).
    setInterceptsMouseClicks(true, false);
}

WaveformToolButton::~WaveformToolButton() = default;

void WaveformToolButton::setButtonArea(juce::Rectangle<int> area, juce::Rectangle<int> lamp)
{
    mArea = area;
    mLamp = lamp;
    // The button, its label and its lamp's glow, and two pixels around them for the smoothed
    // edges of a face or a plate drawn at a scale.
    // A lamp beside its button stays lit when the button has gone to the overflow menu.
    auto bounds = area;
    if (const auto legend = waveformButtons::legendArea(mLabel, area); !legend.isEmpty())
        bounds = bounds.getUnion(legend);
    if (!lamp.isEmpty())
        bounds = bounds.isEmpty() ? lamp.expanded(lamp.getWidth() / 2) : bounds.getUnion(lamp.expanded(lamp.getWidth() / 2));
    setBounds(bounds.isEmpty() ? juce::Rectangle<int>() : bounds.expanded(2));
    setVisible(!bounds.isEmpty());
}

void WaveformToolButton::paint(juce::Graphics& g)
{
    if (!MachineAssets::isLoaded() || (mShown && !mShown()))
        return;
    // Drawn in the editor's coordinates, exactly as the editor draws its own controls.
    g.setOrigin(-getPosition());
    if (mArea.isEmpty())
    {
        if (mLampLit && !mLampInside)
            drawLampGlow(g, mLampLit(), mLamp.toFloat());
        return;
    }
    const auto* editor = getParentComponent();
    const bool pointerOver = editor != nullptr && editor->isMouseOver(true);
    const waveformButtons::ButtonPainter painter{g,
                                                 mArt,
                                                 true,
                                                 g.getInternalContext().getPhysicalPixelScaleFactor(),
                                                 pointerOver,
                                                 pointerOver ? editor->getMouseXYRelative() : juce::Point<int>()};
    const bool usable = mDrawnUsable ? mDrawnUsable() : (!mUsable || mUsable());
    painter.button(mArea, mIcon ? &MachineAssets::waveIcon(*mIcon) : nullptr, usable, mLabel);
    if (mLatched && !mLatchRedrawsIcon)
        paintLatch(painter, g, usable);
    if (mLampLit)
        drawLampGlow(g, mLampLit(),
                     mLampInside ? mArea.toFloat().withSizeKeepingCentre(14.0f, 14.0f) : mLamp.toFloat());
    if (mLatched && mLatchRedrawsIcon)
        paintLatch(painter, g, usable);
    if (mDots)
    {
        g.setColour(juce::Colours::black);
        const auto centre = mArea.getCentre().toFloat();
        for (int dot = -1; dot <= 1; ++dot)
            g.fillEllipse(juce::Rectangle<float>(4.0f, 4.0f).withCentre(centre.translated(7.0f * dot, 0.0f)));
    }
}

bool WaveformToolButton::hitTest(int x, int y)
{
    if (mArea.isEmpty() || (mShown && !mShown()) || (mTakesPointer && !mTakesPointer()))
        return false;
    return mArea.contains(getPosition().translated(x, y));
}

void WaveformToolButton::showPointer()
{
    const bool usable = !mUsable || mUsable();
    setMouseCursor(usable ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void WaveformToolButton::mouseEnter(const juce::MouseEvent&)
{
    showPointer();
    repaint();
}

void WaveformToolButton::mouseMove(const juce::MouseEvent&)
{
    showPointer();
}

void WaveformToolButton::mouseExit(const juce::MouseEvent&)
{
    repaint();
}

void WaveformToolButton::mouseDown(const juce::MouseEvent& event)
{
    if (onPress)
        onPress(FaceAssignState::isSecondaryClick(event));
    // What the press changed may change whether the button can act.
    if (isMouseOver())
        showPointer();
    repaint();
}

void WaveformToolButton::mouseUp(const juce::MouseEvent&)
{
    repaint();
}

void WaveformToolButton::paintLatch(const waveformButtons::ButtonPainter& painter, juce::Graphics& g,
                                    bool usable) const
{
    if (!mLatched())
        return;
    const auto& pressed = MachineAssets::image(MachineImage::buttonpressednew_png);
    if (!mLatchRedrawsIcon)
    {
        // Move: the pressed face, dimmed while it cannot act.
        if (pressed.isValid())
        {
            mArt.draw(g, pressed, mArea.toFloat(), painter.scale);
            if (!usable)
                painter.dim(mArea);
        }
        return;
    }
    // Set Loop: the pressed face, dimmed while it cannot act, and its icon over it.
    if (pressed.isValid())
        mArt.draw(g, pressed, mArea.toFloat(), painter.scale);
    if (!usable)
        painter.dim(mArea);
    painter.icon(mArea, mIcon ? &MachineAssets::waveIcon(*mIcon) : nullptr, 0.22f, juce::Colours::black);
}
} // namespace ovra::ui
