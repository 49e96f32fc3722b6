#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace ovra::ui
{
// How many bands of rows an image of that size is drawn in: one for a small image (not worth
// the workers), four for a large one.
int rowBandsFor(int width, int height) noexcept;

// Draws into the image in `bands` bands of rows side by side, the first on the calling thread
// and the others each on a thread of its own, and returns when all are drawn. Each band's
// context draws in the whole image's coordinates, clipped to its rows, so every pixel gets the
// arithmetic one context of the whole image gives it, and it sends no change message through the
// image (the bands would walk its listeners at once). draw runs on every band at the same time:
// it may only draw, reading what no one changes meanwhile. The contexts are made and freed on the
// calling thread. Returns the number of bands drawn (0 for an empty image).
int drawInRowBands(juce::Image& image, int bands, const std::function<void(juce::Graphics&)>& draw);

// Runs work on `bands` bands of the rows 0 to height side by side, [top, bottom) each, the first
// on the calling thread and the others each on a thread of its own, and returns when all are
// done (the number of bands, 0 for no rows). work runs on every band at the same time.
int inRowBands(int height, int bands, const std::function<void(int top, int bottom)>& work);

// While one lives, every drawing in bands takes a single band, the whole image in one context on
// the calling thread (for tests that compare the two).
class ScopedSingleRowBand
{
public:
    ScopedSingleRowBand() noexcept;
    ~ScopedSingleRowBand();
    ScopedSingleRowBand(const ScopedSingleRowBand&) = delete;
    ScopedSingleRowBand& operator=(const ScopedSingleRowBand&) = delete;
};
} // namespace ovra::ui
