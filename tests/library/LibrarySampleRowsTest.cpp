// Sample rows: batch and single inserts, analysis results, look-ups.
#include "LibraryTestSupport.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace ovra;
using namespace ovra::library;
using Status = LibraryStore::WriteStatus;

namespace
{
// The name is taken from the path, so an empty path gives an empty name as well. The format and
// both numbers are the same for every sample; a test that needs another value changes the returned
// object.
LibraryStore::NewSample sampleAt(const juce::String& path, std::optional<juce::String> tags = {})
{
    return {path, juce::File(path).getFileName(), "wav", 100, 200, std::move(tags)};
}

class LibrarySampleRows : public ::testing::Test
{
protected:
    // Each member is built from the one above it, so the order must stay: the folder, the path in
    // it, then the store on that path. In the other direction the store is closed before the
    // folder object goes.
    test::TempFolder temp;
    juce::File file = temp.file("library.db");
    LibraryStore store{file};
};
} // namespace

TEST_F(LibrarySampleRows, ABatchGivesOneIdPerElementAndSharesTheIdOfARepeatedPath)
{
    const auto ids = store.insertPaths({sampleAt("/s/a.wav"), sampleAt("/s/a.wav"), sampleAt("/s/b.wav")});
    // The answer has one id per element given, in the same order, so a caller can match ids to
    // samples by index even when a path is repeated.
    ASSERT_EQ(ids.size(), 3);
    EXPECT_EQ(ids[0], ids[1]);
    EXPECT_NE(ids[0], ids[2]);
    test::RawDatabase db(file);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM samples"), 2);
    // The whole batch carries one creation time. COUNT(DISTINCT) passes over NULL, so the 1 also
    // shows that the time was written.
    EXPECT_EQ(db.count("SELECT COUNT(DISTINCT created_at) FROM samples"), 1);
    const auto record = store.getRecord(ids[0]);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->analysisStatus, "pending");
    EXPECT_EQ(record->favorite, 0);
    EXPECT_EQ(record->present, 1);
}

TEST_F(LibrarySampleRows, AKnownPathKeepsItsRowAndTheRestOfTheBatchIsInserted)
{
    const auto first = store.insertSample(sampleAt("/s/known.wav", juce::String("Old")));
    ASSERT_GT(first, 0);
    ASSERT_EQ(store.setFavorite(first, true), Status::Ok);
    // The same path with another name and other tags: inserting it again must not overwrite what
    // the row already holds.
    auto renamed = sampleAt("/s/known.wav", juce::String("New"));
    renamed.name = "other name";
    const auto ids = store.insertPaths({sampleAt("/s/new.wav"), renamed});
    ASSERT_EQ(ids.size(), 2);
    // In a batch a known path is no error. It answers with the id of its row, and the new path
    // beside it is still inserted.
    EXPECT_EQ(ids[1], first);
    const auto record = store.getRecord(first);
    EXPECT_EQ(record->name, "known.wav");
    EXPECT_EQ(record->tags, juce::String("Old"));
    EXPECT_EQ(record->favorite, 1);
    EXPECT_TRUE(store.findIdByPath("/s/new.wav").has_value());
}

TEST_F(LibrarySampleRows, ABatchWithAnEmptyNameInsertsNothingAtAll)
{
    // The faulty sample stands last, after two good ones, so the zero rows below show that a batch
    // is stored whole or not at all.
    auto nameless = sampleAt("/s/c.wav");
    nameless.name = {};
    EXPECT_TRUE(store.insertPaths({sampleAt("/s/a.wav"), sampleAt("/s/b.wav"), nameless}).isEmpty());
    test::RawDatabase db(file);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM samples"), 0);
}

TEST_F(LibrarySampleRows, InsertingAKnownPathAloneAnswersZero)
{
    ASSERT_GT(store.insertSample(sampleAt("/s/a.wav")), 0);
    // A single insert answers differently from a batch: 0 for a path that is already known, where
    // insertPaths gives the existing id, and -1 for a sample it refuses. A caller has to test for
    // greater than 0 before using the answer as an id.
    EXPECT_EQ(store.insertSample(sampleAt("/s/a.wav")), 0);
    EXPECT_EQ(store.insertSample(sampleAt("")), -1);
}

TEST_F(LibrarySampleRows, AnalysisResultsAreStoredAndASecondRowOfTheSameHashConflicts)
{
    const auto a = store.insertSample(sampleAt("/s/a.wav"));
    const auto b = store.insertSample(sampleAt("/s/b.wav"));
    LibraryStore::AnalysisUpdate update;
    // The hash is a signed number and a negative one is an ordinary value, so no caller may take
    // it as a sign for "no hash".
    update.hash = -42;
    update.analysisStatus = "done";
    update.durationSeconds = 0.5;
    update.sampleRate = 44100;
    update.numChannels = 2;
    update.bpm = 120.0;
    update.tonal = 0;
    update.sampleClass = juce::String("kick");
    update.classConfidence = 0.9;
    ASSERT_EQ(store.updateAnalysis(a, update), Status::Ok);
    // Two rows may not hold the same hash. The conflict leaves row b wholly as it was, which is
    // why its status still reads "pending" further down.
    EXPECT_EQ(store.updateAnalysis(b, update), Status::Conflict);
    LibraryStore::AnalysisUpdate done;
    done.analysisStatus = "done";
    // This update carries no hash, so it cannot fail through a conflict: the cause is the id,
    // which no row has.
    EXPECT_EQ(store.updateAnalysis(9999, done), Status::Failed);

    const auto record = store.getRecord(a);
    EXPECT_EQ(record->hash, -42);
    EXPECT_EQ(record->analysisStatus, "done");
    EXPECT_EQ(record->sampleRate, 44100);
    EXPECT_EQ(record->bpm, 120.0);
    // A field left out of the update reads back as no value, not as 0, which could be taken for a
    // real key.
    EXPECT_FALSE(record->keyPc.has_value());
    EXPECT_EQ(record->sampleClass, juce::String("kick"));
    EXPECT_EQ(store.getRecord(b)->analysisStatus, "pending");
    EXPECT_EQ(store.findIdByHash(-42), a);
    EXPECT_EQ(store.findByHash(-42)->path, "/s/a.wav");
    EXPECT_EQ(store.findPathByHash(-42), juce::String("/s/a.wav"));
    EXPECT_FALSE(store.findPathByHash(7).has_value());
}

TEST_F(LibrarySampleRows, AnAbsentClassTagAndConfidenceReadAsAbsent)
{
    const auto id = store.insertSample(sampleAt("/s/plain.wav"));
    const auto record = store.getRecord(id);
    ASSERT_TRUE(record.has_value());
    // Optional columns that were never written read as no value, while the favourite mark has a
    // default and reads as 0.
    EXPECT_FALSE(record->sampleClass.has_value());
    EXPECT_FALSE(record->tags.has_value());
    EXPECT_FALSE(record->classConfidence.has_value());
    EXPECT_EQ(record->favorite, 0);
}

TEST_F(LibrarySampleRows, StatusPresenceAndPendingListFollowTheirWrites)
{
    const auto a = store.insertSample(sampleAt("/s/a.wav"));
    const auto b = store.insertSample(sampleAt("/s/b.wav"));
    EXPECT_EQ(store.markAnalysisDone(a), Status::Ok);
    EXPECT_EQ(store.markAnalysisDone(12345), Status::Failed);
    EXPECT_EQ(store.setPresent(b, false), Status::Ok);
    // Row b is marked missing and is listed all the same: the pending list goes by the analysis
    // status and not by presence.
    const auto pending = store.listPending();
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending[0].id, b);
    EXPECT_EQ(store.markAnalysisPending(a), Status::Ok);
    EXPECT_EQ(store.listPending().size(), 2);
    const auto presence = store.listPresence();
    ASSERT_EQ(presence.size(), 2u);
    // The second entry is b, the row that was marked missing; a missing row stays in this list.
    EXPECT_EQ(presence[1].present, 0);
}

TEST_F(LibrarySampleRows, AHashWhoseRowHasAnEmptyPathGivesNoPath)
{
    const auto id = store.insertSample(sampleAt("/s/a.wav"));
    LibraryStore::AnalysisUpdate update;
    update.hash = 5;
    update.analysisStatus = "done";
    ASSERT_EQ(store.updateAnalysis(id, update), Status::Ok);
    test::RawDatabase db(file);
    // The store refuses an empty path, so the row is changed through a second connection. The
    // look-up must then give no value, since an empty text could be taken for a path.
    ASSERT_TRUE(db.exec("UPDATE samples SET path = '' WHERE id = " + juce::String(id)));
    EXPECT_FALSE(store.findPathByHash(5).has_value());
}

TEST_F(LibrarySampleRows, TextThatIsNotUtf8ReadsAsEmptyNeverAsBrokenText)
{
    const auto id = store.insertSample(sampleAt("/s/a.wav"));
    test::RawDatabase db(file);
    // The cast changes the type and keeps the bytes. 41 FF 42 has a byte that UTF-8 never uses
    // between two letters, and C3 opens a two-byte character whose second byte is not there.
    ASSERT_TRUE(
        db.exec("UPDATE samples SET name = CAST(X'41FF42' AS TEXT), tags = CAST(X'C3' AS TEXT) WHERE id = " +
                juce::String(id)));
    const auto record = store.getRecord(id);
    ASSERT_TRUE(record.has_value());
    // The whole text is dropped, not just the bad byte, so the name does not become "AB". The tags
    // read as an empty text and not as no value, because the column is not NULL.
    EXPECT_EQ(record->name, "");
    EXPECT_EQ(record->tags, juce::String());
}
