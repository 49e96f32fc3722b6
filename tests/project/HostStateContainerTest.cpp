/*
 * Turns a small bundle with one checkpoint into ZIP containers and checks what they hold and what
 * reads back from them. The work has two steps: a preparation decides what goes in as audio and
 * what as a receipt for a file in a store folder, then the entries it lists are written to a
 * stream. An out flag tells whether the preparation had to carry the audio after all. The last
 * test sends one bundle through the writer interface and through the free functions and compares
 * the bytes, so the two routes must stay in step.
 */
#include "project/CheckpointCapture.h"
#include "project/ContainerReader.h"
#include "project/HostContainerWriter.h"
#include "project/HostStateContainer.h"
#include "project/ProjectTestBundles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace ovra::project
{
namespace
{
// Gives a bundle with three sounds in all: two pads of its own, and one 800-sample tone that
// belongs to the checkpoint in its history. The file and entry counts in the tests below rest on
// these numbers.
ProjectBundle bundleWithHistory()
{
    auto bundle = test::testBundle(2);
    auto snapshot = test::testBundle(1);
    snapshot.pads[0].ownedAudio = test::testTone(1, 800, 55);
    snapshot.pads[0].lengthSamples = 800;
    PadBlobCache padBlobs;
    Checkpoint checkpoint;
    BlobMap blobs;
    EXPECT_TRUE(buildCheckpoint(snapshot, "A", "t", History(), nullptr, padBlobs, checkpoint, blobs).ok);
    bundle.history = std::make_shared<const History>(*History().addCheckpoint(checkpoint, blobs, false));
    return bundle;
}

// Takes the length from the stream rather than from the block, so spare room in the block cannot
// end up in the bytes that the tests compare.
juce::MemoryBlock written(const ProjectBundle& bundle, const HostContainerParts& prepared)
{
    juce::MemoryBlock out;
    juce::MemoryOutputStream stream(out, false);
    LoadResult result;
    writeZipEntries(result, bundle, prepared.manifest, prepared.entries, prepared.history, stream, nullptr, nullptr);
    EXPECT_TRUE(result.ok) << result.error;
    stream.flush();
    return juce::MemoryBlock(out.getData(), stream.getDataSize());
}

juce::StringArray namesOf(const juce::MemoryBlock& zipBytes)
{
    juce::MemoryInputStream in(zipBytes, false);
    juce::ZipFile zip(in);
    juce::StringArray names;
    for (int i = 0; i < zip.getNumEntries(); ++i)
        names.add(zip.getEntry(i)->filename);
    return names;
}
} // namespace

TEST(HostStateContainer, StoreModeCarriesOnlyReceipts)
{
    test::TempFolder folder;
    const auto store = folder.file("store");
    const auto bundle = bundleWithHistory();
    HostContainerParts prepared;
    // Starts with the opposite of the expected value, so the check below proves that the call
    // wrote to it.
    bool fellBack = true;
    LoadResult result;
    prepareContainer(result, bundle, prepared, nullptr, storeModeReceipts, &store, &fellBack);
    ASSERT_TRUE(result.ok);
    EXPECT_FALSE(fellBack);
    EXPECT_TRUE(prepared.history.blobsInStore);
    const auto chunk = written(bundle, prepared);
    EXPECT_EQ(namesOf(chunk), (juce::StringArray{"project.json", "history/index.json"}));
    // Two pad sounds and one history sound, each stored as a file of its own.
    EXPECT_EQ(store.findChildFiles(juce::File::findFiles, false, "*.wav").size(), 3);

    // Read back with the store: every pad and blob resolves by its receipt.
    ProjectBundle read;
    readContainerFromMemory(result, chunk.getData(), chunk.getSize(), read, &store, {});
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_GE(read.formatVersion, 3);
    EXPECT_GE(read.minReaderVersion, 2);
    ASSERT_EQ(read.pads.size(), 2u);
    for (const auto& pad : read.pads)
    {
        EXPECT_FALSE(pad.missing) << pad.missingReason;
        EXPECT_NE(pad.ownedAudio, nullptr);
    }
    EXPECT_EQ(read.storeReceipts.size(), 1u);
    EXPECT_TRUE(read.history->blobsAvailableFor(*read.history->checkpoints[0]));

    // Without the store the pads are unresolved receipts.
    readContainerFromMemory(result, chunk.getData(), chunk.getSize(), read, nullptr, {});
    // An unresolved receipt does not fail the load. The pad is marked missing and carries the
    // reason instead.
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(read.pads[0].missing);
    EXPECT_TRUE(read.pads[0].missingReason.startsWith("receipt missing ("));
}

TEST(HostStateContainer, FallsBackToCarryingTheAudio)
{
    test::TempFolder folder;
    const auto bundle = bundleWithHistory();
    LoadResult result;

    HostContainerParts noFolder;
    bool fellBack = false;
    prepareContainer(result, bundle, noFolder, nullptr, storeModeReceipts, nullptr, &fellBack);
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(fellBack);
    // Five entries are the two JSON files of the receipt container plus the three sounds.
    EXPECT_EQ(namesOf(written(bundle, noFolder)).size(), 5);

    // The folder path is a file: nothing can be stored.
    const auto blocker = folder.file("store");
    blocker.replaceWithText("x");
    HostContainerParts blocked;
    prepareContainer(result, bundle, blocked, nullptr, storeModeReceipts, &blocker, &fellBack);
    EXPECT_TRUE(fellBack);
    for (const auto& entry : blocked.entries)
        EXPECT_FALSE(entry.carriedByReceipt);

    // Without store mode the chunk is the memory container.
    HostContainerParts plain;
    // Mode 0 asks for no store, so the absent folder does not count as a fallback. The flag is
    // still true from the call before and has to be reset.
    prepareContainer(result, bundle, plain, nullptr, 0, nullptr, &fellBack);
    EXPECT_FALSE(fellBack);
    // Sharing the history pointer gives both bundles the very same checkpoint, so the byte
    // comparison does not depend on building one twice.
    auto copy = bundleWithHistory();
    copy.history = bundle.history;
    juce::MemoryBlock memory;
    ASSERT_TRUE(writeContainerToMemory(copy, memory).ok);
    EXPECT_EQ(written(bundle, plain), memory);
}

// The host state drives the container code through its writer interface: the chunk it
// gets is the container the preparation describes, history included.
TEST(HostStateContainer, WriterInterfaceGivesTheSameChunk)
{
    test::TempFolder folder;
    const auto store = folder.file("store");
    const auto storePath = store.getFullPathName();
    const auto bundle = bundleWithHistory();
    HostContainerWriter writer;

    for (int mode : {0, storeModeReceipts})
    {
        PreparedContainer prepared;
        bool fellBack = true;
        LoadResult result;
        writer.prepareHostContainer(result, bundle, prepared, nullptr, mode, &storePath, &fellBack);
        ASSERT_TRUE(result.ok);
        EXPECT_FALSE(fellBack);
        EXPECT_EQ(prepared.checkpointIds, std::vector<int32_t>{1});
        EXPECT_EQ(prepared.historyBlobsInStore, mode == storeModeReceipts);

        juce::MemoryBlock chunk;
        {
            juce::MemoryOutputStream stream(chunk, false);
            writer.writeZipEntries(result, bundle, prepared, stream);
        }
        ASSERT_TRUE(result.ok) << result.error;

        HostContainerParts parts;
        // The second preparation uses the same folder, which in receipt mode already holds the
        // sounds. The fallback flag is optional here.
        prepareContainer(result, bundle, parts, nullptr, mode, &store, nullptr);
        EXPECT_EQ(chunk, written(bundle, parts)) << "mode " << mode;
        EXPECT_EQ(namesOf(chunk).contains("history/index.json"), true);
    }

    juce::MemoryBlock plain, direct;
    LoadResult result;
    writer.writeContainerToMemory(result, bundle, plain);
    ASSERT_TRUE(result.ok);
    auto copy = bundleWithHistory();
    copy.history = bundle.history;
    ASSERT_TRUE(writeContainerToMemory(copy, direct).ok);
    EXPECT_EQ(plain, direct);
}
} // namespace ovra::project
