#pragma once

#include <juce_graphics/juce_graphics.h>

#include <chrono>
#include <functional>

namespace ovra::ui
{
// How many bands of rows an image of that size is drawn in: one for a small image (not worth
// the workers), four for a large one.
int rowBandsFor(int width, int height) noexcept;
// The same for a fill that weighs every pixel it writes (a texture or a picture resampled
// straight into a layer's rows): its work per pixel pays for waking the workers at a quarter of
// the pixels (a header's plate at 2x).
int weighingRowBandsFor(int width, int height) noexcept;

// Draws into the image in `bands` bands of rows side by side, on the calling thread and on the
// band workers at once (each band on whichever comes to it first), and returns when all are drawn. Each band's
// context draws in the whole image's coordinates, clipped to its rows, so every pixel gets the
// arithmetic one context of the whole image gives it, and it sends no change message through the
// image (the bands would walk its listeners at once). draw runs on every band at the same time:
// it may only draw, reading what no one changes meanwhile. The contexts are made and freed on the
// calling thread. Returns the number of bands drawn (0 for an empty image).
int drawInRowBands(juce::Image& image, int bands, const std::function<void(juce::Graphics&)>& draw);

// Runs work on `bands` bands of the rows 0 to height side by side, [top, bottom) each, and
// returns when all are done (the number of bands, 0 for no rows). work runs on every band at the
// same time: the calling thread takes bands one after another as the band workers do, so a band
// no worker has come to yet runs on the caller rather than being waited for. The workers are
// threads kept between drawings, started when a drawing wants more than there are (at most
// seven) and ended once idle for a while (three seconds unless set otherwise).
int inRowBands(int height, int bands, const std::function<void(int top, int bottom)>& work);

// How many band workers were ever started, and how many run now (for tests and benchmarks).
long long rowBandThreadsStarted() noexcept;
int rowBandWorkersRunning();
// How long a band worker waits for work before it ends (for tests).
void setRowBandWorkerIdleLimit(std::chrono::milliseconds limit);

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
