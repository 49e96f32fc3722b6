#pragma once

#include "disk/Sp12Image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ovra::disk
{
// Whether a kit fits the machine's sample memory of eight 65,536-sample segments, and where each
// sound goes when it does. First fit by decreasing size; pure functions.
class KitBudget
{
public:
    struct Item
    {
        int32_t sampleCount = 0;
        uint64_t groupKey = 0; // 0: a buffer of its own; else the identity of a shared buffer
        std::string name;
    };

    struct Placement
    {
        int32_t segment = 0;
        int32_t startAddr = 0;
    };

    struct Result
    {
        bool ok = false;
        std::string error;
        std::vector<Placement> placements;
    };

    static Result plan(const std::vector<Item>& items, bool allSegments);
    static Result planForSounds(const std::vector<Sp12Sound>& sounds, bool allSegments);
    static int32_t paddedTotal(const std::vector<Item>& items);
    static int32_t regionAllowance(bool allSegments, const std::vector<Item>& items);
};
} // namespace ovra::disk
