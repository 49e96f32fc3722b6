#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>

namespace ovra::ui::appearance
{
// Decodes PNG or JPEG bytes from outside (a picture the user chose, a file of a catalogue) with
// the system's libpng and libjpeg and error handling of their own: the framework's readers hand
// those libraries error callbacks that return (its PNG one even jumps to a frame that is gone),
// so a damaged picture crashed the program. Nothing for bytes that are neither format or that
// the library refuses; a picture of more than maxPixels pixels is refused before its pixels are
// allocated. A progressive JPEG of more than maxJpegScans scans is refused when its decoder
// reaches the next one: each scan passes over every block of the picture, so a small file of
// thousands of tiny scans would take minutes (an ordinary progressive picture has ten or so).
// The result is an ARGB image (premultiplied, as the framework keeps them).
inline constexpr int maxJpegScans = 100;

// Why bytes gave no picture.
enum class PictureProblem
{
    none,
    unreadable,   // neither format, damaged, or larger than allowed
    tooManyScans, // a progressive JPEG of more than maxJpegScans scans
};

juce::Image decodePngOrJpeg(const void* data, size_t size, std::int64_t maxPixels, PictureProblem* problem = nullptr);
} // namespace ovra::ui::appearance
