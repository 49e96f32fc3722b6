/*
 * Exercises a folder of audio entries addressed by the hash of their bytes, along with the hash
 * and the file name rules it relies on. The store tests write through put, read back through
 * verify, and plant files directly to imitate damage, leftovers and files of the user. Fixture
 * tests work in a temporary folder of their own. The last two tests cover names alone: which ones
 * count as staging files, and how a typed name is made fit for a file.
 */
#include "project/SampleStore.h"
#include "project/ContentHash.h"
#include "project/FileNames.h"
#include "support/StagingFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace ovra::project;

namespace
{
// Makes data that differs by seed, with no real WAV header: seed 1 gives bytes 31, 32, 33 and so
// on, wrapping at 256. The literal 64 in the tests below is this default size.
juce::MemoryBlock wavBytes(int seed, size_t size = 64)
{
    juce::MemoryBlock block(size, false);
    auto* p = static_cast<uint8_t*>(block.getData());
    for (size_t i = 0; i < size; ++i)
        p[i] = static_cast<uint8_t>(seed * 31 + static_cast<int>(i));
    return block;
}

void setModifiedAgo(const juce::File& file, int64_t ms)
{
    file.setLastModificationTime(juce::Time(juce::Time::currentTimeMillis() - ms));
}
} // namespace

TEST(ContentHash, EmptyInputHasThePublishedAddress)
{
    // Fixed digests pin the hash itself. Entries are found by this address, so a changed algorithm
    // would no longer find the files already stored.
    EXPECT_EQ(contentHashHex(nullptr, 0), "99aa06d3014798d86001c324468d497f");
    const uint8_t zero = 0;
    EXPECT_EQ(contentHashHex(&zero, 1), "a6cd5e9392000f6ac44bdff4074eecdb");
    EXPECT_TRUE(isValidContentHash("99aa06d3014798d86001c324468d497f"));
    // Only the lower-case spelling with all 32 digits is valid, so one content cannot have two
    // addresses; the next line is one digit short.
    EXPECT_FALSE(isValidContentHash("99AA06D3014798D86001C324468D497F"));
    EXPECT_FALSE(isValidContentHash("99aa06d3014798d86001c324468d497"));
}

struct SampleStoreTest : ::testing::Test
{
    ovra::test::TempFolder temp;
    // Built from temp, so it must stay declared after it: members are initialised in order of
    // declaration.
    juce::String folder = temp.file("store").getFullPathName();
};

TEST_F(SampleStoreTest, PutThenVerifyRoundTripsAndRefusesBadInput)
{
    const auto bytes = wavBytes(1);
    const auto address = contentHashHex(bytes);

    // Each of these three calls has a single wrong argument, so the message names the check that
    // refused it.
    EXPECT_EQ(SampleStore::put(folder, address.toUpperCase(), bytes).error, "bad hash");
    EXPECT_EQ(SampleStore::put(folder, address, juce::MemoryBlock()).error, "empty entry");
    EXPECT_EQ(SampleStore::put({}, address, bytes).error, "store unavailable");

    ASSERT_TRUE(SampleStore::put(folder, address, bytes).ok);
    EXPECT_EQ(ovra::test::stagingFilesIn(juce::File(folder)), 0);

    juce::MemoryBlock out;
    ASSERT_TRUE(SampleStore::verify(folder, address, static_cast<int64_t>(bytes.getSize()), out).ok);
    EXPECT_EQ(out, bytes);

    // Each row gets one thing wrong against the 64-byte entry stored above. The size is the one
    // the caller expects: 63 is within range but differs from the file, while 0 and one byte over
    // the maximum are refused as out of range.
    const struct
    {
        juce::String address;
        int64_t size;
        juce::String folder;
        const char* message;
    } failures[] = {
        {address.toUpperCase(), 64, folder, "bad hash"},
        {address, 0, folder, "bytes out of range"},
        {address, SampleStore::maxEntryBytes + 1, folder, "bytes out of range"},
        {address, SampleStore::maxEntryBytes, {}, "no store"}, // 1 GiB itself passes the range check
        {contentHashHex(wavBytes(2)), 64, folder, "missing"},
        {address, 63, folder, "size mismatch"},
    };
    for (const auto& f : failures)
    {
        // Filled beforehand, so that the size check below proves a failed verify clears the buffer
        // and leaves no stale bytes for the caller.
        out = wavBytes(9);
        EXPECT_EQ(SampleStore::verify(f.folder, f.address, f.size, out).error, juce::String(f.message));
        EXPECT_EQ(out.getSize(), 0u);
    }
}

TEST_F(SampleStoreTest, AlteredEntryFailsVerifyAndIsRewrittenByPut)
{
    const auto bytes = wavBytes(3);
    const auto address = contentHashHex(bytes);
    ASSERT_TRUE(SampleStore::ensureFolder(folder));
    const auto entry = SampleStore::entryFile(folder, address);

    // Same length, other content: written by something else, never verified here.
    ASSERT_TRUE(entry.replaceWithData(wavBytes(4).getData(), bytes.getSize()));
    juce::MemoryBlock out;
    // The length agrees, so only hashing the content can reveal the difference.
    EXPECT_EQ(SampleStore::verify(folder, address, 64, out).error, "hash mismatch");
    EXPECT_EQ(out.getSize(), 0u);

    // A put with the wrong length on disk rewrites through a staging file and leaves none.
    ASSERT_TRUE(entry.replaceWithData("short", 5));
    ASSERT_TRUE(SampleStore::put(folder, address, bytes).ok);
    EXPECT_EQ(ovra::test::stagingFilesIn(juce::File(folder)), 0);
    ASSERT_TRUE(SampleStore::verify(folder, address, 64, out).ok);
    EXPECT_EQ(out, bytes);

    // Same length, other content, not in the verified set any more: put reads and rewrites.
    ASSERT_TRUE(SampleStore::deleteEntries(folder, {address}).ok);
    ASSERT_TRUE(entry.replaceWithData(wavBytes(4).getData(), bytes.getSize()));
    ASSERT_TRUE(SampleStore::put(folder, address, bytes).ok);
    ASSERT_TRUE(SampleStore::verify(folder, address, 64, out).ok);
}

TEST_F(SampleStoreTest, ListingShowsEntriesAndStagingFilesOnly)
{
    ASSERT_TRUE(SampleStore::ensureFolder(folder));
    const auto bytes = wavBytes(5);
    const auto address = contentHashHex(bytes);
    ASSERT_TRUE(SampleStore::put(folder, address, bytes).ok);
    const juce::File dir(folder);
    // A staging file of an earlier version and one of this one; a user's file named like the
    // former is none of the store's.
    ASSERT_TRUE(dir.getChildFile(address + "_temp0000abcd.wav").replaceWithText("x"));
    ASSERT_TRUE(dir.getChildFile(SampleStore::stagingFileName(address)).replaceWithText("x"));
    // This file and the next two must not be listed: two do not begin with an address, and the
    // third has one but ends in .txt.
    ASSERT_TRUE(dir.getChildFile("kick.wav").replaceWithText("x"));
    ASSERT_TRUE(dir.getChildFile("kick_temp0000abcd.wav").replaceWithText("x"));
    ASSERT_TRUE(dir.getChildFile(address + ".txt").replaceWithText("x"));

    auto rows = SampleStore::listEntries(folder);
    // Six files are in the folder, but only the entry and the two staging files make rows. The
    // assertion also guards the indexing below.
    ASSERT_EQ(rows.size(), 3u);
    // Rows are sorted because their order is not part of the check; false sorts before true, which
    // puts the entry first.
    std::sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.isTemp < b.isTemp; });
    EXPECT_EQ(rows[0].hash, address);
    EXPECT_EQ(rows[0].bytes, 64);
    EXPECT_FALSE(rows[0].isTemp);
    for (const auto& row : {rows[1], rows[2]})
    {
        EXPECT_TRUE(row.hash.isEmpty());
        EXPECT_TRUE(row.isTemp);
    }
    EXPECT_TRUE(SampleStore::listEntries({}).empty());
}

TEST_F(SampleStoreTest, DeletionsCountFailuresAndRefuseForeignFiles)
{
    ASSERT_TRUE(SampleStore::ensureFolder(folder));
    juce::StringArray addresses;
    for (int i = 0; i < 2; ++i)
    {
        const auto bytes = wavBytes(10 + i);
        addresses.add(contentHashHex(bytes));
        ASSERT_TRUE(SampleStore::put(folder, addresses[i], bytes).ok);
    }
    addresses.add(contentHashHex(wavBytes(99))); // not in the store
    addresses.add("NOT-A-HASH");
    // An address with no file and a malformed one are not failures, so the result is ok although
    // only two of the four had anything to delete.
    EXPECT_TRUE(SampleStore::deleteEntries(folder, addresses).ok);
    EXPECT_FALSE(SampleStore::entryFile(folder, addresses[0]).exists());
    EXPECT_EQ(SampleStore::deleteEntries({}, addresses).error, "no store");

    // Two entries in a folder we may not write to.
    const juce::File dir(folder);
    // Puts back the two entries deleted above; the seeds must match those used for the addresses.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(SampleStore::put(folder, addresses[i], wavBytes(10 + i)).ok);
    ::chmod(dir.getFullPathName().toRawUTF8(), 0555);
    // Deleting a file needs write permission on its folder, so a probe file tells whether the mode
    // takes effect for this user.
    const bool canStillWrite = dir.getChildFile("probe").replaceWithText("x");
    const auto result = SampleStore::deleteEntries(folder, addresses);
    ::chmod(dir.getFullPathName().toRawUTF8(), 0755);
    if (!canStillWrite) // root ignores the mode
    {
        // Just the two real entries are counted, not the absent or the malformed address.
        EXPECT_EQ(result.error, "2 entries could not be deleted");
    }

    // Refused for its name: an entry is not a staging file, whether or not it still exists at this
    // point.
    const auto entry = SampleStore::entryFile(folder, addresses[0]);
    EXPECT_EQ(SampleStore::deleteTempFile(folder, entry).error, "not a store temp");
    const auto otherFolder = temp.file("other");
    ASSERT_TRUE(otherFolder.createDirectory());
    // The name fits the pattern, so it is the folder that gets this file refused. The next case
    // turns that round: right folder, but no address before "_temp".
    const auto foreignTemp = otherFolder.getChildFile(addresses[0] + "_temp00000001.wav");
    ASSERT_TRUE(foreignTemp.replaceWithText("x"));
    EXPECT_EQ(SampleStore::deleteTempFile(folder, foreignTemp).error, "not a store temp");
    EXPECT_TRUE(foreignTemp.exists());

    const auto userNamed = dir.getChildFile("kick_temp00000001.wav");
    ASSERT_TRUE(userNamed.replaceWithText("x"));
    EXPECT_EQ(SampleStore::deleteTempFile(folder, userNamed).error, "not a store temp");
    EXPECT_TRUE(userNamed.exists());

    for (const auto& ownTemp : {dir.getChildFile(addresses[0] + "_temp00000001.wav"),
                                dir.getChildFile(SampleStore::stagingFileName(addresses[0]))})
    {
        ASSERT_TRUE(ownTemp.replaceWithText("x"));
        EXPECT_TRUE(SampleStore::deleteTempFile(folder, ownTemp).ok);
        EXPECT_FALSE(ownTemp.exists());
        // Deleting a file that is already gone succeeds, so a cleanup can be repeated.
        EXPECT_TRUE(SampleStore::deleteTempFile(folder, ownTemp).ok); // already gone
    }
}

TEST_F(SampleStoreTest, TouchMovesTheTimeAtMostOnceADay)
{
    ASSERT_TRUE(SampleStore::ensureFolder(folder));
    const auto file = juce::File(folder).getChildFile("x.wav");
    ASSERT_TRUE(file.replaceWithText("x"));
    const int64_t hour = 3600000;

    setModifiedAgo(file, 23 * hour);
    const auto before = file.getLastModificationTime().toMilliseconds();
    SampleStore::touch(file);
    // A touch here would move the time by 23 hours, far beyond the one second allowed for rounding
    // by the file system.
    EXPECT_NEAR(static_cast<double>(file.getLastModificationTime().toMilliseconds()), static_cast<double>(before), 1000.0);

    setModifiedAgo(file, 25 * hour);
    const auto beforeTouch = juce::Time::currentTimeMillis();
    SampleStore::touch(file);
    // Dated now (a file time may keep whole seconds only).
    EXPECT_GE(file.getLastModificationTime().toMilliseconds(), beforeTouch - 1000);
}

TEST_F(SampleStoreTest, StagingNamesAreUniqueAndRecognised)
{
    const auto address = contentHashHex(wavBytes(1));
    const auto a = SampleStore::stagingFileName(address);
    const auto b = SampleStore::stagingFileName(address);
    // Two writers of the same address must not share a staging file, so the names differ even
    // within one process.
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.endsWith("-" + address + ".wav"));
    // The process id can be read back from the name, which tells whose staging file it is.
    EXPECT_EQ(stagingWriterOf(a), static_cast<int>(::getpid()));
    EXPECT_TRUE(SampleStore::isStoreStagingName(a));
}

TEST(FileNames, LegacyStagingPatternTable)
{
    // The pattern needs text before "_temp", then one to eight hex digits, then .ovra or .wav in
    // lower case. Nine digits fail, and so does "template", since "l" is not a hex digit.
    const struct
    {
        const char* name;
        bool legacy;
    } cases[] = {
        {"Beat_temp1a2b.ovra", true},  {"kick_tempff.wav", true},         {"_temp12.ovra", false},
        {"Beat_temp.ovra", false},     {"Beat_temp123456789.ovra", false}, {"Beat_tempXYZ.ovra", false},
        {"Beat.ovra", false},          {"Beat_template.ovra", false},     {"Beat_temp1a2b.OVRA", false},
        {"Beat_temp1a2b.aif", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(isLegacyStagingName(c.name), c.legacy) << c.name;
        // A user could have typed such a name, so matching the old pattern alone must not make it
        // a staging file.
        EXPECT_FALSE(isStagingTempFile(c.name)) << c.name << " may be the user's";
    }
}

TEST(FileNames, SanitisedNamesAreSafe)
{
    // Device names are matched in any case and up to the first dot, so "nul.mix" gets an
    // underscore while "COM10" passes. The result stays within 40 characters: "AUX." with 36
    // letters is already full, so the underscore takes the place of the last one. Input with
    // nothing usable gives an empty name.
    const struct
    {
        juce::String in;
        juce::String out;
    } cases[] = {
        {"  My//Beat..  ", "MyBeat"},
        {"nul.mix", "nul.mix_"},
        {juce::String::fromUTF8("Caf\xc3\xa9 B\xc3\xb6se"), juce::String::fromUTF8("Caf\xc3\xa9 B\xc3\xb6se")},
        {"lpt1", "lpt1_"},
        {"COM10", "COM10"},
        {". .. ?*", ""},
        {"a  b   c", "a b c"},
        {juce::String::repeatedString("x", 45), juce::String::repeatedString("x", 40)},
        {"AUX." + juce::String::repeatedString("y", 36), "AUX." + juce::String::repeatedString("y", 35) + "_"},
        // The user's name as typed: no name a user gives is a staging file's.
        {"Beat_temp1a2b", "Beat_temp1a2b"},
        {"kick_tempff", "kick_tempff"},
        {"Song_temp12345678", "Song_temp12345678"},
        {"Beat_template", "Beat_template"},
        {"Beat_tempAB", "Beat_tempAB"},
        {".ovra-staging-42-0123456789abcdef-Beat", "ovra-staging-42-0123456789abcdef-Beat"},
    };
    for (const auto& c : cases)
    {
        const auto name = sanitiseFileName(c.in);
        EXPECT_EQ(name, c.out) << c.in;
        EXPECT_LE(name.length(), 40) << c.in;
        // Leading dots are stripped, so no typed name can turn into a staging file's once an
        // extension is added.
        EXPECT_FALSE(isStagingTempFile(name + ".ovra")) << c.in;
        EXPECT_FALSE(isStagingTempFile(name + ".wav")) << c.in;
    }
}
