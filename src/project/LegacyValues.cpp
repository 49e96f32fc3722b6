/*
 * Reads members of a JSON object by name and converts them to text, real, integer or flag, with a
 * caller's fallback for an absent member. The named readers test presence through legacyHas and
 * fetch through legacyVar. Numbers that may need narrowing end in legacyIntFromDouble, so
 * truncation and clamping are decided in one place.
 */
#include "project/LegacyValues.h"

#include <cmath>
#include <limits>

namespace ovra::project
{
bool legacyHas(const juce::var& object, const char* name)
{
    // An empty name can be no member (and makes no identifier).
    const auto* dynamic = object.getDynamicObject();
    return dynamic != nullptr && name != nullptr && name[0] != 0 && dynamic->hasProperty(juce::Identifier(name));
}

juce::var legacyVar(const juce::var& object, const char* name)
{
    if (!legacyHas(object, name))
        return {};
    return object.getDynamicObject()->getProperty(juce::Identifier(name));
}

juce::String legacyString(const juce::var& object, const char* name, const juce::String& fallback)
{
    return legacyHas(object, name) ? legacyVar(object, name).toString() : fallback;
}

double legacyDouble(const juce::var& object, const char* name, double fallback)
{
    return legacyHas(object, name) ? static_cast<double>(legacyVar(object, name)) : fallback;
}

int legacyIntFromDouble(double value)
{
    // Tested first because NaN fails both comparisons below and its cast to int is undefined. An
    // infinity gives 0 too, not an end of the range.
    if (!std::isfinite(value))
        return 0;
    constexpr double lowest = static_cast<double>(std::numeric_limits<int>::min());
    constexpr double highest = static_cast<double>(std::numeric_limits<int>::max());
    if (value <= lowest)
        return std::numeric_limits<int>::min();
    if (value >= highest)
        return std::numeric_limits<int>::max();
    return static_cast<int>(value); // truncates toward zero
}

int legacyInt(const juce::var& object, const char* name, int fallback)
{
    // Going through double loses nothing for 32-bit values, and 3000000000 is held at 2147483647
    // instead of wrapping.
    return legacyHas(object, name) ? legacyIntFromDouble(static_cast<double>(legacyVar(object, name))) : fallback;
}

int legacyIntOf(const juce::var& value)
{
    if (value.isInt() || value.isBool())
        return static_cast<int>(value);
    return legacyIntFromDouble(static_cast<double>(value));
}

int legacyAtoi(const juce::String& text)
{
    auto p = text.getCharPointer();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = (*p++ == '-');
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        value = value * 10 + static_cast<int64_t>(*p - '0');
        // Capping in each round keeps the next multiplication far from int64 overflow, however
        // many digits follow: "-99999999999" stops at 2^32, is negated and ends as -2147483648.
        if (value > int64_t(1) << 32)
            value = int64_t(1) << 32; // far enough past the range; the clamp below holds it
    }
    return legacyIntFromDouble(static_cast<double>(negative ? -value : value));
}

bool legacyBool(const juce::var& object, const char* name, bool fallback)
{
    return legacyHas(object, name) ? static_cast<bool>(legacyVar(object, name)) : fallback;
}
} // namespace ovra::project
