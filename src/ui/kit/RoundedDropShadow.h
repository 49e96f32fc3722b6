#pragma once

#include "ui/kit/ShadowCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui
{
// Where the soft shadow of a rounded square control (a pad) falls: thrown away from the face's
// light by 0.07 of its side, blurred by 0.09 of it; margin is how far it reaches beyond the
// control's bounds.
struct RoundedShadowGeometry
{
    juce::Point<int> offset;
    int radius = 0;
    int margin = 0;
};
RoundedShadowGeometry roundedShadowGeometry(const juce::Component& control, juce::Rectangle<float> area);

// Renders that shadow, in 0x90000100, for the rounded rectangle of the area with corner size 8.
void renderRoundedDropShadow(juce::Graphics& g, juce::Rectangle<float> area,
                             const RoundedShadowGeometry& geometry);

// Draws it through the control's cache: rendered once per size, offset and scale; the control
// paints unclipped, as the shadow reaches beyond its bounds.
void drawRoundedDropShadow(juce::Graphics& g, const juce::Component& control, ShadowCache& cache,
                           juce::Rectangle<float> area, ShadowCache::Kind kind);
// Makes that shadow ready as drawRoundedDropShadow through a context of the same scale would
// render it, with the render handed on to `pending` (ShadowCache::prepare); g may be the
// context of the control's parent.
void prepareRoundedDropShadow(const juce::Graphics& g, const juce::Component& control, ShadowCache& cache,
                              juce::Rectangle<float> area, ShadowCache::Kind kind,
                              std::vector<PendingLayerRender>& pending);
} // namespace ovra::ui
