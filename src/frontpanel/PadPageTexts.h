#pragma once

#include <juce_core/juce_core.h>

// The texts and bar heights of the programming panel's pad pages (fader bars, envelope,
// filters, channel assignment) and of the effect slot page's parameter rows. Plain values in,
// LCD rows out; the panel reads the values from the pads and the effects.
namespace ovra::frontpanel
{
// A fader position 0..127 as a bar of 32 eighths over the four rows of one column.
int faderBarLevel(int position);
// The eighths (0..8) the bar shows on a row (0 top .. 3 bottom).
int faderBarEighths(int level, int row);
// The LCD column of fader 0..7 on the bar pages.
inline constexpr int faderColumn(int fader)
{
    return 5 + 2 * fader;
}

// "ATK: 00  |  SUS: 00" and "DK:  31  |  REL: 00" (values limited to 0..99).
juce::String envelopeAttackRow(int attack, int sustain);
juce::String envelopeDecayRow(int decay, int release);

// The filter page's cell rows: each cell padded on the right to its width, joined by "|".
struct SsmFilterValues
{
    float cutoff = 500.0f;
    float resonance = 3.2f;
    float envAmount = 100.0f;
    bool bypass = true;
};
struct MultiFilterValues
{
    float cutoff = 1000.0f;
    float resonance = 0.707f;
    int mode = 0;
    bool bypass = true;
};
// Row 1 ("< SSM2044 >", "< SP Channel >", "< Multi >") and rows 2 and 3 of sub-page 0..2
// (any other number shows sub-page 0).
juce::String filterSubPageTitle(int subPage);
juce::String filterHeaderRow(int subPage);
juce::String ssmFilterRow(const SsmFilterValues& values);
juce::String channelFilterRow(int preset, bool bypass);
juce::String multiFilterRow(const MultiFilterValues& values);

// "Channel: 05": the channel limited to 1..32 (not a number or below 2 shows 01).
juce::String channelRow(int channel);

// One effect parameter as its fader sets it. Choices win over the unit; a parameter without
// either shows two decimals.
struct EffectParameterText
{
    juce::String name;
    float minimum = 0.0f;
    float maximum = 1.0f;
    juce::String unit;
    juce::StringArray choices;
};
// The value of a fader position 0..127 on the parameter's range.
float effectParameterValue(const EffectParameterText& parameter, int position);
juce::String formatEffectParameter(const EffectParameterText& parameter, int position);
// "Gai:+1.5": the summary entry of the parameter.
juce::String effectSummaryEntry(const EffectParameterText& parameter, int position);
// "Wet/Dry: 50%" for a mix 0..1.
juce::String wetDryRow(double mix);
} // namespace ovra::frontpanel
