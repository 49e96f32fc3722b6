/*
 * Builds and recognises place names from one shared prefix, so the two functions agree.
 */
#include "padedit/ChopNames.h"

namespace ovra
{
namespace
{
constexpr const char* chopNamePrefix = "Chop ";
} // namespace

juce::String chopNameAt(int index)
{
    return chopNamePrefix + juce::String(index + 1);
}

bool isChopNameByPlace(const juce::String& label)
{
    if (!label.startsWith(chopNamePrefix))
        return false;
    const auto digits = label.substring(juce::String(chopNamePrefix).length());
    // containsOnly accepts empty text, so a bare "Chop " needs its own check.
    return digits.isNotEmpty() && digits.containsOnly("0123456789");
}
} // namespace ovra
