#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <utility>
#include <vector>

namespace ovra
{
class PadParameters;

// What a pad knows about the sound it holds: its sample id, name, tempo, key, content hash
// and cue points. Taken before an assignment replaces them, so that an assignment that fails
// can give the pad back everything it had, not just the id.
//
// Message thread (it reads and writes the pad's tree).
class PadSampleInfo
{
public:
    // A copy of the pad's current sample information.
    static PadSampleInfo capture(const PadParameters& pad);

    // Writes the information back without an undo step: the sample id, the properties that
    // were present (the others are removed) and the cue points.
    void restore(PadParameters& pad) const;

    const juce::String& sampleId() const noexcept { return mSampleId; }

private:
    juce::String mSampleId;
    std::vector<std::pair<juce::Identifier, juce::var>> mProperties;
    std::vector<juce::ValueTree> mCuePoints;
};
} // namespace ovra
