#pragma once

#include <cstdint>

namespace ovra
{
class IPadManager;
class PadParameters;

// The pad whose parameters a command writes: one of the 32 pads, or one of the eight
// entries of a bank's multi mode. Commands resolve it again at every perform and undo,
// since the objects behind it are replaced when banks are rebuilt.
struct PadParamTarget
{
    int32_t pad = -1; // 0..31; -1 for a multi entry
    bool isMultiEntry = false;
    int32_t bank = -1;  // 0..3 for a multi entry; -1 for a pad
    int32_t entry = -1; // 0..7 for a multi entry; -1 for a pad

    static PadParamTarget forPad(int pad) noexcept { return {pad, false, -1, -1}; }
    static PadParamTarget forMultiEntry(int bank, int entry) noexcept { return {-1, true, bank, entry}; }

    // The pad's parameters, or null when the target names nothing that exists now: no
    // pad manager, a pad outside 0..31, an entry outside 0..7, or a bank whose multi mode
    // is off or has no instances.
    PadParameters* resolve(IPadManager* padManager) const;
};
} // namespace ovra
