/*
 * Reads a segment's signature text and splits it into two integers; compiledBarSignature builds on
 * parseTimeSignature and replaces only the parts that make no bar.
 */
#include "model/TimeSignature.h"

#include "model/Identifiers.h"
#include "model/TreeValues.h"

namespace ovra
{
juce::String readTimeSignature(const juce::ValueTree& segment)
{
    if (!segment.isValid() || !segment.hasProperty(ids::timeSignature))
        return "4/4";
    return segment.getProperty(ids::timeSignature).toString();
}

TimeSignatureParts parseTimeSignature(const juce::String& text)
{
    TimeSignatureParts parts;
    const int slash = text.indexOfChar('/');
    parts.slashPosition = slash;
    if (slash < 0)
    {
        parts.numerator = leadingInteger(text);
        return parts;
    }
    // The numerator's digits end at the slash at the latest, so both numbers are read in place.
    parts.numerator = leadingInteger(text);
    // Both the slash index and the pointer count characters, not bytes. "6/8" has its slash at 1,
    // so reading starts at "8".
    parts.denominator = leadingInteger(text.getCharPointer() + slash + 1);
    return parts;
}

TimeSignatureParts compiledBarSignature(const juce::String& text)
{
    // slashPosition stays as parsed: "3" comes back as 3, 4 and -1.
    auto parts = parseTimeSignature(text);
    if (parts.numerator <= 0)
        parts.numerator = 4;
    if (parts.denominator <= 0)
        parts.denominator = 4;
    return parts;
}
} // namespace ovra
