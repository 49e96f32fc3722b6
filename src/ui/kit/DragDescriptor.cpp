/*
 * Builds and reads the drag texts as mirror pairs: a maker appends its payload to a prefix, and
 * the matching reader tests that prefix before cutting it off. Numeric payloads go through one
 * strict digit reader that refuses overflow instead of wrapping. Plug-in ids are passed on as they
 * are. Nothing here keeps state.
 */
#include "ui/kit/DragDescriptor.h"

#include <limits>
#include <optional>

namespace ovra::ui::DragDescriptor
{
namespace
{
// The value of a non-empty run of decimal digits, or nothing when any character is not a
// digit or the value exceeds limit.
std::optional<uint64_t> decimalDigitsValue(const juce::String& digits, uint64_t limit)
{
    if (digits.isEmpty())
        return std::nullopt;
    uint64_t value = 0;
    for (auto p = digits.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<uint64_t>(c - '0');
        // Tested before multiplying, so value can't pass limit. With limit 2147483647 and value
        // 214748364, a digit 7 is accepted (2147483640 / 10 = 214748364) and an 8 is refused
        // (2147483639 / 10 = 214748363).
        if (value > (limit - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// A lone "-" leaves no digits and a second "-" is not a digit, so both read as nothing.
std::optional<int64_t> signedDecimalValue(const juce::String& piece)
{
    const bool negative = piece.startsWithChar('-');
    const auto digits = negative ? piece.substring(1) : piece;
    // The magnitude of the most negative value is one more than the largest positive one.
    const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + (negative ? 1u : 0u);
    const auto magnitude = decimalDigitsValue(digits, limit);
    if (!magnitude.has_value())
        return std::nullopt;
    if (!negative)
        return static_cast<int64_t>(*magnitude);
    // Only a negative piece gets here, so limit is 2^63. That magnitude doesn't fit int64_t and
    // can't be cast and then negated like the others.
    if (*magnitude == limit)
        return std::numeric_limits<int64_t>::min();
    return -static_cast<int64_t>(*magnitude);
}

// Cuts by length without looking at the text: callers must have tested the prefix first.
juce::String payloadAfter(const juce::String& text, const char* prefix)
{
    return text.substring(juce::String(prefix).length());
}
} // namespace

juce::String makeMachinePad(int pad)
{
    return machinePadPrefix + juce::String(pad);
}

// An empty list gives the bare prefix, which parseLibrarySamples reads back as an empty list.
juce::String makeLibrarySamples(const std::vector<int64_t>& sampleIds)
{
    juce::String text(librarySamplePrefix);
    for (size_t i = 0; i < sampleIds.size(); ++i)
    {
        if (i > 0)
            text << ",";
        text << juce::String(static_cast<juce::int64>(sampleIds[i]));
    }
    return text;
}

juce::String makeHostedInstrument(const juce::String& pluginId)
{
    return hostedInstrumentPrefix + pluginId;
}

juce::String makeHostedEffectPlugin(const juce::String& pluginId)
{
    return hostedEffectPluginPrefix + pluginId;
}

int parseMachinePad(const juce::String& text)
{
    if (!text.startsWith(machinePadPrefix))
        return -1;
    // The bound is that of an int, not the number of pads: "machinePad:99" reads as 99.
    const auto value = decimalDigitsValue(payloadAfter(text, machinePadPrefix).trim(),
                                          static_cast<uint64_t>(std::numeric_limits<int>::max()));
    return value.has_value() ? static_cast<int>(*value) : -1;
}

std::vector<int64_t> parseLibrarySamples(const juce::String& text)
{
    std::vector<int64_t> ids;
    if (!text.startsWith(librarySamplePrefix))
        return ids;
    juce::StringArray pieces;
    // No quote characters are given, so each comma separates. "41,,x,42" yields 41 and 42.
    pieces.addTokens(payloadAfter(text, librarySamplePrefix), ",", "");
    for (const auto& piece : pieces)
        if (const auto id = signedDecimalValue(piece.trim()))
            ids.push_back(*id);
    return ids;
}

juce::String parseHostedInstrument(const juce::String& text)
{
    return text.startsWith(hostedInstrumentPrefix) ? payloadAfter(text, hostedInstrumentPrefix)
                                                   : juce::String();
}

juce::String parseHostedEffectPlugin(const juce::String& text)
{
    return text.startsWith(hostedEffectPluginPrefix) ? payloadAfter(text, hostedEffectPluginPrefix)
                                                     : juce::String();
}
} // namespace ovra::ui::DragDescriptor
