/*
 * Packs short text into a 32-bit code and answers icon requests with a null image.
 */
#include "app/PlatformProbes.h"

namespace ovra::app
{
juce::Image loadAudioUnitIcon(const juce::String&, const juce::String&, int)
{
    return {};
}

juce::uint32 fourCharCodeFromString(const juce::String& text)
{
    auto padded = text.trim();
    while (padded.length() < 4)
        padded << " ";
    juce::uint32 code = 0;
    // "ab" becomes "ab" plus two blanks: 0x61622020.
    for (int i = 0; i < 4; ++i)
        code = (code << 8) | ((juce::uint32) padded[i] & 0xFFu);
    return code;
}
} // namespace ovra::app
