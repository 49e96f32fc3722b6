#pragma once

#include "model/PadMirrorField.h"

#include <array>
#include <bit>
#include <cstdint>

namespace ovra
{
// A plain copy of every mirrored value of one pad, taken as one consistent set (see
// PadParameterMirror::readSet). The audio thread keeps one per voice or pad and reads
// from it; it never allocates.
struct PadMirrorSet
{
    std::array<uint32_t, numPadMirrorFields> words{};
    uint64_t routingWord = 0;
    uint32_t sequence = 0; // the mirror's set sequence this copy was taken at

    float getFloat(PadMirrorField field) const noexcept { return std::bit_cast<float>(word(field)); }
    int32_t getInt(PadMirrorField field) const noexcept { return static_cast<int32_t>(word(field)); }
    bool getBool(PadMirrorField field) const noexcept { return word(field) != 0; }

    static uint64_t makeRoutingWord(int32_t channel, int32_t group) noexcept
    {
        return (static_cast<uint64_t>(static_cast<uint32_t>(channel)) << 32) | static_cast<uint32_t>(group);
    }
    static int32_t channelOf(uint64_t routing) noexcept { return static_cast<int32_t>(routing >> 32); }
    static int32_t groupOf(uint64_t routing) noexcept
    {
        return static_cast<int32_t>(routing & 0xffffffffu);
    }

private:
    uint32_t word(PadMirrorField field) const noexcept { return words[static_cast<std::size_t>(field)]; }
};
} // namespace ovra
