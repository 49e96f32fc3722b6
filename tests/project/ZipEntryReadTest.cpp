/*
 * Runs readZipEntry and ZipEntryIndex on small archives built in memory, some edited afterwards so
 * that a declared size or a name no longer fits the data. Outcomes come back in a LoadResult,
 * whose error texts are compared word for word. The size tests cover a limit for one entry, a
 * budget for a whole container, and the rule that a declared size must not decide how much memory
 * is reserved. The index is checked against findZipEntry, name by name.
 */
#include "project/ZipEntryRead.h"

#include "project/ZipTestArchives.h"
#include "support/SanitizerBuild.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ovra::project
{
using test::bytesOf;
using test::makeZip;

namespace
{
// Opens the bytes as an archive and reads its first entry. The output is returned even when the
// read fails, so a caller can check that nothing was delivered.
juce::MemoryBlock readOnly(const juce::MemoryBlock& zipBytes, LoadResult& result,
                           ZipReadBudget* budget = nullptr)
{
    // The stream refers to zipBytes without copying, and the archive reads through the stream, so
    // each must outlive the next.
    juce::MemoryInputStream in(zipBytes, false);
    juce::ZipFile zip(in);
    juce::MemoryBlock out;
    readZipEntry(result, zip, 0, out, budget);
    return out;
}

// Gives repeatable bytes that differ from their neighbours, starting 7, 38, 69 and wrapping at
// 256, so index 9 holds 286 - 256 = 30. Lost or shifted data therefore shows up in a comparison.
juce::MemoryBlock pattern(size_t n)
{
    juce::MemoryBlock block(n);
    for (size_t i = 0; i < n; ++i)
        static_cast<uint8_t*>(block.getData())[i] = static_cast<uint8_t>(i * 31 + 7);
    return block;
}
} // namespace

TEST(ZipEntryRead, ReadsStoredAndDeflatedEntriesWhole)
{
    // Level 0 stores the bytes as they are and level 6 deflates them, so both ways of reading are
    // covered.
    for (int level : {0, 6})
    {
        const auto data = pattern(300000);
        LoadResult result;
        const auto out = readOnly(makeZip({{"a.bin", data, level}}), result);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(out, data);
    }
}

TEST(ZipEntryRead, DeclaredSizeAboveOneGibIsRefused)
{
    auto zip = makeZip({{"a.bin", bytesOf("tiny"), 0}});
    // One byte more than 1 GiB. The data is still four bytes long, so the refusal can only come
    // from the declared size.
    test::declareUncompressedSize(zip, 0, 1073741825u);
    LoadResult result;
    const auto out = readOnly(zip, result);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "zip entry too large");
    EXPECT_EQ(out.getSize(), 0u);
}

TEST(ZipEntryRead, BudgetCapsTheBytesOneContainerMayYield)
{
    const auto data = pattern(200000);
    const auto zip = makeZip({{"a.bin", data, 0}});
    // Even an empty container gets 1 MiB, that is 1048576 bytes. Taking 948576 of them leaves
    // 100000, too few for the entry's 200000.
    ZipReadBudget small(0);
    ASSERT_EQ(small.remaining(), 1 << 20);
    ASSERT_TRUE(small.take((1 << 20) - 100000));
    LoadResult result;
    readOnly(zip, result, &small);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "zip data exceeds the container limit");

    // The budget grows with the container's size up to a ceiling: 1000 bytes give 1032000 +
    // 1048576 = 2080576, while a container of 2^40 bytes is held at 4 GiB.
    EXPECT_EQ(ZipReadBudget(1000).remaining(), 1032 * 1000 + (1 << 20));
    EXPECT_EQ(ZipReadBudget(int64_t(1) << 40).remaining(), 4294967296LL);
}

// A tiny archive whose entry claims 1 GiB must not make the reader reserve 1 GiB: the
// buffer grows only as data arrives. Checked in a child process whose address space is
// too small for such a buffer.
TEST(ZipEntryRead, DeclaredSizeDoesNotSizeTheBuffer)
{
    if constexpr (ovra::test::sanitized)
    {
        GTEST_SKIP() << "address-space limits do not work under sanitizers";
    }
    auto zip = makeZip({{"a.bin", bytesOf("only a few bytes"), 0}});
    // Exactly 1 GiB, one byte below the size refused in the test above, so the read gets past that
    // check and has to deal with the 16 real bytes.
    test::declareUncompressedSize(zip, 0, 1073741824u);

    // The limit is set in the child alone, so the test process and the tests after it keep their
    // full address space.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        ::alarm(60); // never outlive a stuck test
        // Room for 256 MiB more than the process maps now: far less than the entry claims.
        long pages = 0;
        // The first number in statm is the total mapped size in pages. If it cannot be read,
        // `pages` stays 0 and the limit is 256 MiB flat.
        if (FILE* statm = std::fopen("/proc/self/statm", "r"))
        {
            if (std::fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        // With 50000 pages of 4096 bytes, for example, the limit is 204800000 + 268435456 =
        // 473235456 bytes, less than half of the claimed 1 GiB.
        const rlim_t room = static_cast<rlim_t>(pages) * static_cast<rlim_t>(getpagesize())
                            + (rlim_t(256) << 20);
        rlimit limit{room, room};
        setrlimit(RLIMIT_AS, &limit);
        LoadResult result;
        juce::MemoryBlock out;
        try
        {
            juce::MemoryInputStream in(zip, false);
            juce::ZipFile archive(in);
            readZipEntry(result, archive, 0, out);
        }
        catch (...)
        {
            // The child reports through its exit code: 0 for a good read, 2 for a wrong result, 3
            // for an exception such as a failed allocation. _exit skips the exit handlers and
            // static destructors inherited from the test process.
            _exit(3);
        }
        _exit(result.ok && out.getSize() == 16 ? 0 : 2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal, the alarm's included, has no exit code to look at, so this comes
    // first.
    ASSERT_TRUE(WIFEXITED(status)) << "child died with signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ZipEntryRead, MissingIndexCannotBeOpened)
{
    const auto zip = makeZip({{"a.bin", bytesOf("x"), 0}});
    juce::MemoryInputStream in(zip, false);
    juce::ZipFile archive(in);
    LoadResult result;
    juce::MemoryBlock out;
    // The archive has a single entry, so 0 is the only valid index.
    readZipEntry(result, archive, 5, out);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "could not open zip entry");
}
} // namespace ovra::project

namespace ovra::project
{
// The index of the names finds what a walk of every entry finds: the first entry of a name,
// names in their letter case, and nothing for a name whose bytes are not UTF-8 text.
TEST(ZipEntryIndex, FindsWhatAWalkOfEveryEntryFinds)
{
    // Entries 1 and 3 share a name and entry 2 differs from them only in the case of one letter,
    // so a lookup has to prefer the first match and respect case.
    auto zip = makeZip({{"project.json", bytesOf("{}")},
                        {"history/blobs/a.wav", bytesOf("first")},
                        {"History/blobs/a.wav", bytesOf("case")},
                        {"history/blobs/a.wav", bytesOf("second")},
                        {juce::String::fromUTF8("caf\xc3\xa9.wav"), bytesOf("utf8")},
                        {"broken~", bytesOf("not text")}});
    // Turns the final "~" into 0x80, a continuation byte with no lead byte before it, which is not
    // valid UTF-8.
    test::setLastNameByte(zip, "broken~", 0x80);
    // Has to be in place before the archive is opened, because the names are read at that point.
    const test::ScopedRawZipNames rawNames;
    juce::MemoryInputStream in(zip, false);
    juce::ZipFile archive(in);
    const ZipEntryIndex entries(archive);
    // "broken" and the empty name are tried because a damaged name might wrongly be listed under
    // its readable part or under nothing.
    for (const auto& name : {juce::String("project.json"), juce::String("history/blobs/a.wav"),
                             juce::String("History/blobs/a.wav"), juce::String("history/blobs/A.wav"),
                             juce::String::fromUTF8("caf\xc3\xa9.wav"), juce::String("broken"), juce::String(),
                             juce::String("missing")})
        EXPECT_EQ(entries.find(name), findZipEntry(archive, name)) << name;
    // Fixed answers as well, since the comparison above would also pass if both lookups were wrong
    // in the same way.
    EXPECT_EQ(entries.find("history/blobs/a.wav"), 1);
    EXPECT_EQ(entries.find("missing"), -1);
}
} // namespace ovra::project
