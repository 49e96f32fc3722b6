#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

namespace ovra::ui
{
// The pixels of a static layer's image, laid out as the framework's software images lay theirs
// out (so its renderer draws into them as into its own), in a block that outlives the image: a
// layer made again at a new size views the block it had through a new image when only that
// layer holds it and it is large enough, instead of allocating, faulting in and clearing a new
// one. Message thread only.
class LayerPixels
{
public:
    // An image of the format and size. It is made on the pixels of `previous` (which is then
    // left empty) when `previous` is such an image, nothing but `previous` holds it and its block
    // holds the new size without being more than four times as large; otherwise on a new block,
    // with room for a quarter more. Every pixel of the new size starts transparent black, as in
    // a new image: a view may leave part of an opaque layer unpainted where something covers it.
    // A block taken over is cleared when its pixels are first reached (a context drawing into
    // it, bitmap data of it, a copy), so a render that writes every pixel can do without.
    static juce::Image remake(juce::Image& previous, juce::Image::PixelFormat format, int width, int height);

    // For a render about to write every pixel of an image remake made without reading one: the
    // clear still due on its pixels is left out. Nothing for any other image.
    static void coverEveryPixel(const juce::Image& image) noexcept;

    // How many blocks remake allocated (for tests and benchmarks).
    static long long allocations() noexcept;
    // How many bytes remake cleared (for tests and benchmarks).
    static long long clearedBytes() noexcept;
    // The bytes of the block behind an image remake made (0 for any other image).
    static std::size_t capacityOf(const juce::Image& image) noexcept;

    // While one lives, remake first sets every byte of the new size in a block it takes over to
    // `marker`, so that a test sees any pixel a render leaves as an earlier image had it.
    class ScopedStaleMarker
    {
    public:
        explicit ScopedStaleMarker(juce::uint8 marker) noexcept;
        ~ScopedStaleMarker();
        ScopedStaleMarker(const ScopedStaleMarker&) = delete;
        ScopedStaleMarker& operator=(const ScopedStaleMarker&) = delete;
    };
};
} // namespace ovra::ui
