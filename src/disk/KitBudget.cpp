/*
 * Plans where the sounds of a kit go in sample memory and measures how much room is left. Sounds
 * that share a buffer are merged into one group, groups are sorted by padded size, and each goes
 * into the first segment with room. planForSounds turns sounds into items for plan, and
 * regionAllowance runs plan again to find the largest free tail. Placements keep the order of the
 * items, so an index is valid in both lists.
 */
#include "disk/KitBudget.h"

#include "disk/Sp12Slots.h"

#include <algorithm>
#include <array>
#include <map>

namespace ovra::disk
{
namespace
{
// Addresses 4 to 65,533 can be used, which makes 65,530 per segment. The end is exclusive.
constexpr int32_t segmentEnd = 65'534;
constexpr int32_t firstAddress = 4;

// The order of the list is the order in which plan tries the segments.
const std::vector<int>& usableSegments(bool allSegments)
{
    static const std::vector<int> originalDisk{0, 1, 6, 7};
    static const std::vector<int> all{0, 1, 2, 3, 4, 5, 6, 7};
    return allSegments ? all : originalDisk;
}

// Rounds down to an even count and adds 10: 1,001 samples take 1,010, and a sound without samples
// still takes 10.
int32_t paddedLength(int32_t sampleCount)
{
    return (sampleCount & 0xFFFE) + 10;
}

// Sounds that occupy one stretch of memory; members holds their indices in the item list.
struct Group
{
    int32_t padded = 0;
    int32_t sampleCount = 0;
    std::string name;
    std::vector<size_t> members;
};
} // namespace

// The first problem ends the planning, and a failed result carries no placements.
KitBudget::Result KitBudget::plan(const std::vector<Item>& items, bool allSegments)
{
    Result failed;
    std::vector<Group> groups;
    std::map<uint64_t, size_t> groupOfKey;
    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto& item = items[i];
        const std::string label = item.name.empty() ? "sound " + std::to_string(i) : item.name;
        const std::string count = std::to_string(item.sampleCount);
        // The unsigned comparison also rejects negative counts, which turn into very large values.
        if (static_cast<uint32_t>(item.sampleCount) >= 65'535u)
        {
            failed.error = "Per-sound limit: " + label + " has " + count + " samples (max 65534)";
            return failed;
        }
        const int32_t padded = paddedLength(item.sampleCount);
        if ((item.sampleCount & 0xFFFE) >= 65'525)
        {
            failed.error = "Per-sound limit: " + label + " has " + count + " samples (padded " + std::to_string(padded)
                           + ", max 65534)";
            return failed;
        }
        // Key 0 means unshared, so such items are never merged with one another. For other keys
        // the first item opens the group and later ones must have the same count.
        if (item.groupKey != 0)
        {
            if (auto found = groupOfKey.find(item.groupKey); found != groupOfKey.end())
            {
                auto& group = groups[found->second];
                if (group.sampleCount != item.sampleCount)
                {
                    failed.error = "Shared groupKey with mismatched sample counts: " + label + " has " + count
                                   + ", its group has " + std::to_string(group.sampleCount);
                    return failed;
                }
                group.members.push_back(i);
                continue;
            }
            groupOfKey.emplace(item.groupKey, groups.size());
        }
        groups.push_back({padded, item.sampleCount, item.name, {i}});
    }

    // The stable sort keeps groups of equal size in input order, so the same kit always gets the
    // same plan.
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.padded > b.padded; });

    std::array<int32_t, 8> fill{};
    fill.fill(firstAddress);
    Result result;
    result.placements.resize(items.size());
    const auto& segments = usableSegments(allSegments);
    for (const auto& group : groups)
    {
        bool placed = false;
        for (int segment : segments)
        {
            auto& pointer = fill[static_cast<size_t>(segment)];
            // Padded sizes 40,000, 30,000 and 20,000: the first fills segment 0 up to 40,004, the
            // second would reach 70,004 and goes to segment 1, the third ends at 60,004 and fits
            // into segment 0.
            if (pointer + group.padded <= segmentEnd)
            {
                for (size_t member : group.members)
                    result.placements[member] = {segment, pointer};
                pointer += group.padded;
                placed = true;
                break;
            }
        }
        if (!placed)
        {
            failed.error = (group.name.empty() ? std::string("A sound") : group.name) + " ("
                           + std::to_string(group.sampleCount) + " samples, padded " + std::to_string(group.padded)
                           + ") will not fit in the " + std::to_string(segments.size()) + " available segments";
            return failed;
        }
    }
    result.ok = true;
    return result;
}

KitBudget::Result KitBudget::planForSounds(const std::vector<Sp12Sound>& sounds, bool allSegments)
{
    std::vector<Item> items;
    items.reserve(sounds.size());
    for (const auto& sound : sounds)
    {
        Item item;
        item.sampleCount = sound.sampleCount();
        // The address of the sample buffer identifies it, so sounds that point to the same buffer
        // are stored once.
        item.groupKey = sound.samples != nullptr ? static_cast<uint64_t>(reinterpret_cast<uintptr_t>(sound.samples.get()))
                                                 : 0;
        item.name = sp12SlotLabel(sound.slot).toStdString();
        items.push_back(std::move(item));
    }
    return plan(items, allSegments);
}

// A plain sum with no regard to segments; a total that looks small enough can still fail in plan.
int32_t KitBudget::paddedTotal(const std::vector<Item>& items)
{
    int64_t total = 0;
    std::map<uint64_t, bool> counted;
    for (const auto& item : items)
    {
        if (item.groupKey != 0 && !counted.emplace(item.groupKey, true).second)
            continue;
        total += paddedLength(item.sampleCount);
    }
    // The sum is kept in 64 bits and limited to the range of the return type.
    return static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

// Gives the largest room at the end of one segment, padding included: 65,530 for an empty kit, 0
// when the kit does not fit.
int32_t KitBudget::regionAllowance(bool allSegments, const std::vector<Item>& items)
{
    const auto result = plan(items, allSegments);
    if (!result.ok)
        return 0;
    std::array<int32_t, 8> end{};
    end.fill(firstAddress);
    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto& placement = result.placements[i];
        const int32_t e = placement.startAddr + (items[i].sampleCount & ~1) + 10;
        // Members of a group yield the same end, so the maximum counts them once.
        auto& slot = end[static_cast<size_t>(placement.segment)];
        slot = std::max(slot, e);
    }
    int32_t best = 0;
    for (int segment : usableSegments(allSegments))
        best = std::max(best, segmentEnd - end[static_cast<size_t>(segment)]);
    return best;
}
} // namespace ovra::disk
