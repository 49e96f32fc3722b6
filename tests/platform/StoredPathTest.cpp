// Paths kept as the system's bytes: the one stored form of every store, and the folder links that
// let the framework reach a file in a folder whose name is not text.
#include "platform/AtomicFileWrite.h"
#include "platform/FolderListing.h"
#include "platform/SettingsFolder.h"
#include "platform/StoredPath.h"
#include "platform/Utf8Text.h"
#include "platform/WritableText.h"

#include "support/OddFileNames.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace
{
using ovra::platform::fileOfStoredPath;
using ovra::platform::pathBytesOfStored;
using ovra::platform::storedPathTextOfBytes;

std::string storedBytesOf(const juce::String& text)
{
    return text.getCharPointer().getAddress();
}

bool isTextPath(const juce::String& text)
{
    const auto bytes = storedBytesOf(text);
    return ovra::platform::utf8TextFromBytes(bytes.data(), bytes.size()).has_value();
}

// Every path comes back as the very bytes; the stored text is well-formed UTF-8 on one line,
// which the stores' text rule leaves as it is; a plain path is kept plainly.
TEST(StoredPath, EveryPathComesBackAsItsBytesFromTextOnOneLine)
{
    const struct
    {
        const char* what;
        std::string bytes;
        const char* stored; // nullptr: the path itself
    } cases[] = {
        {"plain", "/home/me/Beat.ovra", nullptr},
        {"UTF-8 letters", "/home/me/Caf\xc3\xa9/\xe3\x81\x82.ovra", nullptr},
        {"a percent sign in plain text", "/home/me/100%/a%41.ovra", nullptr},
        {"a home-relative path", "~/Beat.ovra", nullptr},
        {"Latin-1", "/home/me/Caf\xe9/Beat.ovra", "file:///home/me/Caf%E9/Beat.ovra"},
        {"Latin-1 and a percent sign", "/m/100%\xe9", "file:///m/100%25%E9"},
        {"a line break", "/m/two\nlines/x.vst3", "file:///m/two%0Alines/x.vst3"},
        {"a carriage return and a tab", "/m/a\r\tb", "file:///m/a%0D%09b"},
        {"DEL", "/m/a\x7f", "file:///m/a%7F"},
        {"Shift-JIS", "/m/\x83\x54\x83\x93", "file:///m/%83T%83%93"},
        {"a surrogate half", "/m/\xed\xb3\xbf", "file:///m/%ED%B3%BF"},
        {"an overlong form", "/m/\xc0\xaf", "file:///m/%C0%AF"},
        {"past U+10FFFF", "/m/\xf4\x90\x80\x80", "file:///m/%F4%90%80%80"},
        {"UTF-8 beside Latin-1", "/m/\xc3\xa9\xe9", "file:///m/\xc3\xa9%E9"},
        {"a plain path that looks escaped", "file:///m/x", "file://file:///m/x"},
    };
    for (const auto& c : cases)
    {
        const auto stored = storedPathTextOfBytes(c.bytes);
        EXPECT_TRUE(isTextPath(stored)) << c.what;
        EXPECT_TRUE(ovra::platform::isWritableText(stored)) << c.what;
        EXPECT_EQ(ovra::platform::writableText(stored), stored) << c.what;
        EXPECT_FALSE(stored.containsAnyOf("\r\n")) << c.what;
        EXPECT_EQ(storedBytesOf(stored), c.stored != nullptr ? std::string(c.stored) : c.bytes) << c.what;
        EXPECT_EQ(pathBytesOfStored(stored), c.bytes) << c.what;
        EXPECT_TRUE(ovra::platform::sameStoredPath(stored, storedPathTextOfBytes(c.bytes))) << c.what;
    }
}

// What earlier versions wrote reads back as itself; a damaged escape is told, not guessed.
TEST(StoredPath, OldPlainEntriesReadAsThemselvesAndDamagedEscapesAreRefused)
{
    EXPECT_EQ(pathBytesOfStored("/home/me/Beat.ovra"), std::string("/home/me/Beat.ovra"));
    EXPECT_EQ(pathBytesOfStored("/m/100%/x"), std::string("/m/100%/x"));
    // An old entry the text rule rewrote keeps its U+FFFD: it names no file, as before.
    EXPECT_EQ(pathBytesOfStored(juce::String::fromUTF8("/m/Caf\xef\xbf\xbd")), std::string("/m/Caf\xef\xbf\xbd"));
    EXPECT_TRUE(ovra::platform::sameStoredPath(juce::String::fromUTF8("/m/Caf\xc3\xa9"),
                                               juce::String::fromUTF8("file:///m/Caf\xc3\xa9")));
    for (const auto* damaged : {"file:///m/%", "file:///m/%4", "file:///m/%zz", "file:///m/%00x"})
    {
        EXPECT_FALSE(pathBytesOfStored(damaged).has_value()) << damaged;
        EXPECT_FALSE(fileOfStoredPath(damaged).usable()) << damaged;
        EXPECT_TRUE(fileOfStoredPath(damaged).problem.isNotEmpty()) << damaged;
    }
}

class FolderLinksTest : public ::testing::Test
{
protected:
    ovra::test::TempFolder temp;
    ovra::test::ScopedEnvironment settings{ovra::platform::settingsFolderOverrideVariable,
                                           temp.file("settings").getFullPathName().toRawUTF8()};
    juce::File disk = temp.file("disk");

    void SetUp() override { ASSERT_TRUE(disk.createDirectory()); }
};

// A project in a folder whose name is not text: the framework reads it, writes beside it and
// replaces it through the folder link, and every store gets the system's path back.
TEST_F(FolderLinksTest, AFileInAFolderOfAnyNameIsReachedThroughItsLink)
{
    for (const auto& name : ovra::test::oddFileNames(""))
    {
        if (name.text || name.bytes.find('/') != std::string::npos)
            continue;
        SCOPED_TRACE(name.what);
        ASSERT_TRUE(ovra::test::makeOddFolder(disk, name.bytes));
        const auto real = ovra::test::oddPathIn(disk, name.bytes) + "/Beat.ovra";
        {
            const int descriptor = ::open(real.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
            ASSERT_GE(descriptor, 0);
            ASSERT_EQ(::write(descriptor, "v1", 2), 2);
            ::close(descriptor);
        }

        const auto stored = storedPathTextOfBytes(real);
        EXPECT_TRUE(stored.startsWith(ovra::platform::storedPathPrefix));
        const auto usable = fileOfStoredPath(stored);
        ASSERT_TRUE(usable.usable()) << usable.problem;
        EXPECT_TRUE(isTextPath(usable.file.getFullPathName()));
        EXPECT_TRUE(usable.file.isAChildOf(ovra::platform::folderLinksFolder()));
        EXPECT_EQ(usable.file.getFileName(), "Beat.ovra");
        EXPECT_EQ(usable.file.loadFileAsString(), "v1");

        // Replaced as every save replaces a file: a sibling renamed over it.
        ASSERT_TRUE(ovra::platform::writeFileAtomically(usable.file, "v2", 2));
        juce::MemoryBlock onDisk;
        ASSERT_TRUE(usable.file.loadFileAsData(onDisk));
        EXPECT_EQ(onDisk.toString(), "v2");
        const int descriptor = ::open(real.c_str(), O_RDONLY);
        ASSERT_GE(descriptor, 0) << "the real file is the one replaced";
        char read[2] = {};
        EXPECT_EQ(::read(descriptor, read, 2), 2);
        ::close(descriptor);
        EXPECT_EQ(std::string(read, 2), "v2");

        // Back to the system's path for the stores, and the same link each time.
        EXPECT_EQ(ovra::platform::pathBytesOf(usable.file), real);
        EXPECT_EQ(ovra::platform::storedPathText(usable.file), stored);
        EXPECT_EQ(fileOfStoredPath(stored).file, usable.file);
        EXPECT_EQ(ovra::platform::shownPath(usable.file),
                  ovra::platform::wellFormedTextOfBytes(real.data(), real.size()));
        // The folder itself, as a library root or a scan folder is kept.
        const auto folder = usable.file.getParentDirectory();
        EXPECT_TRUE(folder.isDirectory());
        EXPECT_EQ(ovra::platform::pathBytesOf(folder), ovra::test::oddPathIn(disk, name.bytes));
        const auto name_ = name.bytes;
        EXPECT_EQ(ovra::platform::shownName(folder), ovra::platform::wellFormedTextOfBytes(name_.data(), name_.size()));
    }
    // One link for each folder, whose names are all text.
    const auto links = ovra::platform::listFolder(ovra::platform::folderLinksFolder(),
                                                  ovra::platform::ListedKinds::filesAndFolders);
    EXPECT_EQ(links.namesNotText, 0);
    for (const auto& link : links.entries)
        EXPECT_TRUE(link.isLink) << link.name;
}

// What cannot be reached is refused with the reason: a file whose own name is not text (a link
// to it would be replaced by the next save), a folder that is not there, a relative path.
TEST_F(FolderLinksTest, WhatCannotBeReachedIsRefusedWithTheReason)
{
    ASSERT_TRUE(ovra::test::makeOddFile(disk, "\xc0 la carte.wav"));
    ASSERT_TRUE(ovra::test::makeOddFolder(disk, "Caf\xe9"));
    const struct
    {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"a file of such a name", ovra::test::oddPathIn(disk, "\xc0 la carte.wav"), "its name is not UTF-8 text"},
        {"a folder that is gone", ovra::test::oddPathIn(disk, "Gone\xe9") + "/x.ovra", "it was not found"},
        {"a relative path", "Caf\xe9/x.ovra", "it is not a full path"},
        {"steps up after the link", ovra::test::oddPathIn(disk, "Caf\xe9") + "/../x", "it is not a plain path"},
        {"a zero byte", std::string("/m/a\0b", 6), "zero byte"},
    };
    for (const auto& c : cases)
    {
        const auto usable = ovra::platform::usablePathOfBytes(c.bytes);
        EXPECT_FALSE(usable.usable()) << c.what;
        EXPECT_TRUE(usable.problem.contains(c.reason)) << c.what << ": " << usable.problem;
    }

    // Without a settings folder to keep links in, the reason names it.
    ASSERT_TRUE(temp.file("settings").replaceWithText("a file, not a folder"));
    const auto noLinks = ovra::platform::usablePathOfBytes(ovra::test::oddPathIn(disk, "Caf\xe9"));
    EXPECT_FALSE(noLinks.usable());
    EXPECT_TRUE(noLinks.problem.contains(ovra::platform::folderLinksFolder().getFullPathName())) << noLinks.problem;
}

// A path the framework made into a string unchecked (a chooser's answer, a dropped file) becomes
// usable at once: its bytes are taken as they are, never read as text.
TEST_F(FolderLinksTest, AnUncheckedPathBecomesUsable)
{
    ASSERT_TRUE(ovra::test::makeOddFolder(disk, "Caf\xe9"));
    const auto real = ovra::test::oddPathIn(disk, "Caf\xe9");
    // As the framework makes it: the bytes copied whole.
    const juce::String unchecked(juce::CharPointer_UTF8(real.data()), juce::CharPointer_UTF8(real.data() + real.size()));
    const auto usable = ovra::platform::usablePathOfText(unchecked);
    ASSERT_TRUE(usable.usable()) << usable.problem;
    EXPECT_TRUE(isTextPath(usable.file.getFullPathName()));
    EXPECT_TRUE(usable.file.isDirectory());
    EXPECT_EQ(ovra::platform::pathBytesOf(usable.file), real);

    const auto plain = ovra::platform::usablePathOf(disk);
    EXPECT_EQ(plain.file, disk);
    EXPECT_EQ(ovra::platform::pathBytesOf(disk), disk.getFullPathName().toStdString());
}
} // namespace
