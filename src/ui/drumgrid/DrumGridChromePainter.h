#pragma once

#include "ui/drumgrid/DrumGridGeometry.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace ovra::ui::drumgrid
{
struct HeaderAreas;

// The header's parts under its controls: the view's title, the transport's labels, the
// captions above the tools (the paste button's says "Append" over a segment that holds notes).
void paintHeaderCaptions(juce::Graphics& g, const HeaderAreas& areas, bool pianoRoll, bool segmentHoldsNotes);

// What the grid's lines are drawn from: the time axis over the grid area, the segment's length,
// the division's step, a quarter's and a bar's ticks (0: none), and the tops of the rows in view.
struct GridLinesScene
{
    TimeAxis axis;
    juce::Rectangle<int> gridArea;
    int64_t length = 0;
    int64_t step = 1;
    int64_t quarter = 0;
    int64_t bar = 0;
    std::vector<float> rowLines;
};
void paintGridLines(juce::Graphics& g, const GridLinesScene& scene);

// The window, header, rows and grid lines come from one image at the display's scale while
// nothing they show changes (the caller's key says what they show); a time scroll alone draws
// the grid lines again over the grid area as it was without them.
class ChromeLayer
{
public:
    struct Pass
    {
        float scale = 1.0f;
        // Everything the chrome shows but the time scroll.
        juce::MemoryBlock key;
        juce::Rectangle<int> bounds;
        juce::Rectangle<int> gridArea;
        int64_t timeScroll = 0;
        // Draw the chrome without its lines, and the lines, in the component's coordinates.
        std::function<void(juce::Graphics&)> drawChrome;
        std::function<void(juce::Graphics&)> drawLines;
    };
    void paint(juce::Graphics& g, Pass pass);
    void clear() noexcept { *this = {}; }

private:
    juce::Image mImage;
    // The grid area as it was before the lines were drawn, and its place in the image.
    juce::Image mGround;
    juce::Rectangle<int> mGroundArea;
    juce::MemoryBlock mKey;
    int64_t mLinesScroll = -1;
};
} // namespace ovra::ui::drumgrid
