/*
 * Holds the done share of a scan as a fraction and paints it as a rounded bar, repainting only
 * when that fraction changes.
 */
#include "ui/plugins/ScanProgressStrip.h"

#include <algorithm>

namespace ovra::ui
{
ScanProgressStrip::ScanProgressStrip(juce::Colour background, juce::Colour fill)
    : mBackground(background)
    , mFill(fill)
{
}

void ScanProgressStrip::setCount(int done, int total)
{
    // 3 of 12 gives 0.25; a total below 1 gives 0 without dividing, and a count above the total
    // stays at 1.
    const double fraction = total < 1 ? 0.0 : std::clamp(static_cast<double>(done) / total, 0.0, 1.0);
    if (fraction == mFraction)
        return;
    mFraction = fraction;
    repaint();
}

void ScanProgressStrip::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    const float corner = std::min(4.0f, area.getHeight() / 2.0f);
    g.setColour(mBackground);
    g.fillRoundedRectangle(area, corner);
    if (mFraction <= 0.0)
        return;
    g.setColour(mFill);
    g.fillRoundedRectangle(area.withWidth(static_cast<float>(area.getWidth() * mFraction)), corner);
}
} // namespace ovra::ui
