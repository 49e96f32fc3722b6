/*
 * Converts between hardware slots and pads, whose banks run in opposite order, and between level
 * codes and gains through one loudness table.
 */
#include "disk/Sp12Slots.h"

#include <cmath>

namespace ovra::disk
{
juce::String sp12SlotLabel(int slot)
{
    if (slot < 0 || slot >= sp12SlotCount)
        return {};
    // Slot 10 is bank index 1, position 2, which gives "C3".
    return juce::String::charToString(juce::juce_wchar("DCBA"[slot / 8])) + juce::String(slot % 8 + 1);
}

int padIndexForSlot(int slot)
{
    if (slot < 0 || slot >= sp12SlotCount)
        return 0;
    // Reverses the bank and keeps the position: slot 10 becomes pad 18. The same formula undoes
    // itself, so hardwareSlotForPad(18) is 10 again.
    return (3 - slot / 8) * 8 + slot % 8;
}

int hardwareSlotForPad(int pad)
{
    if (pad < 0 || pad >= sp12SlotCount)
        return 0;
    return (3 - pad / 8) * 8 + pad % 8;
}

const std::array<uint8_t, 32>& sp12LevelTable()
{
    static constexpr std::array<uint8_t, 32> table{0,  1,  2,  3,  4,  5,  6,   7,   8,   9,   11,
                                                   13, 15, 17, 20, 23, 27, 31,  36,  42,  49,  57,
                                                   66, 77, 90, 104, 121, 140, 163, 189, 220, 255};
    return table;
}

float sp12LevelGain(int levelIndex)
{
    if (levelIndex < 0 || levelIndex > 31)
        return 0.0f;
    return static_cast<float>(sp12LevelTable()[static_cast<size_t>(31 - levelIndex)]) / 255.0f;
}

int mixLevelForVolume(float volume)
{
    // NaN needs its own test: its comparisons are all false, so the search would end at code 0,
    // the loudest.
    if (std::isnan(volume) || volume <= 0.0f)
        return 15;
    int best = 0;
    float bestDistance = std::abs(sp12LevelGain(0) - volume);
    for (int code = 1; code < 16; ++code)
    {
        const float distance = std::abs(sp12LevelGain(2 * code) - volume);
        // The strict comparison keeps the lower code on a tie. For 0.5, code 2 (0.549) beats code
        // 3 (0.408). Volumes above 1 give code 0.
        if (distance < bestDistance)
        {
            best = code;
            bestDistance = distance;
        }
    }
    return best;
}
} // namespace ovra::disk
