#include "model/TimeSignature.h"

#include "model/Identifiers.h"

namespace ovra
{
juce::String readTimeSignature(const juce::ValueTree& segment)
{
    if (!segment.isValid() || !segment.hasProperty(ids::timeSignature))
        return "4/4";
    return segment.getProperty(ids::timeSignature).toString();
}
} // namespace ovra
