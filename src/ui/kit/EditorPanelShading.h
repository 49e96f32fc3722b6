#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ovra::ui
{
// The inner shadow of the editors' panels (the waveform canvas and its overview, the drum grid,
// the song views): four bands along the area's edges, each fading from black at the given alpha
// (0..1) at the edge to transparent at min(depth, 0.3 x the area's smaller side) inside. Draws
// nothing for an empty area. The editors all pass depth 14 and alpha 0.58.
void drawEditorPanel(juce::Graphics& g, juce::Rectangle<int> area, float depth, float alpha);
} // namespace ovra::ui
