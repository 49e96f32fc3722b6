#pragma once

#include <juce_core/juce_core.h>

namespace ovra
{
// Told of every sample id the engine gives a pad (a load, an assignment, a clear, a failed
// assignment writing the previous id back). Called on the message thread, after the change.
class SampleAssignmentListener
{
public:
    virtual ~SampleAssignmentListener() = default;

    virtual void sampleAssigned(int pad, const juce::String& sampleId) = 0;
};
} // namespace ovra
