// The strip's knobs and fader: their set-up, their presses in assign mode and their drawing.
#include "ui/mixer/MixerStripComponent.h"

#include "ui/kit/MachineAssets.h"

#include <cmath>

namespace ovra::ui
{
namespace
{
constexpr juce::uint32 pointerColour = 0xFFFFFFFF;
constexpr juce::uint32 plainCapColour = 0xFF808080;

// Repaints the whole parent, not just the control, and does nothing while the control has no
// parent.
void repaintStrip(juce::Component& control)
{
    if (auto* parent = control.getParentComponent())
        parent->repaint();
}
} // namespace

MixerStripComponent::AssignableSlider::AssignableSlider(juce::Slider::SliderStyle style)
    : juce::Slider(style, juce::Slider::NoTextBox)
{
    // No value text anywhere on the strip; the wheel scrolls the desk; a drag never scrolls a
    // viewport around it.
    setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    setScrollWheelEnabled(false);
    setOpaque(false);
    setViewportIgnoreDragFlag(true);
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

// Taken while a finished Macro assignment waits to close, or when the address is registered and
// the controller arms or maps it.
bool MixerStripComponent::AssignableSlider::pressTakenByAssignMode() const
{
    auto* controller = target.controller;
    if (controller == nullptr || !controller->isAssignMode())
        return false;
    // The press is swallowed here without reaching targetClicked, so it cannot start another
    // assignment.
    if (controller->isMacroAssigned())
        return true;
    // The order matters: targetClicked acts on the controller and is not a mere query, so an
    // unregistered address must stop at resolve. For the same reason, call this function once per
    // event.
    return controller->registry().resolve(target.address) != nullptr &&
           controller->targetClicked(target.address);
}

void MixerStripComponent::AssignableSlider::mouseDown(const juce::MouseEvent& event)
{
    // A taken press never reaches juce::Slider, so no drag starts and no drag callback fires.
    // mouseDrag and mouseUp check mPressTaken to keep the rest of that press from the slider as
    // well.
    if (pressTakenByAssignMode())
    {
        mPressTaken = true;
        repaintStrip(*this);
        return;
    }
    mPressTaken = false;
    juce::Slider::mouseDown(event);
}

void MixerStripComponent::AssignableSlider::mouseDrag(const juce::MouseEvent& event)
{
    if (!mPressTaken && isEnabled())
        juce::Slider::mouseDrag(event);
}

void MixerStripComponent::AssignableSlider::mouseUp(const juce::MouseEvent& event)
{
    if (mPressTaken)
    {
        mPressTaken = false;
        return;
    }
    juce::Slider::mouseUp(event);
}

void MixerStripComponent::AssignableSlider::mouseDoubleClick(const juce::MouseEvent& event)
{
    // JUCE delivers a double-click after the second mouseUp, which has already cleared
    // mPressTaken, so the controller has to be asked again.
    if (pressTakenByAssignMode())
    {
        repaintStrip(*this);
        return;
    }
    if (isEnabled())
        juce::Slider::mouseDoubleClick(event);
}

MixerStripComponent* MixerStripComponent::AssignableSlider::strip() const
{
    // Null until the control is added to a strip, so the callers below test it.
    return dynamic_cast<MixerStripComponent*>(getParentComponent());
}

void MixerStripComponent::AssignableSlider::startedDragging()
{
    // nudgeControl calls the onDragStart callback directly and does not pass through here, so a
    // nudge does not open the readout.
    if (auto* owner = strip())
        owner->setReadoutControl(this);
}

void MixerStripComponent::AssignableSlider::stoppedDragging()
{
    if (auto* owner = strip())
        owner->setReadoutControl(nullptr);
}

void MixerStripComponent::AssignableSlider::valueChanged()
{
    // Reached by drags and by nudges, but not by the strip's refreshes, which set values with
    // dontSendNotification.
    if (auto* owner = strip())
        owner->readoutValueMoved(*this);
}

MixerStripComponent::StripKnob::StripKnob(StripField field)
    : AssignableSlider(juce::Slider::RotaryVerticalDrag)
    , mField(field)
{
    setRotaryParameters(juce::MathConstants<float>::pi / 4.0f, 7.0f * juce::MathConstants<float>::pi / 4.0f,
                        true);
    // 150 pixels of vertical drag cover the whole range: on a knob from -24 to 24 that is 0.32 dB
    // per pixel.
    setMouseDragSensitivity(150);
}

void MixerStripComponent::StripKnob::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto radius = std::min(bounds.getWidth(), bounds.getHeight()) / 2.0f * mSizeScale;
    if (radius <= 0.0f)
        return;
    const auto span = getMaximum() - getMinimum();
    // An empty range would divide by zero, so it counts as the lowest position.
    const auto v = span > 0.0 ? juce::jlimit(0.0, 1.0, (getValue() - getMinimum()) / span) : 0.0;
    // The angle runs clockwise from straight up, over 270 degrees: v = 0 gives -135 degrees (lower
    // left), 0.5 points straight up and 1 gives +135. A knob from -12 to 12 at 0 therefore points
    // up.
    const auto angle = static_cast<float>(v) * 4.712389f - 2.3561945f;
    const auto centre = bounds.getCentre();
    const juce::Point<float> from(centre.x + std::sin(angle) * mInnerRadius * radius,
                                  centre.y - std::cos(angle) * mInnerRadius * radius);
    const juce::Point<float> to(centre.x + std::sin(angle) * mOuterRadius * radius,
                                centre.y - std::cos(angle) * mOuterRadius * radius);
    juce::Path pointer;
    pointer.startNewSubPath(from);
    pointer.lineTo(to);
    g.setColour(juce::Colour(pointerColour));
    // The line is 6% of the radius but at least 2 wide: a radius of 50 gives 3, while 20 would
    // give 1.2 and is raised to 2.
    g.strokePath(pointer, juce::PathStrokeType(std::max(0.06f * radius, 2.0f), juce::PathStrokeType::curved,
                                               juce::PathStrokeType::rounded));
}

MixerStripComponent::StripFader::StripFader()
    : AssignableSlider(juce::Slider::LinearVertical)
{
    // The value is a position, not a gain; the strip converts it with the scale of its tier.
    setRange(0.0, 1.0, 0.0);
    setSliderSnapsToMousePosition(true);
    // The cap image may reach beyond the fader's sides.
    setPaintingIsUnclipped(true);
}

void MixerStripComponent::StripFader::paint(juce::Graphics& g)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const auto t = mCapHalfHeight;
    // The cap's half height starts at 0, so nothing is drawn until setCapHalfHeight has been
    // called.
    if (w <= 0.0f || h <= 0.0f || t <= 0.0f)
        return;
    const auto v = static_cast<float>(juce::jlimit(0.0, 1.0, getValue()));
    const auto x = w / 2.0f;
    // Centre of the cap, kept t away from both ends so that it stays whole. With h = 200 and t =
    // 10, v = 0 gives 190, v = 0.5 gives 100 and v = 1 gives 10.
    const auto y = (h - t) + v * (2.0f * t - h);
    if (MachineAssets::isLoaded())
    {
        const auto& cap = MachineAssets::image(MachineImage::mixerfadercap_png);
        if (cap.isValid() && cap.getHeight() > 0)
        {
            const auto capWidth =
                2.0f * t * static_cast<float>(cap.getWidth()) / static_cast<float>(cap.getHeight());
            // Kept at the size and pixel scale it shows at: a move copies it.
            const juce::Rectangle<float> where(x - capWidth / 2.0f, y - t, capWidth, 2.0f * t);
            // The width alone stands for the size in the key, because the image's proportions fix
            // the height. The position is left out, since moving the cap does not change its
            // picture.
            mCapLayer.drawAt(g, this, where, ui::mixLayerKey(ui::layerKeyOf(cap), ui::layerKeyBits(capWidth)),
                             [&cap, size = where.withZeroOrigin()](juce::Graphics& layer)
                             {
                                 layer.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
                                 layer.drawImage(cap, size);
                             });
            return;
        }
    }
    // Reached when the assets are not loaded or the image is unusable. The plain cap has the same
    // centre and height, so the fader reads the same.
    g.setColour(juce::Colour(plainCapColour));
    g.fillRoundedRectangle(x - 0.4f * w, y - t, 0.8f * w, 2.0f * t, 3.0f);
}

MixerStripComponent::StripFaderLookAndFeel::StripFaderLookAndFeel()
    : juce::LookAndFeel_V4(juce::LookAndFeel_V4::getDarkColourScheme())
{
}

int MixerStripComponent::StripFaderLookAndFeel::getSliderThumbRadius(juce::Slider& slider)
{
    if (auto* fader = dynamic_cast<StripFader*>(&slider))
        return std::max(1, juce::roundToInt(fader->capHalfHeight()));
    return juce::LookAndFeel_V4::getSliderThumbRadius(slider);
}
} // namespace ovra::ui
