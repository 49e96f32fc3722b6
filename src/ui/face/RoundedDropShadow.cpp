/*
 * Derives shadow geometry in whole pixels from the area's shorter side, then hands the cache a key
 * and a painter that runs only when the stored image no longer fits.
 */
#include "ui/face/RoundedDropShadow.h"

#include "ui/face/ShadowDirection.h"

#include <cstdlib>

namespace ovra::ui
{
void drawRoundedDropShadow(juce::Graphics& g, const juce::Component& control, ShadowCache& cache,
                           juce::Rectangle<float> area, ShadowCache::Kind kind)
{
    const float s = juce::jmin(area.getWidth(), area.getHeight());
    auto d = juce::Point<float>(0.0f, 1.0f);
    if (control.getParentComponent() != nullptr)
        d = shadowDirection(control, area.getCentre());
    const juce::Point<int> offset{juce::roundToInt(d.x * 0.07f * s), juce::roundToInt(d.y * 0.07f * s)};
    const int radius = juce::roundToInt(0.09f * s);
    // For a side of 100 lit from straight above, the offset is (0, 7), the radius 9 and the margin
    // 9 + 7 + 2 = 18.
    const int margin = radius + juce::jmax(std::abs(offset.x), std::abs(offset.y)) + 2;
    // The area is not in the key, so it must follow from the control's size.
    const auto key = ShadowCache::makeKey(control.getWidth(), control.getHeight(), offset.x, offset.y, kind);
    cache.draw(g, control.getWidth(), control.getHeight(), margin, key,
               [&](juce::Graphics& sg)
               {
                   juce::Path shape;
                   shape.addRoundedRectangle(area, 8.0f);
                   juce::DropShadow(juce::Colour(0x90000100), radius, offset).drawForPath(sg, shape);
               });
}
} // namespace ovra::ui
