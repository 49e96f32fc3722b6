/*
 * Converts parsed JSON values to fixed C++ types: each function tests the kind of the value first
 * and returns a default for a kind it does not accept. The functions share no state and stand
 * alone, except that hexFromVar can take its text from textFromVar. Integers out of range take the
 * default and are not clamped.
 */
#include "project/LenientJsonRead.h"

#include <cmath>
#include <limits>

namespace ovra::project
{
int intFromVar(const juce::var& value, int fallback)
{
    if (value.isInt())
        return static_cast<int>(value);
    if (value.isInt64())
    {
        const auto v = static_cast<juce::int64>(value);
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
            return static_cast<int>(v);
        return fallback;
    }
    if (value.isDouble())
    {
        const double d = static_cast<double>(value);
        if (!std::isfinite(d))
            return fallback;
        // Truncation comes before the range test, so 2147483647.9 still fits as 2147483647, while
        // 2147483648.0 takes the fallback.
        const double t = std::trunc(d);
        if (t >= -2147483648.0 && t <= 2147483647.0)
            return static_cast<int>(t);
        return fallback;
    }
    return fallback;
}

int64_t int64FromVar(const juce::var& value)
{
    if (value.isInt() || value.isInt64())
        return static_cast<juce::int64>(value);
    if (value.isDouble())
    {
        const double d = static_cast<double>(value);
        constexpr double twoTo63 = 9223372036854775808.0;
        // The upper bound is exclusive because the largest int64, 2^63 - 1, has no exact double,
        // and 2^63 itself would overflow the cast.
        if (std::isfinite(d) && d >= -twoTo63 && d < twoTo63)
            return static_cast<int64_t>(std::trunc(d));
    }
    return 0;
}

double realFromVar(const juce::var& value)
{
    if (value.isInt() || value.isInt64())
        return static_cast<double>(static_cast<juce::int64>(value));
    if (value.isDouble())
    {
        const double d = static_cast<double>(value);
        return std::isfinite(d) ? d : 0.0;
    }
    return 0.0;
}

bool flagFromVar(const juce::var& value)
{
    if (value.isBool())
        return static_cast<bool>(value);
    if (value.isInt() || value.isInt64())
        return static_cast<juce::int64>(value) != 0;
    if (value.isDouble())
        return static_cast<double>(value) != 0.0;
    return false;
}

juce::String textFromVar(const juce::var& value)
{
    // The kinds are listed because toString would turn an array or object into placeholder text.
    if (value.isString() || value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
        return value.toString();
    return {};
}

// With numbersAsText the number 10 becomes the text "10" and so 0x10, which is 16.
uint32_t hexFromVar(const juce::var& value, bool numbersAsText)
{
    juce::String text;
    if (value.isString())
        text = value.toString();
    else if (numbersAsText)
        text = textFromVar(value);
    else
        return 0;

    uint32_t result = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = static_cast<int>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<int>(c - 'a') + 10;
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<int>(c - 'A') + 10;
        // Skipped characters shift nothing, so "0x1F" gives 0x1F. Beyond eight digits the first
        // ones drop out at the top: "123456789" leaves 0x23456789.
        if (digit >= 0)
            result = (result << 4) | static_cast<uint32_t>(digit);
    }
    return result;
}
} // namespace ovra::project

