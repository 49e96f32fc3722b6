/*
 * Shows a short notice and takes it away again by counting timer ticks. show sets the text and the
 * tick count, places the component in its parent and starts the timer. timerCallback counts down,
 * and paint scales its colours by opacity, which is worked out from the ticks left.
 */
#include "ui/editor/ToastComponent.h"

#include "ui/kit/MachineAssets.h"

namespace ovra::ui
{
namespace
{
juce::Colour toastColourWithAlpha(juce::uint32 argb, float factor)
{
    // The ends are handled first so that the result fits in 8 bits. A factor of 0.55 gives 140.25,
    // rounded to 140.
    const int alpha = factor <= 0.0f ? 0 : factor >= 1.0f ? 255 : juce::roundToInt(255.0f * factor);
    return juce::Colour(argb).withAlpha(static_cast<juce::uint8>(alpha));
}
} // namespace

ToastComponent::ToastComponent()
{
    setInterceptsMouseClicks(false, false);
    setWantsKeyboardFocus(false);
    setVisible(false);
}

ToastComponent::~ToastComponent()
{
    stopTimer();
}

void ToastComponent::show(const juce::String& text)
{
    mText = text;
    mTicksLeft = lifeTicks;
    if (auto* parent = getParentComponent())
    {
        const int parentWidth = parent->getWidth();
        // A parent 300 wide gives a notice of 260; one 1000 wide gives 960, which the next line
        // cuts to 360.
        int width = parentWidth <= 200 ? minWidth : parentWidth - 40;
        width = juce::jmin(width, maxWidth);
        setBounds((parentWidth - width) / 2, parent->getHeight() - bottomGap, width, height);
    }
    setVisible(true);
    toFront(false);
    startTimer(tickMs);
    repaint();
}

float ToastComponent::opacity() const noexcept
{
    if (mTicksLeft >= fadeTicks)
        return 1.0f;
    return juce::jmax(0.0f, (float)mTicksLeft / (float)fadeTicks);
}

void ToastComponent::timerCallback()
{
    const int before = mTicksLeft;
    if (before > 0)
    {
        mTicksLeft = before - 1;
        // Nothing is repainted while the notice is opaque: the tick from 19 to 18 still leaves
        // opacity at 1, and the one from 18 to 17 is the first to fade.
        if (before > fadeTicks)
            return;
        repaint();
        if (mTicksLeft > 0)
            return;
    }
    stopTimer();
    setVisible(false);
}

void ToastComponent::paint(juce::Graphics& g)
{
    if (mText.isEmpty())
        return;
    const float a = opacity();
    const auto bounds = getLocalBounds();
    g.setColour(toastColourWithAlpha(0xFF000000, 0.55f * a));
    g.fillRect(bounds);
    g.setColour(toastColourWithAlpha(0xFF2796DD, 0.95f * a));
    g.fillRect(0, bounds.getHeight() - 2, bounds.getWidth(), 2);
    g.setColour(toastColourWithAlpha(0xFFFFFFFF, 0.95f * a));
    g.setFont(MachineAssets::isLoaded()
                  ? MachineAssets::regularFont(16.0f)
                  : juce::Font(juce::Font::getDefaultSansSerifFontName(), "Regular", 15.0f));
    g.drawText(mText, bounds, juce::Justification::centred, true);
}
} // namespace ovra::ui
