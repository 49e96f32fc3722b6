#pragma once

#include <juce_core/juce_core.h>

namespace ovra
{
// The seven values of a mixer strip, in the order every strip tier (pads, groups,
// master), the stored mixes and the engine's mix hand-over share.
enum class StripField : int
{
    gain = 0,       // dB, -24..24, default 0
    eqHigh = 1,     // dB, -12..12, default 0
    eqHighMid = 2,  // dB, -12..12, default 0
    eqLowMid = 3,   // dB, -12..12, default 0
    eqLow = 4,      // dB, -12..12, default 0
    compressor = 5, // amount, 0..1, default 0
    fader = 6,      // linear gain, 0..stripFaderMax, default 1
};

inline constexpr int stripFieldCount = 7;

// The fader's top: 10^(12/20), the linear gain of +12 dB.
inline constexpr float stripFaderMax = 3.9810717f;

// A field value outside 0..6 is treated as the gain, so that callers passing raw
// integers can never index past the seven values.
StripField normaliseStripField(StripField field);
int stripFieldIndex(StripField field);

// The tree property that stores the field (stripGain .. stripFader).
const juce::Identifier& stripFieldProperty(StripField field);

float stripFieldDefault(StripField field);
float stripFieldMinimum(StripField field);
float stripFieldMaximum(StripField field);

// The value as it may be stored: a non-finite value becomes the field's default, then
// the value is clamped to the field's range.
float sanitiseStripValue(StripField field, float value);
} // namespace ovra
