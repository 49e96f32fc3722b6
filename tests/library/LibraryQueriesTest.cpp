// The browser's reads: filters, sort orders, match candidates and folder labels.
#include "LibraryTestSupport.h"

#include "library/LibraryRecordOrder.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ovra;
using namespace ovra::library;
using Query = LibraryStore::Query;

namespace
{
// Describes one library row in short: add() turns it into an insert and an analysis result, and
// names() reads back what a query makes of such rows. The defaults give an analysed, present row
// without tempo, label or class. The tests fill the fields by position, so reordering them would
// change what those rows mean.
struct RowSpec
{
    const char* path;
    const char* status = "done";
    std::optional<double> bpm = {};
    const char* tags = nullptr;
    const char* sampleClass = nullptr;
    int tonal = 0;
    int present = 1;
};

class LibraryQueries : public ::testing::Test
{
protected:
    int64_t add(const RowSpec& spec)
    {
        const juce::String path(spec.path);
        const auto id = store.insertSample(
            {path, juce::File(path).getFileName(), "wav", 1, 1,
             spec.tags != nullptr ? std::optional<juce::String>(spec.tags) : std::nullopt});
        EXPECT_GT(id, 0) << spec.path;
        // The insert carries no analysis values, so they follow in a second write. A new row
        // counts as present, so that mark is written only when the spec says 0.
        LibraryStore::AnalysisUpdate update;
        update.analysisStatus = spec.status;
        update.bpm = spec.bpm;
        update.tonal = spec.tonal;
        if (spec.sampleClass != nullptr)
            update.sampleClass = juce::String(spec.sampleClass);
        EXPECT_EQ(store.updateAnalysis(id, update), LibraryStore::WriteStatus::Ok);
        if (spec.present == 0)
            store.setPresent(id, false);
        return id;
    }

    // Keeps the order of the result, so the expected lists below check the sorting as well as the
    // filter.
    std::vector<juce::String> names(const Query& query) const
    {
        std::vector<juce::String> result;
        for (const auto& record : store.queryRecords(query))
            result.push_back(record.name);
        return result;
    }

    test::TempFolder temp;
    LibraryStore store{temp.file("library.db")};
};

Query searchFor(const juce::String& text)
{
    Query q;
    q.search = text;
    return q;
}
} // namespace

TEST_F(LibraryQueries, DuplicatesNeverShowAndUnanalysedRowsFollowTheAnalysedOnes)
{
    add({"/s/b.wav"});
    add({"/s/a.wav", "pending"});
    add({"/s/c.wav", "failed"});
    add({"/s/d.wav", "duplicate"});
    add({"/s/e.wav"});
    // Analysed rows come first, then pending and failed ones mixed by name: a.wav (pending) before
    // c.wav (failed).
    EXPECT_EQ(names({}), (std::vector<juce::String>{"b.wav", "e.wav", "a.wav", "c.wav"}));
}

TEST_F(LibraryQueries, SearchAndFolderTextsMatchExactlyWhateverCharactersTheyHold)
{
    add({"/s/it's 50%.wav", "done", {}, "Quote's"});
    add({"/s/it's 500.wav"});
    add({"/s/snare_1.wav", "done", {}, "A\\B"});
    add({"/s/snareX1.wav", "done", {}, "AxB"});
    add({"/s/plain.wav", "done", {}, "Drums"});
    add({"/s/k.wav", "done", {}, "Drums/Kicks"});
    add({"/s/k2.wav", "done", {}, "Drums2"});
    add({"/s/k3.wav", "done", {}, "My Drums"});

    struct Case
    {
        const char* search;
        std::vector<juce::String> expected;
    };
    // "50%" must not find "it's 500.wav", nor "_" the row snareX1. "e's" occurs in the label
    // Quote's and in no name, so the search covers labels; the lone backslash is found the same
    // way. Blanks alone are no search and give all eight rows.
    for (const auto& c : std::vector<Case>{{"50%", {"it's 50%.wav"}},
                                           {"_", {"snare_1.wav"}},
                                           {"it's", {"it's 50%.wav", "it's 500.wav"}},
                                           {"e's", {"it's 50%.wav"}},
                                           {"\\", {"snare_1.wav"}},
                                           {"   ",
                                            {"it's 50%.wav", "it's 500.wav", "k.wav", "k2.wav", "k3.wav",
                                             "plain.wav", "snare_1.wav", "snareX1.wav"}}})
        EXPECT_EQ(names(searchFor(c.search)), c.expected) << c.search;

    // A folder takes its own label and those beneath it: Drums and Drums/Kicks, but neither Drums2
    // nor My Drums. The tag filter further down takes the exact label alone.
    Query folder;
    folder.folder = juce::String("Drums");
    EXPECT_EQ(names(folder), (std::vector<juce::String>{"k.wav", "plain.wav"}));
    folder.folder = juce::String("A\\B");
    EXPECT_EQ(names(folder), (std::vector<juce::String>{"snare_1.wav"}));
    Query tag;
    tag.tag = juce::String("Drums");
    EXPECT_EQ(names(tag), (std::vector<juce::String>{"plain.wav"}));
}

TEST_F(LibraryQueries, NameWordsLookAtNameTagsOrPathAndMayAcceptAClass)
{
    add({"/Kicks/one.wav"});                           // path, no tags
    add({"/x/two.wav", "done", {}, "Kicks"});          // tags
    add({"/Kicks/three.wav", "done", {}, "Other"});    // path ignored: tags present
    add({"/x/KICK four.wav"});                         // name, any case
    add({"/x/five.wav", "done", {}, nullptr, "kick"}); // class
    Query q;
    // The blank entry is ignored, and the class is trimmed before it is compared. The class widens
    // the word search instead of narrowing it: five.wav gets in by its class alone.
    q.nameWords = {"kick", "  "};
    q.orClass = " kick ";
    EXPECT_EQ(names(q), (std::vector<juce::String>{"five.wav", "KICK four.wav", "one.wav", "two.wav"}));
    q.orClass = {};
    EXPECT_EQ(names(q), (std::vector<juce::String>{"KICK four.wav", "one.wav", "two.wav"}));
    // Without words the class has nothing to widen and does not filter by itself, so all five rows
    // come back.
    q.nameWords = {};
    q.orClass = "kick";
    EXPECT_EQ(names(q).size(), 5u);
}

TEST_F(LibraryQueries, TempoSortPutsRowsWithoutTempoLastInEitherDirection)
{
    add({"/s/b90.wav", "done", 90.0});
    add({"/s/a174.wav", "done", 174.0});
    add({"/s/c120.wav", "done", 120.0});
    add({"/s/B120.wav", "done", 120.0});
    add({"/s/none.wav", "done"});
    add({"/s/pending.wav", "pending", 200.0});
    add({"/s/pending0.wav", "pending"});
    Query q;
    q.sortField = LibraryStore::SortField::Bpm;
    q.sortDescending = true;
    // Equal tempos fall back to the name, ascending even while the tempo descends: B120 before
    // c120. The pending row with tempo 200 stays behind the analysed ones, because the status
    // sorts before the tempo.
    EXPECT_EQ(names(q), (std::vector<juce::String>{"a174.wav", "B120.wav", "c120.wav", "b90.wav", "none.wav",
                                                   "pending.wav", "pending0.wav"}));
    q.sortDescending = false;
    q.bpmMin = 100.0;
    q.limit = 2;
    EXPECT_EQ(names(q), (std::vector<juce::String>{"B120.wav", "c120.wav"}));
    // 0 lifts the limit. The minimum of 100 has dropped b90 and the two rows without a tempo; the
    // pending row at 200 stays, since the tempo filter does not look at the status.
    q.limit = 0;
    EXPECT_EQ(names(q).size(), 4u);
}

TEST_F(LibraryQueries, ClassesAreTrimmedAndBlanksIgnored)
{
    add({"/s/k.wav", "done", {}, nullptr, "kick"});
    add({"/s/s.wav", "done", {}, nullptr, "snare"});
    add({"/s/h.wav", "done", {}, nullptr, "hat"});
    Query q;
    q.classes = {"kick", "", "  snare  "};
    EXPECT_EQ(names(q), (std::vector<juce::String>{"k.wav", "s.wav"}));
}

TEST_F(LibraryQueries, FavouritesCollectionsAndTonalFilterTheList)
{
    const auto a = add({"/s/a.wav", "done", {}, nullptr, nullptr, 1});
    const auto b = add({"/s/b.wav"});
    store.setFavorite(b, true);
    const auto kit = store.createCollection("Kit");
    store.addToCollection(kit, a);
    Query q;
    q.favoritesOnly = true;
    EXPECT_EQ(names(q), std::vector<juce::String>{"b.wav"});
    q = {};
    q.collectionId = kit;
    EXPECT_EQ(names(q), std::vector<juce::String>{"a.wav"});
    q = {};
    q.tonalOnly = true;
    EXPECT_EQ(names(q), std::vector<juce::String>{"a.wav"});
}

TEST_F(LibraryQueries, MatchCandidatesLeaveOutTheSeedUnanalysedMissingAndLoops)
{
    const auto seed = add({"/m/seed.wav", "done", 120.0, nullptr, "kick"});
    add({"/m/pending.wav", "pending", 120.0, nullptr, "kick"});
    add({"/m/missing.wav", "done", 120.0, nullptr, "kick", 0, 0});
    add({"/m/loop.wav", "done", 120.0, nullptr, "loop"});
    add({"/m/slow.wav", "done", 60.0, nullptr, "snare"});
    add({"/m/untimed.wav", "done", {}, nullptr, "hat"});
    add({"/m/tonal.wav", "done", 121.0, nullptr, "tonal", 1});

    auto candidates = [this](const LibraryStore::MatchPrefilter& filter)
    {
        std::vector<juce::String> result;
        for (const auto& record : store.queryMatchCandidates(filter))
            result.push_back(record.name);
        std::sort(result.begin(), result.end());
        return result;
    };
    LibraryStore::MatchPrefilter filter;
    filter.excludeId = seed;
    EXPECT_EQ(candidates(filter), (std::vector<juce::String>{"slow.wav", "tonal.wav", "untimed.wav"}));
    filter.includeLoops = true;
    filter.bpmMin = 110.0;
    filter.bpmMax = 130.0;
    // slow.wav drops out: 60 lies outside 110 to 130, and being half of 120 does not help it here.
    // untimed.wav stays, because a row without a tempo is not held to the range.
    EXPECT_EQ(candidates(filter), (std::vector<juce::String>{"loop.wav", "tonal.wav", "untimed.wav"}));
    // The scope outweighs includeLoops, which is still set: the loop goes, and of the rows left in
    // the tempo range the hat alone counts as drums.
    filter.scope = LibraryStore::MatchPrefilter::Scope::Drums;
    EXPECT_EQ(candidates(filter), (std::vector<juce::String>{"untimed.wav"}));
    filter.scope = LibraryStore::MatchPrefilter::Scope::Tonal;
    EXPECT_EQ(candidates(filter), (std::vector<juce::String>{"tonal.wav"}));
    filter = {};
    filter.excludeId = seed;
    filter.bpmMin = 110.0; // one bound alone is no tempo condition
    EXPECT_EQ(candidates(filter).size(), 3u);
}

TEST_F(LibraryQueries, FolderLabelsLeaveOutDuplicatesAndRowsWithoutLabel)
{
    add({"/s/a.wav", "done", {}, "Drums"});
    add({"/s/b.wav", "pending", {}, "Drums"});
    add({"/s/c.wav", "duplicate", {}, "Copies"});
    add({"/s/d.wav", "failed", {}, "Loops"});
    add({"/s/e.wav"});
    auto tags = store.listDistinctTags();
    std::sort(tags.begin(), tags.end());
    // Pending and failed rows lend their labels too, and a shared label is listed once; "Copies"
    // hangs on a duplicate alone and is left out.
    EXPECT_EQ(tags, (std::vector<juce::String>{"Drums", "Loops"}));
}

TEST(LibraryLikePattern, EscapesTheEscapeFirstThenTheWildcards)
{
    // Were the wildcards escaped first, the backslash put before "%" would be doubled in its turn,
    // and the pattern would read as a plain backslash followed by a live wildcard.
    EXPECT_EQ(escapeLikePattern("a\\b%c_d"), "a\\\\b\\%c\\_d");
    EXPECT_EQ(escapeLikePattern("plain"), "plain");
}

// Names as they read: numbers by their value, letters without regard to case.
TEST(LibraryNaturalNames, NumbersSortByTheirValueAndLettersWithoutCase)
{
    // A strict order: each name sorts before all that follow it and equals itself alone. Numbers
    // of equal value are settled by fewer leading zeros, right at the number: "kick 01.wav" comes
    // before "kick 001" although nothing follows the number in the latter.
    const std::vector<std::string> ordered = {"", "a", "A1", "a2", "a02", "a10", "a100", "B", "bulk_1", "Bulk_2",
                                              "bulk_10", "bulk_100", "kick 1.wav", "kick 01.wav", "kick 001",
                                              "kick 9 b", "kick 10", "snare"};
    for (size_t i = 0; i < ordered.size(); ++i)
        for (size_t j = 0; j < ordered.size(); ++j)
        {
            const auto& a = ordered[i];
            const auto& b = ordered[j];
            const int r = ovra::library::compareNamesNaturally(reinterpret_cast<const unsigned char*>(a.data()),
                                                               static_cast<uint32_t>(a.size()),
                                                               reinterpret_cast<const unsigned char*>(b.data()),
                                                               static_cast<uint32_t>(b.size()));
            // All 324 pairs are compared, each both ways round, so a comparison that contradicts
            // itself when the sides are swapped fails too.
            EXPECT_EQ(r < 0, i < j) << "\"" << a << "\" vs \"" << b << "\"";
            EXPECT_EQ(r == 0, i == j) << "\"" << a << "\" vs \"" << b << "\"";
        }
}

// A whole list is sorted in memory, a limited one by SQLite: both give the order of the list's
// ORDER BY, read here from the file through a connection of its own, for every sort field and
// direction, over names that tie without regard to case, share their first eight bytes, hold
// non-ASCII letters or a zero byte, and over values a damaged file may hold in the wrong class.
TEST_F(LibraryQueries, EverySortOrderIsTheOrderSqliteGivesWhateverTheColumnsHold)
{
    // "kick 01.wav" stands here twice, byte for byte, so the names can tie completely and the id
    // has to decide.
    const char* const names[] = {"kick 01.wav", "Kick 01.wav", "KICK 01.wav", "kick 01.wav", "kick 010.wav",
                                 "kick 0.wav",  "kick_01.wav", "Éclat.wav",   "éclat.wav",   "zap.wav",
                                 "a",           "A",           "",            "snare 9.wav", "snare 10.wav",
                                 "kick 01.wa",  "hat.wav",     "Hat.wav",     "perc.wav",    "Perc.wav"};
    const int count = static_cast<int>(std::size(names));
    // The number in the path is the handle by which the real names are put in below; every fifth
    // row is pending, 4 of 20. The temporary string lives to the end of this statement, and add()
    // makes its own string from the pointer before that.
    for (int i = 0; i < count; ++i)
        add({juce::String("/s/" + juce::String(i) + ".wav").toRawUTF8(), i % 5 == 4 ? "pending" : "done"});
    test::RawDatabase raw(temp.file("library.db"));
    ASSERT_TRUE(raw.isOpen());
    // Names, tempos, keys, lengths and dates of every class, NULL among them.
    int n = 0;
    for (const auto* name : names)
    {
        // SQLite sorts by class before value: NULL, then numbers, then text, then blobs. 120 and
        // 120.0 are equal as numbers, so their rows tie and the name has to decide.
        const juce::String values[] = {"NULL", "120", "120.0", "119.5", "'fast'", "x'00'", "-3", "1e300"};
        const auto& v = values[static_cast<size_t>(n % 8)];
        // The steps 1, 3 and 5 share no factor with 8, so each column runs through all eight
        // values, and they meet in changing combinations. Row 0 gets bpm NULL, length and date
        // 120, key 120.0 and mode NULL; row 1 gets 120, 'fast', 119.5 and x'00'.
        const auto& w = values[static_cast<size_t>((n * 3 + 1) % 8)];
        ASSERT_TRUE(raw.exec("UPDATE samples SET name = '" + juce::String::fromUTF8(name).replace("'", "''") + "', bpm = " + v +
                             ", duration_seconds = " + w + ", key_pc = " + values[static_cast<size_t>((n + 2) % 8)] +
                             ", key_mode = " + values[static_cast<size_t>((n * 5) % 8)] + ", created_at = " + w +
                             " WHERE path = '/s/" + juce::String(n) + ".wav'"));
        ++n;
    }
    // The first two names agree up to and including a zero byte and differ after it, so a
    // comparison that stopped there would call them equal. A status stored as a blob equals no
    // text: it is neither 'done' nor 'duplicate', so its row is listed, among the unanalysed ones.
    ASSERT_TRUE(raw.exec("INSERT INTO samples (path, name, analysis_status, created_at) VALUES "
                         "('/s/zero.wav', CAST(x'6b00627a' AS TEXT), 'done', 5), "
                         "('/s/zero2.wav', CAST(x'6b0061' AS TEXT), 'done', 5), "
                         "('/s/blob.wav', x'6b69', 'done', 5), ('/s/num.wav', 12, 'done', 5), "
                         "('/s/status.wav', 'x.wav', x'646f6e65', 5), ('/s/dup.wav', 'd.wav', 'duplicate', 5)"));

    // Names in their natural order, the collation the store installs on its connections.
    ASSERT_TRUE(ovra::library::installNaturalNameOrder(raw.handle()));
    // Indexed by the value of SortField and then by direction, so these rows must stand in the
    // order of that enum. Descending turns the main columns round, but the name as tie-break stays
    // ascending, and rows with a NULL tempo, key or length stay last.
    const char* const orders[][2] = {
        {"name COLLATE OVRA_NATURAL ASC, name COLLATE OVRA_NATURAL ASC",
         "name COLLATE OVRA_NATURAL DESC, name COLLATE OVRA_NATURAL ASC"},
        {"created_at ASC, name COLLATE OVRA_NATURAL ASC", "created_at DESC, name COLLATE OVRA_NATURAL ASC"},
        {"(bpm IS NULL) ASC, bpm ASC, name COLLATE OVRA_NATURAL ASC",
         "(bpm IS NULL) ASC, bpm DESC, name COLLATE OVRA_NATURAL ASC"},
        {"(key_pc IS NULL) ASC, key_pc ASC, key_mode ASC, name COLLATE OVRA_NATURAL ASC",
         "(key_pc IS NULL) ASC, key_pc DESC, key_mode DESC, name COLLATE OVRA_NATURAL ASC"},
        {"(duration_seconds IS NULL) ASC, duration_seconds ASC, name COLLATE OVRA_NATURAL ASC",
         "(duration_seconds IS NULL) ASC, duration_seconds DESC, name COLLATE OVRA_NATURAL ASC"},
    };
    for (int field = 0; field < 5; ++field)
        for (const bool descending : {false, true})
        {
            // The id at the end settles the last ties, so there is exactly one right order to
            // compare with.
            const auto expected = raw.column(juce::String("SELECT id FROM samples WHERE analysis_status <> "
                                                          "'duplicate' ORDER BY (analysis_status <> 'done') ASC, ") +
                                             orders[field][descending ? 1 : 0] + ", id ASC");
            // 20 named rows and 6 inserted ones, less the duplicate.
            ASSERT_EQ(expected.size(), 25u);
            Query q;
            q.sortField = static_cast<LibraryStore::SortField>(field);
            q.sortDescending = descending;
            // 0 asks for the whole list; 1000 is a limit, but a larger one than the 25 rows, so
            // the limited way returns them all too and can be held against the same expected
            // order.
            for (const int limit : {0, 1000})
            {
                q.limit = limit;
                std::vector<juce::String> ids;
                for (const auto& record : store.queryRecords(q))
                    ids.push_back(juce::String(record.id));
                EXPECT_EQ(ids, expected) << "field " << field << (descending ? " descending" : "") << " limit "
                                         << limit;
            }
        }
}
