#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ovra::ui::waveform
{
// What the waveform editor draws itself between its ground and its child components, from a
// read-only scene: the header's title (its words' first letters in the bold face), the grid's
// step arrow, the chop name's label, and the frame of the canvas and the overview that lies
// over them. Drawn only while the machine's assets are loaded.
class WaveformSurfacePainter
{
public:
    struct Scene
    {
        const char* title = "";
        // The grid's step arrow (absent in a multi-mode bank) and whether the grid can act.
        juce::Rectangle<int> gridStep;
        bool gridShown = true;
        bool gridUsable = false;
        // The chop name's field (empty while it is hidden).
        juce::Rectangle<int> chopNameField;
    };

    static void paint(juce::Graphics& g, const Scene& scene);
    static void paintCanvasFrame(juce::Graphics& g, juce::Rectangle<int> canvas, juce::Rectangle<int> overview);

private:
    static void paintTitle(juce::Graphics& g, const char* title);
    static void paintGridStep(juce::Graphics& g, const Scene& scene);
};
} // namespace ovra::ui::waveform
