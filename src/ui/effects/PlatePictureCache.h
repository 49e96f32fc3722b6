#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui::effectsview
{
// Draws a plate's picture stretched into an area from a copy resampled once to the physical
// pixel size it is shown at (the graphics context's own scale: the display's, or a snapshot's),
// so that each repaint copies pixels one to one instead of resampling the picture again. Plates
// that show the same picture at the same size share one copy; the last few copies are kept.
// Message thread only.
void drawPlatePicture(juce::Graphics& g, const juce::Image& picture, juce::Rectangle<float> area);

// Whether the picture covers every pixel it is drawn over (no pixel of it is translucent).
bool isOpaquePlatePicture(const juce::Image& picture);

// How many copies are kept, and how many were made (for tests).
int platePictureCopiesKept() noexcept;
int platePictureCopiesMade() noexcept;
} // namespace ovra::ui::effectsview
