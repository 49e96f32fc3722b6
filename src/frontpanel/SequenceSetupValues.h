#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The values of the five sequence set-up pages (quantize, segment length, time signature,
// swing, count-in): their labels, their stepping rules and the page rows. Values read from a
// project file may be anything: not a number counts as the page's default and everything is
// clamped before it becomes an int.
namespace ovra::frontpanel
{
inline constexpr int quantizeCount = 10;
inline constexpr int timeSignatureCount = 7;

// "off", "1/2", .., "HiRes" for 0..9 (the index limited to 0..9).
juce::String quantizeLabel(int index);
// "4/4", "3/4", "2/4", "5/4", "6/8", "7/8", "12/8".
const juce::StringArray& timeSignatures();

// The time signature one step away (delta -1 or +1): the listed text at the clamped position,
// "4/4" for a text not in the list; none when the step stays on the current text.
std::optional<juce::String> steppedTimeSignature(const juce::String& current, int delta);

// The stored swing rounded half to even (50 for a value that is not a number).
int roundedSwing(double swing);
// The next swing step above (delta > 0) or below the rounded value; none at the ends.
std::optional<int> steppedSwing(double swing, int delta);
// The typed swing limited to 50..99.
int typedSwing(int value);

// The count-in steps 0, 0.5, 1, 2, 3, 4 bars: the nearest step's index (ties to the lower one;
// negative and not-a-number values count as 0 and 1 bars).
int nearestCountInStep(double bars);
double countInStep(int index);
// The count-in one step away; none when it stays on the stored value.
std::optional<double> steppedCountIn(double bars, int delta);

// The page rows.
juce::String quantizeRow(int index);
juce::String segmentLengthTitle(int segment);
juce::String segmentLengthRow(int bars);
juce::String timeSignatureRow(const juce::String& text);
juce::String swingTitle(double swing);
juce::String swingTypingTitle(int digit);
juce::String countInRow(double bars);

// The numerator and denominator of a time signature text, each at least 1.
std::pair<int, int> timeSignatureParts(const juce::String& text);
} // namespace ovra::frontpanel
