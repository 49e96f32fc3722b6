/*
 * Draws a slider as a shadowed cap with a turning pointer and diverts its clicks to MIDI assign
 * while that mode is on. The constructor applies the shared range and rotary settings, and paint
 * turns the value into a proportion for the static drawKnob, which works on layers handed in by
 * the caller. The mouse handlers offer a click to the assign state first; a click it takes is kept
 * from the slider until the button is released.
 */
#include "ui/kit/KnobComponent.h"

#include "ui/kit/AssignBadge.h"
#include "ui/kit/DirectBlit.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/ShadowDirection.h"
#include "ui/kit/SharedDropShadow.h"

#include <cmath>

namespace ovra::ui
{
KnobComponent::KnobComponent()
{
    setUpFaceRange(*this);
    makeRotary(*this);
    // The shadow reaches past the component's bounds and would be cut off by the usual clip.
    setPaintingIsUnclipped(true);
}

KnobComponent::~KnobComponent()
{
    // Runs while this object is still whole, before mAssign itself is destroyed.
    mAssign.detach(*this);
}

void KnobComponent::setUpFaceRange(juce::Slider& slider)
{
    slider.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    // The range has to be set before the value: a new slider spans 0 to 10 and would hold 64 down
    // to 10. The Alt modifier below makes a single Alt-click reset the value as well.
    slider.setRange(0.0, 127.0, 1.0);
    slider.setValue(64.0, juce::dontSendNotification);
    slider.setDoubleClickReturnValue(true, 64.0, juce::ModifierKeys::altModifier);
}

void KnobComponent::makeRotary(juce::Slider& slider)
{
    slider.setSliderStyle(juce::Slider::RotaryVerticalDrag);
    slider.setRotaryParameters(juce::degreesToRadians(40.0f), juce::degreesToRadians(320.0f), true);
    slider.setMouseDragSensitivity(150);
}

void KnobComponent::drawKnob(juce::Graphics& g, juce::Component& component, juce::Rectangle<float> bounds,
                             float proportion, Layers& layers)
{
    const float s = juce::jmin(bounds.getWidth(), bounds.getHeight());
    const auto circle = juce::Rectangle<float>(s, s).withCentre(bounds.getCentre());
    // All shadow measures follow the shorter side: at 50 pixels the offset is 7 long, the blur
    // radius 8 and the margin 8 + 7 + 4 = 19.
    const float r1 = 0.14f * s;
    const int r2 = juce::roundToInt(0.16f * s);
    const auto d = ovra::ui::shadowDirection(component, circle.getCentre()) * r1;
    const juce::Point<int> offset{juce::roundToInt(d.x), juce::roundToInt(d.y)};
    {
        const juce::Point<int> origin(juce::roundToInt(bounds.getX()), juce::roundToInt(bounds.getY()));
        const int w = juce::roundToInt(bounds.getWidth());
        const int h = juce::roundToInt(bounds.getHeight());
        const int margin = r2 + juce::roundToInt(r1) + 4;
        // The shadow depends on the size and the rounded offset, so these make up the key; the
        // blur radius follows from the size.
        const auto key =
            ovra::ui::ShadowCache::makeKey(w, h, offset.x, offset.y, ovra::ui::ShadowCache::knobShadow);
        const auto localCircle = circle.translated(-bounds.getX(), -bounds.getY());
        layers.shadow.draw(g, component, origin, w, h, margin, key,
                           [&](juce::Graphics& sg)
                           {
                               juce::Path outside;
                               outside.addRectangle(
                                   juce::Rectangle<float>(0.0f, 0.0f, bounds.getWidth(), bounds.getHeight())
                                       .expanded((float)r2 + r1 + 4.0f));
                               outside.addEllipse(localCircle);
                               // Even-odd filling turns the rectangle and the circle into a clip
                               // with a hole, so the shadow falls only around the cap and not
                               // within its circle.
                               outside.setUsingNonZeroWinding(false);
                               sg.reduceClipRegion(outside);
                               juce::Path knob;
                               knob.addEllipse(localCircle);
                               ovra::ui::drawSharedDropShadow(sg, juce::Colour(0x90000100), r2, offset, knob);
                           });
    }
    const auto& image = ovra::ui::MachineAssets::image(ovra::ui::MachineImage::knob_png);
    if (image.isValid())
    {
        // The cap does not turn (only its pointer does): it stays as a picture at its size.
        layers.capPicture = image;
        layers.cap.drawAt(
            g, &component, bounds, ovra::ui::layerKeyOf(image),
            [&](juce::Graphics& cap)
            { ovra::ui::drawImageOntoEmpty(cap, image, bounds.withZeroOrigin()); });
    }
    else
    {
        // Without the picture a plain grey disc, two pixels in from each edge, stands in for the
        // cap; the pointer is still drawn.
        g.setColour(juce::Colour(0xFF666666));
        g.fillEllipse(bounds.getX() + 2.0f, bounds.getY() + 2.0f, juce::jmax(bounds.getWidth() - 4.0f, 0.0f),
                      juce::jmax(bounds.getHeight() - 4.0f, 0.0f));
    }
    // The angle runs clockwise from straight up: proportion 0 gives -140 degrees, 0.5 points up
    // and 1 gives 140.
    const float angle = juce::degreesToRadians(proportion * 280.0f - 140.0f);
    const auto c = bounds.getCentre();
    g.setColour(juce::Colours::white);
    g.drawLine(c.x, c.y, c.x + s / 4.0f * std::sin(angle), c.y - s / 4.0f * std::cos(angle), 2.0f);
}

void KnobComponent::paint(juce::Graphics& g)
{
    const auto range = getRange();
    // Needs a range that is not empty. The start value 64 gives 64 / 127, about 0.504, so the
    // pointer rests about one degree right of upright.
    const float p = (float)((getValue() - range.getStart()) / (range.getEnd() - range.getStart()));
    drawKnob(g, *this, getLocalBounds().toFloat(), p, mLayers);
    if (mAssign.isAssignMode())
        ovra::ui::paintAssignBadge(g, mAssign.badgeText(), mAssign.highlightState(), 1,
                               getLocalBounds().toFloat());
}

void KnobComponent::mouseDown(const juce::MouseEvent& e)
{
    // When the assign state takes the press, the slider never sees it, so the flag makes mouseDrag
    // and mouseUp hold back the rest of the gesture too.
    if (mAssign.isAssignMode() && mAssign.takeClick(ovra::ui::FaceAssignState::isSecondaryClick(e)))
    {
        mAssignClick = true;
        repaint();
        return;
    }
    mAssignClick = false;
    juce::Slider::mouseDown(e);
}

void KnobComponent::mouseDrag(const juce::MouseEvent& e)
{
    if (mAssignClick || !isEnabled())
        return;
    juce::Slider::mouseDrag(e);
}

void KnobComponent::mouseUp(const juce::MouseEvent& e)
{
    if (mAssignClick)
    {
        mAssignClick = false;
        return;
    }
    juce::Slider::mouseUp(e);
}

void KnobComponent::mouseDoubleClick(const juce::MouseEvent& e)
{
    // A double-click that assign mode takes must not also reset the value.
    if (mAssign.isAssignMode() && mAssign.takePrimaryClick())
    {
        repaint();
        return;
    }
    if (isEnabled())
        juce::Slider::mouseDoubleClick(e);
}

void KnobComponent::setAssignTarget(ovra::MidiAssignController* controller, ovra::ControlAddress address)
{
    mAssign.setTarget(*this, *this, controller, std::move(address));
}

void KnobComponent::assignStateChanged()
{
    mAssign.refresh(*this);
}

void KnobComponent::assignStatus(const juce::String&, bool)
{
    // The status text and result are not used here; only the assign state is brought up to date.
    mAssign.refresh(*this);
}
} // namespace ovra::ui
