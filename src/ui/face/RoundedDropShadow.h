#pragma once

#include "ui/face/ShadowCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui
{
// The soft shadow of a rounded square control (a pad): thrown away from the face's light by
// 0.07 of its side, blurred by 0.09 of it, in 0x90000100, for the rounded rectangle of the
// area with corner size 8. Rendered once per size and offset into the control's cache; the
// control paints unclipped, as the shadow reaches beyond its bounds.
void drawRoundedDropShadow(juce::Graphics& g, const juce::Component& control, ShadowCache& cache,
                           juce::Rectangle<float> area, ShadowCache::Kind kind);
} // namespace ovra::ui
