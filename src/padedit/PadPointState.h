#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace ovra
{
class PadParameters;

// Where a pad plays inside its sample: start and end as fractions 0..1 with their faders. The
// records of edits that change more of a pad carry it as their base.
struct PadPointState
{
    float startPoint = 0.0f;
    float endPoint = 1.0f;
    int coarseStartFader = 0;
    int fineStartFader = 0;
    int coarseEndFader = 127;
    int fineEndFader = 127;

    static PadPointState capture(const PadParameters& pad);
    // Writes the points onto the pad (no undo manager) as one batch of the pad's mirror.
    void applyTo(PadParameters& pad) const;
    // Writes the points into a pad's tree, start first, for a caller inside its own batch.
    void writeTo(juce::ValueTree& tree) const;
};
} // namespace ovra
