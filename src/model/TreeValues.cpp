/*
 * Turns loosely typed property values into numbers by clamping to the target range before any
 * narrowing cast. Integer reads pass through toInt64Saturating, which sends texts to
 * leadingInteger, and are then clamped again for int. The read functions add a fallback for a
 * missing property only, not for one of the wrong kind.
 */
#include "model/TreeValues.h"

#include <cmath>
#include <limits>

namespace ovra
{
namespace
{
constexpr auto int64Max = std::numeric_limits<int64_t>::max();
constexpr auto int64Min = std::numeric_limits<int64_t>::min();
} // namespace

int64_t leadingInteger(const juce::String& text)
{
    return leadingInteger(text.getCharPointer());
}

int64_t leadingInteger(juce::String::CharPointerType p)
{
    while (!p.isEmpty() && p.isWhitespace())
        ++p;

    bool negative = false;
    // One sign at most is taken, so "+-5" stops at the minus and gives 0.
    if (*p == '-' || *p == '+')
    {
        negative = (*p == '-');
        ++p;
    }

    // Accumulated as a negative number so that the most negative value fits too.
    int64_t value = 0;
    while (!p.isEmpty() && p.isDigit())
    {
        const auto digit = static_cast<int64_t>(*p - '0');
        // Division truncates towards zero, which makes this the exact test for value * 10 - digit
        // passing the minimum. With value -922337203685477580, digit 8 still fits and gives
        // int64Min, while digit 9 saturates.
        if (value < (int64Min + digit) / 10)
            return negative ? int64Min : int64Max;
        value = value * 10 - digit;
        ++p;
    }

    if (negative)
        return value;
    // int64Min has no positive counterpart, so "9223372036854775808" becomes int64Max instead of
    // overflowing on negation.
    return value == int64Min ? int64Max : -value;
}

int64_t toInt64Saturating(const juce::var& value)
{
    if (value.isInt() || value.isInt64() || value.isBool())
        return static_cast<int64_t>(static_cast<juce::int64>(value));

    if (value.isDouble())
    {
        const auto d = static_cast<double>(value);
        if (std::isnan(d))
            return 0;
        // 2^63 is exactly representable; anything at or beyond it saturates.
        constexpr double limit = 9223372036854775808.0;
        // Casting a double outside the 64-bit range is undefined, so both limits are tested before
        // the cast below.
        if (d >= limit)
            return int64Max;
        if (d <= -limit)
            return int64Min;
        return static_cast<int64_t>(d);
    }

    if (value.isString())
        return leadingInteger(value.toString());

    return 0;
}

int toIntSaturating(const juce::var& value)
{
    const auto wide = toInt64Saturating(value);
    if (wide > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (wide < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(wide);
}

float narrowToFloat(double value)
{
    constexpr auto floatMax = static_cast<double>(std::numeric_limits<float>::max());
    if (std::isfinite(value))
    {
        if (value > floatMax)
            return std::numeric_limits<float>::max();
        if (value < -floatMax)
            return -std::numeric_limits<float>::max();
    }
    return static_cast<float>(value);
}

int readInt(const juce::ValueTree& tree, const juce::Identifier& property, int fallback)
{
    if (!tree.hasProperty(property))
        return fallback;
    return toIntSaturating(tree.getProperty(property));
}

double readDouble(const juce::ValueTree& tree, const juce::Identifier& property, double fallback)
{
    if (!tree.hasProperty(property))
        return fallback;
    // Texts take juce's own conversion here: "1.5" reads as 1.5, whereas readInt gives 1.
    return static_cast<double>(tree.getProperty(property));
}
} // namespace ovra
