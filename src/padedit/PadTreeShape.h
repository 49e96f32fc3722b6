#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace ovra
{
class PadParameters;

// The exact property set of a pad's tree and whether it held its `regions` and `cuePoints`
// children, so that an undo leaves the tree as it was: properties the pad did not have are
// removed again, not left at a default, and an emptied child the pad did not have goes.
struct PadTreeShape
{
    juce::NamedValueSet properties;
    bool hasRegions = false;
    bool hasCuePoints = false;

    static PadTreeShape capture(const PadParameters& pad);
    // Message thread, no undo manager, as one batch of the pad's mirror.
    void restore(PadParameters& pad) const;
};
} // namespace ovra
