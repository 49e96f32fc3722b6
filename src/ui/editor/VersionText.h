#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace ovra::update
{
// A Semantic Versioning 2.0 version: major.minor.patch, an optional pre-release and an
// optional build (which does not count in comparisons).
struct Version
{
    juce::uint64 major = 0;
    juce::uint64 minor = 0;
    juce::uint64 patch = 0;
    juce::StringArray preRelease;
};

// The version written in `text` (trimmed), or nothing when it is not a valid version.
std::optional<Version> parseVersion(const juce::String& text);

// Below zero when `a` ranks below `b`, zero when equal, above zero when above; a pre-release
// ranks below its release.
int compareVersions(const Version& a, const Version& b);
} // namespace ovra::update
