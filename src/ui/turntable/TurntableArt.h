#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui::turntable
{
// An embedded picture of the turntable by resource name ("ttbase_png"), through the
// framework's image cache (a view built again finds it decoded); no image when it is missing.
juce::Image embeddedArt(const char* resourceName);

// The physical pixels per component pixel of what a paint draws into (the display's scale, the
// desktop's and every transform on the way, or a snapshot's scale); 1 when not above 0. The
// views make their pictures for it.
float physicalPixelScale(juce::Graphics& g);

// Draws a picture made for the screen (its pixels the physical pixels of area) one pixel to one
// at the nearest whole physical pixel, which spares the resampling of a stretched draw; a
// picture of another size is stretched into area.
void drawScreenImage(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area);

// The machine's bold sans at a height while the machine assets are loaded, else the
// framework's default sans in style "Bold" at the same height.
juce::Font machineBoldFont(float height);
} // namespace ovra::ui::turntable
