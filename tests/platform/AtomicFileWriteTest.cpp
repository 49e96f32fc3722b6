/*
 * Runs the same checks over three ways of replacing a file through a sibling in its folder. Each
 * Writer wraps one way behind a common signature, and the tests loop over writers() with a fresh
 * temporary folder per turn. After a call they look at the target's content and count the folder's
 * entries, where anything above one is a sibling left behind. The last two tests call the
 * functions directly, for permissions and for a sibling name that is already taken.
 */
#include "platform/AtomicFileWrite.h"

#include "support/ScopedFileSizeCap.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/stat.h>

namespace
{
using namespace ovra::platform;

// The three ways of replacing a file, each given the bytes to write.
struct Writer
{
    // Shown by SCOPED_TRACE, so that a failure inside the loop tells which way it was.
    const char* name;
    bool writesTheBytes; // false: the caller streamed them into the sibling before
    std::function<bool(const juce::File& target, const std::string& bytes, juce::String* error)> write;
};

std::vector<Writer> writers()
{
    return {
        {"a sibling of its own", true,
         [](const juce::File& target, const std::string& bytes, juce::String* error)
         { return writeFileAtomically(target, bytes.data(), bytes.size(), error); }},
        {"a named sibling", true,
         [](const juce::File& target, const std::string& bytes, juce::String* error)
         {
             return writeFileAtomicallyVia(target.getSiblingFile("staged.part"), target, bytes.data(),
                                           bytes.size(), error);
         }},
        {"a sibling the caller streamed", false,
         [](const juce::File& target, const std::string& bytes, juce::String* error)
         {
             const auto written = target.getSiblingFile("streamed.part");
             {
                 // The inner block destroys the stream, which flushes and closes the file, before
                 // the sibling takes the target's place. Otherwise buffered bytes could still be
                 // missing from it.
                 juce::FileOutputStream stream(written);
                 if (stream.failedToOpen() || !stream.write(bytes.data(), bytes.size()))
                     return false;
             }
             return replaceWithSibling(written, target, error);
         }},
    };
}

// Builds the string from pointer and size, so zero bytes in the content are kept and compared.
std::string contentOf(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    return {static_cast<const char*>(block.getData()), block.getSize()};
}

mode_t modeOf(const juce::File& file)
{
    struct stat info
    {
    };
    ::stat(file.getFullPathName().toRawUTF8(), &info);
    // The mask drops the file type and keeps the permission bits along with set-user-id,
    // set-group-id and sticky.
    return info.st_mode & 07777;
}

TEST(AtomicFileWrite, EachWriterReplacesTheContentAndLeavesNothingBeside)
{
    for (const auto& writer : writers())
    {
        SCOPED_TRACE(writer.name);
        ovra::test::TempFolder temp;
        const auto target = temp.file("settings.json");
        ASSERT_TRUE(target.replaceWithText("the old and longer content"));

        juce::String error;
        // The length is given because the text holds a zero byte, at which a plain literal would
        // end: 3 + 1 + 5 = 9. The old content is longer, so writing over it in place would leave a
        // tail.
        EXPECT_TRUE(writer.write(target, std::string("new\0bytes", 9), &error)) << error;
        EXPECT_EQ(contentOf(target), std::string("new\0bytes", 9));
        EXPECT_EQ(temp.path().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);

        // No bytes at all is a valid content: the call succeeds and leaves an empty file.
        EXPECT_TRUE(writer.write(target, std::string(), &error)) << error;
        EXPECT_EQ(target.getSize(), 0);
        EXPECT_EQ(temp.path().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
    }
}

TEST(AtomicFileWrite, AFolderInTheTargetsPlaceStaysAndNoSiblingIsLeft)
{
    for (const auto& writer : writers())
    {
        SCOPED_TRACE(writer.name);
        ovra::test::TempFolder temp;
        const auto target = temp.file("project.ovra");
        ASSERT_TRUE(target.createDirectory());
        // The file inside shows whether the folder was really left alone, and not removed and made
        // again.
        ASSERT_TRUE(target.getChildFile("inside").replaceWithText("kept"));

        juce::String error;
        EXPECT_FALSE(writer.write(target, "bytes", &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(target.isDirectory());
        EXPECT_EQ(target.getChildFile("inside").loadFileAsString(), "kept");
        // The count does not go into subfolders, so the 1 is the folder itself.
        EXPECT_EQ(temp.path().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
    }
}

// A disk that fills up half way: the target keeps every old byte and the sibling goes.
TEST(AtomicFileWrite, AWriteCutShortLeavesTheOldFileWhole)
{
    for (const auto& writer : writers())
    {
        // The caller's own stream would fail here, before the replacing function is reached.
        if (!writer.writesTheBytes)
            continue;
        SCOPED_TRACE(writer.name);
        ovra::test::TempFolder temp;
        const auto target = temp.file("mapping.json");
        ASSERT_TRUE(target.replaceWithText("old"));

        juce::String error;
        {
            // The cap lies below the 10000 bytes to be written, so the write fails part of the way
            // through. The block lifts it again before the checks.
            ovra::test::ScopedFileSizeCap cap(4096);
            // Without a working cap the write would simply succeed and the test would say nothing
            // about a full disk.
            ASSERT_TRUE(cap.active());
            EXPECT_FALSE(writer.write(target, std::string(10000, 'x'), &error));
        }
        EXPECT_EQ(contentOf(target), "old");
        EXPECT_EQ(temp.path().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
    }
}

TEST(AtomicFileWrite, AReplacedFileKeepsItsPermissionsAndANewOneIsPrivate)
{
    ovra::test::TempFolder temp;
    const auto shared = temp.file("shared.json");
    ASSERT_TRUE(shared.replaceWithText("old"));
    // Set outright, so that the result does not hang on the umask. 0640 also differs from the 0600
    // that a new file gets, which tells kept permissions from fresh ones.
    ASSERT_EQ(::chmod(shared.getFullPathName().toRawUTF8(), 0640), 0);
    ASSERT_TRUE(writeFileAtomically(shared, "new", 3));
    EXPECT_EQ(modeOf(shared), 0640u);

    const auto fresh = temp.file("fresh.json");
    ASSERT_TRUE(writeFileAtomically(fresh, "new", 3));
    EXPECT_EQ(modeOf(fresh), 0600u);
}

TEST(AtomicFileWrite, ANamedSiblingThatExistsIsNotOverwritten)
{
    ovra::test::TempFolder temp;
    const auto target = temp.file("beat.ovra");
    const auto staging = temp.file("beat_temp1.ovra");
    ASSERT_TRUE(staging.replaceWithText("another save's staging file"));

    juce::String error;
    EXPECT_FALSE(writeFileAtomicallyVia(staging, target, "bytes", 5, &error));
    // The text tells that making the sibling failed, not the writing or the replacing after it.
    EXPECT_TRUE(error.startsWith("create")) << error;
    EXPECT_EQ(staging.loadFileAsString(), "another save's staging file");
    // The refusal comes before the target is touched, so no file may appear there.
    EXPECT_FALSE(target.exists());
}
} // namespace
