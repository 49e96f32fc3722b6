/*
 * Turns pitch-class numbers into key names and moves key names by semitones. The twelve names from
 * pitchClassNames are the shared source: the menu table is built from them, keyName indexes them
 * and transposeKeyName searches them, so spelling and order agree.
 */
#include "dsp/KeyNames.h"

namespace ovra
{
namespace
{
int wrapPitchClass(int value)
{
    // % takes the sign of the dividend, so -1 stays -1 here and becomes 11 (B) below.
    const int wrapped = value % 12;
    return wrapped < 0 ? wrapped + 12 : wrapped;
}
} // namespace

const std::array<juce::String, 12>& pitchClassNames()
{
    static const std::array<juce::String, 12> names{"C",  "C#", "D",  "D#", "E",  "F",
                                                    "F#", "G",  "G#", "A",  "A#", "B"};
    return names;
}

juce::StringArray buildKeyNameTable()
{
    juce::StringArray table;
    for (const juce::String& name : pitchClassNames())
    {
        table.add(name);
        table.add(name + "m");
    }
    return table;
}

const juce::StringArray& keyNameTable()
{
    static const juce::StringArray table = buildKeyNameTable();
    return table;
}

juce::String keyName(int pitchClass, bool minor)
{
    const juce::String& name = pitchClassNames()[static_cast<size_t>(wrapPitchClass(pitchClass))];
    return minor ? name + "m" : name;
}

juce::String transposeKeyName(const juce::String& key, int semitones)
{
    if (key.isEmpty())
        return key;
    // No pitch-class name ends in 'm', so the suffix alone marks minor. A lone "m" leaves an empty
    // root, which matches no name and comes back unchanged.
    const bool minor = key.endsWithChar('m');
    const juce::String root = minor ? key.dropLastCharacters(1) : key;
    const auto& names = pitchClassNames();
    for (int i = 0; i < 12; ++i)
    {
        if (names[static_cast<size_t>(i)] == root)
        {
            // Widen before adding so that extreme semitone counts cannot overflow.
            const long long moved = static_cast<long long>(i) + semitones;
            const int wrapped = static_cast<int>(((moved % 12) + 12) % 12);
            return names[static_cast<size_t>(wrapped)] + (minor ? "m" : "");
        }
    }
    return key;
}
} // namespace ovra
