/*
 * Turns stored set-up values into LCD text and finds the value one step away. The stepping
 * functions return nothing when the step would change nothing, so a caller can tell a real edit
 * from a press at the end of a list. Doubles are checked for being finite and limited before a
 * cast, because casting one outside the int range is undefined.
 */
#include "frontpanel/SequenceSetupValues.h"

#include "frontpanel/LcdTexts.h"

#include <array>
#include <cmath>

namespace ovra::frontpanel
{
namespace
{
constexpr std::array<int, 6> swingSteps{50, 54, 58, 63, 67, 71};
constexpr std::array<double, 6> countInSteps{0.0, 0.5, 1.0, 2.0, 3.0, 4.0};
} // namespace

juce::String quantizeLabel(int index)
{
    static const char* const labels[quantizeCount] = {"off",  "1/2",   "1/4",  "1/8",   "1/8t",
                                                      "1/16", "1/16t", "1/32", "1/32t", "HiRes"};
    return labels[juce::jlimit(0, quantizeCount - 1, index)];
}

const juce::StringArray& timeSignatures()
{
    static const juce::StringArray list{"4/4", "3/4", "2/4", "5/4", "6/8", "7/8", "12/8"};
    return list;
}

std::optional<juce::String> steppedTimeSignature(const juce::String& current, int delta)
{
    const auto& list = timeSignatures();
    const int at = list.indexOf(current);
    // A text outside the list has no neighbours, so either direction leads to the first entry.
    if (at < 0)
        return list[0];
    const int next = juce::jlimit(0, timeSignatureCount - 1, at + delta);
    if (list[next] == current)
        return std::nullopt;
    return list[next];
}

int roundedSwing(double swing)
{
    if (!std::isfinite(swing))
        return 50;
    // Under the default rounding mode 54.5 gives 54 and 55.5 gives 56.
    return static_cast<int>(std::nearbyint(juce::jlimit(-1000.0, 1000.0, swing)));
}

// Only the sign of delta counts, and zero steps down. A value between steps moves to its neighbour
// on that side: 60 goes up to 63 or down to 58. The comparisons are strict, so 71 has no step up
// and 50 none down.
std::optional<int> steppedSwing(double swing, int delta)
{
    const int g = roundedSwing(swing);
    if (delta > 0)
    {
        for (int step : swingSteps)
            if (step > g)
                return step;
        return std::nullopt;
    }
    for (auto it = swingSteps.rbegin(); it != swingSteps.rend(); ++it)
        if (*it < g)
            return *it;
    return std::nullopt;
}

int typedSwing(int value)
{
    return juce::jlimit(50, 99, value);
}

int nearestCountInStep(double bars)
{
    // Clamped first: far from the steps every distance rounds to the same huge value.
    const double c = std::isfinite(bars) ? juce::jlimit(0.0, 1000.0, bars) : 1.0;
    int best = 0;
    // The strict comparison keeps the lower step on a tie: 1.5 is as far from 1.0 as from 2.0 and
    // gives index 2, which is 1.0.
    for (int i = 1; i < static_cast<int>(countInSteps.size()); ++i)
        if (std::abs(countInSteps[static_cast<size_t>(i)] - c) <
            std::abs(countInSteps[static_cast<size_t>(best)] - c))
            best = i;
    return best;
}

double countInStep(int index)
{
    return countInSteps[static_cast<size_t>(juce::jlimit(0, 5, index))];
}

// Steps from the nearest listed value, not from the stored one: 2.4 counts as 2.0 and goes up to
// 3.0. A value past the list comes back into it in either direction, so 8.0 goes up to 4.0.
std::optional<double> steppedCountIn(double bars, int delta)
{
    const double c = std::isfinite(bars) ? juce::jmax(0.0, bars) : 1.0;
    const double next = countInStep(nearestCountInStep(c) + delta);
    if (std::abs(next - c) < 1e-6)
        return std::nullopt;
    return next;
}

juce::String quantizeRow(int index)
{
    return "<  " + quantizeLabel(index) + "  >";
}

juce::String segmentLengthTitle(int segment)
{
    return "Segment " + twoDigits(segment) + " Length";
}

juce::String segmentLengthRow(int bars)
{
    return "< " + twoDigits(bars) + (bars == 1 ? " bar >" : " bars >");
}

juce::String timeSignatureRow(const juce::String& text)
{
    return "< " + text + " >";
}

juce::String swingTitle(double swing)
{
    return "Swing: " + juce::String(roundedSwing(swing)) + "%";
}

juce::String swingTypingTitle(int digit)
{
    // The blank before the percent sign is the place of the second digit, still to be typed.
    return "Swing: " + juce::String(digit) + " %";
}

juce::String countInRow(double bars)
{
    const double c = std::isfinite(bars) ? bars : 1.0;
    juce::String label;
    if (c <= 0.0)
        label = "Off";
    else if (std::abs(c - 0.5) < 1e-6)
        label = "1/2 bar";
    else
    {
        const int whole = static_cast<int>(std::nearbyint(juce::jmin(c, 1000.0)));
        label = juce::String(whole) + (whole == 1 ? " bar" : " bars");
    }
    return "< " + label + " >";
}

// A text without a slash is all numerator over 1, so "3" gives 3 and 1. Parts that are not numbers
// read as 0 and are raised to 1, which lets a caller divide by the denominator.
std::pair<int, int> timeSignatureParts(const juce::String& text)
{
    const int slash = text.indexOfChar('/');
    const int numerator = (slash >= 0 ? text.substring(0, slash) : text).getIntValue();
    const int denominator = slash >= 0 ? text.substring(slash + 1).getIntValue() : 1;
    return {juce::jmax(1, numerator), juce::jmax(1, denominator)};
}
} // namespace ovra::frontpanel
