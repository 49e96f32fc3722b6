/*
 * Reads version texts into three core numbers plus a list of pre-release identifiers, and ranks
 * two such versions. parseVersion cuts the text from the back: first the build part, which is
 * checked and dropped, then the pre-release, and what is left has to be three numbers.
 * compareVersions works on the parsed parts alone and relies on the limits that parsing has
 * enforced.
 */
#include "ui/editor/VersionText.h"

namespace ovra::update
{
namespace
{
bool isNumeric(const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly("0123456789");
}

// A number without leading zeros that fits.
std::optional<juce::uint64> parseNumber(const juce::String& text)
{
    // Eighteen digits stay below the signed 64-bit limit of about 9.2e18, so the read below cannot
    // overflow.
    if (!isNumeric(text) || (text.length() > 1 && text[0] == '0') || text.length() > 18)
        return std::nullopt;
    return (juce::uint64) text.getLargeIntValue();
}

bool isIdentifier(const juce::String& text)
{
    return text.isNotEmpty()
           && text.containsOnly("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-");
}
} // namespace

std::optional<Version> parseVersion(const juce::String& input)
{
    auto text = input.trim();
    // The build is cut off first because it may hold hyphens itself: in 1.0.0+a-b the hyphen
    // starts no pre-release.
    const int plus = text.indexOfChar('+');
    if (plus >= 0)
    {
        juce::StringArray build;
        build.addTokens(text.substring(plus + 1), ".", {});
        if (build.isEmpty())
            return std::nullopt;
        for (const auto& part : build)
            if (!isIdentifier(part))
                return std::nullopt;
        text = text.substring(0, plus);
    }

    Version version;
    const int dash = text.indexOfChar('-');
    if (dash >= 0)
    {
        version.preRelease.addTokens(text.substring(dash + 1), ".", {});
        if (version.preRelease.isEmpty() || text.endsWithChar('.'))
            return std::nullopt;
        // A numeric identifier must not start with a spare zero here, while one in the build may:
        // 1.0.0-01 is refused and 1.0.0+01 is accepted.
        for (const auto& part : version.preRelease)
            if (!isIdentifier(part) || (isNumeric(part) && !parseNumber(part)))
                return std::nullopt;
        text = text.substring(0, dash);
    }

    juce::StringArray core;
    core.addTokens(text, ".", {});
    if (core.size() != 3 || text.endsWithChar('.'))
        return std::nullopt;
    const auto major = parseNumber(core[0]);
    const auto minor = parseNumber(core[1]);
    const auto patch = parseNumber(core[2]);
    if (!major || !minor || !patch)
        return std::nullopt;
    version.major = *major;
    version.minor = *minor;
    version.patch = *patch;
    return version;
}

int compareVersions(const Version& a, const Version& b)
{
    for (auto [x, y] : {std::pair{a.major, b.major}, std::pair{a.minor, b.minor}, std::pair{a.patch, b.patch}})
        if (x != y)
            return x < y ? -1 : 1;

    if (a.preRelease.isEmpty() || b.preRelease.isEmpty())
        return a.preRelease.isEmpty() == b.preRelease.isEmpty() ? 0 : (a.preRelease.isEmpty() ? 1 : -1);

    for (int i = 0; i < juce::jmin(a.preRelease.size(), b.preRelease.size()); ++i)
    {
        const auto& x = a.preRelease[i];
        const auto& y = b.preRelease[i];
        const bool xNumeric = isNumeric(x);
        const bool yNumeric = isNumeric(y);
        if (xNumeric && yNumeric)
        {
            // By value, alpha.2 ranks below alpha.10; compared as text it would rank above.
            const auto xv = x.getLargeIntValue();
            const auto yv = y.getLargeIntValue();
            if (xv != yv)
                return xv < yv ? -1 : 1;
        }
        else if (xNumeric != yNumeric)
        {
            return xNumeric ? -1 : 1; // numeric identifiers rank below alphanumeric ones
        }
        else if (const int order = x.compare(y); order != 0)
        {
            return order < 0 ? -1 : 1;
        }
    }
    if (a.preRelease.size() == b.preRelease.size())
        return 0;
    // The shared identifiers are all equal, so the shorter list ranks lower: alpha is below
    // alpha.1.
    return a.preRelease.size() < b.preRelease.size() ? -1 : 1;
}
} // namespace ovra::update
