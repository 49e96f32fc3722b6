#pragma once

#include "disk/KitBudget.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace ovra::disk
{
// Measures the live project against the machine's memory in SP-1200 mode: the kit's length in
// hardware samples, the fill of the sequence region, and the status behind the memory read-out.
class SpModeBudget
{
public:
    struct PadLengthInfo
    {
        int32_t frameCount = 0;  // frames of the pad's decoded audio; 0 when not loaded
        double sampleRate = 0.0; // 0 or less means the machine rate
    };

    using LengthFunction = std::function<PadLengthInfo(int)>;

    struct PadMeasure
    {
        enum class Kind
        {
            none,
            unmeasured,
            measured
        };
        Kind kind = Kind::none;
        int32_t length = 0;
    };

    struct KitPads
    {
        std::vector<KitBudget::Item> items;
        bool lengthUnknown = false;
    };

    struct SequenceUse
    {
        int32_t used = 0;
        int32_t limit = 0;
        bool fits = false;
        bool valid = false;
    };

    struct MemoryStatus
    {
        double remainingSeconds = 0.0;
        double largestFreeSeconds = 0.0;
        int32_t level = 0; // 0 within budget, 1 low, 2 over
        bool lengthUnknown = false;
    };

    static juce::ValueTree findPadTree(const juce::ValueTree& pads, int bank, int position);
    static PadMeasure measurePad(const juce::ValueTree& pad, const LengthFunction& lengthOf, int padIndex);
    static KitPads collectPads(const juce::ValueTree& project, const LengthFunction& lengthOf, int excludedPad);
    static SequenceUse measureSequenceRegion(const juce::ValueTree& project, const LengthFunction& lengthOf,
                                             double projectBpm);
    static MemoryStatus memoryStatus(bool allSegments, const KitPads& pads, const SequenceUse& sequence);
};

// "Memory 12.3s", or "Memory 12.3s/4.5s" when the largest free run reads differently.
juce::String formatMemoryReadout(double remainingSeconds, double largestFreeSeconds);
} // namespace ovra::disk
