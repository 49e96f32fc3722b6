#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>

namespace ovra::ui
{
// Physical pixels per logical pixel of a component on its screen: every transform and the
// desktop scale on the way there, times the scale of the display that holds it (1 when unknown).
float physicalScaleOf(const juce::Component& component);

// The source resampled (high quality) to cover physicalWidth x physicalHeight pixels, never
// larger than the source itself, each side at least 1; empty for an empty source or area.
juce::Image resampledToCover(const juce::Image& source, float physicalWidth, float physicalHeight);

// The source resampled (high quality) to width x height, pixel for pixel what the framework's own
// rescale makes; a large picture is drawn in bands of rows side by side. An unchanged size gives
// the source itself.
juce::Image rescaledSmoothly(const juce::Image& source, int width, int height);

// A copy of a source image resampled to the physical pixel size at which it is shown, kept
// until the source or that size changes. Never larger than the source: a small source keeps
// its own resolution. A plain value member of its control; used inside paint. The copies are
// shared: every cache that shows one source at one pixel size holds the same copy, resampled
// once (the pads of a grid, the buttons of a row), and a size shown before is found again
// while it is kept (see SharedScaledImages).
class ScaledImageCache
{
public:
    // Draws source stretched into area; scale is physical pixels per logical pixel (0 or less
    // counts as 1).
    void draw(juce::Graphics& g, const juce::Image& source, juce::Rectangle<float> area, float scale);
    // The same onto a target that holds nothing in the area (a layer just cleared): the copy is
    // resampled straight into it (drawImageOntoEmpty), as the framework would draw it there.
    void drawOntoEmpty(juce::Graphics& g, const juce::Image& source, juce::Rectangle<float> area, float scale);
    // The copy draw would stretch into area, made first when it is not current. Drawing it with
    // drawImage(copy, area, stretchToFit) is what draw does, and reads nothing else: bands of rows
    // drawn side by side may share it.
    const juce::Image& scaledFor(const juce::Image& source, juce::Rectangle<float> area, float scale);

    // The pixel size the copy was made at (0 x 0 before the first draw).
    juce::Point<int> scaledSize() const noexcept { return {mWidth, mHeight}; }
    // How often the copy changed: resampled here or taken from those shared (for tests).
    int rebuildCount() const noexcept { return mRebuilds; }

private:
    juce::Image mSource;
    juce::Image mScaled;
    int mWidth = 0;
    int mHeight = 0;
    int mRebuilds = 0;
};

// The resampled copies every ScaledImageCache shares, one per source and pixel size: at most
// maxCopies of them and maxBytes of pixels, the least recently asked for going first. The
// sources are not kept: a copy goes as soon as its source is drawn into or released. Message
// thread (paint).
struct SharedScaledImages
{
    static constexpr int maxCopies = 128;
    static constexpr std::size_t maxBytes = 32u * 1024u * 1024u;
    // How many copies the caches resampled since the program started (for tests and benchmarks).
    static int resampleCount();
    // How many copies are kept now, and their pixels' size in bytes.
    static int copyCount();
    static std::size_t keptBytes();
    // Forgets every copy (tests).
    static void clear();
};

// While one lives, every ScaledImageCache resamples its own copy and shares none (for tests
// that compare the two).
class ScopedUnsharedScaledImages
{
public:
    ScopedUnsharedScaledImages() noexcept;
    ~ScopedUnsharedScaledImages();
    ScopedUnsharedScaledImages(const ScopedUnsharedScaledImages&) = delete;
    ScopedUnsharedScaledImages& operator=(const ScopedUnsharedScaledImages&) = delete;
};
} // namespace ovra::ui
