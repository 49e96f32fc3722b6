// How many bytes two images of the same size and format hold differently, row by row (the
// padding past a row's pixels left out): for tests that hold one drawing route against another
// byte for byte.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstring>

namespace ovra::test
{
inline int imageBytesDiffering(const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData one(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData two(b, juce::Image::BitmapData::readOnly);
    int differing = 0;
    for (int y = 0; y < one.height; ++y)
        for (int x = 0; x < one.width * one.pixelStride; ++x)
            differing += one.getLinePointer(y)[x] != two.getLinePointer(y)[x] ? 1 : 0;
    return differing;
}

// How many rows of two images of the same size and format differ in any byte.
inline int imageRowsDiffering(const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData one(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData two(b, juce::Image::BitmapData::readOnly);
    const auto bytes = (size_t)one.width * (size_t)one.pixelStride;
    int differing = 0;
    for (int y = 0; y < one.height; ++y)
        differing += std::memcmp(one.getLinePointer(y), two.getLinePointer(y), bytes) != 0 ? 1 : 0;
    return differing;
}
} // namespace ovra::test
