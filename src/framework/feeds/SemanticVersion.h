#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qoru::update
{
// A Semantic Versioning 2.0.0 version: major.minor.patch and optional pre-release identifiers
// (build metadata is checked and dropped: it does not rank). valid is false for any text that
// is not such a version.
struct SemanticVersion
{
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<std::string> preRelease;
    bool valid = false;
};

// The version the text spells, exactly (no blanks around it).
SemanticVersion parseVersion(std::string_view text);

// -1, 0 or 1 as a ranks below, equal to or above b in Semantic Versioning precedence.
int compareVersions(const SemanticVersion& a, const SemanticVersion& b);
} // namespace qoru::update
