/*
 * Turns plain parameter values into fixed-width LCD texts and fader positions into bar heights.
 * Filter rows are built from padded cells that line up with the header row of the same sub-page.
 * Effect texts first map the fader position onto the parameter's range, then format the result as
 * a choice, a signed value with its unit, or a bare number. Nothing here keeps state, and most
 * inputs are limited before they are shown.
 */
#include "frontpanel/PadPageTexts.h"

#include "frontpanel/LcdTexts.h"

#include <cmath>

namespace ovra::frontpanel
{
namespace
{
// Pads but does not cut: a text longer than the width pushes the following cells to the right and
// out of line with the header.
juce::String padCell(const juce::String& text, int width)
{
    return text.paddedRight(' ', width);
}

// Rounds half to even; values from files that are not numbers show as 0.
juce::String roundedText(float value)
{
    if (!std::isfinite(value))
        return "0";
    // Limited before the cast, since converting a float beyond the range of long long is
    // undefined.
    const double limited = juce::jlimit(-1.0e9, 1.0e9, static_cast<double>(value));
    return juce::String(static_cast<long long>(std::nearbyint(limited)));
}

juce::String onOff(bool bypass)
{
    // The flag says bypassed, so true reads OFF.
    return bypass ? " OFF" : " ON";
}

int envelopeValue(int value)
{
    return juce::jlimit(0, 99, value);
}
} // namespace

int faderBarLevel(int position)
{
    if (position <= 0)
        return 0;
    if (position >= 127)
        return 32;
    // Adding 63 rounds to the nearest eighth: position 64 gives 2111 / 127 = 16. Position 1 would
    // give 0, so the minimum of 1 keeps any raised fader visible.
    return juce::jmax(1, (32 * position + 63) / 127);
}

int faderBarEighths(int level, int row)
{
    // The bar fills from the bottom row up: level 20 gives 8 on row 3, 8 on row 2, 4 on row 1 and
    // 0 on row 0. Row 0 has no upper limit of its own, so the level must not exceed 32.
    switch (row)
    {
        case 3:
            return juce::jmin(level, 8);
        case 2:
            return juce::jmin(juce::jmax(level - 8, 0), 8);
        case 1:
            return juce::jmin(juce::jmax(level - 16, 0), 8);
        case 0:
            return juce::jmax(level - 24, 0);
        default:
            return 0;
    }
}

juce::String envelopeAttackRow(int attack, int sustain)
{
    return "ATK: " + twoDigits(envelopeValue(attack)) + "  |  SUS: " + twoDigits(envelopeValue(sustain));
}

juce::String envelopeDecayRow(int decay, int release)
{
    return "DK:  " + twoDigits(envelopeValue(decay)) + "  |  REL: " + twoDigits(envelopeValue(release));
}

juce::String filterSubPageTitle(int subPage)
{
    switch (subPage)
    {
        case 1:
            return "< SP Channel >";
        case 2:
            return "< Multi >";
        default:
            return "< SSM2044 >";
    }
}

juce::String filterHeaderRow(int subPage)
{
    // The column widths here (5, 3 and 3, or 10 for the channel page) must match those passed to
    // padCell in the row functions below.
    switch (subPage)
    {
        case 1:
            return "SP Channel|Enable";
        case 2:
            return "Freq |Res|Typ|Enable";
        default:
            return "Freq |Res|Atk|Enable";
    }
}

juce::String ssmFilterRow(const SsmFilterValues& values)
{
    return padCell(roundedText(values.cutoff), 5) + "|" + padCell(roundedText(values.resonance), 3) + "|" +
           padCell(roundedText(values.envAmount), 3) + "|" + onOff(values.bypass);
}

juce::String channelFilterRow(int preset, bool bypass)
{
    const char* const names[] = {"Ch3", "Ch4", "Ch5", "Ch6"};
    // Presets count from 1, so 1 shows Ch3 and 4 shows Ch6; any other number shows dashes.
    const juce::String text =
        preset >= 1 && preset <= 4 ? juce::String(names[preset - 1]) : juce::String("--");
    return padCell(text, 10) + "|" + onOff(bypass);
}

juce::String multiFilterRow(const MultiFilterValues& values)
{
    const float q = values.resonance;
    // One decimal fits the three-character cell only up to 9.9. From 9.95 the text would round to
    // 10.0, four characters, so whole numbers are shown instead; a value that is not finite also
    // goes that way and shows 0.
    const juce::String resonance =
        std::isfinite(q) && q < 9.95f ? juce::String(static_cast<double>(q), 1) : roundedText(q);
    const char* const types[] = {"LP", "HP", "NT"};
    return padCell(roundedText(values.cutoff), 5) + "|" + padCell(resonance, 3) + "|" +
           padCell(types[juce::jlimit(0, 2, values.mode)], 3) + "|" + onOff(values.bypass);
}

juce::String channelRow(int channel)
{
    const int shown = channel < 2 ? 1 : juce::jmin(channel, 32);
    return "Channel: " + twoDigits(shown);
}

float effectParameterValue(const EffectParameterText& parameter, int position)
{
    const float x = static_cast<float>(juce::jlimit(0, 127, position)) / 127.0f;
    // No position falls exactly on the middle of the range: on -12..12, position 64 gives about
    // 0.094, shown as +0.1.
    return parameter.minimum + (parameter.maximum - parameter.minimum) * x;
}

juce::String formatEffectParameter(const EffectParameterText& parameter, int position)
{
    const float v = effectParameterValue(parameter, position);
    const int count = parameter.choices.size();
    if (count > 0)
    {
        const float span = parameter.maximum - parameter.minimum;
        // An empty or reversed range selects the first choice instead of dividing by zero. With
        // three choices, positions 0..31 pick the first, 32..95 the second and 96..127 the third.
        const float fraction = span > 0.0f ? (v - parameter.minimum) / span : 0.0f;
        const int c = juce::jlimit(
            0, count - 1, static_cast<int>(std::nearbyint(static_cast<float>(count - 1) * fraction)));
        return parameter.name + ": " + parameter.choices[c];
    }
    if (parameter.unit.isNotEmpty())
        return parameter.name + ": " + (v >= 0.0f ? "+" : "") + juce::String(static_cast<double>(v), 1) +
               " " + parameter.unit;
    return parameter.name + ": " + juce::String(static_cast<double>(v), 2);
}

juce::String effectSummaryEntry(const EffectParameterText& parameter, int position)
{
    const float v = effectParameterValue(parameter, position);
    return parameter.name.substring(0, 3) + ":" + (v >= 0.0f ? "+" : "") +
           juce::String(static_cast<double>(v), 1);
}

juce::String wetDryRow(double mix)
{
    // A mix that is not finite counts as fully wet and shows 100%.
    const double x = std::isfinite(mix) ? juce::jlimit(0.0, 1.0, mix) : 1.0;
    return "Wet/Dry: " + juce::String(static_cast<int>(std::nearbyint(100.0 * x))) + "%";
}
} // namespace ovra::frontpanel
