/*
 * Copies the text character by character, counting those since the last whitespace or inserted
 * break.
 */
#include "ui/kit/LongWordBreaks.h"

namespace ovra::ui
{
juce::String breakLongWords(const juce::String& text, int maxChars)
{
    if (maxChars <= 0)
        return text;
    juce::String broken;
    broken.preallocateBytes(text.getNumBytesAsUTF8() + 16);
    int run = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (juce::CharacterFunctions::isWhitespace(c))
            run = 0;
        else if (run == maxChars)
        {
            broken << '\n';
            // The current character opens the new line and counts towards it: with maxChars 3,
            // abcdefg becomes abc, def, g.
            run = 1;
        }
        else
            ++run;
        broken << juce::String::charToString(c);
    }
    return broken;
}
} // namespace ovra::ui
