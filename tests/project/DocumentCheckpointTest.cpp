/*
 * Takes checkpoints of a document through their life: adding, coalescing, deleting, clearing,
 * restoring and being refused. The tests drive the fixture's document and change pad 0 through the
 * processor, so that the captured content differs or stays equal as a case needs. Two of them swap
 * in a doctored copy of the history to reach states that normal calls don't produce. Refusals are
 * judged by their error or status and by the list afterwards, since a refused call must not leave
 * a row behind.
 */
#include "DocumentTestFixture.h"

#include "project/ContainerReader.h"

using namespace ovra;
using namespace ovra::project;

namespace
{
std::vector<juce::String> labels(const std::vector<CheckpointRow>& rows)
{
    std::vector<juce::String> out;
    for (const auto& r : rows)
        out.push_back(r.label);
    return out;
}
} // namespace

TEST_F(DocumentTest, CheckpointsCoalesceAndKeepTheirIds)
{
    processor.giveSound(0, "kick", 200);
    auto pad = processor.model.padTree(0);

    const auto first = document->createCheckpoint("Clear Bank A", true);
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(document->createCheckpoint("Clear Bank A", true).has_value()) << "nothing changed";
    // The pitch change rules out "same content" as the reason, so the next refusal can come from
    // the label alone.
    pad.setProperty(ids::pitch, 2.0, nullptr);
    EXPECT_FALSE(document->createCheckpoint("Clear Bank A", true).has_value()) << "same label coalesces";
    int status = -1;
    // With the flag false the repeated label no longer stops the entry. Status 0 means added, 1
    // means equal to the newest, and 2, in the last test, means too large.
    EXPECT_TRUE(document->appendCheckpoint(document->captureQuietly(), "Clear Bank A", false, &status).has_value());
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(document->appendCheckpoint(document->captureQuietly(), "Other", false, &status).has_value());
    EXPECT_EQ(status, 1) << "same content as the newest";

    const auto rows = document->listCheckpoints();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].number, 1);
    // Rows run from newest to oldest. Two attempts were refused between the first checkpoint and
    // this one, and the id still grew by just 1: refusals use up no id.
    EXPECT_EQ(rows[0].id, *first + 1);
    EXPECT_FALSE(rows[0].audioMissing);

    EXPECT_FALSE(document->deleteCheckpoint(rows[1].id)) << "only the newest may be deleted";
    EXPECT_TRUE(document->deleteCheckpoint(rows[0].id));
    EXPECT_EQ(document->listCheckpoints().size(), 1u);
}

TEST_F(DocumentTest, ClearHistoryKeepsCountingAndDirties)
{
    processor.giveSound(0, "kick", 200);
    const auto id = document->createCheckpoint("A", true);
    ASSERT_TRUE(id.has_value());
    // Saving first gives a clean document, so the dirty flag further down can come from nothing
    // but the clearing.
    ASSERT_TRUE(saveNow(temp.file("p.ovra")).ok);
    ASSERT_FALSE(document->isDirty());
    document->clearHistory();
    EXPECT_TRUE(document->isDirty());
    EXPECT_TRUE(document->listCheckpoints().empty());
    processor.model.padTree(0).setProperty(ids::pitch, 3.0, nullptr);
    // Ids go on after a clear: if "A" got 1, "B" gets 2 although the list was empty. An old id
    // therefore can't come to mean a new checkpoint.
    EXPECT_EQ(document->createCheckpoint("B", true), *id + 1);
}

TEST_F(DocumentTest, CheckpointsAreBlockedWhileTheProjectIsBusy)
{
    processor.padLoading = true;
    EXPECT_FALSE(document->createCheckpoint("A", true).has_value());
    processor.padLoading = false;
    document->setExporting(true);
    EXPECT_FALSE(document->createCheckpoint("A", true).has_value());
    // No checkpoint 1 exists here, yet the answer is the busy error: the busy checks run before
    // the lookup. Id 99 gets its own error once the flags are down.
    EXPECT_EQ(document->restoreCheckpoint(1).error, "Export in progress");
    document->setExporting(false);
    processor.padBusy = true;
    EXPECT_EQ(document->restoreCheckpoint(1).error, "Pad job in progress");
    processor.padBusy = false;
    EXPECT_EQ(document->restoreCheckpoint(99).error, "No such checkpoint");
    EXPECT_TRUE(document->listCheckpoints().empty()) << "a refused restore adds no checkpoint";
}

TEST_F(DocumentTest, RestoreBringsBackTheStateAndKeepsWhatItReplaced)
{
    processor.giveSound(0, "kick", 200);
    setName("Beat");
    processor.model.padTree(0).setProperty(ids::pitch, 2.0, nullptr);
    const auto id = document->createCheckpoint("Copy A1", true);
    ASSERT_TRUE(id.has_value());
    // The file is saved with pitch 7 while the checkpoint holds 2, so a restore has a visible
    // effect and has to make the clean document dirty.
    processor.model.padTree(0).setProperty(ids::pitch, 7.0, nullptr);
    ASSERT_TRUE(saveNow(temp.file("p.ovra")).ok);
    listener.events.clear();

    const auto result = document->restoreCheckpoint(*id);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_DOUBLE_EQ(static_cast<double>(processor.model.padTree(0).getProperty(ids::pitch)), 2.0);
    EXPECT_EQ(document->projectName(), "Beat") << "the project keeps its name";
    EXPECT_TRUE(document->isDirty()) << "a restored project differs from its file";
    EXPECT_EQ(listener.count("loaded"), 1);
    const auto rows = document->listCheckpoints();
    ASSERT_EQ(rows.size(), 2u);
    // The state with pitch 7 was put on top of the list before it was replaced, so the restore
    // itself can be undone.
    EXPECT_EQ(rows[0].label, "Before restore");
    EXPECT_FALSE(document->isRestoring());

    // The list goes through a save and a reopen.
    const auto file = temp.file("with-history.ovra");
    ASSERT_TRUE(saveNow(file).ok);
    // Emptying the document first proves that the rows compared below come out of the file, not
    // from memory.
    ASSERT_TRUE(document->newProject(false).ok);
    EXPECT_TRUE(document->listCheckpoints().empty());
    ASSERT_TRUE(document->openNow(file).ok);
    EXPECT_EQ(labels(document->listCheckpoints()), labels(rows));
    EXPECT_EQ(document->listCheckpoints()[0].id, rows[0].id);
}

TEST_F(DocumentTest, RestoreOfACheckpointWithoutItsAudioIsRefused)
{
    processor.giveSound(0, "kick", 200);
    const auto id = document->createCheckpoint("A", true);
    ASSERT_TRUE(id.has_value());
    // Works on a copy because the document's history is shared as const. The blob entries stay in
    // the map and lose just their data, which is what marks the row as missing audio.
    auto damaged = std::make_shared<History>(*document->history());
    for (auto& [hash, blob] : damaged->blobs)
        blob.wav = nullptr;
    std::shared_ptr<const History> swapped = damaged;
    document->swapHistory(swapped);
    EXPECT_TRUE(document->listCheckpoints()[0].audioMissing);
    EXPECT_EQ(document->restoreCheckpoint(*id).error, "Checkpoint audio\nmissing");
    EXPECT_EQ(document->listCheckpoints().size(), 1u);
}

TEST_F(DocumentTest, OldestCheckpointsGiveWayPastTheSizeLimit)
{
    // Three distinct sounds of about 24 MiB each (stereo 24-bit WAV of 4.2 M frames):
    // the third checkpoint pushes the first out of the 64 MiB budget.
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i)
    {
        // The values 0.1, 0.3 and 0.5 keep the three sounds distinct. Each takes 4,200,000 x 2 x 3
        // = 25.2 MB, about 24 MiB: two make 48 and fit, three make 72 and don't.
        processor.giveSound(0, "big" + juce::String(i), 4200000, 2, 0.1f + 0.2f * static_cast<float>(i));
        const auto id = document->createCheckpoint("Step " + juce::String(i), false);
        ASSERT_TRUE(id.has_value()) << i;
        ids.push_back(*id);
    }
    const auto rows = document->listCheckpoints();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, ids[2]);
    EXPECT_EQ(rows[1].id, ids[1]);
}

TEST_F(DocumentTest, ADamagedCheckpointIsNotRestoredAndLeavesNoTrace)
{
    processor.giveSound(0, "kick", 200);
    const auto id = document->createCheckpoint("A", true);
    ASSERT_TRUE(id.has_value());
    auto damaged = std::make_shared<History>(*document->history());
    // The checkpoint is copied as well: copying the history copies just the pointers to its
    // checkpoints, so an edit in place would reach the original history too.
    auto checkpoint = std::make_shared<Checkpoint>(*damaged->checkpoints.front());
    checkpoint->state = juce::ValueTree("notAProject");
    damaged->checkpoints.front() = checkpoint;
    std::shared_ptr<const History> swapped = damaged;
    document->swapHistory(swapped);

    // Pitch 9 differs from the checkpoint's state, so the last checks can tell an untouched model
    // from a half-restored one.
    processor.model.padTree(0).setProperty(ids::pitch, 9.0, nullptr);
    const auto result = document->restoreCheckpoint(*id);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.startsWith("Checkpoint damaged")) << result.error;
    EXPECT_EQ(document->listCheckpoints().size(), 1u) << "the \"Before restore\" checkpoint is taken back";
    EXPECT_DOUBLE_EQ(static_cast<double>(processor.model.padTree(0).getProperty(ids::pitch)), 9.0);
    EXPECT_FALSE(document->isRestoring());
}

TEST_F(DocumentTest, ACheckpointLargerThanTheWholeBudgetIsNotAdded)
{
    processor.giveSound(0, "small", 1000);
    const auto id = document->createCheckpoint("Small", false);
    ASSERT_TRUE(id.has_value());
    const auto before = document->history();
    // 11.3 M stereo frames are about 68 MB as a 24-bit WAV: more than 64 MiB alone.
    processor.giveSound(0, "huge", 11300000, 2, 0.3f);
    int status = -1;
    EXPECT_FALSE(document->appendCheckpoint(document->captureQuietly(), "Huge", false, &status).has_value());
    EXPECT_EQ(status, 2);
    // Compares pointers: the very same history object must still be in place, not merely an equal
    // one. The sound needs 11,300,000 x 6 = 67,800,000 bytes against a budget of 67,108,864.
    EXPECT_EQ(document->history(), before) << "the history stays as it was";
}
