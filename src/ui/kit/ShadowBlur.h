#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ovra::ui
{
// The blur of a drop shadow's shape, in place: `repetitions` passes along every row, then as many
// along every column, each pass making every pixel the rounded mean of itself and its two
// neighbours (an end of a row or column of the one it has, over three). It is what
// juce::DropShadow blurs with, pixel for pixel: each pass only reads what the pass before left, so
// the pixels of a pass are worked out side by side, sixteen at once, a column pass along rows.
// The image is single channel and at least 3 x 3 pixels.
void blurShadowShape(const juce::Image::BitmapData& shape, int repetitions);
} // namespace ovra::ui
