#pragma once

#include "controls/ControlAddress.h"
#include "midi/BindingRecords.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace ovra
{
// The one flat structure every routing and binding decision of the MIDI input is made from:
// per input slot and channel a 16-bit route word, and per (slot, class, channel, number) a
// 64-bit entry naming the bound control and how its value is read.
//
// Route word: bits 0-7 the instrument pad (0xFF none), bits 8-10 the RouteKind, bits 11-13 the
// thru flags. Entry: bits 0-31 the ControlAddressId, 32-39 the BindingMode, 40-47 the
// RelativeEncoding, 48-55 the BindingFlags, bit 56 set for every entry written from a binding.
//
// A published table is never written again: edits copy it, change the copy and publish that
// (MidiRouter::editTable). The audio thread reads routes and entries only; the index (which
// locations each control is bound at) is for the message thread.
struct CompiledBindingTable
{
    using Entry = uint64_t;

    static constexpr int numSlots = 8;
    static constexpr int numChannels = 16;
    static constexpr int numNumbers = 128;
    static constexpr int entriesPerSlot = numBindingClasses * numChannels * numNumbers; // 10,240
    static constexpr int numEntries = numSlots * entriesPerSlot;                        // 81,920
    static constexpr uint16_t defaultRouteWord = 0x04FF;
    static constexpr Entry boundBit = Entry{1} << 56;

    CompiledBindingTable();

    std::array<uint16_t, numSlots * numChannels> routes{};
    std::array<Entry, numEntries> entries{};
    // The locations bound to each control, in slot, class, channel, number order.
    std::map<ControlAddressId, std::vector<BindingLocation>> index;
    bool indexed = false;

    // Lookups clamp their arguments: slot 0..7, class at most 4, channel 1..16, number 0..127
    // (0 for the unnumbered classes).
    static size_t position(int slot, BindingClass bindingClass, int channel, int number) noexcept;
    static size_t position(const BindingLocation& location) noexcept
    {
        return position(location.slot, location.bindingClass, location.channel, location.number);
    }
    uint16_t routeWord(int slot, int channel) const noexcept;
    Entry entryAt(int slot, BindingClass bindingClass, int channel, int number) const noexcept
    {
        return entries[position(slot, bindingClass, channel, number)];
    }
    Entry entryAt(const BindingLocation& location) const noexcept { return entries[position(location)]; }

    // Rebuilds the index from the entries.
    void buildIndex();

    static Entry packEntry(ControlAddressId id, BindingMode mode, RelativeEncoding relative,
                           uint8_t flags) noexcept;
    static ControlAddressId entryId(Entry entry) noexcept
    {
        return static_cast<ControlAddressId>(entry & 0xFFFFFFFFu);
    }
    static BindingMode entryMode(Entry entry) noexcept
    {
        return static_cast<BindingMode>((entry >> 32) & 0xFF);
    }
    static RelativeEncoding entryEncoding(Entry entry) noexcept
    {
        return static_cast<RelativeEncoding>((entry >> 40) & 0xFF);
    }
    static uint8_t entryFlags(Entry entry) noexcept { return static_cast<uint8_t>((entry >> 48) & 0xFF); }
    static bool isBound(Entry entry) noexcept { return (entry & boundBit) != 0; }

    static uint16_t packRoute(RouteKind kind, uint8_t instrumentPad, uint8_t thru) noexcept;
    static RouteKind routeKind(uint16_t word) noexcept { return static_cast<RouteKind>((word >> 8) & 7); }
    static uint8_t routeInstrumentPad(uint16_t word) noexcept { return static_cast<uint8_t>(word & 0xFF); }
    static uint8_t routeThru(uint16_t word) noexcept { return static_cast<uint8_t>((word >> 11) & 7); }

    // Calls visit(location) for every position in walk order: slot 0..7, class 0..4, channel
    // 1..16, number 0..127 (number 0 only for the unnumbered classes).
    template <typename Visit>
    static void forEachLocation(Visit&& visit)
    {
        for (int slot = 0; slot < numSlots; ++slot)
            forEachLocationOfSlot(slot, visit);
    }
    template <typename Visit>
    static void forEachLocationOfSlot(int slot, Visit&& visit)
    {
        for (int c = 0; c < numBindingClasses; ++c)
        {
            const auto bindingClass = static_cast<BindingClass>(c);
            const int numbers = isNumberedClass(bindingClass) ? numNumbers : 1;
            for (int channel = 1; channel <= numChannels; ++channel)
                for (int number = 0; number < numbers; ++number)
                    visit(BindingLocation{slot, bindingClass, channel, number});
        }
    }
};
} // namespace ovra
