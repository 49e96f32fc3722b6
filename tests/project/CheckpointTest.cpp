/*
 * Builds checkpoints from project bundles and restores them, checking what is stored, what is
 * reused and what is refused. Capturing turns each pad into a record that names a blob by hash,
 * and puts the encoded audio into a separate blob map. Adding both to a History gives the shared
 * object from which materializeCheckpoint fills a live bundle. The failure tests rely on a refused
 * restore leaving that bundle unchanged.
 */
#include "project/CheckpointCapture.h"
#include "project/History.h"
#include "project/PadAudioEntries.h"
#include "project/ProjectTestBundles.h"

#include <gtest/gtest.h>

namespace ovra::project
{
using test::testBundle;

namespace
{
struct Captured
{
    Checkpoint checkpoint;
    BlobMap blobs;
    LoadResult result;
};

// The label and time are fixed, so captures of equal bundles can be compared. Without a pad blob
// cache from the caller a new local one is used, and nothing carries over from one capture to the
// next.
Captured capture(const ProjectBundle& bundle, const History& history = {}, EntryEncodeCache* cache = nullptr,
                 PadBlobCache* padBlobs = nullptr)
{
    PadBlobCache local;
    Captured c;
    c.result = buildCheckpoint(bundle, "Clear Bank A", "2024-01-01T00:00:00.000Z", history, cache,
                               padBlobs != nullptr ? *padBlobs : local, c.checkpoint, c.blobs);
    return c;
}

// addCheckpoint leaves the history it is called on alone and gives back an optional new one, empty
// when the content is already there. Starting from an empty history there is nothing to match, so
// the result can be dereferenced.
std::shared_ptr<const History> historyOf(const Captured& c)
{
    return std::make_shared<const History>(*History().addCheckpoint(c.checkpoint, c.blobs, false));
}
} // namespace

TEST(CheckpointCapture, VersionRateAndBlobs)
{
    auto bundle = testBundle(2);
    // An older format version is raised to 4, while the newer 5 further down is kept. In the same
    // way an engine rate of 0 counts as unset and is stored as 26040.
    bundle.formatVersion = 3;
    bundle.pads[1].engineRate = 0.0;
    const auto c = capture(bundle);
    ASSERT_TRUE(c.result.ok) << c.result.error;
    EXPECT_EQ(c.checkpoint.formatVersion, 4);
    EXPECT_EQ(c.checkpoint.id, 0);
    EXPECT_EQ(c.checkpoint.pads[1].engineRate, 26040.0);
    EXPECT_EQ(c.blobs.size(), 2u);
    EXPECT_FALSE(c.checkpoint.contentKey.isEmpty());
    // A pad's blob name must lead to its encoded bytes, and its crc32 covers exactly those bytes.
    // The record itself keeps no decoded audio.
    for (const auto& pad : c.checkpoint.pads)
    {
        const auto& blob = c.blobs.at(pad.blob);
        ASSERT_NE(blob.wav, nullptr);
        EXPECT_EQ(blob.bytes, static_cast<int64_t>(blob.wav->getSize()));
        EXPECT_EQ(pad.crc32, crc32Of(blob.wav->getData(), blob.wav->getSize()));
        EXPECT_EQ(pad.ownedAudio, nullptr);
    }

    bundle.formatVersion = 5;
    EXPECT_EQ(capture(bundle).checkpoint.formatVersion, 5);
}

TEST(CheckpointCapture, ReceiptPadsReferenceTheirHash)
{
    const auto withBytes = capture(testBundle(1));
    const auto history = historyOf(withBytes);
    const auto knownHash = withBytes.checkpoint.pads[0].blob;

    auto bundle = testBundle(2);
    for (auto& pad : bundle.pads)
    {
        pad.carried = true;
        pad.ownedAudio.reset();
    }
    // The first hash is in the history, so the new blob map shares the very same bytes. The second
    // is unknown and still gets an entry, but with null audio. Neither pad has audio of its own to
    // encode.
    bundle.pads[0].receipt = StoreReceipt{knownHash};
    bundle.pads[1].receipt = StoreReceipt{"00112233445566778899aabbccddeeff"};
    const auto c = capture(bundle, *history);
    ASSERT_TRUE(c.result.ok);
    EXPECT_EQ(c.blobs.at(knownHash).wav, history->blobs.at(knownHash).wav);
    EXPECT_EQ(c.blobs.at("00112233445566778899aabbccddeeff").wav, nullptr);

    bundle.pads[1].receipt.reset();
    EXPECT_EQ(capture(bundle, *history).result.error, "pad A2 is carried without a receipt");
}

TEST(CheckpointCapture, FailuresNameThePad)
{
    auto bundle = testBundle(2);
    // Positions outside the grid are clamped for the message: bank 5 becomes D and pad index 9
    // becomes 8. In the last case bank -1 becomes A.
    bundle.pads[1].bank = 5;
    bundle.pads[1].pad = 9;
    bundle.pads[1].ownedAudio.reset();
    EXPECT_EQ(capture(bundle).result.error, "pad D8 has no audio");

    bundle = testBundle(1);
    bundle.pads[0].base = PadAudioBase{};
    EXPECT_EQ(capture(bundle).result.error, "pad A1 base has no audio");

    bundle = testBundle(1);
    bundle.pads[0].bank = -1;
    bundle.pads[0].ownedAudio = std::make_shared<AudioBufferF>(1, 0);
    EXPECT_EQ(capture(bundle).result.error, "pad A1: empty buffer");
}

TEST(CheckpointCapture, UnchangedPadsAreNotEncodedAgain)
{
    auto bundle = testBundle(2);
    for (auto& pad : bundle.pads)
    {
        // The id and a version above zero together make the key under which a pad's blob is
        // remembered. The engine rate is part of the key too, with three decimals.
        pad.liveSampleId = "stock:kick" + juce::String(pad.pad);
        pad.sampleVersion = 3;
    }
    test::CountingEncodeCache cache;
    PadBlobCache padBlobs;
    const auto first = capture(bundle, {}, &cache, &padBlobs);
    ASSERT_TRUE(first.result.ok);
    EXPECT_EQ(cache.encoded, 2);
    EXPECT_EQ(cache.stores, 0); // the hashing form never stores
    EXPECT_EQ(padBlobs.size(), 2u);
    EXPECT_TRUE(padBlobs.begin()->first.endsWith("@26040.000"));

    // The second capture takes both blobs from the pad cache, so the encode count stays at 2. The
    // equal content key then makes the history refuse it as a duplicate.
    const auto second = capture(bundle, {}, &cache, &padBlobs);
    EXPECT_EQ(cache.encoded, 2);
    EXPECT_EQ(first.checkpoint.contentKey, second.checkpoint.contentKey);
    EXPECT_FALSE(historyOf(first)->addCheckpoint(second.checkpoint, second.blobs, false).has_value());

    // Without a key the pad blob cache is not used.
    bundle.pads[0].sampleVersion = 0;
    // Only the pad that lost its key is encoded again, so the count goes from 2 to 3 and not to 4.
    capture(bundle, {}, &cache, &padBlobs);
    EXPECT_EQ(cache.encoded, 3);
}

TEST(CheckpointRestore, RestoresAudioAndKeepsTheLiveIdentity)
{
    auto snapshot = testBundle(2);
    auto state = snapshot.state;
    state.getChildWithName(ids::metadata).setProperty(ids::name, "Old name", nullptr);
    const auto c = capture(snapshot);
    const auto history = historyOf(c);

    auto live = testBundle(0);
    live.name = "Live";
    live.state.getChildWithName(ids::metadata).setProperty(ids::name, "Live name", nullptr);
    // The live project has no modifiedAt, so the restored one must have none either: a missing
    // live value removes the checkpoint's value instead of letting it through.
    live.state.getChildWithName(ids::metadata).removeProperty(ids::modifiedAt, nullptr);
    const auto result = History::materializeCheckpoint(live, *history->checkpoints[0], *history, history);
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(live.pads.size(), 2u);
    EXPECT_EQ(live.pads[1].channels, 2);
    ASSERT_NE(live.pads[1].ownedAudio, nullptr);
    EXPECT_NEAR(live.pads[1].ownedAudio->getSample(1, 100), snapshot.pads[1].ownedAudio->getSample(1, 100), 1.0e-6f);
    EXPECT_FALSE(live.pads[0].receipt.has_value());
    EXPECT_EQ(live.name, "Live");
    const auto metadata = live.state.getChildWithName(ids::metadata);
    EXPECT_EQ(metadata[ids::name].toString(), "Live name");
    EXPECT_FALSE(metadata.hasProperty(ids::modifiedAt));
    // The live bundle takes over the same shared history object that was passed in, not a copy.
    EXPECT_EQ(live.history, history);

    // A live project without metadata gives a restored metadata without the three values.
    auto bare = testBundle(0);
    bare.state.removeChild(bare.state.getChildWithName(ids::metadata), nullptr);
    ASSERT_TRUE(History::materializeCheckpoint(bare, *history->checkpoints[0], *history, history).ok);
    EXPECT_FALSE(bare.state.getChildWithName(ids::metadata).hasProperty(ids::name));
}

TEST(CheckpointRestore, ReceiptOnlyPadsAreLeftToTheLoader)
{
    auto bundle = testBundle(1);
    bundle.pads[0].carried = true;
    bundle.pads[0].ownedAudio.reset();
    bundle.pads[0].receipt = StoreReceipt{"00112233445566778899aabbccddeeff"};
    const auto c = capture(bundle);
    const auto history = historyOf(c);
    auto live = testBundle(0);
    // The restore succeeds although the audio is not in the history. The pad is marked missing and
    // receipt-backed, and its reason quotes the first eight digits of the hash.
    ASSERT_TRUE(History::materializeCheckpoint(live, *history->checkpoints[0], *history, history).ok);
    ASSERT_EQ(live.pads.size(), 1u);
    EXPECT_TRUE(live.pads[0].missing);
    EXPECT_TRUE(live.pads[0].receiptBacked);
    EXPECT_EQ(live.pads[0].missingReason, "receipt missing (00112233)");
}

TEST(CheckpointRestore, DamagedOrMissingAudioRefusesAndChangesNothing)
{
    const auto c = capture(testBundle(2));
    const auto history = historyOf(c);

    // Copying a History copies its map but shares the audio bytes. The block is therefore cloned
    // before a bit is flipped, as the flip would otherwise damage the good history as well.
    auto damaged = *history;
    auto& blob = damaged.blobs.begin()->second;
    auto bytes = std::make_shared<juce::MemoryBlock>(*blob.wav);
    static_cast<uint8_t*>(bytes->getData())[bytes->getSize() - 1] ^= 1;
    blob.wav = bytes;

    auto missing = *history;
    missing.blobs.begin()->second.wav = nullptr;

    struct Case
    {
        const History* source;
        std::shared_ptr<const History> give;
        const char* message;
    };
    // The third case has good audio but no shared history to hand to the live bundle, which is
    // refused like damage.
    const Case cases[] = {{&damaged, history, "Checkpoint damaged"},
                          {&missing, history, "Checkpoint audio\nmissing"},
                          {history.get(), nullptr, "Checkpoint damaged"}};
    for (const auto& k : cases)
    {
        auto live = testBundle(1);
        // Comparing this pointer afterwards shows that the pad's audio was not even replaced by an
        // equal copy.
        const auto before = live.pads[0].ownedAudio;
        const auto result = History::materializeCheckpoint(live, *history->checkpoints[0], *k.source, k.give);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, k.message);
        ASSERT_EQ(live.pads.size(), 1u);
        EXPECT_EQ(live.pads[0].ownedAudio, before);
        EXPECT_EQ(live.history, nullptr);
    }

    Checkpoint wrongRoot = *history->checkpoints[0];
    // A state tree of the wrong type is refused although all the audio is whole.
    wrongRoot.state = juce::ValueTree("somethingElse");
    auto live = testBundle(0);
    EXPECT_EQ(History::materializeCheckpoint(live, wrongRoot, *history, history).error, "Checkpoint damaged");
}
} // namespace ovra::project
