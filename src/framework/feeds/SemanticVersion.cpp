/*
 * Turns version text into numbers and identifiers that can be ranked, and ranks two such results.
 * Parsing cuts the text from its right end: first the part after '+', then the part after the
 * first '-', and what remains must be three numbers. The valid flag is set as the last step, so
 * every early return hands back an invalid result. Comparison does not look at that flag, so
 * callers test it before they trust an order.
 */
#include "framework/feeds/SemanticVersion.h"

#include <algorithm>

namespace qoru::update
{
namespace
{
bool isDigitText(std::string_view text)
{
    // The empty test is needed because all_of is true for an empty range.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isIdentifierText(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](char c) {
                                            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                                                   (c >= 'A' && c <= 'Z') || c == '-';
                                        });
}

// A single digit, or 2 to 18 digits without a leading zero: always fits 64 bits.
bool isVersionNumber(std::string_view text)
{
    if (!isDigitText(text))
        return false;
    return text.size() == 1 || (text.size() <= 18 && text.front() != '0');
}

// Empty pieces are kept, so "1..2" gives "1", "" and "2" and the callers' checks refuse doubled,
// leading or trailing dots. The pieces are views into the given text and live no longer than it
// does.
std::vector<std::string_view> splitAtDots(std::string_view text)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;)
    {
        const auto dot = text.find('.', start);
        if (dot == std::string_view::npos)
        {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, dot - start));
        start = dot + 1;
    }
}

// Expects digits that passed isVersionNumber, whose 18-digit limit keeps the sum within 64 bits.
std::uint64_t numberOf(std::string_view digits)
{
    std::uint64_t value = 0;
    for (char c : digits)
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    return value;
}

int compareIdentifiers(const std::string& a, const std::string& b)
{
    const bool aNumeric = isDigitText(a);
    const bool bNumeric = isDigitText(b);
    if (aNumeric && bNumeric)
    {
        // Parsed numeric identifiers have no leading zeros, so the longer one is the larger: "10"
        // ranks above "9". With equal lengths, text order is number order. Nothing is converted,
        // so the length has no limit.
        if (a.size() != b.size())
            return a.size() < b.size() ? -1 : 1;
        const int order = a.compare(b);
        return order == 0 ? 0 : (order < 0 ? -1 : 1);
    }
    // A numeric identifier ranks below one with letters or hyphens: "7" is below "alpha".
    if (aNumeric != bNumeric)
        return aNumeric ? -1 : 1;
    const int order = a.compare(b);
    return order == 0 ? 0 : (order < 0 ? -1 : 1);
}
} // namespace

SemanticVersion parseVersion(std::string_view text)
{
    SemanticVersion version;
    if (text.empty())
        return version;

    // The '+' part goes first because it may contain '-': in "1.0.0+a-b" the dash must not start a
    // pre-release.
    if (const auto plus = text.find('+'); plus != std::string_view::npos)
    {
        for (auto identifier : splitAtDots(text.substr(plus + 1)))
            if (!isIdentifierText(identifier))
                return version;
        text = text.substr(0, plus);
    }

    std::string_view core = text;
    // Only the first dash separates; later ones belong to identifiers, so "1.0.0-a-b" has the
    // single identifier "a-b".
    if (const auto dash = text.find('-'); dash != std::string_view::npos)
    {
        const auto preRelease = text.substr(dash + 1);
        if (preRelease.empty())
            return version;
        for (auto identifier : splitAtDots(preRelease))
        {
            if (!isIdentifierText(identifier))
                return version;
            // "0" and "0a" pass, "01" does not. compareIdentifiers relies on this when it ranks
            // numbers by length.
            if (isDigitText(identifier) && identifier.size() > 1 && identifier.front() == '0')
                return version;
            version.preRelease.emplace_back(identifier);
        }
        core = text.substr(0, dash);
    }

    const auto numbers = splitAtDots(core);
    // A fresh value is returned here because version may already hold pre-release identifiers.
    if (numbers.size() != 3)
        return SemanticVersion{};
    for (auto number : numbers)
        if (!isVersionNumber(number))
            return SemanticVersion{};
    version.major = numberOf(numbers[0]);
    version.minor = numberOf(numbers[1]);
    version.patch = numberOf(numbers[2]);
    version.valid = true;
    return version;
}

int compareVersions(const SemanticVersion& a, const SemanticVersion& b)
{
    if (a.major != b.major)
        return a.major < b.major ? -1 : 1;
    if (a.minor != b.minor)
        return a.minor < b.minor ? -1 : 1;
    if (a.patch != b.patch)
        return a.patch < b.patch ? -1 : 1;
    if (a.preRelease.empty() || b.preRelease.empty())
    {
        if (a.preRelease.empty() == b.preRelease.empty())
            return 0;
        // The side without identifiers is the release and ranks above its pre-releases: 1.0.0 is
        // above 1.0.0-rc.
        return a.preRelease.empty() ? 1 : -1;
    }
    const auto common = std::min(a.preRelease.size(), b.preRelease.size());
    for (std::size_t i = 0; i < common; ++i)
        if (const int order = compareIdentifiers(a.preRelease[i], b.preRelease[i]); order != 0)
            return order;
    // All shared identifiers are equal, so the longer list wins: 1.0.0-alpha is below
    // 1.0.0-alpha.1.
    if (a.preRelease.size() == b.preRelease.size())
        return 0;
    return a.preRelease.size() < b.preRelease.size() ? -1 : 1;
}
} // namespace qoru::update
