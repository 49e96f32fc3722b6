#pragma once

#include <juce_core/juce_core.h>

namespace ovra
{
// Pads are numbered 0..31 over the project: four banks (A..D) of eight positions (1..8).
inline constexpr int numBanks = 4;
inline constexpr int padsPerBank = 8;
inline constexpr int numPads = numBanks * padsPerBank;

// The mixer's groups are numbered 1..32.
inline constexpr int numGroups = 32;
inline constexpr int firstGroup = 1;
inline constexpr int lastGroup = firstGroup + numGroups - 1;

constexpr int padNumber(int bank, int position) noexcept
{
    return bank * padsPerBank + position;
}

constexpr int bankOfPad(int pad) noexcept
{
    return pad / padsPerBank;
}

constexpr int positionOfPad(int pad) noexcept
{
    return pad % padsPerBank;
}

// True for 0..31; negative numbers are outside.
constexpr bool isValidPadNumber(int pad) noexcept
{
    return static_cast<unsigned>(pad) < static_cast<unsigned>(numPads);
}

// True for 0..3; negative numbers are outside.
constexpr bool isValidBankNumber(int bank) noexcept
{
    return static_cast<unsigned>(bank) < static_cast<unsigned>(numBanks);
}

// "A1" for pad 0, "D8" for pad 31; empty for a number outside 0..31.
inline juce::String padDisplayName(int pad)
{
    if (!isValidPadNumber(pad))
        return {};
    return juce::String::charToString(static_cast<juce::juce_wchar>('A' + bankOfPad(pad))) +
           juce::String(positionOfPad(pad) + 1);
}
} // namespace ovra
