#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// The home page's progress strip: the bars of the playing segment (or the steps of the playing
// song) drawn as pixel columns of the LCD's bottom row, with one blank pixel between
// neighbours, played pixels as full bars and the rest as low lines; and the song clock text.
namespace ovra::frontpanel
{
// Codes of the strip: 0 gap, 1 not yet played, 2 played.
// Lengths in ticks (0 skipped, a negative one makes the strip empty); position -1 marks
// nothing played. Sums and products are taken in 128 bits, so any 64-bit lengths are safe.
std::vector<std::uint8_t> buildProgressStrip(const std::vector<long long>& lengths, long long position,
                                             int width);

// "mm:ss" with at least two minute digits ("01:15", "100:00"); negative or not a number is 0.
juce::String formatMinutesSeconds(double seconds);
} // namespace ovra::frontpanel
