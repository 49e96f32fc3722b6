/*
 * Checks the rules by which a history of checkpoints grows, shrinks and keeps its audio blobs.
 * Checkpoints are built from generated tones, so a different content number gives a different
 * sound and blob. addCheckpoint and removeCheckpoint return a new History and leave the old one as
 * it was, whereas fitBudget changes the object it is called on. The newest checkpoint is at the
 * front of the list, and a blob stays only while some checkpoint refers to it.
 */
#include "project/CheckpointCapture.h"
#include "project/History.h"
#include "project/ProjectTestBundles.h"

#include <gtest/gtest.h>

namespace ovra::project
{
namespace
{
// A checkpoint of `pads` pads whose sounds depend on `content`; returns it with its blobs.
std::pair<Checkpoint, BlobMap> checkpointOf(int content, const juce::String& label, int pads = 1)
{
    auto bundle = test::testBundle(pads);
    // Content and pad number both go into the tone: content 1 uses 10 for its first pad and 11 for
    // its second, content 2 starts at 20. With up to ten pads, no two contents share a value.
    for (int i = 0; i < pads; ++i)
        bundle.pads[static_cast<size_t>(i)].ownedAudio = test::testTone(1, 400 + i, content * 10 + i);
    // The audio was just replaced, so the length stored in each pad has to be brought into line
    // with it.
    for (auto& pad : bundle.pads)
        pad.lengthSamples = pad.ownedAudio->getNumSamples();
    PadBlobCache padBlobs;
    Checkpoint checkpoint;
    BlobMap blobs;
    // An empty history and a fresh cache are passed in, so the result depends on the bundle and
    // label alone and not on earlier calls.
    EXPECT_TRUE(buildCheckpoint(bundle, label, "t", History(), nullptr, padBlobs, checkpoint, blobs).ok);
    return {checkpoint, blobs};
}

// On a refusal the expectation fails and the unchanged history is returned, so a calling loop can
// carry on. Skipping equal labels is off by default, because repeated calls all use "Step".
History add(const History& history, int content, const juce::String& label = "Step", bool skipSameLabel = false)
{
    auto [checkpoint, blobs] = checkpointOf(content, label);
    auto next = history.addCheckpoint(checkpoint, blobs, skipSameLabel);
    EXPECT_TRUE(next.has_value());
    return next ? *next : history;
}
} // namespace

TEST(History, AddGivesIdsAndRefusesUnchangedContent)
{
    History empty;
    const auto first = add(empty, 1);
    EXPECT_EQ(first.checkpoints.size(), 1u);
    EXPECT_EQ(first.checkpoints[0]->id, 1);
    EXPECT_EQ(first.nextId, 2);
    EXPECT_GT(first.revision, empty.revision);
    EXPECT_TRUE(first.checkpoints[0]->indexJson.startsWith("{\"id\":1,"));

    // A new label does not make new content, so the same sounds are refused even under another
    // name.
    auto [same, sameBlobs] = checkpointOf(1, "Other label");
    EXPECT_FALSE(first.addCheckpoint(same, sameBlobs, false).has_value());

    // Same label as the newest: skipped only when asked to.
    auto [changed, changedBlobs] = checkpointOf(2, "Step");
    EXPECT_FALSE(first.addCheckpoint(changed, changedBlobs, true).has_value());
    const auto second = first.addCheckpoint(changed, changedBlobs, false);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->checkpoints[0]->id, 2);
    EXPECT_EQ(first.checkpoints.size(), 1u); // the old value is unchanged
}

TEST(History, SeventeenthAddDropsTheOldestAndItsBlobs)
{
    History history;
    for (int i = 1; i <= 17; ++i)
        history = add(history, i);
    ASSERT_EQ(history.checkpoints.size(), 16u);
    // Ids 1 to 17 were given out and 1 was dropped, so the oldest left is 2. Each checkpoint has
    // one pad with its own sound, hence sixteen blobs as well.
    EXPECT_EQ(history.checkpoints.back()->id, 2);
    EXPECT_EQ(history.checkpoints.front()->id, 17);
    EXPECT_EQ(history.blobs.size(), 16u);
    EXPECT_EQ(history.referencedBlobHashes().size(), 16u);
}

TEST(History, RemoveAndPrune)
{
    const auto one = add(History(), 1);
    const auto removed = one.removeCheckpoint(1);
    EXPECT_TRUE(removed.checkpoints.empty());
    EXPECT_TRUE(removed.blobs.empty());
    // The counter does not go back when the list empties, so the id of a removed checkpoint is not
    // given out again.
    EXPECT_EQ(removed.nextId, 2);
    // An empty history counts as 0 bytes, although writeIndex still produces a short text for it.
    EXPECT_EQ(removed.indexByteSize({}), 0);
    EXPECT_NE(removed.revision, one.revision);

    // An unknown id removes nothing, yet the result still gets a new revision.
    const auto unchanged = one.removeCheckpoint(99);
    EXPECT_EQ(unchanged.checkpoints.size(), 1u);
    EXPECT_NE(unchanged.revision, one.revision);
}

TEST(History, BlobWithoutBytesGainsThemButHeldBytesAreKept)
{
    auto [checkpoint, blobs] = checkpointOf(1, "A");
    const auto hash = blobs.begin()->first;
    // The entry keeps its hash and size but loses its audio, like a blob read from an index.
    BlobMap bare = blobs;
    bare.begin()->second.wav = nullptr;
    const auto firstAdded = History().addCheckpoint(checkpoint, bare, false);
    ASSERT_TRUE(firstAdded.has_value());
    const auto& first = *firstAdded;
    EXPECT_EQ(first.blobs.at(hash).wav, nullptr);
    EXPECT_FALSE(first.blobsAvailableFor(*first.checkpoints[0]));

    auto [again, againBlobs] = checkpointOf(1, "B");
    // Without this change the content would equal the newest checkpoint and the add would be
    // refused. The JSON is written again afterwards so that it matches the changed field.
    again.engineRate = 1.0; // new content, same sound
    writeCheckpointJson(again);
    const auto added = first.addCheckpoint(again, againBlobs, false);
    ASSERT_TRUE(added.has_value());
    const auto& second = *added;
    ASSERT_NE(second.blobs.at(hash).wav, nullptr);
    // Index 1 is the older checkpoint: it becomes available through the bytes that came with the
    // newer one, since both refer to the same hash.
    EXPECT_TRUE(second.blobsAvailableFor(*second.checkpoints[1]));

    auto other = againBlobs;
    other.begin()->second.wav = std::make_shared<const juce::MemoryBlock>("x", 1);
    auto [third, thirdBlobs] = checkpointOf(1, "C");
    third.engineRate = 2.0;
    writeCheckpointJson(third);
    const auto kept = second.addCheckpoint(third, other, false);
    ASSERT_TRUE(kept.has_value());
    // Compares pointers, not contents: the block already held must stay, and the one-byte block
    // offered under the same hash must be ignored.
    EXPECT_EQ(kept->blobs.at(hash).wav, second.blobs.at(hash).wav);
}

TEST(History, AvailabilityAcceptsReceiptsInPlaceOfBlobs)
{
    auto [checkpoint, blobs] = checkpointOf(1, "A");
    checkpoint.pads[0].blob = {};
    checkpoint.pads[0].receipt = StoreReceipt{"00112233445566778899aabbccddeeff"};
    // This history holds no blobs, so only a receipt can make the pad available.
    History history;
    EXPECT_TRUE(history.blobsAvailableFor(checkpoint));

    // A base needs a blob or receipt of its own; the receipt of the pad does not cover it.
    checkpoint.pads[0].base = PadAudioBase{};
    EXPECT_FALSE(history.blobsAvailableFor(checkpoint));
    checkpoint.pads[0].base->receipt = StoreReceipt{"ffeeddccbbaa99887766554433221100"};
    EXPECT_TRUE(history.blobsAvailableFor(checkpoint));
}

TEST(History, BudgetDropsOldestCheckpointsAndCountsOnlyUnsharedBlobs)
{
    History history;
    for (int i = 1; i <= 3; ++i)
        history = add(history, i);
    const auto full = history.indexByteSize({});
    int64_t blobBytes = 0;
    for (const auto& [hash, blob] : history.blobs)
        blobBytes += blob.bytes;
    // The size is the index text in UTF-8 bytes plus the bytes of the held blobs.
    EXPECT_EQ(full, static_cast<int64_t>(history.writeIndex().getNumBytesAsUTF8()) + blobBytes);
    const auto newest = history.checkpoints[0]->pads[0].blob;
    // A hash passed in counts as shared and its blob costs nothing, while the text is still
    // counted in full.
    EXPECT_EQ(history.indexByteSize({newest}), full - history.blobs.at(newest).bytes);

    // A huge blob held only by the oldest checkpoint is dropped with it.
    auto copy = history;
    auto& oldest = copy.blobs.at(copy.checkpoints.back()->pads[0].blob);
    // 67108864 bytes is 64 MiB, which together with the rest exceeds the budget. Dropping the
    // oldest checkpoint also frees this blob, so the other two fit.
    oldest.wav = std::make_shared<const juce::MemoryBlock>(67108864, true);
    oldest.bytes = 67108864;
    ASSERT_TRUE(copy.fitBudget({}));
    EXPECT_EQ(copy.checkpoints.size(), 2u);

    // When the newest checkpoint alone does not fit, nothing does.
    auto hopeless = history;
    auto& newestBlob = hopeless.blobs.at(newest);
    newestBlob.wav = std::make_shared<const juce::MemoryBlock>(67108864, true);
    newestBlob.bytes = 67108864;
    EXPECT_FALSE(hopeless.fitBudget({}));
    // Checkpoints are dropped from the oldest on, and since the newest is the one too large, the
    // list ends up empty and the call returns false.
    EXPECT_TRUE(hopeless.checkpoints.empty());
}
} // namespace ovra::project
