/*
 * Copies a name character by character, putting a question mark in place of each control character
 * and keeping the rest, non-ASCII letters included.
 */
#include "ui/midi/PrintableDeviceName.h"

namespace ovra::ui
{
juce::String printableDeviceName(const juce::String& name)
{
    juce::String shown;
    shown.preallocateBytes(name.getNumBytesAsUTF8());
    for (auto p = name.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // 0x1f and 0x9f are replaced, while 0x20 and 0xa0 are kept.
        const bool control = c < 0x20 || (c >= 0x7f && c < 0xa0);
        shown += control ? juce::String("?") : juce::String::charToString(c);
    }
    return shown;
}
} // namespace ovra::ui
