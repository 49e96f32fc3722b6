/*
 * Derives a shadow's offset, blur and margin from the area's shorter side and the light's
 * direction, then renders it through a ShadowCache. Drawing and preparing compute the same
 * geometry and the same key, which lets a prepared layer serve the later draw. A change to one of
 * them has to be made in the other.
 */
#include "ui/kit/RoundedDropShadow.h"

#include "ui/kit/ShadowDirection.h"
#include "ui/kit/SharedDropShadow.h"

#include <cstdlib>

namespace ovra::ui
{
RoundedShadowGeometry roundedShadowGeometry(const juce::Component& control, juce::Rectangle<float> area)
{
    const float s = juce::jmin(area.getWidth(), area.getHeight());
    // Without a parent the shadow falls straight down.
    auto d = juce::Point<float>(0.0f, 1.0f);
    if (control.getParentComponent() != nullptr)
        d = shadowDirection(control, area.getCentre());
    RoundedShadowGeometry geometry;
    geometry.offset = {juce::roundToInt(d.x * 0.07f * s), juce::roundToInt(d.y * 0.07f * s)};
    geometry.radius = juce::roundToInt(0.09f * s);
    // For a side of 100 and a shadow straight down, the offset is (0, 7), the radius 9 and the
    // margin 9 + 7 + 2 = 18. The larger offset is used for all four sides.
    geometry.margin =
        geometry.radius + juce::jmax(std::abs(geometry.offset.x), std::abs(geometry.offset.y)) + 2;
    return geometry;
}

void renderRoundedDropShadow(juce::Graphics& g, juce::Rectangle<float> area,
                             const RoundedShadowGeometry& geometry)
{
    juce::Path shape;
    shape.addRoundedRectangle(area, 8.0f);
    drawSharedDropShadow(g, juce::Colour(0x90000100), geometry.radius, geometry.offset, shape);
}

void drawRoundedDropShadow(juce::Graphics& g, const juce::Component& control, ShadowCache& cache,
                           juce::Rectangle<float> area, ShadowCache::Kind kind)
{
    const auto geometry = roundedShadowGeometry(control, area);
    // The key carries the control's size, the offset and the kind but not the area, so different
    // areas in one control need different kinds.
    const auto key = ShadowCache::makeKey(control.getWidth(), control.getHeight(), geometry.offset.x,
                                          geometry.offset.y, kind);
    cache.draw(g, control, {}, control.getWidth(), control.getHeight(), geometry.margin, key,
               [&](juce::Graphics& sg) { renderRoundedDropShadow(sg, area, geometry); });
}
} // namespace ovra::ui

namespace ovra::ui
{
void prepareRoundedDropShadow(const juce::Graphics& g, const juce::Component& control, ShadowCache& cache,
                              juce::Rectangle<float> area, ShadowCache::Kind kind,
                              std::vector<PendingLayerRender>& pending)
{
    const auto geometry = roundedShadowGeometry(control, area);
    const auto key = ShadowCache::makeKey(control.getWidth(), control.getHeight(), geometry.offset.x,
                                          geometry.offset.y, kind);
    // Area and geometry are captured by value because the render may run from `pending` after this
    // function has returned.
    cache.prepare(g, control, {}, control.getWidth(), control.getHeight(), geometry.margin, key,
                  [area, geometry](juce::Graphics& sg) { renderRoundedDropShadow(sg, area, geometry); }, pending);
}
} // namespace ovra::ui
