#include "platform/ProgramArguments.h"

#include "platform/FolderLinks.h"
#include "platform/SettingsFolder.h"
#include "support/OddFileNames.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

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
// A project in a folder whose name is not text, given on the command line (a file manager passes
// the bytes it has): it reaches the framework as the same file through the folder's link.
TEST(ProgramArguments, AFileInAFolderOfAnyNameIsGivenThroughItsLink)
{
    ovra::test::TempFolder temp;
    const ovra::test::ScopedEnvironment settings(ovra::platform::settingsFolderOverrideVariable,
                                                 temp.file("settings").getFullPathName().toRawUTF8());
    ASSERT_TRUE(ovra::test::makeOddFolder(temp.path(), "Caf\xe9"));
    const auto project = ovra::test::oddPathIn(temp.path(), "Caf\xe9") + "/Beat.ovra";
    ASSERT_TRUE(ovra::test::makeOddFile(temp.path(), "Caf\xe9/Beat.ovra", "x", 1));
    const auto gone = ovra::test::oddPathIn(temp.path(), "Gone\xe9") + "/Beat.ovra";
    const std::vector<const char*> argv{"ovra", project.c_str(), gone.c_str()};
    const auto kept = keptArguments(argv);
    ASSERT_EQ(kept.size(), 2u) << "a path that reaches nothing is left out";
    const auto given = juce::String::fromUTF8(kept[1].data(), static_cast<int>(kept[1].size()));
    EXPECT_TRUE(juce::File(given).existsAsFile());
    EXPECT_EQ(ovra::platform::pathBytesOf(juce::File(given)), project);
}
} // namespace
