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
// allocated. The result is an ARGB image (premultiplied, as the framework keeps them).
juce::Image decodePngOrJpeg(const void* data, size_t size, std::int64_t maxPixels);
} // namespace ovra::ui::appearance
