// What the user decides about the library: favourites, hand-set values, collections, stored
// searches, roots, removals, moved-file repair and thumbnails.
#include "LibraryTestSupport.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ovra;
using namespace ovra::library;
using Status = LibraryStore::WriteStatus;

namespace
{
// Each test gets a fresh database and two connections to it: it acts through the store and uses
// the raw connection to count table rows directly or to plant rows and values past the store. The
// sample paths are made up; the tests put no files behind them.
class LibraryOrganisation : public ::testing::Test
{
protected:
    int64_t add(const juce::String& path, std::optional<juce::String> tags = {})
    {
        return store.insertSample({path, juce::File(path).getFileName(), "wav", 1, 1, std::move(tags)});
    }

    int members(int64_t collection) const
    {
        return db.count("SELECT COUNT(*) FROM collection_members WHERE collection_id = " +
                        juce::String(collection));
    }

    // The order of these members matters: the folder must exist before the file in it is named,
    // and the store opens the database before the raw connection looks for tables there.
    // Destruction runs backwards, so both connections close before the folder object goes.
    test::TempFolder temp;
    juce::File file = temp.file("library.db");
    LibraryStore store{file};
    test::RawDatabase db{file};
};
} // namespace

TEST_F(LibraryOrganisation, HandSetTempoRefusesWhatNoTempoCanBe)
{
    const auto id = add("/s/a.wav");
    ASSERT_EQ(store.setUserBpm(id, 96.0), Status::Ok);
    // Both ends of the range are refused, 0 and 10000, while 9999.99 below is taken. NaN needs its
    // own care: every ordering comparison with it is false, so a check for "too small or too
    // large" would let it through.
    for (const double bad : {0.0, 10000.0, -5.0, std::nan("")})
        EXPECT_EQ(store.setUserBpm(id, bad), Status::Failed) << bad;
    EXPECT_EQ(store.getRecord(id)->bpm, 96.0);
    EXPECT_EQ(store.setUserBpm(id, 9999.99), Status::Ok);
    EXPECT_EQ(store.getRecord(id)->bpm, 9999.99);
    EXPECT_EQ(store.setUserBpm(id, std::nullopt), Status::Ok);
    EXPECT_FALSE(store.getRecord(id)->bpm.has_value());
    EXPECT_EQ(store.setUserBpm(4242, 120.0), Status::Failed);
}

TEST_F(LibraryOrganisation, HandSetKeysAreCheckedAndClearingKeepsTonal)
{
    const auto id = add("/s/a.wav");
    struct Case
    {
        std::optional<int> pc;
        int mode;
        Status expected;
    };
    // 12 and -1 are refused as keys, 2 and -1 as modes. The good case comes last, so the record
    // read below holds its values and not those of a refused call.
    for (const auto& c : {Case{12, 0, Status::Failed}, Case{-1, 0, Status::Failed},
                          Case{3, 2, Status::Failed}, Case{3, -1, Status::Failed}, Case{9, 1, Status::Ok}})
        EXPECT_EQ(store.setUserKey(id, c.pc, c.mode), c.expected) << c.pc.value_or(-99) << " " << c.mode;
    auto record = store.getRecord(id);
    EXPECT_EQ(record->keyPc, 9);
    EXPECT_EQ(record->keyMode, 1);
    EXPECT_EQ(record->keyConfidence, 1.0);
    EXPECT_EQ(record->tonal, 1);
    // Clearing takes the key and its confidence away, but the tonal mark stays at 1.
    ASSERT_EQ(store.setUserKey(id, std::nullopt, 0), Status::Ok);
    record = store.getRecord(id);
    EXPECT_FALSE(record->keyPc.has_value());
    EXPECT_FALSE(record->keyConfidence.has_value());
    EXPECT_EQ(record->tonal, 1);
}

// Unlike a collection's name, a class is kept as typed, leading blank included; a text of nothing
// but blanks counts as no class. The confidence follows the class: 1.0 when set by hand, gone when
// cleared.
TEST_F(LibraryOrganisation, AClassOfBlanksClearsTheClass)
{
    const auto id = add("/s/a.wav");
    ASSERT_EQ(store.setUserClass(id, juce::String(" snare")), Status::Ok);
    EXPECT_EQ(store.getRecord(id)->sampleClass, juce::String(" snare"));
    EXPECT_EQ(store.getRecord(id)->classConfidence, 1.0);
    ASSERT_EQ(store.setUserClass(id, juce::String("   ")), Status::Ok);
    EXPECT_FALSE(store.getRecord(id)->sampleClass.has_value());
    EXPECT_FALSE(store.getRecord(id)->classConfidence.has_value());
}

TEST_F(LibraryOrganisation, CollectionsAreNamedTrimmedListedWithoutCaseAndCounted)
{
    const auto b = store.createCollection("  b kit ");
    const auto a = store.createCollection("A kit");
    const auto a2 = store.createCollection("A kit");
    EXPECT_EQ(store.createCollection("   "), -1);
    const auto s1 = add("/s/1.wav");
    const auto s2 = add("/s/2.wav");
    EXPECT_EQ(store.addToCollection(a, s1), Status::Ok);
    EXPECT_EQ(store.addToCollection(a, s1), Status::Ok); // already there
    EXPECT_EQ(store.addToCollection(a, s2), Status::Ok);
    EXPECT_EQ(store.addToCollection(a, 999), Status::Ok); // nothing added
    // Ok says that the write ran, not that a row came of it: an unknown sample or collection
    // leaves no membership, and the raw count below stays at 2.
    EXPECT_EQ(store.addToCollection(777, s1), Status::Ok);
    const auto list = store.listCollections();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].id, a);
    EXPECT_EQ(list[0].memberCount, 2);
    EXPECT_EQ(list[1].id, a2);
    EXPECT_EQ(list[1].memberCount, 0);
    EXPECT_EQ(list[2].name, "b kit");
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM collection_members"), 2);

    EXPECT_EQ(store.renameCollection(b, " drums "), Status::Ok);
    EXPECT_EQ(store.renameCollection(b, " "), Status::Failed);
    EXPECT_EQ(store.removeFromCollection(a, s2), Status::Ok);
    EXPECT_EQ(store.removeFromCollection(a, s2), Status::Ok);
    EXPECT_EQ(members(a), 1);

    // Deleting an unknown collection fails, whereas removing a sample that is no longer a member,
    // as above, is Ok.
    EXPECT_EQ(store.deleteCollection(12345), Status::Failed);
    EXPECT_EQ(store.deleteCollection(a), Status::Ok);
    EXPECT_EQ(members(a), 0);
    EXPECT_EQ(store.listCollections().size(), 2u);
}

TEST_F(LibraryOrganisation, DeletingAnUnknownSampleStillRemovesItsStrayMemberships)
{
    const auto kit = store.createCollection("Kit");
    // Written past the store, since addToCollection adds nothing for a sample that does not exist.
    ASSERT_TRUE(db.exec("INSERT INTO collection_members VALUES (" + juce::String(kit) + ", 555, 0)"));
    // The status speaks of the sample row; the memberships are cleared whether or not that row
    // existed.
    EXPECT_EQ(store.deleteSample(555), Status::Failed);
    EXPECT_EQ(members(kit), 0);
    const auto id = add("/s/a.wav");
    ASSERT_EQ(store.addToCollection(kit, id), Status::Ok);
    EXPECT_EQ(store.deleteSample(id), Status::Ok);
    EXPECT_EQ(members(kit), 0);
    EXPECT_FALSE(store.getRecord(id).has_value());
}

TEST_F(LibraryOrganisation, SmartCollectionsKeepTheirTextAndSortWithoutCase)
{
    EXPECT_EQ(store.createSmartCollection("x", "  "), -1);
    EXPECT_EQ(store.createSmartCollection(" ", "{}"), -1);
    // The name is trimmed, but the query text keeps its outer blanks.
    const auto z = store.createSmartCollection(" zed ", " {\"v\":1} ");
    const auto a = store.createSmartCollection("Alpha", "{}");
    const auto list = store.listSmartCollections();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, a);
    EXPECT_EQ(list[1].name, "zed");
    EXPECT_EQ(list[1].queryJson, " {\"v\":1} ");
    EXPECT_EQ(store.renameSmartCollection(z, "beta"), Status::Ok);
    EXPECT_EQ(store.deleteSmartCollection(z), Status::Ok);
    EXPECT_EQ(store.deleteSmartCollection(z), Status::Failed);
}

TEST_F(LibraryOrganisation, DeletingAFolderMatchesItsLabelExactlyWhateverItHolds)
{
    const juce::String label = "Drum_s 100%";
    const auto inside = add("/a/1.wav", label);
    const auto below = add("/a/2.wav", label + "/Kicks");
    add("/a/3.wav", juce::String("DrumXs 100%"));    // "_" is not a wildcard
    add("/a/4.wav", juce::String("Drum_s 100%ish")); // "%" is not a wildcard
    // With "%" left as a wildcard, a pattern for the labels beneath this one, "Drum_s 100%/%",
    // would match this row too.
    add("/a/5.wav", juce::String("Drum_s 1000/x"));
    const auto kit = store.createCollection("Kit");
    store.addToCollection(kit, inside);
    store.addToCollection(kit, below);
    // Returns the number of rows removed, here the label itself and the one beneath it; 3 of the 5
    // rows stay. An empty label is refused with -1, which no count of rows can be.
    EXPECT_EQ(store.deleteFolder(label), 2);
    EXPECT_EQ(members(kit), 0);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM samples"), 3);
    EXPECT_EQ(store.deleteFolder(""), -1);
}

TEST_F(LibraryOrganisation, RootsAreAddedOnceAndRemovedByIdPathOrName)
{
    const auto a = store.addRoot("/music/A/Drums");
    EXPECT_EQ(store.addRoot("/music/A/Drums"), a);
    const auto b = store.addRoot("/music/B/Drums");
    store.addRoot("/music/Loops");
    EXPECT_EQ(store.addRoot(""), -1);
    EXPECT_EQ(store.listRoots().size(), 3u);
    // Removing by id fails for an unknown id; by path or by name, finding nothing is Ok, though an
    // empty name is refused.
    EXPECT_EQ(store.removeRootById(4242), Status::Failed);
    EXPECT_EQ(store.removeRootByPath("/not/a/root"), Status::Ok);
    // The name form removes every root of that folder name.
    EXPECT_EQ(store.removeRoot("Drums"), Status::Ok);
    const auto left = store.listRoots();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].path, "/music/Loops");
    EXPECT_EQ(store.removeRoot("Nothing"), Status::Ok);
    EXPECT_EQ(store.removeRoot(""), Status::Failed);
    juce::ignoreUnused(b);
}

// Two roots of one folder name: removing one by its path keeps the other's root, rows,
// favourites and memberships (the name form would take both).
TEST_F(LibraryOrganisation, RemovingOneOfTwoRootsOfTheSameNameKeepsTheOther)
{
    store.addRoot("/music/A/Drums");
    store.addRoot("/music/B/Drums");
    // Both roots give their rows the same labels, so the label cannot tell them apart; the path
    // has to.
    const auto a1 = add("/music/A/Drums/k.wav", juce::String("Drums"));
    const auto a2 = add("/music/A/Drums/Sub/s.wav", juce::String("Drums/Sub"));
    const auto b1 = add("/music/B/Drums/k.wav", juce::String("Drums"));
    const auto b2 = add("/music/B/Drums/Sub/s.wav", juce::String("Drums/Sub"));
    // Begins with the text "/music/A/Drums" yet lies in another folder, so a prefix test without
    // the separator would take it as well.
    const auto near = add("/music/A/Drums2/x.wav", juce::String("Drums2"));
    store.setFavorite(b1, true);
    const auto kit = store.createCollection("Kit");
    for (const auto id : {a1, a2, b1, b2})
        store.addToCollection(kit, id);

    // Counts the sample rows that went, a1 and a2, not the roots. Their memberships go with them,
    // which leaves 2 of the 4 in the kit.
    EXPECT_EQ(store.removeRootFolder("/music/A/Drums"), 2);
    const auto roots = store.listRoots();
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0].path, "/music/B/Drums");
    EXPECT_FALSE(store.getRecord(a1).has_value());
    EXPECT_FALSE(store.getRecord(a2).has_value());
    EXPECT_EQ(store.getRecord(b1)->favorite, 1);
    EXPECT_TRUE(store.getRecord(b2).has_value());
    EXPECT_TRUE(store.getRecord(near).has_value());
    EXPECT_EQ(members(kit), 2);
}

TEST_F(LibraryOrganisation, PurgeCountsOnlyTheRowsThatWereThere)
{
    const auto a = add("/s/a.wav");
    const auto b = add("/s/b.wav");
    EXPECT_EQ(store.purgeSample({}), 0);
    EXPECT_EQ(store.purgeSample({a, 999, b}), 2);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM samples"), 0);
}

TEST_F(LibraryOrganisation, RelocationMovesTheNewPathOntoTheEarlierRow)
{
    const auto old = add("/old/kick.wav", juce::String("Old"));
    store.setFavorite(old, true);
    const auto kit = store.createCollection("Kit");
    store.addToCollection(kit, old);
    // Each field differs from what add() gave the earlier row, so a field that the relocation
    // failed to carry over would show.
    const auto fresh =
        store.insertSample({"/new/Kick.WAV", "Kick.WAV", "WAV", 321, 654, juce::String("New/Sub")});
    store.addToCollection(kit, fresh);

    // An unknown target must fail without costing the source row.
    EXPECT_EQ(store.relocateSample(fresh, 9999), Status::Failed);
    EXPECT_TRUE(store.getRecord(fresh).has_value());

    // The first id hands over its path, format, size, time and tags and disappears; the second
    // keeps its id and its favourite mark.
    ASSERT_EQ(store.relocateSample(fresh, old), Status::Ok);
    EXPECT_FALSE(store.getRecord(fresh).has_value());
    const auto record = store.getRecord(old);
    EXPECT_EQ(record->path, "/new/Kick.WAV");
    EXPECT_EQ(record->format, "WAV");
    EXPECT_EQ(record->fileSize, 321);
    EXPECT_EQ(record->mtime, 654);
    EXPECT_EQ(record->tags, juce::String("New/Sub"));
    EXPECT_EQ(record->favorite, 1);
    EXPECT_EQ(record->present, 1);
    // Both rows were in the kit, so carrying the membership over could double it; one must remain,
    // under the earlier id.
    EXPECT_EQ(db.column("SELECT sample_id FROM collection_members"),
              std::vector<juce::String>{juce::String(old)});
}

TEST_F(LibraryOrganisation, ThumbnailsAreStoredClearedAndQueuedOldestFirst)
{
    std::vector<int64_t> ids;
    for (int i = 0; i < 4; ++i)
    {
        ids.push_back(add("/t/" + juce::String(i) + ".wav"));
        // Sets the dates by hand, 100 to 103, because rows added one right after another may share
        // a creation time and would then have no oldest.
        ASSERT_TRUE(db.exec("UPDATE samples SET created_at = " + juce::String(100 + i) +
                            ", analysis_status = 'done' "
                            "WHERE id = " +
                            juce::String(ids.back())));
    }
    // The oldest row is excluded, and the limit of 2 then takes those dated 101 and 102. A limit
    // of 0 means no rows here, whereas in a Query it means no limit.
    const auto queue = store.listThumbnailQueue(2, {ids[0]});
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0].id, ids[1]);
    EXPECT_EQ(queue[1].id, ids[2]);
    EXPECT_TRUE(store.listThumbnailQueue(0, {}).empty());

    ASSERT_EQ(store.setWaveformBlob(ids[1], {0xE1, 0x01, 0x01, 0x00, 0x81, 0x7F}), Status::Ok);
    EXPECT_EQ(store.getWaveformBlob(ids[1]), (std::vector<uint8_t>{0xE1, 0x01, 0x01, 0x00, 0x81, 0x7F}));
    // A stored blob takes the row out of the candidates, and so does a missing file further down.
    // Storing an empty blob is the way to clear one: it reads back as no value.
    EXPECT_FALSE(store.getThumbnailCandidate(ids[1]).has_value());
    EXPECT_TRUE(store.getThumbnailCandidate(ids[2]).has_value());
    ASSERT_EQ(store.setWaveformBlob(ids[1], {}), Status::Ok);
    EXPECT_FALSE(store.getWaveformBlob(ids[1]).has_value());
    store.setPresent(ids[2], false);
    EXPECT_FALSE(store.getThumbnailCandidate(ids[2]).has_value());
}
