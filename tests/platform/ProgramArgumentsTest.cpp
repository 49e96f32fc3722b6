#include "platform/ProgramArguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> keptArguments(const std::vector<const char*>& argv)
{
    const auto kept = ovra::platform::utf8ProgramArguments(static_cast<int>(argv.size()), argv.data());
    return {kept.begin(), kept.end()};
}

// The bytes that once made the framework write past a command line it built.
const char* const kNotText = "//\xe0\xe0\xe0\xe0\xe0\xe0\xe0\xe0\xe0\xe0\xe0 /=/";

TEST(ProgramArguments, OnlyTextReachesTheFramework)
{
    const struct
    {
        const char* what;
        std::vector<const char*> argv;
        std::vector<std::string> kept;
    } cases[] = {
        {"text passes whole", {"/usr/bin/ovra", "/home/me/Beat \xe2\x99\xaa.ovra"},
         {"/usr/bin/ovra", "/home/me/Beat \xe2\x99\xaa.ovra"}},
        {"an argument that is not text is left out", {"/usr/bin/ovra", kNotText, "--x"}, {"/usr/bin/ovra", "--x"}},
        {"a cut sequence is left out", {"ovra", "caf\xc3"}, {"ovra"}},
        {"the program's path is replaced, never dropped", {kNotText, "a.ovra"}, {"Ovra", "a.ovra"}},
        {"no arguments at all", {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keptArguments(c.argv), c.kept) << c.what;
}

TEST(ProgramArguments, TheKeptArgumentsBecomeTheSameTextInTheFramework)
{
    const std::vector<const char*> argv{"ovra", kNotText, "caf\xc3\xa9.ovra"};
    const auto kept = ovra::platform::utf8ProgramArguments(static_cast<int>(argv.size()), argv.data());
    ASSERT_EQ(kept.size(), 2u);
    // What the framework does with each argument it is given.
    EXPECT_EQ(juce::String(juce::CharPointer_UTF8(kept[1])), juce::String::fromUTF8("caf\xc3\xa9.ovra"));
}
} // namespace
