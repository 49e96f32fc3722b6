/*
 * Runs JuceNewsStore against real files in a temporary folder and checks the cache text and the
 * list of read marks. Bad input is planted directly through the paths the store reports, so the
 * reading side is tested without the filters of the writing side. Other tests write through the
 * store and look at the bytes on disk. Unusable keys, odd file types and oversized files have to
 * end as "nothing there", without a wait.
 */
#include "framework/feeds/JuceNewsStore.h"
#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <utility>

namespace
{
using qoru::news::JuceNewsStore;

// Owns one temporary folder per test. createTempFile only picks an unused name, so the constructor
// has to create the directory; the destructor removes it with everything in it.
struct StoreFolder
{
    StoreFolder() { folder.createDirectory(); }
    ~StoreFolder() { folder.deleteRecursively(); }
    juce::File folder = juce::File::createTempFile("ovra-news-store");
};

// Reads the bytes without going through the store. A missing file leaves the block empty and gives
// an empty string.
std::string fileText(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    return block.toString().toStdString();
}

TEST(NewsStore, MarksKeepOnlyValidIdsUpToTheLimit)
{
    StoreFolder dir;
    JuceNewsStore store(dir.folder, "ovra");
    // Just the first line is a valid new id. The others are upper case, a leading dash, 64
    // characters, an empty line and a second "abc" with a carriage return.
    const std::string marks = "abc\nABC\n-x\n" + std::string(64, 'a') + "\n\nabc\r\n";
    ovra::test::writeFuzzSeed("NewsMarks", marks);
    store.readMarksFile().replaceWithData(marks.data(), marks.size());
    EXPECT_EQ(store.readMarks(), (std::vector<std::string>{"abc"}));

    std::string many;
    for (int i = 0; i < 1500; ++i)
        many += "id-" + std::to_string(i) + "\n";
    store.readMarksFile().replaceWithData(many.data(), many.size());
    const auto ids = store.readMarks();
    ASSERT_EQ(ids.size(), 1024u);
    // Ids count from 0, so keeping the first 1024 of 1500 ends at "id-1023".
    EXPECT_EQ(ids.back(), "id-1023");

    // 65537 bytes are one more than 64 KiB.
    const std::string tooLarge(65537, 'a');
    store.readMarksFile().replaceWithData(tooLarge.data(), tooLarge.size());
    EXPECT_TRUE(store.readMarks().empty());
}

TEST(NewsStore, WritesAreWholeFilesAndEmptyDeletes)
{
    StoreFolder dir;
    // Neither "new" nor "deeper" exists yet, so the first write has to create both folders.
    JuceNewsStore store(dir.folder.getChildFile("new").getChildFile("deeper"), "ovra");
    store.writeMarks({"b", "Bad", "a"});
    // "Bad" is dropped on writing too, and the given order stays: "b" before "a", not sorted.
    EXPECT_EQ(fileText(store.readMarksFile()), "b\na\n");
    store.writeCache("{\"x\":1}");
    EXPECT_EQ(store.readCache(), std::optional<std::string>("{\"x\":1}"));
    EXPECT_EQ(store.cacheFile().getFileName(), "news-ovra.json");
    EXPECT_EQ(store.readMarksFile().getFileName(), "news-ovra.read");

    // A text one byte over the limit is not written and leaves the earlier cache as it was.
    store.writeCache(std::string(JuceNewsStore::maxCacheBytes + 1, ' '));
    EXPECT_EQ(store.readCache(), std::optional<std::string>("{\"x\":1}"));
    store.writeCache("");
    store.writeMarks({});
    EXPECT_FALSE(store.cacheFile().exists());
    EXPECT_FALSE(store.readMarksFile().exists());
}

TEST(NewsStore, BadKeysMakeEveryOperationANoOp)
{
    StoreFolder dir;
    // The key becomes part of the file names, so "a/b" would otherwise point into a subfolder.
    for (const std::string& key :
         std::vector<std::string>{"Ovra", std::string(65, 'a'), std::string(), "a/b"})
    {
        JuceNewsStore store(dir.folder, key);
        store.writeCache("{}");
        store.writeMarks({"a"});
        EXPECT_EQ(dir.folder.getNumberOfChildFiles(juce::File::findFiles), 0) << key;
        EXPECT_FALSE(store.readCache().has_value());
    }
    JuceNewsStore store(juce::File(), "ovra");
    EXPECT_FALSE(store.readCache().has_value());
}

TEST(NewsStore, PipesDevicesAndOversizedFilesReadAsNothingAtOnce)
{
    StoreFolder dir;
    JuceNewsStore store(dir.folder, "ovra");
    ASSERT_EQ(::mkfifo(store.cacheFile().getFullPathName().toRawUTF8(), 0600), 0);
    // The link is created at the marks path and points to the device, not the other way round.
    ASSERT_TRUE(juce::File("/dev/zero").createSymbolicLink(store.readMarksFile(), true));

    // Nobody ever writes into the pipe and the device never ends: a read that waited for a
    // writer or read on to the end would not come back. The limit only catches that.
    auto reads = std::async(std::launch::async,
                            [&store] { return std::make_pair(store.readCache(), store.readMarks()); });
    const bool returned = reads.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    // The future from std::async waits for its task when destroyed, so a stuck reader must be
    // freed before the assertion below leaves the test.
    if (!returned)
    {
        // A reader stuck on the pipe goes once a writer has come and gone.
        const int writer = ::open(store.cacheFile().getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
        // With O_NONBLOCK the open fails at once if no reader holds the pipe, so this clean-up
        // cannot hang itself. Closing the only writer gives the reader its end of file.
        if (writer >= 0)
            ::close(writer);
    }
    ASSERT_TRUE(returned) << "a read waited for the pipe or the device";
    const auto read = reads.get();
    EXPECT_FALSE(read.first.has_value());
    EXPECT_TRUE(read.second.empty());

    // The pipe has to go before a directory can take the same name.
    store.cacheFile().deleteFile();
    ASSERT_TRUE(store.cacheFile().createDirectory());
    EXPECT_FALSE(store.readCache().has_value());
    store.cacheFile().deleteRecursively();
    const std::string tooLarge(JuceNewsStore::maxCacheBytes + 1, ' ');
    // Written around the store, since writeCache would refuse this size and the read limit would
    // go untested.
    store.cacheFile().replaceWithData(tooLarge.data(), tooLarge.size());
    EXPECT_FALSE(store.readCache().has_value());
}
} // namespace
