#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace ovra
{
// A scale for the multi pitch mode: the semitone step of each of the eight positions.
struct MultiPitchScale
{
    juce::String name;
    std::array<float, 8> steps{};
};

// The eight scales the multi pitch mode offers, built on first use.
const std::array<MultiPitchScale, 8>& multiPitchScales();
} // namespace ovra
