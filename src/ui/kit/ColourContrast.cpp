/*
 * Reduces each colour to one linear-light luminance, ignoring alpha, and compares two luminances
 * as a ratio.
 */
#include "ui/kit/ColourContrast.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui
{
double relativeLuminance(juce::Colour colour)
{
    const auto linear = [](juce::uint8 channel)
    {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.getRed()) + 0.7152 * linear(colour.getGreen()) + 0.0722 * linear(colour.getBlue());
}

double contrastRatio(double luminanceA, double luminanceB)
{
    // The 0.05 keeps the divisor above zero for black: white on black gives 1.05 / 0.05 = 21.
    return (std::max(luminanceA, luminanceB) + 0.05) / (std::min(luminanceA, luminanceB) + 0.05);
}

double contrastRatio(juce::Colour a, juce::Colour b)
{
    return contrastRatio(relativeLuminance(a), relativeLuminance(b));
}
} // namespace ovra::ui
