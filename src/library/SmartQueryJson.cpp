#include "library/SmartQueryJson.h"

#include "platform/WritableJson.h"
#include "platform/WritableText.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace ovra::library
{
namespace
{
constexpr double kMaxStoredMagnitude = 1e300;

const juce::Identifier kV{"v"};
const juce::Identifier kKind{"kind"};
const juce::Identifier kSeedId{"seedId"};
const juce::Identifier kPreset{"preset"};
const juce::Identifier kStrictKey{"strictKey"};
const juce::Identifier kIncludeLoops{"includeLoops"};
const juce::Identifier kSeedHash{"seedHash"};
const juce::Identifier kSearch{"search"};
const juce::Identifier kBpmMin{"bpmMin"};
const juce::Identifier kBpmMax{"bpmMax"};
const juce::Identifier kKeyPc{"keyPc"};
const juce::Identifier kKeyMode{"keyMode"};
const juce::Identifier kDurMin{"durMin"};
const juce::Identifier kDurMax{"durMax"};
const juce::Identifier kFav{"fav"};
const juce::Identifier kSortField{"sortField"};
const juce::Identifier kSortDesc{"sortDesc"};

// A decimal integer at the start of the text (blanks and a sign allowed before the digits; no
// digits at all read as 0), or nothing when it does not fit 64 bits.
std::optional<int64_t> leadingInteger(const juce::String& text)
{
    const char* start = text.toRawUTF8();
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(start, &end, 10);
    if (errno == ERANGE)
        return std::nullopt;
    return static_cast<int64_t>(value);
}

// The number at the start of a text (blanks and a sign allowed before it; no number at all reads
// as 0), or nothing when it is not finite or out of range. The framework's own text-to-number
// reading overflows an int on long exponents, so texts are read here.
std::optional<double> leadingNumber(const juce::String& text)
{
    const char* p = text.toRawUTF8();
    const char* end = p + text.getNumBytesAsUTF8();
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    double number = 0.0;
    const auto [rest, error] = std::from_chars(p, end, number, std::chars_format::general);
    if (rest == p)
        return 0.0;
    if (error != std::errc() || !std::isfinite(number))
        return std::nullopt;
    return negative ? -number : number;
}

// A stored value read as a number the way the framework's var converts it (a numeric text gives
// its number, true 1, null, false and empty text 0), or nothing when that number is not finite
// or out of any field's range.
std::optional<double> numberOf(const juce::var& value)
{
    double number = 0.0;
    if (value.isString())
    {
        const auto parsed = leadingNumber(value.toString());
        if (!parsed)
            return std::nullopt;
        number = *parsed;
    }
    else if (value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
        number = static_cast<double>(value);
    // Beyond this a value is no tempo, key or length, and its text of 15 significant digits might
    // not even read back as a finite number.
    if (!std::isfinite(number) || std::abs(number) > kMaxStoredMagnitude)
        return std::nullopt;
    return number;
}

// The same, truncated towards zero as the framework does, or nothing when it does not fit.
std::optional<int> intOf(const juce::var& value)
{
    if (value.isInt())
        return static_cast<int>(value);
    const auto number = numberOf(value);
    if (!number)
        return std::nullopt;
    const double truncated = std::trunc(*number);
    if (truncated < static_cast<double>(std::numeric_limits<int>::min()) ||
        truncated > static_cast<double>(std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(truncated);
}

std::optional<int64_t> int64Of(const juce::var& value)
{
    if (value.isInt() || value.isInt64())
        return static_cast<int64_t>(static_cast<juce::int64>(value));
    if (value.isString())
        return leadingInteger(value.toString());
    const auto number = numberOf(value);
    if (!number)
        return std::nullopt;
    const double truncated = std::trunc(*number);
    // 2^63 itself does not fit; -2^63 does.
    if (truncated < -9223372036854775808.0 || truncated >= 9223372036854775808.0)
        return std::nullopt;
    return static_cast<int64_t>(truncated);
}

bool boolOf(const juce::var& value)
{
    return static_cast<bool>(value);
}

// Reads an optional number field: absent stays absent; present must convert.
template <typename T, typename Convert>
bool readOptional(const juce::DynamicObject& object, const juce::Identifier& key, std::optional<T>& out,
                  Convert convert)
{
    if (!object.hasProperty(key))
        return true;
    const auto converted = convert(object.getProperty(key));
    if (!converted)
        return false;
    out = static_cast<T>(*converted);
    return true;
}

bool readFilter(const juce::DynamicObject& object, SmartQuery& query)
{
    query.search = object.getProperty(kSearch).toString();
    if (!readOptional(object, kBpmMin, query.bpmMin, numberOf) ||
        !readOptional(object, kBpmMax, query.bpmMax, numberOf) ||
        !readOptional(object, kDurMin, query.durMin, numberOf) ||
        !readOptional(object, kDurMax, query.durMax, numberOf) ||
        !readOptional(object, kKeyPc, query.keyPc, intOf) ||
        !readOptional(object, kKeyMode, query.keyMode, intOf))
        return false;
    query.fav = boolOf(object.getProperty(kFav));
    if (object.hasProperty(kSortField))
    {
        const auto sortField = intOf(object.getProperty(kSortField));
        if (!sortField || *sortField < 0 || *sortField > 4)
            return false;
        query.sortField = *sortField;
    }
    query.sortDesc = boolOf(object.getProperty(kSortDesc));
    return true;
}

bool readMatch(const juce::DynamicObject& object, SmartQuery& query)
{
    if (!object.hasProperty(kSeedId) || !object.hasProperty(kPreset))
        return false;
    const auto seedId = int64Of(object.getProperty(kSeedId));
    const auto preset = intOf(object.getProperty(kPreset));
    if (!seedId || !preset || *preset < 0 || *preset > 2)
        return false;
    query.seedId = *seedId;
    query.match.preset = *preset;
    query.match.strictKey = boolOf(object.getProperty(kStrictKey));
    query.match.includeLoops = boolOf(object.getProperty(kIncludeLoops));
    if (object.hasProperty(kSeedHash))
    {
        const auto hash = leadingInteger(object.getProperty(kSeedHash).toString());
        if (!hash)
            return false;
        query.seedHash = *hash;
    }
    return true;
}
} // namespace

namespace
{
juce::String searchAsWritten(const juce::String& search)
{
    const auto writable = platform::writableText(search);
    if (static_cast<int>(writable.getNumBytesAsUTF8()) <= kMaxSmartQuerySearchBytes)
        return writable;
    // Back from the limit to the first byte of a character.
    const char* bytes = writable.toRawUTF8();
    int end = kMaxSmartQuerySearchBytes;
    while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xc0) == 0x80)
        --end;
    return juce::String::fromUTF8(bytes, end);
}
} // namespace

bool SmartQuery::operator==(const SmartQuery& other) const
{
    return kind == other.kind && search == other.search && bpmMin == other.bpmMin && bpmMax == other.bpmMax &&
           keyPc == other.keyPc && keyMode == other.keyMode && durMin == other.durMin &&
           durMax == other.durMax && fav == other.fav && sortField == other.sortField &&
           sortDesc == other.sortDesc && seedId == other.seedId && match.preset == other.match.preset &&
           match.strictKey == other.match.strictKey && match.includeLoops == other.match.includeLoops &&
           seedHash == other.seedHash;
}

juce::String writeSmartQueryJson(const SmartQuery& query)
{
    auto* object = new juce::DynamicObject();
    const juce::var root(object);
    object->setProperty(kV, 1);
    const bool isMatch = query.kind == 1;
    object->setProperty(kKind, isMatch ? "match" : "filter");
    if (isMatch)
    {
        object->setProperty(kSeedId, static_cast<juce::int64>(query.seedId));
        object->setProperty(kPreset, query.match.preset);
        object->setProperty(kStrictKey, query.match.strictKey);
        object->setProperty(kIncludeLoops, query.match.includeLoops);
        if (query.seedHash)
            object->setProperty(kSeedHash, juce::String(static_cast<juce::int64>(*query.seedHash)));
    }
    else
    {
        object->setProperty(kSearch, searchAsWritten(query.search));
        auto setIf = [object](const juce::Identifier& key, const auto& value)
        {
            if (value)
                object->setProperty(key, *value);
        };
        setIf(kBpmMin, query.bpmMin);
        setIf(kBpmMax, query.bpmMax);
        setIf(kKeyPc, query.keyPc);
        setIf(kKeyMode, query.keyMode);
        setIf(kDurMin, query.durMin);
        setIf(kDurMax, query.durMax);
        object->setProperty(kFav, query.fav);
        object->setProperty(kSortField, query.sortField);
        object->setProperty(kSortDesc, query.sortDesc);
    }
    return platform::jsonText(root, platform::JsonLayout::oneLine);
}

std::optional<SmartQuery> readSmartQueryJson(const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || static_cast<int>(trimmed.getNumBytesAsUTF8()) > kMaxSmartQueryJsonBytes)
        return std::nullopt;
    const auto parsed = platform::parseJsonText(trimmed, kMaxSmartQueryJsonDepth, kMaxSmartQueryJsonBytes);
    if (!parsed.has_value())
        return std::nullopt;
    const auto* object = parsed->getDynamicObject();
    if (object == nullptr || !object->hasProperty(kV) || object->getProperty(kV).isMethod())
        return std::nullopt;
    if (const auto version = intOf(object->getProperty(kV)); !version || *version != 1)
        return std::nullopt;

    SmartQuery query;
    const auto kind = object->getProperty(kKind).toString();
    if (kind == "filter")
    {
        if (!readFilter(*object, query))
            return std::nullopt;
    }
    else if (kind == "match")
    {
        query.kind = 1;
        if (!readMatch(*object, query))
            return std::nullopt;
    }
    else
    {
        return std::nullopt;
    }
    return query;
}
} // namespace ovra::library
