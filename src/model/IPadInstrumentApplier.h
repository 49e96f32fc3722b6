#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace ovra
{
// Puts a hosted instrument description on a pad, or takes it off.
class IPadInstrumentApplier
{
public:
    virtual ~IPadInstrumentApplier() = default;

    // Pads of 32 and above are ignored. A valid tree becomes the content of the pad's
    // `padInstrument` child (created when missing); an invalid one removes that child.
    virtual void applyInstrument(int pad, const juce::ValueTree& instrument) = 0;
};
} // namespace ovra
