// The font folders the framework is to read: each folder below which every name is text, and in
// place of one that holds a name that is not, the clean folders inside it.
#include "platform/FontFolders.h"

#include "support/OddFileNames.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
TEST(FontFolders, FoldersHoldingNamesThatAreNotTextAreReplacedByTheirCleanFolders)
{
    ovra::test::TempFolder temp;
    const auto clean = temp.file("system");
    ASSERT_TRUE(clean.getChildFile("truetype/a.ttf").create());
    const auto home = temp.file("home-fonts");
    ASSERT_TRUE(home.getChildFile("unpacked/b.otf").create());
    ASSERT_TRUE(home.getChildFile("c.ttf").create());
    ASSERT_TRUE(ovra::test::makeOddFile(home, "\xc0 la carte.ttf"));
    const auto deep = temp.file("deep");
    ASSERT_TRUE(deep.getChildFile("x/y/ok.pcf").create());
    ASSERT_TRUE(ovra::test::makeOddFolder(deep.getChildFile("x"), "Schrift \xe9"));

    const auto everyFolderClean = ovra::platform::chooseFontFolders(juce::StringArray(clean.getFullPathName()));
    EXPECT_TRUE(everyFolderClean.folders.isEmpty()) << "the framework's own choice stays";
    EXPECT_EQ(everyFolderClean.namesNotText, 0);

    juce::StringArray given;
    for (const auto& folder : {clean, home, deep, temp.file("missing")})
        given.add(folder.getFullPathName());
    juce::StringArray expected;
    for (const auto& folder : {clean, home.getChildFile("unpacked"), deep.getChildFile("x/y")})
        expected.add(folder.getFullPathName());
    const auto choice = ovra::platform::chooseFontFolders(given);
    EXPECT_EQ(choice.folders, expected);
    EXPECT_EQ(choice.namesNotText, 2);
    EXPECT_EQ(choice.fontFilesLeftOut, 1) << "c.ttf beside the odd name";

    // Nothing clean at all: the framework reads no folder rather than one it cannot list.
    const auto onlyOdd = temp.file("only-odd");
    ASSERT_TRUE(onlyOdd.createDirectory());
    ASSERT_TRUE(ovra::test::makeOddFile(onlyOdd, "\x83\x54.otf"));
    const auto allOdd = ovra::platform::chooseFontFolders(juce::StringArray(onlyOdd.getFullPathName()));
    ASSERT_EQ(allOdd.folders.size(), 1);
    EXPECT_FALSE(juce::File(allOdd.folders[0]).exists());
}

TEST(FontFolders, TheFrameworksOwnVariableIsReadFirst)
{
    const ovra::test::ScopedEnvironment variable("JUCE_FONT_PATH", "/a/fonts;/b/fonts,/c");
    EXPECT_EQ(ovra::platform::frameworkFontFolders(), juce::StringArray({"/a/fonts", "/b/fonts", "/c"}));
}
} // namespace
