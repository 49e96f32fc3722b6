/*
 * Checks which texts parseVersion accepts and how compareVersions orders the results. Parsing is
 * strict: three numbers without leading zeros, then optional pre-release and build parts with no
 * empty piece. Ordering follows semantic versioning, and the build part has no say in it.
 */
#include "framework/feeds/SemanticVersion.h"

#include <gtest/gtest.h>

namespace
{
using qoru::update::compareVersions;
using qoru::update::parseVersion;

TEST(SemanticVersion, ParsesOnlyStrictVersions)
{
    // The last two cases mark the length limit of a number: 19 digits are refused and 18 pass,
    // although that 19-digit value would still fit in 64 bits.
    const struct
    {
        const char* text;
        bool valid;
    } cases[] = {
        {"3.0.1", true},
        {"3.0.1+build.7", true},
        {"1.2.3-rc.1+build.5", true},
        {"0.0.0", true},
        {"3.1.0-beta.1", true},
        {"03.1.0", false},
        {"3.1", false},
        {"3.1.0.0", false},
        {"3.1.0-", false},
        {"", false},
        {"3.1.0-01", false},
        {"v3.1.0", false},
        {" 3.1.0", false},
        {"3.1.0+", false},
        {"3.1.0+a..b", false},
        {"3.1.0-a..b", false},
        {"1234567890123456789.0.0", false},
        {"123456789012345678.0.0", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseVersion(c.text).valid, c.valid) << c.text;
    const auto v = parseVersion("12.34.56-alpha.7");
    EXPECT_EQ(v.major, 12u);
    EXPECT_EQ(v.minor, 34u);
    EXPECT_EQ(v.patch, 56u);
    // The pre-release part is split at its dots, and "7" stays text here.
    EXPECT_EQ(v.preRelease, (std::vector<std::string>{"alpha", "7"}));
}

TEST(SemanticVersion, PrecedenceChainHolds)
{
    // Ascending order. A number ranks below a word (alpha.1 before alpha.beta), numbers compare by
    // value (beta.2 before beta.11, which text order would swap), and a pre-release ranks below
    // its release.
    const char* chain[] = {"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta",
                           "1.0.0-beta",  "1.0.0-beta.2",  "1.0.0-beta.11",
                           "1.0.0-rc.1",  "1.0.0",         "1.0.1",
                           "1.1.0",       "2.0.0"};
    // Comparing all 121 pairs covers both directions and equality, not just neighbours.
    for (std::size_t i = 0; i < std::size(chain); ++i)
        for (std::size_t j = 0; j < std::size(chain); ++j)
        {
            const int expected = i < j ? -1 : (i > j ? 1 : 0);
            EXPECT_EQ(compareVersions(parseVersion(chain[i]), parseVersion(chain[j])), expected)
                << chain[i] << " vs " << chain[j];
        }
    EXPECT_EQ(compareVersions(parseVersion("1.0.0+a"), parseVersion("1.0.0+b")), 0);
}
} // namespace
