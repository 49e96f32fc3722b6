/*
 * Checks how a ProjectDocument counts edits to the model tree, when it turns dirty and tells its
 * listeners, and what it hands out as history, receipts, store hashes and file stem. The tests
 * edit processor.model.root directly as a ValueTree and read the outcome from changeCounter(),
 * isDirty() and the events the fixture's listener recorded. Where a test needs a clean document
 * over a tree it has already changed, it swaps in a new one in a fixed order: listener off,
 * processor's pointer cleared, document replaced, pointer set, listener on. The last test runs
 * real sample loads through the engine.
 */
#include "DocumentTestFixture.h"

#include "support/EngineJobs.h"

#include <cmath>
#include <optional>

using namespace ovra;
using namespace ovra::project;

namespace
{
// One edit of the tree and whether it has to move the change counter.
struct ObserverCase
{
    const char* what;
    std::function<void(juce::ValueTree& root)> edit;
    // True when the edit must move the counter and so leave the document dirty; by how many steps
    // is not checked.
    bool counts;
};

// Finds the pad at indices 0, 0. A ValueTree is a handle to shared data, so setting a property on
// the returned value edits the model itself.
juce::ValueTree firstPad(juce::ValueTree& root)
{
    return findPadNode(root.getChildWithName(ids::pads), 0, 0);
}
} // namespace

TEST_F(DocumentTest, ObserverCountsOnlyRealEdits)
{
    const std::vector<ObserverCase> cases = {
        {"activeBank", [](juce::ValueTree& r) { r.getChildWithName(ids::pads).setProperty(ids::activeBank, 2, nullptr); }, false},
        {"padContentHash", [](juce::ValueTree& r) { firstPad(r).setProperty(ids::padContentHash, "abc", nullptr); }, false},
        {"loading", [](juce::ValueTree& r) { firstPad(r).setProperty(ids::loading, true, nullptr); }, false},
        {"padBpm without manual", [](juce::ValueTree& r) { firstPad(r).setProperty(ids::padBpm, 120.0, nullptr); }, false},
        {"pad pitch", [](juce::ValueTree& r) { firstPad(r).setProperty(ids::pitch, 3.0, nullptr); }, true},
        {"empty segment", [](juce::ValueTree& r) { r.appendChild(juce::ValueTree(ids::segment), nullptr); }, false},
        {"segment with a child",
         [](juce::ValueTree& r) {
             // The child goes in before the segment joins the root, so the observer sees a single
             // addition of a segment that already holds something.
             juce::ValueTree segment(ids::segment);
             segment.appendChild(juce::ValueTree(ids::events), nullptr);
             r.appendChild(segment, nullptr);
         },
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The tree is carried over from case to case and keeps the earlier edits; only the
        // document is new.
        auto& root = processor.model.root;
        ASSERT_TRUE(firstPad(root).isValid());
        // a fresh, clean document for every case
        document->removeListener(&listener);
        // The assignment below destroys the old document, so the processor must let go of its
        // pointer first.
        processor.document = nullptr;
        document = std::make_unique<ProjectDocument>(processor);
        processor.document = document.get();
        document->addListener(&listener);
        // Read after construction, so that anything the constructor did belongs to the baseline
        // and is not blamed on the edit.
        const auto before = document->changeCounter();
        const bool wasDirty = document->isDirty();
        c.edit(root);
        EXPECT_EQ(document->changeCounter() != before, c.counts);
        // An edit that does not count may not clear a dirty flag either.
        EXPECT_EQ(document->isDirty(), wasDirty || c.counts);
    }
}

TEST_F(DocumentTest, TransientBranchesAndManualFlags)
{
    auto& root = processor.model.root;
    juce::ValueTree scratch(ids::mixScratch);
    root.appendChild(scratch, nullptr);
    // Taken after the append: whether adding the scratch node counts is left open here.
    const auto start = document->changeCounter();
    scratch.setProperty(ids::pitch, 1.0, nullptr);
    scratch.appendChild(juce::ValueTree("child"), nullptr);
    // The change is one level below the mixScratch node. Pitch counts on a pad, so here the branch
    // it lies in decides, not the property.
    scratch.getChild(0).setProperty(ids::pitch, 1.0, nullptr);
    root.removeChild(scratch, nullptr);
    EXPECT_EQ(document->changeCounter(), start) << "edits in and removal of a mixScratch count nothing";

    juce::ValueTree cacheNode(ids::multiModeCache);
    auto pad = firstPad(root);
    pad.appendChild(cacheNode, nullptr);
    const auto afterAdd = document->changeCounter();
    cacheNode.setProperty(ids::pitch, 2.0, nullptr);
    pad.removeChild(cacheNode, nullptr);
    EXPECT_EQ(document->changeCounter(), afterAdd) << "edits in and removal of a multiModeCache count nothing";

    pad.setProperty(ids::padBpmManual, true, nullptr);
    // Read after the flag is set, so the next check measures the padBpm edit alone.
    const auto manualOn = document->changeCounter();
    pad.setProperty(ids::padBpm, 99.0, nullptr);
    EXPECT_EQ(document->changeCounter(), manualOn + 1);
    // The flag set above covers padBpm only; the key has a flag of its own, which is not set.
    pad.setProperty(ids::padKey, "C", nullptr);
    EXPECT_EQ(document->changeCounter(), manualOn + 1) << "padKey counts only with padKeyManual";
}

TEST_F(DocumentTest, TwoEditsOnACleanDocumentNotifyOnce)
{
    // On a dirty document there would be no step from clean to dirty left to notify.
    ASSERT_FALSE(document->isDirty());
    listener.events.clear();
    auto pad = firstPad(processor.model.root);
    pad.setProperty(ids::pitch, 1.0, nullptr);
    pad.setProperty(ids::pitch, 2.0, nullptr);
    // An absolute value: it relies on the fixture's document still being at 0.
    EXPECT_EQ(document->changeCounter(), 2u);
    EXPECT_TRUE(document->isDirty());
    // The first edit makes the document dirty and notifies; the second finds it dirty and only
    // raises the counter.
    EXPECT_EQ(listener.count("state"), 1);
}

TEST_F(DocumentTest, ExternalEditsCountOutsideInternalEdits)
{
    document->markExternalEdit();
    EXPECT_TRUE(document->isDirty());
    EXPECT_EQ(document->changeCounter(), 1u);
    // a capture is an internal edit: what it writes into the tree is not counted
    (void)document->captureQuietly();
    EXPECT_EQ(document->changeCounter(), 1u);
}

TEST_F(DocumentTest, ANewLiveMasterGainCountsAsAnExternalEdit)
{
    auto& master = processor.getMasterStrip();
    // The test calls nothing on the document, so the strip's change has to reach it by itself. The
    // gain must differ from 0.5 beforehand, or this call would be no change either.
    master.setParam(ovra::StripField::fader, 0.5f);
    EXPECT_EQ(document->changeCounter(), 1u);
    master.setParam(ovra::StripField::fader, 0.5f);
    EXPECT_EQ(document->changeCounter(), 1u) << "the same gain again is no change";
}

TEST_F(DocumentTest, AccessorsNeverReturnNull)
{
    const auto receipts = document->unresolvedReceipts();
    ASSERT_NE(receipts, nullptr);
    // Compares pointers: a second call gives the same object, not another empty one.
    EXPECT_EQ(receipts, document->unresolvedReceipts());
    const auto history = document->history();
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history, document->history());
    EXPECT_TRUE(document->referencedStoreHashes().empty());
}

TEST_F(DocumentTest, ReplaceHistoryRaisesTheNextIdPastTheLargestCheckpoint)
{
    // Builds a history with the checkpoints in the given order and a nextId that may be too low
    // for them.
    const auto withIds = [](std::vector<int> ids, int nextId) {
        auto h = std::make_shared<History>();
        for (int id : ids)
        {
            auto c = std::make_shared<Checkpoint>();
            c->id = id;
            h->checkpoints.push_back(c);
        }
        h->nextId = nextId;
        return h;
    };
    // The largest id is 5, so counting on from 3 would run into an id already taken; the expected
    // value is 5 + 1 = 6.
    auto low = withIds({5, 2, 1}, 3);
    document->replaceHistory(low);
    EXPECT_EQ(document->history()->nextId, 6);
    EXPECT_NE(document->history(), low) << "a copy is installed";

    // 9 is already above 5, nothing has to be raised, and the very same object is installed.
    auto high = withIds({5, 2, 1}, 9);
    document->replaceHistory(high);
    EXPECT_EQ(document->history(), high) << "installed unchanged";

    // Null stands for an empty history, so history() still has an object to return.
    document->replaceHistory(nullptr);
    EXPECT_EQ(document->history()->nextId, 1);
    EXPECT_TRUE(document->history()->checkpoints.empty());
}

TEST_F(DocumentTest, StoreHashesAreTheUnionOfLoadedEncodedAndReceipts)
{
    auto receipts = std::make_shared<UnresolvedReceipts>();
    PadAudioEntry entry;
    entry.receipt = StoreReceipt{"11111111111111111111111111111111"};
    receipts->pads["ovra:A:1"] = entry;
    // Has to come before setUnresolvedReceipts, or the check on "e" would not show that a new read
    // drops it.
    document->setEncodedStoreHashes({"e"});
    document->setUnresolvedReceipts(receipts, {"loaded"});
    const auto hashes = document->referencedStoreHashes();
    EXPECT_EQ(hashes.count("loaded"), 1u);
    EXPECT_EQ(hashes.count("e"), 0u) << "a new read resets the encoded hashes";
    EXPECT_EQ(hashes.count("11111111111111111111111111111111"), 1u);
}

TEST_F(DocumentTest, SnapshotBlockedReasons)
{
    EXPECT_EQ(document->snapshotBlockedReason(), "");
    processor.padLoading = true;
    EXPECT_EQ(document->snapshotBlockedReason(), "a pad load is in flight");
    // padLoading is still set, so this also fixes the precedence: the export is named before the
    // pad load.
    processor.renderingOffline = true;
    EXPECT_EQ(document->snapshotBlockedReason(), "an export is in flight");
}

TEST_F(DocumentTest, FileStemIsTheUntitledNameUntilAFileIsSet)
{
    // isUntitledName judges a whole file name, so the extension is put back on the stem.
    EXPECT_TRUE(isUntitledName(document->fileStem() + ".ovra"));
    EXPECT_EQ(document->fileStem(), document->untitledName());
}

TEST_F(DocumentTest, DestroyingTheDocumentDuringALoadDropsTheResult)
{
    const auto file = temp.file("p.ovra");
    ASSERT_TRUE(saveNow(file).ok);
    listener.events.clear();
    // An ok here means that the load has started; its result arrives later as a posted message.
    ASSERT_TRUE(document->open(file).ok);
    document->removeListener(&listener);
    processor.document = nullptr;
    document.reset(); // waits for the job; its posted result finds the document gone
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(listener.count("loaded"), 0);
}

TEST_F(DocumentTest, AListenerRemovedDuringACallIsSkipped)
{
    RecordingDocumentListener removed;
    // Takes another listener off the list from inside its own callback, while the document is
    // still going through that list.
    struct Remover final : ProjectDocument::Listener
    {
        ProjectDocument* document = nullptr;
        ProjectDocument::Listener* victim = nullptr;
        void documentStateChanged() override { document->removeListener(victim); }
    } remover;
    remover.document = document.get();
    remover.victim = &removed;
    // The remover has to be called before its victim; the other way round, the victim's event
    // would already be recorded.
    document->addListener(&remover);
    document->addListener(&removed);
    document->notifyDocumentStateChanged();
    EXPECT_TRUE(removed.events.empty());
    // The remover is a local and dies with this test body, before the fixture's document does.
    document->removeListener(&remover);
}

namespace
{
// Writes 2604 mono samples at 26040 Hz, a tenth of a second of a quiet sine, as a 16-bit WAV.
// Returns false if the writer cannot be made or the samples cannot be written.
bool writeShortWav(const juce::File& file)
{
    juce::AudioBuffer<float> audio(1, 2604);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        audio.setSample(0, i, 0.25f * std::sin(0.05f * static_cast<float>(i)));
    // FileOutputStream appends to a file that exists, so old content would stay in front of the
    // new header.
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream = std::make_unique<juce::FileOutputStream>(file);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(stream.get(), 26040.0, 1, 16, {}, 0));
    if (writer == nullptr)
        return false;
    // Once made, the writer owns the stream and deletes it. Released earlier, the stream would
    // leak when no writer is made; released not at all, it would be deleted twice.
    stream.release();
    return writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
}
} // namespace

TEST_F(DocumentTest, ARefusedSampleLoadLeavesTheDocumentCleanAndALoadedOneCounts)
{
    auto& root = processor.model.root;
    auto pad = firstPad(root);
    ASSERT_TRUE(pad.isValid());
    pad.setProperty(ids::sampleId, "/old/dusty-kick.wav", nullptr);
    pad.setProperty(ids::padName, "Dusty kick", nullptr);
    juce::ValueTree cue(ids::cuePoint);
    cue.setProperty(ids::cuePosition, 100, nullptr);
    pad.getOrCreateChildWithName(ids::cuePoints, nullptr).appendChild(cue, nullptr);
    // a clean document over the pad that holds a described sound
    document->removeListener(&listener);
    processor.document = nullptr;
    document = std::make_unique<ProjectDocument>(processor);
    processor.document = document.get();
    document->addListener(&listener);
    ASSERT_FALSE(document->isDirty());
    const auto before = document->changeCounter();
    listener.events.clear();

    const auto damaged = temp.file("damaged.wav");
    ASSERT_TRUE(damaged.replaceWithText("RIFF, but not really"));
    std::optional<LoadResult> refused;
    processor.model.engine.assignSampleToPadAsync(0, damaged, [&](LoadResult r) { refused = r; });
    // The new path stands in the tree before any result is known. A refusal therefore has to roll
    // the pad back, and neither the passing change nor the way back may count.
    EXPECT_EQ(pad.getProperty(ids::sampleId).toString(), damaged.getFullPathName());
    ASSERT_TRUE(pumpUntil([&] { return refused.has_value(); }));
    // The callback alone may come before the engine is done; the tree is read only after its jobs
    // have settled.
    ASSERT_TRUE(test::settleEngineJobs(processor.model.engine));
    EXPECT_FALSE(refused->ok);
    EXPECT_EQ(pad.getProperty(ids::sampleId).toString(), "/old/dusty-kick.wav");
    EXPECT_EQ(pad.getProperty(ids::padName).toString(), "Dusty kick");
    EXPECT_EQ(pad.getChildWithName(ids::cuePoints).getNumChildren(), 1);
    EXPECT_FALSE(document->isDirty()) << "a refused load leaves the project as it was";
    EXPECT_EQ(document->changeCounter(), before);
    // Not even a short turn to dirty and back may reach the listeners.
    EXPECT_EQ(listener.count("state"), 0) << juce::String(listener.events.empty() ? "" : listener.events.front());

    const auto good = temp.file("good.wav");
    ASSERT_TRUE(writeShortWav(good));
    std::optional<LoadResult> loaded;
    processor.model.engine.assignSampleToPadAsync(0, good, [&](LoadResult r) { loaded = r; });
    ASSERT_TRUE(pumpUntil([&] { return loaded.has_value(); }));
    ASSERT_TRUE(test::settleEngineJobs(processor.model.engine));
    ASSERT_TRUE(loaded->ok) << loaded->error;
    EXPECT_TRUE(document->isDirty()) << "a sound that came in is an edit";
    // Only a rise is asked for, since the number of tree edits a load makes is not fixed here.
    EXPECT_GT(document->changeCounter(), before);
}
