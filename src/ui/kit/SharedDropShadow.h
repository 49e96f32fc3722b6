#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ovra::ui
{
// Draws what juce::DropShadow(colour, radius, offset).drawForPath(g, path) draws, pixel for
// pixel, taking the blurred shape from a cache that every caller shares. The blur is made at the
// logical pixels the path is given in, before the context's scale applies, so one shape at one
// place within a pixel, with one radius and under the same clip, is blurred once for every control
// that casts it, at every scale and wherever the control stands: the sixteen pads of a grid, the
// knobs of a row, a fader's cap at each scale a resize passes through. Message thread (paint).
void drawSharedDropShadow(juce::Graphics& g, juce::Colour colour, int radius, juce::Point<int> offset,
                          const juce::Path& path);

// The blurred shapes kept: at most maxShapes of them and maxBytes of pixels, the least recently
// drawn going first.
struct SharedDropShadows
{
    static constexpr int maxShapes = 256;
    static constexpr std::size_t maxBytes = 16u * 1024u * 1024u;
    // How many blurs were made since the program started (for tests and benchmarks).
    static int blurCount();
    // How many shapes are kept now, and their pixels' size in bytes.
    static int shapeCount();
    static std::size_t keptBytes();
    // Forgets every shape (tests; and where every picture is released).
    static void clear();
};

// While one lives, every shared shadow is drawn by the framework's drop shadow itself, blurred
// each time (for tests that compare the two).
class ScopedUnsharedDropShadows
{
public:
    ScopedUnsharedDropShadows() noexcept;
    ~ScopedUnsharedDropShadows();
    ScopedUnsharedDropShadows(const ScopedUnsharedDropShadows&) = delete;
    ScopedUnsharedDropShadows& operator=(const ScopedUnsharedDropShadows&) = delete;
};
} // namespace ovra::ui
