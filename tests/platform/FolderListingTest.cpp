// The program's own folder listing over the system's bytes: names that are not UTF-8 text never
// become strings (the framework's iterator wrote past the end of its copy of them), they are
// counted instead; every other name is listed as it is.
#include "platform/FolderListing.h"

#include "support/OddFileNames.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace
{
using ovra::platform::ListedKinds;
using ovra::test::oddFileNames;

std::set<juce::String> listedNamesOf(const ovra::platform::FolderListing& listing)
{
    std::set<juce::String> names;
    for (const auto& entry : listing.entries)
        names.insert(entry.name);
    return names;
}

juce::String listedTextOf(const std::string& bytes)
{
    return juce::String::fromUTF8(bytes.data(), static_cast<int>(bytes.size()));
}

TEST(FolderListing, ListsTextNamesAndCountsTheOthers)
{
    ovra::test::TempFolder temp;
    const auto names = oddFileNames();
    for (const auto& name : names)
        ASSERT_TRUE(ovra::test::makeOddFile(temp.path(), name.bytes, "x", 1)) << name.what;
    ASSERT_TRUE(temp.file("Sub").createDirectory());

    int notText = 0;
    std::set<juce::String> expected;
    for (const auto& name : names)
        name.text ? (void)expected.insert(listedTextOf(name.bytes)) : (void)++notText;

    const auto files = ovra::platform::listFolder(temp.path(), ListedKinds::files);
    EXPECT_TRUE(files.readable);
    EXPECT_EQ(listedNamesOf(files), expected);
    EXPECT_EQ(files.namesNotText, notText);
    for (const auto& entry : files.entries)
    {
        EXPECT_EQ(entry.file.getFullPathName(), temp.path().getFullPathName() + "/" + entry.name);
        EXPECT_TRUE(entry.file.existsAsFile()) << entry.name;
        EXPECT_EQ(entry.size, 1);
        EXPECT_FALSE(entry.isFolder);
        EXPECT_TRUE(entry.reachable);
    }

    const auto folders = ovra::platform::listFolder(temp.path(), ListedKinds::folders);
    EXPECT_EQ(listedNamesOf(folders), std::set<juce::String>{"Sub"});
    EXPECT_EQ(folders.namesNotText, 0) << "only the kinds asked for are counted";

    const auto all = ovra::platform::listFolder(temp.path(), ListedKinds::filesAndFolders);
    EXPECT_EQ(all.entries.size(), expected.size() + 1);
    EXPECT_EQ(ovra::platform::countEntries(temp.path(), ListedKinds::filesAndFolders, true),
              static_cast<int>(names.size()) + 1)
        << "a count takes every name";

    const auto missing = ovra::platform::listFolder(temp.file("missing"), ListedKinds::files);
    EXPECT_FALSE(missing.readable);
    EXPECT_TRUE(missing.entries.empty());
    EXPECT_EQ(ovra::platform::countEntries(temp.file("missing"), ListedKinds::files, true), -1);
}

// The wildcards as the framework's iterator matched them: on the bytes, case ignored, several
// separated by ';'. Names that do not match are neither listed nor counted.
TEST(FolderListing, PatternsMatchAsTheFrameworksDid)
{
    ovra::test::TempFolder temp;
    for (const auto* name : {"a.wav", "B.WAV", "c.aif", "d.txt", ".hidden.wav", "wav"})
        ASSERT_TRUE(temp.file(name).create());
    ASSERT_TRUE(ovra::test::makeOddFile(temp.path(), "caf\xe9.wav"));
    ASSERT_TRUE(ovra::test::makeOddFile(temp.path(), "caf\xe9.txt"));

    const struct
    {
        const char* pattern;
        std::set<juce::String> listed;
        int notText;
    } cases[] = {
        {"*", {"a.wav", "B.WAV", "c.aif", "d.txt", ".hidden.wav", "wav"}, 2},
        {"*.wav", {"a.wav", "B.WAV", ".hidden.wav"}, 1},
        {"*.wav;*.aif", {"a.wav", "B.WAV", "c.aif", ".hidden.wav"}, 1},
        {"?.txt", {"d.txt"}, 0},
        {"none*", {}, 0},
    };
    for (const auto& c : cases)
    {
        const auto listing = ovra::platform::listFolder(temp.path(), ListedKinds::files, c.pattern);
        EXPECT_EQ(listedNamesOf(listing), c.listed) << c.pattern;
        EXPECT_EQ(listing.namesNotText, c.notText) << c.pattern;
    }
    EXPECT_EQ(ovra::platform::countEntries(temp.path(), ListedKinds::files, false), 7) << "hidden left out";
}

// A walk goes into every folder whose name is text, once, however often links lead back to it,
// and passes over a folder of another name whole (counted once).
TEST(FolderListing, AWalkGoesIntoEachFolderOnceAndCountsOddNames)
{
    ovra::test::TempFolder temp;
    const auto root = temp.file("root");
    ASSERT_TRUE(root.getChildFile("A/B").createDirectory());
    ASSERT_TRUE(root.getChildFile("A/B/deep.wav").create());
    ASSERT_TRUE(root.getChildFile("top.wav").create());
    ASSERT_TRUE(ovra::test::makeOddFolder(root, "Caf\xe9"));
    ASSERT_TRUE(ovra::test::makeOddFile(root.getChildFile("A"), "\x83\x54.wav"));
    ASSERT_TRUE(ovra::test::makeOddFile(root, "Caf\xe9/inside.wav"));
    // Links back up and around: a walk that followed them would never end.
    ASSERT_TRUE(root.createSymbolicLink(root.getChildFile("A/B/up"), true));
    ASSERT_TRUE(root.getChildFile("A").createSymbolicLink(root.getChildFile("again"), true));
    ASSERT_TRUE(temp.file("nowhere").createSymbolicLink(root.getChildFile("dangling.wav"), true));

    std::vector<juce::String> files;
    std::vector<juce::String> folders;
    juce::String danglingSeen;
    const auto tally = ovra::platform::walkFolder(root,
                                                  [&](const ovra::platform::ListedEntry& entry)
                                                  {
                                                      const auto relative = entry.file.getRelativePathFrom(root);
                                                      if (!entry.reachable)
                                                          danglingSeen = relative;
                                                      else if (entry.isFolder)
                                                          folders.push_back(relative);
                                                      else
                                                          files.push_back(relative);
                                                      return ovra::platform::WalkStep::carryOn;
                                                  });
    EXPECT_EQ(tally.namesNotText, 2) << "the odd folder once, the Shift-JIS file once";
    EXPECT_FALSE(tally.stopped);
    // "A" and "again" are one folder: it is gone into once, by whichever name comes first.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_NE(std::find(files.begin(), files.end(), "top.wav"), files.end());
    EXPECT_EQ(std::count_if(files.begin(), files.end(), [](const juce::String& f) { return f.endsWith("/B/deep.wav"); }), 1);
    EXPECT_EQ(danglingSeen, "dangling.wav");
    EXPECT_EQ(std::count_if(folders.begin(), folders.end(), [](const juce::String& f) { return f.endsWith("/B/up"); }), 1)
        << "seen, not gone into";

    // A visitor that stops ends the walk at once; one that passes a folder over never sees inside.
    int seen = 0;
    const auto stopped = ovra::platform::walkFolder(root,
                                                    [&seen](const ovra::platform::ListedEntry&)
                                                    {
                                                        ++seen;
                                                        return ovra::platform::WalkStep::stop;
                                                    });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(seen, 1);
    bool sawInside = false;
    ovra::platform::walkFolder(root,
                               [&sawInside](const ovra::platform::ListedEntry& entry)
                               {
                                   sawInside = sawInside || entry.name == "deep.wav";
                                   return entry.isFolder ? ovra::platform::WalkStep::passOver
                                                         : ovra::platform::WalkStep::carryOn;
                               });
    EXPECT_FALSE(sawInside);
}

// A tree the program made is removed whole, names of any kind included, without following a link
// out of it.
TEST(FolderListing, RemovingATreeTakesEveryNameAndNoLinkedFolder)
{
    ovra::test::TempFolder temp;
    const auto tree = temp.file("ovra-save-1");
    const auto outside = temp.file("outside");
    ASSERT_TRUE(outside.getChildFile("keep.wav").create());
    ASSERT_TRUE(tree.getChildFile("sub/deeper").createDirectory());
    for (const auto& name : oddFileNames())
    {
        ASSERT_TRUE(ovra::test::makeOddFile(tree, name.bytes)) << name.what;
        ASSERT_TRUE(ovra::test::makeOddFolder(tree.getChildFile("sub"), name.bytes.substr(0, 250) + ".d")) << name.what;
    }
    ASSERT_TRUE(outside.createSymbolicLink(tree.getChildFile("sub/deeper/link"), true));

    EXPECT_TRUE(ovra::platform::removeFolderTree(tree));
    EXPECT_FALSE(tree.exists());
    EXPECT_TRUE(outside.getChildFile("keep.wav").existsAsFile()) << "what a link leads to stays";

    const auto link = temp.file("a-link");
    ASSERT_TRUE(outside.createSymbolicLink(link, true));
    EXPECT_TRUE(ovra::platform::removeFolderTree(link));
    EXPECT_FALSE(link.exists());
    EXPECT_TRUE(outside.getChildFile("keep.wav").existsAsFile());
    EXPECT_TRUE(ovra::platform::removeFolderTree(temp.file("never-there")));
}
} // namespace
