#include "ui/pads/KeyNameColour.h"

#include "dsp/KeyNames.h"

namespace ovra
{
juce::Colour keyNameColour(const juce::String& key)
{
    const bool minor = key.endsWithChar('m');
    const auto note = minor ? key.dropLastCharacters(1) : key;
    const auto& names = pitchClassNames();
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (names[i] != note)
            continue;
        // Around the colour wheel by fifths, so that related keys sit side by side.
        const float hue = (float)((i * 7) % 12) / 12.0f;
        return minor ? juce::Colour::fromHSV(hue, 0.55f, 0.55f, 1.0f)
                     : juce::Colour::fromHSV(hue, 0.65f, 0.80f, 1.0f);
    }
    return juce::Colour(0x00000000);
}
} // namespace ovra
