// The desk's sideways scrolling by whole strips: presses and drags on the strips and the scroll
// bar, and the mouse wheel. The arrow keys are in keyPressed.
#include "ui/mixer/MixerDeskComponent.h"

#include <cmath>

namespace ovra::ui
{
namespace
{
// Every whole quarter of a smooth wheel's travel is one strip.
constexpr float smoothWheelStep = 0.25f;
} // namespace

MixerStripComponent* MixerDeskComponent::stripFor(const juce::Component* component) const
{
    if (component == mMasterStrip.get())
        return mMasterStrip.get();
    for (const auto& strip : mStripPool)
        if (component == strip.get())
            return strip.get();
    return nullptr;
}

void MixerDeskComponent::mouseDown(const juce::MouseEvent& event)
{
    const auto p = event.getEventRelativeTo(this).position;
    DragState state;
    state.startScroll = mScrollIndex;
    state.startX = p.x;
    const auto bar = scrollBar();
    if (bar.exists() && p.x >= bar.bar.getX() && p.x < bar.bar.getRight() && p.y >= bar.bar.getY() &&
        p.y < bar.bar.getBottom())
    {
        state.onScrollBar = true;
        mDragStates[event.source.getIndex()] = state;
        setScrollIndex(mLayout.scrollIndexAt(bar, channelCount(), p.x));
        return;
    }
    if (const auto* strip = stripFor(event.eventComponent))
        state.blocked = strip->zoneAt(event.position) != MixerStripComponent::Zone::None;
    mDragStates[event.source.getIndex()] = state;
}

void MixerDeskComponent::mouseDrag(const juce::MouseEvent& event)
{
    const auto found = mDragStates.find(event.source.getIndex());
    if (found == mDragStates.end() || found->second.blocked || !mLayout.overflowing)
        return;
    auto& state = found->second;
    const auto p = event.getEventRelativeTo(this).position;
    if (state.onScrollBar)
    {
        setScrollIndex(mLayout.scrollIndexAt(scrollBar(), channelCount(), p.x));
        return;
    }
    const auto dx = p.x - state.startX;
    if (!state.dragging && std::abs(dx) < panThreshold)
        return;
    state.dragging = true;
    const auto unit = std::max(MixerDeskLayout::stripWidth * mLayout.scale, 1.0f);
    setScrollIndex(state.startScroll - static_cast<int>(dx / unit));
}

void MixerDeskComponent::mouseUp(const juce::MouseEvent& event)
{
    mDragStates.erase(event.source.getIndex());
}

void MixerDeskComponent::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // A wheel over a strip arrives twice: as the strip's listener and passed up from the strip.
    if (event.eventComponent != this || !mLayout.overflowing)
        return;
    const auto amount = std::abs(wheel.deltaY) <= std::abs(wheel.deltaX) ? wheel.deltaX : wheel.deltaY;
    if (amount == 0.0f)
        return;
    if (!wheel.isSmooth)
    {
        mWheelRemainder = 0.0f;
        scrollBy(amount > 0.0f ? -1 : 1);
        return;
    }
    if ((amount > 0.0f) != (mWheelRemainder > 0.0f) && mWheelRemainder != 0.0f)
        mWheelRemainder = 0.0f;
    mWheelRemainder += amount;
    const auto steps = static_cast<int>(mWheelRemainder / smoothWheelStep);
    if (steps == 0)
        return;
    mWheelRemainder -= static_cast<float>(steps) * smoothWheelStep;
    if (!scrollBy(-steps))
        mWheelRemainder = 0.0f;
}
} // namespace ovra::ui
