#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ovra::ui
{
// The dark edge round a key or a pad of the face, drawn over its picture: the pictures are grey
// on a grey plate, and the edge is what tells the key from the plate at every size.
inline const juce::Colour keyRim{0xA0000000};

// Strokes the rim along the inside of the key's area, corner size `corner`, at least one device
// pixel wide whatever the scale the context draws at.
void drawKeyRim(juce::Graphics& g, juce::Rectangle<float> area, float corner);
} // namespace ovra::ui
