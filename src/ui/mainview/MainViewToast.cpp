/*
 * Shows one line of text over its parent and takes it away again on a timer. show sets the text,
 * the tick count and the place, then starts the timer; each tick counts down, lowers the opacity
 * near the end and finally hides the box.
 */
#include "ui/mainview/MainViewToast.h"

namespace ovra::ui::mainview
{
namespace
{
constexpr int toastHeight = 34;
constexpr int toastMinWidth = 160;
constexpr int toastMaxWidth = 360;
constexpr int toastSideMargin = 12;
constexpr int toastBottomGap = 62;
constexpr float toastFontHeight = 15.0f;
} // namespace

MainViewToast::MainViewToast()
{
    setComponentID("toast");
    setInterceptsMouseClicks(false, false);
}

MainViewToast::~MainViewToast()
{
    stopTimer();
}

void MainViewToast::show(const juce::String& text, int ticks)
{
    mText = text;
    // At least one tick, so a count of 0 still ends through the timer.
    mTicksLeft = juce::jmax(1, ticks);
    // Comes after the text is set, since the width is measured from it.
    placeInParent();
    // Undoes the fade a previous notice may have left.
    setAlpha(1.0f);
    setVisible(true);
    toFront(false);
    repaint();
    startTimer(tickMs);
}

void MainViewToast::placeInParent()
{
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;
    const juce::Font font(toastFontHeight);
    const int wanted = juce::roundToInt(font.getStringWidthFloat(mText)) + 40;
    // A long notice may take the parent's width, less a margin, rather than be cut.
    const int widest = juce::jmax(toastMaxWidth, parent->getWidth() - 2 * toastSideMargin);
    // A text of 200 px asks for 240 and gets it; one of 50 px asks for 90 and gets 160.
    const int width = juce::jlimit(toastMinWidth, widest, wanted);
    setBounds((parent->getWidth() - width) / 2, parent->getHeight() - toastBottomGap - toastHeight, width,
              toastHeight);
}

void MainViewToast::timerCallback()
{
    if (--mTicksLeft <= 0)
    {
        stopTimer();
        setVisible(false);
        return;
    }
    // At 18 ticks left the box is still opaque, at 9 it is half faded.
    if (mTicksLeft < fadeTicks)
        setAlpha(static_cast<float>(mTicksLeft) / static_cast<float>(fadeTicks));
}

void MainViewToast::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour(juce::Colour(0xE6202020));
    g.fillRoundedRectangle(area, 8.0f);
    g.setColour(juce::Colour(0x40FFFFFF));
    g.drawRoundedRectangle(area.reduced(0.5f), 8.0f, 1.0f);
    g.setColour(juce::Colour(0xFFEEEEEE));
    g.setFont(juce::Font(toastFontHeight));
    g.drawFittedText(mText, getLocalBounds().reduced(12, 2), juce::Justification::centred, 1, 0.8f);
}
} // namespace ovra::ui::mainview
