#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace ovra
{
class InternalTransportSource;

// The processor's time-signature hand-over: reads the `timeSignature` of the segment the
// sequencer's activeSegment names ("4/4" when unset), splits it at the slash and writes
// numerator and denominator, each at least 1, to the transport.
void applyActiveSegmentTimeSignature(const juce::ValueTree& sequencer, InternalTransportSource& transport);
} // namespace ovra
