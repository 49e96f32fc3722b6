#pragma once

#include "ui/kit/ColourContrast.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <vector>

namespace ovra::test
{
// The contrast of what is drawn in an area of a snapshot against its ground: the median
// luminance of the area is the ground, the pixel farthest from it the ink (a glyph's core).
// 0 for an area outside the image.
inline double inkContrastAgainstMedian(const juce::Image& image, juce::Rectangle<int> area)
{
    area = area.getIntersection(image.getBounds());
    if (area.isEmpty())
        return 0.0;
    std::vector<double> luminances;
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            luminances.push_back(ui::relativeLuminance(pixels.getPixelColour(x, y)));
    auto sorted = luminances;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
    const double ground = sorted[sorted.size() / 2];
    double best = 1.0;
    for (const double l : luminances)
        best = std::max(best, ui::contrastRatio(l, ground));
    return best;
}
} // namespace ovra::test
