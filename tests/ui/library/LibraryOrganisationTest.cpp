// The browser's organisation actions on a real library.db and a real import thread: the rows
// change at once where they should, the store has the change when the completion runs, folders
// and their roots go together, saved searches read back, and typed tempos are checked.
#include "library/SmartQueryJson.h"
#include "ui/library/LibraryBrowserViewModel.h"

#include "LibraryBrowserRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{
using ovra::ui::libraryui::LibraryBrowserViewModel;
using ovra::library::LibraryImportService;
using ovra::library::LibraryStore;
using ovra::test::addLibrarySample;
using ovra::test::waitForLibrary;

// A library.db whose rows the test writes first, then the import thread that stores the view
// model's writes.
struct OrganisationRig : ovra::test::LibraryStoreRig
{
    // Called once the test has written its own rows straight to the store. From here on the
    // model's actions go through the service and finish on its thread, so their results in the
    // store may be read only after waiting for the completion.
    void startWriter()
    {
        service = std::make_unique<LibraryImportService>(store);
        service->startThread();
        model.setWriter(service.get());
    }

    ~OrganisationRig()
    {
        // The order matters: the model lets go of the service before it is destroyed, and the
        // messages still queued are delivered last, while the counter that the completions write
        // to through `this` still exists. A rig that never started a writer passes through with a
        // null service.
        model.setWriter(nullptr);
        service.reset();
        ovra::test::deliverQueuedMessages();
    }

    // A completion that counts, and a wait for that count.
    std::function<void()> completion()
    {
        // A plain int is enough, because completions run from the message loop on the test's own
        // thread and not on the import thread.
        return [this] { ++completions; };
    }
    // The count is the total since the rig was made, not since the last wait: a test that waited
    // for 2 and then starts two more actions waits for 4. A timeout fails the test but returns
    // only from this helper.
    void waitForCompletions(int count)
    {
        ASSERT_TRUE(waitForLibrary([this, count] { return completions >= count; }));
    }

    // One sample can have several rows, one for each open section that lists it. The pointers lead
    // into the model's rows and hold only until the rows are next rebuilt, so ask again after an
    // action or a refresh.
    std::vector<const LibraryBrowserViewModel::Row*> rowsOf(int64_t id) const
    {
        std::vector<const LibraryBrowserViewModel::Row*> found;
        for (const auto& row : model.rows())
            if (row.kind == LibraryBrowserViewModel::RowKind::Sample && row.record.id == id)
                found.push_back(&row);
        return found;
    }

    // The roots, read on the import thread (their reads use its connection).
    std::vector<LibraryStore::RootInfo> roots()
    {
        std::vector<LibraryStore::RootInfo> found;
        bool done = false;
        // A read sent through the write queue, so it also comes after the writes submitted before
        // it. Both locals are captured by reference; done is set after the read has run, so the
        // list is complete when the wait ends.
        service->submitWrite([&found](LibraryStore& s) { found = s.listRoots(); }, [&done] { done = true; });
        EXPECT_TRUE(waitForLibrary([&done] { return done; }));
        return found;
    }

    // Null until startWriter.
    std::unique_ptr<LibraryImportService> service;
    int completions = 0;
};

TEST(LibraryOrganisation, AFavouriteFlipsBothOfItsRowsAtOnceAndIsStoredWhenTheCompletionRuns)
{
    OrganisationRig rig;
    const auto id = addLibrarySample(rig.store, {.name = "fav.wav", .favorite = 1});
    rig.startWriter();
    rig.model.refresh();
    rig.open("Favorites");
    rig.open("All Samples");
    // Stored as a favourite, so it is listed under Favorites and again under All Samples.
    ASSERT_EQ(rig.rowsOf(id).size(), 2u);

    // The second argument is the state the sample has now, not the one wanted: true turns the
    // favourite off, and false further down turns it on.
    rig.model.toggleFavorite(id, true, rig.completion());
    for (const auto* row : rig.rowsOf(id))
        EXPECT_EQ(row->record.favorite, 0);
    EXPECT_EQ(rig.completions, 0) << "the completion comes back through the message loop";
    rig.waitForCompletions(1);
    EXPECT_EQ(rig.store.getRecord(id)->favorite, 0);

    // Toggled back, and the rebuilt list shows the stored state under both sections again.
    rig.model.toggleFavorite(id, false, rig.completion());
    rig.waitForCompletions(2);
    EXPECT_EQ(rig.store.getRecord(id)->favorite, 1);
    // Reads the rows from the store again, so the two rows found now come from what was written
    // and not from the change made in place.
    rig.model.refresh();
    EXPECT_EQ(rig.rowsOf(id).size(), 2u);
}

TEST(LibraryOrganisation, TypeTempoAndKeyChangeTheRowsAtOnceAndTheStoreLikewise)
{
    OrganisationRig rig;
    const auto id = addLibrarySample(rig.store, {.name = "tone.wav",
                                                 .keyPc = 2,
                                                 .keyMode = 0,
                                                 .tonal = 0,
                                                 .sampleClass = juce::String("perc"),
                                                 .classConfidence = 0.4});
    rig.startWriter();
    rig.model.refresh();
    rig.open("All Samples");
    ASSERT_EQ(rig.rowsOf(id).size(), 1u);
    // Looks the row up again on each call instead of keeping a reference, since an action may
    // rebuild the rows in between.
    const auto& shown = [&rig, id]() -> const LibraryStore::Record&
    { return rig.rowsOf(id).front()->record; };

    rig.model.setUserClass(id, "hat", rig.completion());
    EXPECT_EQ(shown().sampleClass, juce::String("hat"));
    // The type set by hand counts as certain: the analysed 0.4 becomes 1.0. The key below is
    // treated likewise.
    EXPECT_EQ(shown().classConfidence, 1.0);
    rig.model.setUserBpm(id, 120.5, rig.completion());
    EXPECT_EQ(shown().bpm, 120.5);
    rig.model.setUserKey(id, 9, 1, rig.completion());
    EXPECT_EQ(shown().keyPc, 9);
    EXPECT_EQ(shown().keyMode, 1);
    EXPECT_EQ(shown().keyConfidence, 1.0);
    // Setting a key also makes the sample tonal; it was stored with tonal 0.
    EXPECT_EQ(shown().tonal, 1);
    // The checks above ran before any wait, so they saw the rows' immediate change. The ones below
    // see what the import thread stored.
    rig.waitForCompletions(3);
    auto stored = rig.store.getRecord(id);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->sampleClass, juce::String("hat"));
    EXPECT_EQ(stored->classConfidence, 1.0);
    EXPECT_EQ(stored->bpm, 120.5);
    EXPECT_EQ(stored->keyPc, 9);
    EXPECT_EQ(stored->keyMode, 1);
    EXPECT_EQ(stored->keyConfidence, 1.0);
    EXPECT_EQ(stored->tonal, 1);

    // Without a key: the three key fields go, tonal stays as it was.
    rig.model.setUserKey(id, std::nullopt, 0, rig.completion());
    // Without a pitch class the mode argument has no effect: 0 is passed, yet the mode ends up
    // unset rather than 0.
    EXPECT_FALSE(shown().keyPc.has_value());
    EXPECT_FALSE(shown().keyMode.has_value());
    EXPECT_FALSE(shown().keyConfidence.has_value());
    EXPECT_EQ(shown().tonal, 1);
    rig.waitForCompletions(4);
    // The earlier record is a copy and has to be read anew to show the cleared fields.
    stored = rig.store.getRecord(id);
    EXPECT_FALSE(stored->keyPc.has_value());
    EXPECT_FALSE(stored->keyMode.has_value());
    EXPECT_FALSE(stored->keyConfidence.has_value());
    EXPECT_EQ(stored->tonal, 1);
}

TEST(LibraryOrganisation, ATopLevelFolderTakesItsRootsAlongASubFolderOnlyItsSamples)
{
    OrganisationRig rig;
    const auto kick = addLibrarySample(rig.store, {.name = "kick.wav", .tags = juce::String("Drums/Kicks")});
    const auto snare =
        addLibrarySample(rig.store, {.name = "snare.wav", .tags = juce::String("Drums/Snares")});
    const auto top = addLibrarySample(rig.store, {.name = "loop.wav", .tags = juce::String("Drums")});
    const auto prefix =
        addLibrarySample(rig.store, {.name = "other.wav", .tags = juce::String("DrumsExtra")});
    // Two roots in different places share the folder name Drums, and a third merely begins with
    // it.
    ASSERT_GT(rig.store.addRoot("/a/Drums"), 0);
    ASSERT_GT(rig.store.addRoot("/b/Drums"), 0);
    ASSERT_GT(rig.store.addRoot("/c/DrumsExtra"), 0);
    const auto collection = rig.store.createCollection("Set");
    ASSERT_EQ(rig.store.addToCollection(collection, kick), LibraryStore::WriteStatus::Ok);
    rig.startWriter();

    // The empty last argument names no root, so all three roots are still there afterwards.
    rig.model.deleteFolderAction("Drums/Kicks", rig.completion(), {});
    rig.waitForCompletions(1);
    EXPECT_FALSE(rig.store.getRecord(kick).has_value());
    EXPECT_TRUE(rig.store.getRecord(snare).has_value());
    EXPECT_EQ(rig.roots().size(), 3u);
    // The kick was the collection's one member; deleting the sample takes its membership along.
    EXPECT_EQ(rig.store.listCollections().front().memberCount, 0);

    // The last argument names the roots to remove, by their folder name: /a/Drums and /b/Drums
    // both go. The samples tagged "Drums" itself and those in folders below it go too.
    rig.model.deleteFolderAction("Drums", rig.completion(), "Drums");
    rig.waitForCompletions(2);
    EXPECT_FALSE(rig.store.getRecord(snare).has_value());
    EXPECT_FALSE(rig.store.getRecord(top).has_value());
    // "DrumsExtra" starts with "Drums" but has no slash after it, so comparing bare prefixes would
    // delete it wrongly.
    EXPECT_TRUE(rig.store.getRecord(prefix).has_value()) << "a folder whose name only begins alike stays";
    const auto roots = rig.roots();
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots.front().path, "/c/DrumsExtra");
}

TEST(LibraryOrganisation, SavedSearchesStoreTheMatchOrTheFilterWithItsSort)
{
    OrganisationRig rig;
    // The hash needs the full 64 bits. Doubles of this size are 1024 apart, so a trip through a
    // floating-point number in the JSON would change it and fail the comparison below.
    const auto seed = addLibrarySample(rig.store, {.name = "seed.wav", .hash = int64_t{0x7fffffff12345678}});
    addLibrarySample(rig.store, {.name = "kick one.wav"});
    rig.startWriter();
    rig.model.refresh();

    rig.model.startMatch(*rig.store.getRecord(seed), LibraryBrowserViewModel::KeyCompatible);
    rig.model.setStrictKey(true);
    rig.model.saveSmartCollection("Like seed", rig.completion());
    // The match is cleared before anything is waited for, so the save above must have taken the
    // match as it stood at the call. The second save then finds no match and stores the filter.
    rig.model.clearMatch();
    rig.model.setSearchText("kick");
    rig.model.cycleSort(2);
    rig.model.saveSmartCollection("Kicks", rig.completion());
    rig.waitForCompletions(2);

    const auto saved = rig.store.listSmartCollections();
    ASSERT_EQ(saved.size(), 2u);
    // Listed by name and not by age: "Kicks" was saved last and comes first.
    EXPECT_EQ(saved[0].name, "Kicks");
    EXPECT_EQ(saved[1].name, "Like seed");
    const auto filter = ovra::library::readSmartQueryJson(saved[0].queryJson);
    ASSERT_TRUE(filter.has_value());
    // Kind 0 is a stored filter, kind 1 a stored match.
    EXPECT_EQ(filter->kind, 0);
    EXPECT_EQ(filter->search, "kick");
    EXPECT_FALSE(filter->bpmMin || filter->bpmMax || filter->keyPc || filter->keyMode || filter->durMin ||
                 filter->durMax);
    EXPECT_FALSE(filter->fav);
    EXPECT_EQ(filter->sortField, 2);
    // One cycleSort on a column that was not sorted yet gives ascending order.
    EXPECT_FALSE(filter->sortDesc);
    EXPECT_FALSE(saved[0].queryJson.contains("sortActive"));
    const auto match = ovra::library::readSmartQueryJson(saved[1].queryJson);
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->kind, 1);
    EXPECT_EQ(match->seedId, seed);
    EXPECT_EQ(match->seedHash, int64_t{0x7fffffff12345678});
    EXPECT_EQ(match->match.preset, 1);
    EXPECT_TRUE(match->match.strictKey);
    EXPECT_TRUE(match->search.isEmpty());

    // Renamed and deleted in the order they were asked for.
    rig.model.renameSmartCollectionAction(saved[0].id, "  Kick drums ", rig.completion());
    rig.model.deleteSmartCollectionAction(saved[1].id, rig.completion());
    rig.waitForCompletions(4);
    const auto left = rig.store.listSmartCollections();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].name, "Kick drums");
}

TEST(LibraryOrganisation, CollectionsAreMadeFilledEmptiedRenamedAndDeletedInOrder)
{
    OrganisationRig rig;
    const auto a = addLibrarySample(rig.store, {.name = "a.wav"});
    const auto b = addLibrarySample(rig.store, {.name = "b.wav"});
    rig.startWriter();

    // A blank name makes nothing and adds nothing.
    rig.model.createCollectionAndAdd("   ", a, rig.completion());
    rig.model.createCollectionAndAdd("Keepers", a, rig.completion());
    rig.model.createCollectionAction("Empty", rig.completion());
    // Three completions for two collections: the blank name stores nothing but still completes, so
    // a caller waiting for it is not left hanging.
    rig.waitForCompletions(3);
    auto collections = rig.store.listCollections();
    ASSERT_EQ(collections.size(), 2u);
    EXPECT_EQ(collections[0].name, "Empty");
    EXPECT_EQ(collections[0].memberCount, 0);
    EXPECT_EQ(collections[1].name, "Keepers");
    EXPECT_EQ(collections[1].memberCount, 1);
    const auto keepers = collections[1].id;

    // Added twice counts once; removed; the sample removed from the library leaves it too.
    rig.model.addSampleToCollection(keepers, b, rig.completion());
    rig.model.addSampleToCollection(keepers, b, rig.completion());
    // The members go from a, to a and b, stay so on the repeated add, and end as b alone.
    rig.model.removeSampleFromCollection(keepers, a, rig.completion());
    rig.waitForCompletions(6);
    collections = rig.store.listCollections();
    EXPECT_EQ(collections[1].memberCount, 1);
    rig.model.deleteSampleAction(b, rig.completion());
    rig.model.renameCollectionAction(keepers, "Gone soon", rig.completion());
    // collections still holds the list read before these calls, where the first entry by name is
    // "Empty".
    rig.model.deleteCollectionAction(collections[0].id, rig.completion());
    rig.waitForCompletions(9);
    collections = rig.store.listCollections();
    ASSERT_EQ(collections.size(), 1u);
    EXPECT_EQ(collections[0].name, "Gone soon");
    // Its last member, b, was deleted from the library. The sample a was merely taken out of the
    // collection, so it keeps its record.
    EXPECT_EQ(collections[0].memberCount, 0);
    EXPECT_FALSE(rig.store.getRecord(b).has_value());
    EXPECT_TRUE(rig.store.getRecord(a).has_value());
}

TEST(LibraryOrganisation, WithoutAWriterTheRowChangesButNothingIsStoredOrCompleted)
{
    // startWriter is never called here, so the model has nowhere to send its writes.
    OrganisationRig rig;
    const auto id = addLibrarySample(rig.store, {.name = "alone.wav"});
    rig.model.refresh();
    rig.open("All Samples");
    rig.model.toggleFavorite(id, false, rig.completion());
    rig.model.createCollectionAction("Never", rig.completion());
    EXPECT_EQ(rig.rowsOf(id).front()->record.favorite, 1);
    // Something that must not happen cannot be waited for, so the message loop gets twenty rounds
    // in which a stray completion would show itself.
    for (int i = 0; i < 20; ++i)
        ovra::test::deliverQueuedMessages();
    EXPECT_EQ(rig.completions, 0);
    EXPECT_EQ(rig.store.getRecord(id)->favorite, 0);
    EXPECT_TRUE(rig.store.listCollections().empty());
}

TEST(LibraryOrganisation, TypedTemposAreReadWithBlanksBpmAndADecimalCommaFrom20To999)
{
    // The limits 20 and 999 are themselves accepted, while 19.99 and 999.5 are refused. A trailing
    // dot is tolerated, but signs, exponents, a second dot and a blank between digits are not.
    const struct
    {
        const char* text;
        // Empty where the text is refused; no number is put in its place or pulled into the range.
        std::optional<double> value;
    } cases[] = {
        {"128", 128.0},          {" 128 bpm ", 128.0},    {"128BPM", 128.0},
        {"128,0", 128.0},        {"120,5", 120.5},        {"20", 20.0},
        {"999", 999.0},          {".5", std::nullopt},    {"120.", 120.0},
        {"19.99", std::nullopt}, {"999.5", std::nullopt}, {"1000", std::nullopt},
        {"1.2.3", std::nullopt}, {"-120", std::nullopt},  {"+120", std::nullopt},
        {"abc", std::nullopt},   {"bpm", std::nullopt},   {"", std::nullopt},
        {".", std::nullopt},     {",", std::nullopt},     {"1e3", std::nullopt},
        {"12 0", std::nullopt},
    };
    // The message puts the text in quotes, so an empty case or one with outer blanks can be told
    // apart when it fails.
    for (const auto& c : cases)
        EXPECT_EQ(LibraryBrowserViewModel::parseUserBpm(c.text), c.value) << '"' << c.text << '"';
}
} // namespace
