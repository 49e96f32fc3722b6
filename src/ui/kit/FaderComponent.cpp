/*
 * Draws and handles one fader, either as a sliding cap or as a knob with text below. Mouse events
 * pass through the assign state first, then the idle check, and only then reach juce::Slider,
 * whose drag callbacks are handed on as onGestureStart and onGestureEnd. paint and prepareCap
 * share capBounds, the layer key and capRender, and must keep doing so for a prepared layer to be
 * the one paint looks for.
 */
#include "ui/kit/FaderComponent.h"

#include "ui/kit/MachinePalette.h"

#include "ui/kit/AssignBadge.h"
#include "ui/kit/KnobComponent.h"
#include "ui/kit/MachineAssets.h"

#include <atomic>

namespace ovra::ui
{
namespace
{
// One count for all faders of the process, raised in prepareCap.
std::atomic<int> capsPrepared{0};
// How strongly an idle fader's cap is drawn.
constexpr float idleCapOpacity = 0.4f;
} // namespace

FaderComponent::FaderComponent()
{
    setSliderStyle(juce::Slider::LinearVertical);
    KnobComponent::setUpFaceRange(*this);
    // The framework no longer clips painting to the bounds, so paint itself has to stay where it
    // may draw.
    setPaintingIsUnclipped(true);
}

FaderComponent::~FaderComponent()
{
    // Without this the controller would keep a pointer to a destroyed listener.
    mAssign.detach(*this);
}

// Position within the range, 0 to 1: 64 on 0..127 gives about 0.504. The range must not be empty,
// since its length is the divisor.
float FaderComponent::proportion() const
{
    const auto range = getRange();
    return (float)((getValue() - range.getStart()) / (range.getEnd() - range.getStart()));
}

juce::Rectangle<float> FaderComponent::capBounds() const
{
    // The top value puts the cap at y = 0, the lowest at the bottom edge. With 200 pixels of
    // travel, value 64 gives y of about 99.2.
    return {(float)getWidth() / 2.0f - capWidth / 2.0f,
            (1.0f - proportion()) * ((float)getHeight() - capHeight), capWidth, capHeight};
}

juce::Rectangle<float> FaderComponent::knobSquare() const
{
    // Keeps 22 pixels below the knob for its text. A fader 60 wide and 70 high gets a square of 48
    // at x = 6; one too low for the text gets an empty square.
    const int s = juce::jmax(juce::jmin(getHeight() - 22, getWidth()), 0);
    return juce::Rectangle<int>((getWidth() - s) / 2, 0, s, s).toFloat();
}

void FaderComponent::setCaption(const juce::String& text)
{
    if (text == caption)
        return;
    caption = text;
    repaint();
}

void FaderComponent::setKnobMode(bool knob, int faderNumber)
{
    // Stored before the early return, so the number is updated even when the look stays the same.
    number = faderNumber;
    if (knob == knobMode)
        return;
    knobMode = knob;
    if (knob)
        KnobComponent::makeRotary(*this);
    else
        setSliderStyle(juce::Slider::LinearVertical);
    repaint();
}

void FaderComponent::paint(juce::Graphics& g)
{
    if (knobMode)
    {
        const auto square = knobSquare();
        KnobComponent::drawKnob(g, *this, square, proportion(), mKnobLayers);
        const bool hasCaption = caption.isNotEmpty();
        // Under the knob lies the grey face plate: the caption is printed in its legend ink.
        g.setColour(ovra::ui::palette::legend);
        g.setFont(hasCaption ? ovra::ui::MachineAssets::boldFont(17.0f)
                             : ovra::ui::MachineAssets::regularFont(17.0f));
        const int s = (int)square.getWidth();
        g.drawFittedText(hasCaption ? caption : juce::String(number),
                         {0, s + 2, getWidth(), juce::jmax(getHeight() - s - 2, 0)},
                         juce::Justification::centredTop, 1, 0.7f);
        if (mAssign.isAssignMode())
            ovra::ui::paintAssignBadge(g, mAssign.badgeText(), mAssign.highlightState(), 1, square);
        return;
    }
    const auto cap = capBounds();
    const auto& image = ovra::ui::MachineAssets::image(ovra::ui::MachineImage::fadercap_png);
    {
        // Limits the dimming to the cap; the caption and the badge below are drawn at full
        // strength.
        const juce::Graphics::ScopedSaveState dimmed(g);
        if (mIdle)
            g.setOpacity(idleCapOpacity);
        if (image.isValid())
            mCapLayer.drawAt(g, this, cap, ovra::ui::layerKeyOf(image), capRender(image, cap));
        else
        {
            // setColour replaces the opacity set above, so the dimming has to be part of the
            // colour.
            g.setColour(juce::Colour(0xFF666666).withMultipliedAlpha(mIdle ? idleCapOpacity : 1.0f));
            g.fillRoundedRectangle(cap, 8.0f);
        }
    }
    if (caption.isNotEmpty())
    {
        g.setColour(juce::Colour(0xFFE8DCCC));
        g.setFont(ovra::ui::MachineAssets::boldFont(15.0f));
        // 22.255 is half of capHeight, which puts the caption in the lower half of the cap.
        g.drawFittedText(caption,
                         {juce::roundToInt(cap.getX()), juce::roundToInt(cap.getY() + 22.255f), 63, 22},
                         juce::Justification::centred, 1);
    }
    if (mAssign.isAssignMode())
        ovra::ui::paintAssignBadge(g, mAssign.badgeText(), mAssign.highlightState(), 0, cap);
}

std::function<void(juce::Graphics&)> FaderComponent::capRender(const juce::Image& image,
                                                               juce::Rectangle<float> cap)
{
    // Captures the image and the size by value and nothing of the component, so the function can
    // run after the cap has moved or the fader is gone.
    return [image, size = cap.withZeroOrigin()](juce::Graphics& layer)
    {
        juce::Path rounded;
        rounded.addRoundedRectangle(size, 8.0f);
        layer.reduceClipRegion(rounded);
        layer.drawImage(image, size, juce::RectanglePlacement::stretchToFit);
    };
}

void FaderComponent::prepareCap(const juce::Graphics& g, std::vector<ovra::ui::PendingLayerRender>& pending)
{
    const auto& image = ovra::ui::MachineAssets::image(ovra::ui::MachineImage::fadercap_png);
    if (knobMode || !image.isValid() || !isVisible())
        return;
    const auto cap = capBounds();
    // prepareAt adds to the list only when there is something to render, so growth of the list
    // tells whether this cap counts.
    const auto before = pending.size();
    mCapLayer.prepareAt(g, this, cap, ovra::ui::layerKeyOf(image), capRender(image, cap), pending);
    if (pending.size() > before)
        ++capsPrepared;
}

int FaderComponent::preparedCaps() noexcept
{
    return capsPrepared.load();
}

void FaderComponent::mouseDown(const juce::MouseEvent& e)
{
    // Asked before the idle check, so an idle fader can still be assigned. A click that is taken
    // never reaches the slider and starts no drag.
    if (mAssign.isAssignMode() && mAssign.takeClick(ovra::ui::FaceAssignState::isSecondaryClick(e)))
    {
        repaint();
        return;
    }
    // The second press of a double-click starts no drag of its own: the reset that follows is
    // the gesture.
    if (e.getNumberOfClicks() > 1 || mIdle)
        return;
    juce::Slider::mouseDown(e);
}

void FaderComponent::mouseDrag(const juce::MouseEvent& e)
{
    if (!mIdle)
        juce::Slider::mouseDrag(e);
}

void FaderComponent::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (!mIdle)
        juce::Slider::mouseWheelMove(e, wheel);
}

void FaderComponent::setIdle(bool idle)
{
    if (idle == mIdle)
        return;
    mIdle = idle;
    repaint();
}

void FaderComponent::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (mAssign.isAssignMode() && mAssign.takePrimaryClick())
    {
        repaint();
        return;
    }
    if (mIdle)
        return;
    // The framework frames its reset as a drag of its own; the owner sees one gesture.
    if (onGestureStart)
        onGestureStart();
    // The slider's reset calls startedDragging and stoppedDragging itself; the flag silences them
    // between the two calls made here, so the owner gets one start and one end.
    mResetting = true;
    if (isEnabled())
        juce::Slider::mouseDoubleClick(e);
    mResetting = false;
    if (onGestureEnd)
        onGestureEnd();
}

void FaderComponent::startedDragging()
{
    if (onGestureStart && !mResetting)
        onGestureStart();
}

void FaderComponent::stoppedDragging()
{
    if (onGestureEnd && !mResetting)
        onGestureEnd();
}

void FaderComponent::setAssignTarget(ovra::MidiAssignController* controller, ovra::ControlAddress address)
{
    // Passed twice: as the listener to register and as the component whose badge is repainted.
    mAssign.setTarget(*this, *this, controller, std::move(address));
}

void FaderComponent::assignStateChanged()
{
    mAssign.refresh(*this);
}

void FaderComponent::assignStatus(const juce::String&, bool)
{
    mAssign.refresh(*this);
}
} // namespace ovra::ui
