#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

// How the machine's 32 sound slots meet the project's 32 pads, and its loudness table.
namespace ovra::disk
{
inline constexpr int sp12SlotCount = 32;
inline constexpr double sp12MachineRate = 26'040.0;

// "D1" for slot 0 .. "A8" for slot 31; empty for any other slot.
juce::String sp12SlotLabel(int slot);

// The pad whose label equals the slot's: (3 - slot / 8) x 8 + slot % 8; 0 outside 0..31.
int padIndexForSlot(int slot);

// The slot of pad p (bank x 8 + position): (3 - bank) x 8 + position; 0 outside 0..31.
int hardwareSlotForPad(int pad);

// The 32 loudness bytes; a 4-bit level code c stands for the gain table[31 - 2c] / 255.
const std::array<uint8_t, 32>& sp12LevelTable();

// L(i) = table[31 - i] / 255 for i in 0..31 (L(0) = 1), 0 for larger i, in single precision.
float sp12LevelGain(int levelIndex);

// The level code 0..15 whose gain L(2c) lies nearest to the volume; the louder code on a tie;
// 15 for a volume of 0 or less or NaN.
int mixLevelForVolume(float volume);
} // namespace ovra::disk
