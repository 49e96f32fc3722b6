/*
 * Lays the binding table out in flat arrays and packs its routes and entries into words. Lookups
 * and the index rebuild share one position formula, whose arguments are clamped, so an
 * out-of-range one lands on a valid cell instead of outside the arrays.
 */
#include "midi/CompiledBindingTable.h"

#include <algorithm>

namespace ovra
{
CompiledBindingTable::CompiledBindingTable()
{
    // The default word reads as kind 4 (padTriggerAndControls), no instrument pad and no thru
    // groups.
    routes.fill(defaultRouteWord);
}

size_t CompiledBindingTable::position(int slot, BindingClass bindingClass, int channel, int number) noexcept
{
    const int s = std::clamp(slot, 0, numSlots - 1);
    const int c = std::min(static_cast<int>(bindingClass), numBindingClasses - 1);
    const int ch = std::clamp(channel, 1, numChannels);
    const int n = isNumberedClass(static_cast<BindingClass>(c)) ? std::clamp(number, 0, numNumbers - 1) : 0;
    // Slot 1, control change, channel 2, number 7 gives (1 * 5 + 1) * 2048 + 128 + 7 = 12423.
    return static_cast<size_t>((s * numBindingClasses + c) * numChannels * numNumbers +
                               (ch - 1) * numNumbers + n);
}

uint16_t CompiledBindingTable::routeWord(int slot, int channel) const noexcept
{
    const int s = std::clamp(slot, 0, numSlots - 1);
    const int ch = std::clamp(channel, 1, numChannels);
    return routes[static_cast<size_t>(s * numChannels + ch - 1)];
}

void CompiledBindingTable::buildIndex()
{
    index.clear();
    forEachLocation(
        [this](const BindingLocation& location)
        {
            const ControlAddressId id = entryId(entries[position(location)]);
            if (id != noControlAddressId)
                index[id].push_back(location);
        });
    indexed = true;
}

CompiledBindingTable::Entry CompiledBindingTable::packEntry(ControlAddressId id, BindingMode mode,
                                                            RelativeEncoding relative, uint8_t flags) noexcept
{
    // The cast through uint32_t keeps the id from spilling into the mode bits above it.
    return static_cast<Entry>(static_cast<uint32_t>(id)) | (static_cast<Entry>(mode) << 32) |
           (static_cast<Entry>(relative) << 40) | (static_cast<Entry>(flags) << 48) | boundBit;
}

uint16_t CompiledBindingTable::packRoute(RouteKind kind, uint8_t instrumentPad, uint8_t thru) noexcept
{
    // Kind instrument, pad 5 and thru 1 pack to 0x0A05.
    return static_cast<uint16_t>(instrumentPad | ((static_cast<unsigned>(kind) & 7u) << 8) |
                                 ((thru & 7u) << 11));
}
} // namespace ovra
