// The library browser's list on a real library.db: the folder tree, the sections and their
// order, node keys and pruning, the texts of a row, the flat filtered list, the sort and the
// saved searches.
#include "library/SmartQueryJson.h"
#include "ui/library/LibraryBrowserViewModel.h"
#include "ui/library/LibraryFolderTree.h"

#include "LibraryBrowserRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using ovra::ui::libraryui::FolderNode;
using ovra::ui::libraryui::LibraryBrowserViewModel;
using ovra::library::LibraryStore;
using ovra::test::addLibrarySample;
using ovra::test::LibrarySampleSpec;
using RowKind = LibraryBrowserViewModel::RowKind;

// The tree as text: name[children] with paths checked on the way.
juce::String describeTree(const std::vector<FolderNode>& nodes)
{
    // Writes the nodes depth first: a leaf as name(path), a node with children followed by their
    // text in brackets, so A holding B gives "A(A)[B(A/B)]". It calls itself once per level, which
    // suits shallow trees; the test with 500,000 levels walks its tree with a loop instead.
    juce::StringArray parts;
    for (const auto& node : nodes)
        parts.add(node.name + "(" + node.path() + ")" +
                  (node.children.empty() ? juce::String() : "[" + describeTree(node.children) + "]"));
    // Siblings keep the order the tree holds them in, so the text also checks the sorting. No
    // nodes give an empty string.
    return parts.joinIntoString(",");
}

// Tags as the samples carry them, and the describeTree text they should produce. The expected text
// is UTF-8 bytes and has to be decoded as such before it is compared.
struct TreeCase
{
    std::vector<juce::String> tags;
    const char* tree;
};

TEST(LibraryFolderTree, SplitsSortsAndMergesTagsPaths)
{
    // Shared prefixes merge into one node, but names that differ in case stay apart: "Drums" and
    // "drums" are two roots. Siblings sort without regard to case first and put the capital first
    // on a tie, hence A, a, B, b. Empty components vanish, so "/A//B/" is A with B, and a tag of
    // slashes alone adds nothing. The literals are split after the escapes because the b and e of
    // "ber" are hex digits and would be read as part of the escape.
    const TreeCase cases[] = {
        {{"Drums/Kicks", "Drums/Snares", "drums"}, "Drums(Drums)[Kicks(Drums/Kicks),Snares(Drums/Snares)],drums(drums)"},
        {{"/A//B/"}, "A(A)[B(A/B)]"},
        {{"b", "B", "a", "A"}, "A(A),a(a),B(B),b(b)"},
        {{"x/y", "x", "x/y/z", "x/a"}, "x(x)[a(x/a),y(x/y)[z(x/y/z)]]"},
        {{"", "/", "///"}, ""},
        {{juce::String(juce::CharPointer_UTF8("\xc3\x9c" "ber/\xc3\xa4hm")), juce::String(juce::CharPointer_UTF8("\xc3\xbc" "ber"))},
         "\xc3\x9c" "ber(\xc3\x9c" "ber)[\xc3\xa4hm(\xc3\x9c" "ber/\xc3\xa4hm)],\xc3\xbc" "ber(\xc3\xbc" "ber)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describeTree(ovra::ui::libraryui::buildFolderTree(c.tags)), juce::String(juce::CharPointer_UTF8(c.tree)));
}

TEST(LibraryFolderTree, AMalformedByteSequenceKeepsItsNodesPathWhole)
{
    // An overlong sequence that the framework reads as one character and writes back as another
    // length: the path is cut by the bytes the text holds, not by the rewritten count.
    const auto tag = juce::String::fromUTF8("v\xc1\xac" "ber/x", 8);
    // The length of 8 passed above counts bytes: v, the two-byte sequence, b, e, r, the slash and
    // x. It has to follow the literal if that is edited.
    const auto tree = ovra::ui::libraryui::buildFolderTree({tag});
    ASSERT_EQ(tree.size(), 1u);
    ASSERT_EQ(tree.front().children.size(), 1u);
    const auto& child = tree.front().children.front();
    EXPECT_EQ(child.name, "x");
    // Compared with the parent's own path rather than a literal, since the odd character may come
    // back in another form. What counts is that the slash and the x land exactly behind the
    // parent's text.
    EXPECT_EQ(child.path(), tree.front().path() + "/x");
    EXPECT_TRUE(tree.front().path().endsWith("ber"));
    EXPECT_TRUE(ovra::ui::libraryui::containsFolderPath(tree, child.path()));
}

TEST(LibraryFolderTree, AMegabyteOfOneTagsPathBuildsWalksAndGoesWithoutRecursion)
{
    // 500,000 components: one level of recursion each would need far more stack than a thread
    // has. Building, finding a path, the pruning's look-ups and destroying the tree all walk it.
    const auto deep = juce::String::repeatedString("a/", 500000);
    {
        // The deep tag ends in a slash, which adds no component. "a/b" shares the first a, so that
        // root gets two children, a and b. The tree lives in a block of its own so that its
        // destruction is part of what is tested, before the store's part begins.
        auto tree = ovra::ui::libraryui::buildFolderTree({deep, "a/b"});
        ASSERT_EQ(tree.size(), 1u);
        const FolderNode* node = &tree.front();
        // The root is already level 1, so the loop adds one for each step down. Taking the front
        // child follows the long branch, because a sorts before b.
        int depth = 1;
        while (!node->children.empty())
        {
            node = &node->children.front();
            ++depth;
        }
        EXPECT_EQ(depth, 500000);
        // 500,000 letters with 499,999 slashes between them make 999,999 characters.
        EXPECT_EQ(node->path().length(), 999999);
        EXPECT_EQ(tree.front().children.front().name, "a");
        EXPECT_EQ(tree.front().children.back().name, "b");
        // The look-up wants the path just as a node writes it: without the closing slash it is
        // found, while the same text with the slash, or with an empty component as in "a//b", is
        // not.
        EXPECT_TRUE(ovra::ui::libraryui::containsFolderPath(tree, deep.dropLastCharacters(1)));
        EXPECT_TRUE(ovra::ui::libraryui::containsFolderPath(tree, "a/b"));
        EXPECT_FALSE(ovra::ui::libraryui::containsFolderPath(tree, "a//b"));
        EXPECT_FALSE(ovra::ui::libraryui::containsFolderPath(tree, deep));
    }

    // Through the store: the refresh's tree and pruning, and an open folder's rows.
    ovra::test::LibraryStoreRig rig;
    // The sample sits at the deepest level, so each folder on the way exists because of this one
    // tag.
    addLibrarySample(rig.store, {.name = "deep.wav", .tags = deep.dropLastCharacters(1)});
    rig.model.refresh();
    ASSERT_EQ(rig.model.folders().size(), 1u);
    rig.open("a");
    // The second refresh runs with a folder open, so the pruning has a key to look up in the deep
    // tree. The first one had no open folder to check.
    rig.model.refresh();
    // Opening the root shows one further level: the child "a" at depth 1 stays closed, so the last
    // row has a single dot.
    EXPECT_EQ(rig.outline().back(), ".a");
    EXPECT_TRUE(rig.model.expandedKeys().count("f:a") == 1);
}

TEST(LibraryBrowserViewModel, ImportedFoldersFormTheSectionsAndOpenFoldersListSubFoldersFirst)
{
    ovra::test::TempFolder sounds;
    const auto corpus = ovra::test::makeSampleLibraryCorpus(sounds.path(), 16);
    // A sound directly in Drums and a folder "drums" beside it.
    ovra::test::writeSoundFile(corpus.root.getChildFile("Drums/top.wav"), "wav",
                               ovra::test::makeDistinctSound(900, 2000, 1, 44100.0), 44100.0);
    ovra::test::writeSoundFile(sounds.path().getChildFile("drums/low.wav"), "wav",
                               ovra::test::makeDistinctSound(901, 2000, 1, 44100.0), 44100.0);

    ovra::test::LibraryStoreRig rig;
    // The helper returns after its import has ended and its import thread's service is destroyed,
    // so the two imports never write at the same time. A failed wait inside it ends the helper but
    // not this test.
    ovra::test::importLibraryFolder(rig.store, corpus.root.getChildFile("Drums"));
    ovra::test::importLibraryFolder(rig.store, sounds.path().getChildFile("drums"));
    rig.model.refresh();

    // With everything closed the fixed sections come first and the top folders after them, all at
    // depth 0. The Collections heading is there even though no collection exists.
    EXPECT_EQ(rig.outline(), (std::vector<juce::String>{"Favorites", "All Samples", "Smart Collections",
                                                        "Collections", "Drums", "drums"}));
    // The folder tree is complete whether or not its folders are open; the rows show the opened
    // part of it.
    EXPECT_EQ(describeTree(rig.model.folders()),
              "Drums(Drums)[Hats(Drums/Hats)[Closed(Drums/Hats/Closed)],Kicks(Drums/Kicks),Snares(Drums/Snares)],"
              "drums(drums)");

    rig.open("Drums");
    // Kicks can be opened only after Drums, because the rig looks for the label among the rows
    // shown at that moment.
    rig.open("Kicks");
    const auto lines = rig.outline();
    const std::vector<juce::String> expected{"Favorites", "All Samples", "Smart Collections", "Collections",
                                             "Drums",     ".Hats",       ".Kicks"};
    // The seven expected rows need at least four more behind them: one kick, Snares, top.wav and
    // drums. This guards the iterator range and the index 7 used below.
    ASSERT_GE(lines.size(), expected.size() + 4);
    EXPECT_EQ(std::vector<juce::String>(lines.begin(), lines.begin() + 7), expected);
    // Kicks' own samples, then Snares, then the sample tagged exactly Drums, then drums.
    EXPECT_EQ(lines[7], "..BD_808.wav");
    const auto snares = std::find(lines.begin(), lines.end(), ".Snares");
    ASSERT_NE(snares, lines.end());
    // Whatever stands between Kicks and Snares must be at depth 2, that is, inside Kicks.
    EXPECT_TRUE(std::all_of(lines.begin() + 7, snares, [](const juce::String& l) { return l.startsWith(".."); }));
    // Snares is closed, so the next row is already the sample that belongs to Drums itself, at
    // depth 1. A folder's own samples follow all of its sub-folders.
    EXPECT_EQ(*(snares + 1), ".top.wav");
    EXPECT_EQ(lines.back(), "drums");
    // Reads as "if it is a sample at depth 2, its tag is Drums/Kicks"; other rows pass by the
    // first two conditions.
    for (const auto& row : rig.model.rows())
        EXPECT_TRUE(row.kind != RowKind::Sample || row.depth != 2 || row.record.tags == juce::String("Drums/Kicks"));

    // All Samples lists every sample of both imports.
    rig.open("All Samples");
    const auto all = rig.outline();
    const auto first = std::find(all.begin(), all.end(), "All Samples");
    const auto end = std::find(all.begin(), all.end(), "Smart Collections");
    // The distance counts the All Samples row itself, so one is taken off to leave the samples
    // between the two headings. The store must hold the same eight.
    EXPECT_EQ(std::distance(first, end) - 1, 8);
    EXPECT_EQ(rig.store.queryRecords({}).size(), 8u);
}

TEST(LibraryBrowserViewModel, NodeKeysNameTheNodeAndTheRefreshPrunesOnlyWhatIsGone)
{
    ovra::test::LibraryStoreRig rig;
    addLibrarySample(rig.store, {.name = "k.wav", .tags = juce::String("Beats/Hits")});
    const auto collection = rig.store.createCollection("Mine");
    const auto gone = rig.store.createCollection("Gone");
    rig.model.refresh();

    // The row fields a node key is built from, and the key they should give.
    struct KeyCase
    {
        RowKind kind;
        bool smart;
        int64_t id;
        const char* ref;
        const char* key;
    };
    // The prefix keeps the kinds apart: a collection and a saved search with the same id would
    // otherwise share one key. Collections use the id, while folders, match groups and built-in
    // nodes use their reference text. The heading and a sample have an empty key, which means they
    // cannot be opened.
    const KeyCase keys[] = {{RowKind::Favorites, false, -1, "", "fav"},
                            {RowKind::AllSamples, false, -1, "", "all"},
                            {RowKind::CollectionsHeader, false, -1, "", ""},
                            {RowKind::Collection, false, 12, "", "c:12"},
                            {RowKind::Collection, true, 7, "", "s:7"},
                            {RowKind::Folder, false, -1, "Drums/Kicks", "f:Drums/Kicks"},
                            {RowKind::MatchGroup, false, -1, "kick", "mg:kick"},
                            {RowKind::BuiltIn, false, -1, "sc/loops", "b:sc/loops"},
                            {RowKind::Sample, false, -1, "", ""}};
    for (const auto& k : keys)
    {
        LibraryBrowserViewModel::Row row;
        row.kind = k.kind;
        row.isSmart = k.smart;
        row.id = k.id;
        row.nodeRef = k.ref;
        EXPECT_EQ(LibraryBrowserViewModel::nodeKey(row), juce::String(k.key));
    }

    ovra::test::RowsChangedCounter counter;
    rig.model.addListener(&counter);
    // Beats has to come before Hits, whose row appears once its parent is open. Each of the seven
    // openings sends one notification.
    for (const char* label : {"Favorites", "All Samples", "Smart Collections", "Mine", "Gone", "Beats", "Hits"})
        rig.open(label);
    EXPECT_EQ(counter.count, 7);
    // The heading has no key: nothing changes, nobody is told.
    rig.open("Collections");
    EXPECT_EQ(counter.count, 7);

    rig.store.deleteCollection(gone);
    // k.wav is the sole sample at this point, so the front record is that one. With it goes the
    // last tag naming Beats/Hits; the new sample tagged Beats keeps the parent folder alive.
    rig.store.deleteSample(rig.store.queryRecords({}).front().id);
    addLibrarySample(rig.store, {.name = "s.wav", .tags = juce::String("Beats")});
    rig.model.refresh();
    const auto& keysLeft = rig.model.expandedKeys();
    // Seven keys were open and two are pruned, the deleted collection's and f:Beats/Hits, which
    // leaves five. The expected list is in sorted order, in which "f:Beats" precedes "fav" because
    // a colon sorts before a letter.
    EXPECT_EQ(std::vector<juce::String>(keysLeft.begin(), keysLeft.end()),
              (std::vector<juce::String>{"all", "b:sc", "c:" + juce::String(collection), "f:Beats", "fav"}));
    // The counter is declared after the rig and so is destroyed before it. It has to be taken off
    // the model while both still exist.
    rig.model.removeListener(&counter);
}

// One record with the texts its row should show; the first field merely names the case in a
// failure message.
struct TextCase
{
    const char* what;
    LibraryStore::Record record;
    const char* bpm;
    const char* key;
    const char* duration;
    bool low;
};

// Builds a record with just the given numbers; what is left out stays unset, and an unset value
// shows as a dash. The arguments are positional: tempo, length, pitch class, mode, tonal flag,
// confidence.
LibraryStore::Record recordWith(std::optional<double> bpm, std::optional<double> duration,
                                std::optional<int> pc = {}, std::optional<int> mode = {}, std::optional<int> tonal = {},
                                std::optional<double> confidence = {})
{
    LibraryStore::Record r;
    r.name = "x.wav";
    // A finished analysis, so the loop below can expect that no row is shown as pending.
    r.analysisStatus = "done";
    r.bpm = bpm;
    r.durationSeconds = duration;
    r.keyPc = pc;
    r.keyMode = mode;
    r.tonal = tonal;
    r.classConfidence = confidence;
    return r;
}

TEST(LibraryBrowserViewModel, RowTextsRoundHalvesToEvenAndShowADashForDamagedNumbers)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Halves go to the even neighbour: 119.5 and 120.5 both give 120, and 12.25 gives 12.2. The
    // rounding comes before the choice of format, so 59.96 becomes 1:00 and not 60.0s. A
    // confidence of exactly 0.35 is not low yet, and a missing one is not low either.
    // 9223372036854774784 is 2^63 - 1024, the largest double below 2^63, and still prints. Pitch
    // classes wrap at 12: 1000005 leaves 9, which is A.
    const TextCase cases[] = {
        {"119.5", recordWith(119.5, {}), "120", "-", "-", false},
        {"120.5", recordWith(120.5, {}), "120", "-", "-", false},
        // Below a minute, seconds with one decimal; from a minute on, minutes and seconds.
        {"0.4 s", recordWith({}, 0.4), "-", "-", "0.4s", false},
        {"0.04 s", recordWith({}, 0.04), "-", "-", "0.0s", false},
        {"12.25 s", recordWith({}, 12.25), "-", "-", "12.2s", false},
        {"59.6 s", recordWith({}, 59.6), "-", "-", "59.6s", false},
        {"59.96 s", recordWith({}, 59.96), "-", "-", "1:00", false},
        {"61 s", recordWith({}, 61.0), "-", "-", "1:01", false},
        {"605 s", recordWith({}, 605.0), "-", "-", "10:05", false},
        {"negative length", recordWith({}, -3.0), "-", "-", "0.0s", false},
        {"A minor", recordWith({}, {}, 9, 1, 1), "-", "Am", "-", false},
        {"A, not tonal", recordWith({}, {}, 9, 1, 0), "-", "-", "-", false},
        {"A, no mode", recordWith({}, {}, 9, {}, 1), "-", "A", "-", false},
        {"confidence 0.35", recordWith({}, {}, {}, {}, {}, 0.35), "-", "-", "-", false},
        {"confidence 0.349", recordWith({}, {}, {}, {}, {}, 0.349), "-", "-", "-", true},
        // What a damaged library.db may hold: nothing that is not a finite number fitting 64 bits.
        {"NaN", recordWith(nan, nan), "-", "-", "-", false},
        {"infinity", recordWith(inf, -inf), "-", "-", "-", false},
        {"1e300", recordWith(1e300, 1e300), "-", "-", "-", false},
        {"-1e300", recordWith(-1e300, -1e300), "-", "-", "-", false},
        {"2^63", recordWith(9223372036854775808.0, {}), "-", "-", "-", false},
        {"below 2^63", recordWith(9223372036854774784.0, {}), "9223372036854774784", "-", "-", false},
        {"a key far outside", recordWith({}, {}, 1000005, 1, 1), "-", "Am", "-", false},
    };
    for (const auto& c : cases)
    {
        const auto texts = LibraryBrowserViewModel::formatRowTexts(c.record);
        EXPECT_EQ(texts.bpm, juce::String(c.bpm)) << c.what;
        EXPECT_EQ(texts.key, juce::String(c.key)) << c.what;
        EXPECT_EQ(texts.duration, juce::String(c.duration)) << c.what;
        EXPECT_EQ(texts.lowConfidence, c.low) << c.what;
        EXPECT_FALSE(texts.analysisPending) << c.what;
    }
    // A pending record can still carry a class, and the class text is filled in regardless of the
    // status.
    auto pending = recordWith({}, {});
    pending.analysisStatus = "pending";
    pending.sampleClass = juce::String("kick");
    const auto texts = LibraryBrowserViewModel::formatRowTexts(pending);
    EXPECT_TRUE(texts.analysisPending);
    EXPECT_EQ(texts.className, "kick");
}

TEST(LibraryBrowserViewModel, DamagedNumbersInTheDatabaseFileShowADash)
{
    ovra::test::LibraryStoreRig rig;
    // Both rows start with ordinary values, so a dash later on can come only from the damaged
    // numbers.
    const auto huge = addLibrarySample(rig.store, {.name = "huge.wav", .bpm = 120.0, .duration = 1.0});
    const auto infinite = addLibrarySample(rig.store, {.name = "infinite.wav", .bpm = 120.0, .duration = 1.0});
    ASSERT_TRUE(ovra::test::execLibrarySql(rig.temp.file("library.db"), "UPDATE samples SET bpm = 1e300, duration_seconds = 1e300 WHERE id = " + juce::String(huge)));
    // 9e999 is too large for a double and SQLite reads it as infinity, which brings a real
    // infinity into the file through plain SQL.
    ASSERT_TRUE(ovra::test::execLibrarySql(rig.temp.file("library.db"), "UPDATE samples SET bpm = 9e999, duration_seconds = -9e999 WHERE id = " + juce::String(infinite)));
    rig.model.refresh();
    rig.open("All Samples");
    // Counted so that the test cannot pass on a list without sample rows.
    int seen = 0;
    for (const auto& row : rig.model.rows())
        if (row.kind == RowKind::Sample)
        {
            const auto texts = LibraryBrowserViewModel::formatRowTexts(row.record);
            EXPECT_EQ(texts.bpm, "-") << row.record.name;
            EXPECT_EQ(texts.duration, "-") << row.record.name;
            ++seen;
        }
    EXPECT_EQ(seen, 2);
}

TEST(LibraryBrowserViewModel, SearchMatchesTextLiterallyAndBlanksKeepTheSections)
{
    ovra::test::LibraryStoreRig rig;
    // Percent and underscore are wildcards in an SQL LIKE. Used as a pattern, "100%_x" would also
    // match "100ab_x snare.wav", so a single hit shows that the text is taken literally.
    addLibrarySample(rig.store, {.name = "100%_x kick.wav"});
    addLibrarySample(rig.store, {.name = "100ab_x snare.wav"});
    addLibrarySample(rig.store, {.name = "'; DROP TABLE samples; -- .wav"});
    addLibrarySample(rig.store, {.name = "plain.wav"});
    rig.model.refresh();
    ovra::test::RowsChangedCounter counter;
    rig.model.addListener(&counter);

    rig.model.setSearchText("100%_x");
    EXPECT_EQ(rig.outline(), std::vector<juce::String>{"100%_x kick.wav"});
    // The quote and the semicolon have to arrive as plain text. The row is found by them, and the
    // four records counted further down show that the table is still there.
    rig.model.setSearchText("'; DROP TABLE samples; --");
    EXPECT_EQ(rig.outline(), std::vector<juce::String>{"'; DROP TABLE samples; -- .wav"});
    rig.model.setSearchText("'; DROP TABLE samples; --x");
    EXPECT_TRUE(rig.model.rows().empty());
    EXPECT_EQ(rig.store.queryRecords({}).size(), 4u);
    EXPECT_EQ(counter.count, 3);
    // The same text again is no change: the rows are not rebuilt and the count stays at 3.
    rig.model.setSearchText("'; DROP TABLE samples; --x");
    EXPECT_EQ(counter.count, 3);

    // Blanks count as no search, so the sections return with a fourth notification, yet the text
    // is kept as it was typed.
    rig.model.setSearchText("   ");
    EXPECT_EQ(rig.model.searchText(), "   ");
    EXPECT_EQ(rig.outline().front(), "Favorites");
    EXPECT_EQ(counter.count, 4);
    rig.model.removeListener(&counter);
}

TEST(LibraryBrowserViewModel, BoundsRebuildOnlyWhenTheyChangeAndKeyModeAloneKeepsTheSections)
{
    ovra::test::LibraryStoreRig rig;
    addLibrarySample(rig.store, {.name = "slow.wav", .bpm = 80.0, .duration = 2.0});
    addLibrarySample(rig.store, {.name = "fast.wav", .bpm = 140.0, .duration = 0.5});
    addLibrarySample(rig.store, {.name = "none.wav"});
    rig.model.refresh();
    ovra::test::RowsChangedCounter counter;
    rig.model.addListener(&counter);

    // From no bounds to no bounds nothing changes, so no notification is sent.
    rig.model.setBpmRange({}, {});
    EXPECT_EQ(counter.count, 0);
    // One bound is enough to switch to the flat list. The sample without a tempo drops out along
    // with the one at 80.
    rig.model.setBpmRange(100.0, {});
    EXPECT_EQ(rig.outline(), std::vector<juce::String>{"fast.wav"});
    rig.model.setBpmRange(100.0, {});
    EXPECT_EQ(counter.count, 1);
    // 140 lies above the new upper bound and 80 below the lower one, so nothing is left.
    rig.model.setBpmRange(100.0, 120.0);
    EXPECT_TRUE(rig.model.rows().empty());
    EXPECT_EQ(counter.count, 2);
    // A NaN equals nothing: it rebuilds every time.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The first call replaces 100 to 120 and the second compares NaN with NaN, which is unequal as
    // well. Two more notifications take the count from 2 to 4.
    rig.model.setBpmRange(nan, {});
    rig.model.setBpmRange(nan, {});
    EXPECT_EQ(counter.count, 4);
    rig.model.setBpmRange({}, {});
    // The tempo bounds are cleared first, so the length alone decides: 2.0 s lies within 1 to 3,
    // 0.5 s does not, and a sample without a length does not match.
    rig.model.setDurationRange(1.0, 3.0);
    EXPECT_EQ(rig.outline(), std::vector<juce::String>{"slow.wav"});
    rig.model.setDurationRange({}, {});
    // A mode without a pitch class does not count as a filter, so the list stays in sections
    // instead of going flat.
    rig.model.setKeyFilter({}, 1);
    EXPECT_EQ(rig.outline().front(), "Favorites");
    rig.model.removeListener(&counter);
}

TEST(LibraryBrowserViewModel, SortCyclesAscendingDescendingThenNoColumn)
{
    ovra::test::LibraryStoreRig rig;
    addLibrarySample(rig.store, {.name = "b.wav", .bpm = 90.0, .keyPc = 2, .tonal = 1});
    addLibrarySample(rig.store, {.name = "a.wav", .bpm = 120.0, .keyPc = 0, .tonal = 1});
    addLibrarySample(rig.store, {.name = "c.wav", .bpm = 60.0, .keyPc = 5, .tonal = 1});
    rig.model.refresh();
    // All three names contain this text, so it hides nothing and serves to bring up the flat list,
    // on which the order can be read.
    rig.model.setSearchText(".wav");

    // The column passed to the call, then the sort state and the order of names expected after it.
    struct Step
    {
        int field;
        int sortField;
        bool descending;
        bool active;
        std::vector<juce::String> names;
    };
    // The steps build on each other, each starting from the state the one before left. Column 2
    // goes by tempo: 60, 90, 120 is c, b, a. The third call on it clears the sort, which resets
    // the field to 0 and falls back to the names. That order equals the descending one here, so
    // the state checks are what tell the two apart. Another column, 3, starts ascending at once,
    // with the keys 0, 2, 5.
    const Step steps[] = {{2, 2, false, true, {"c.wav", "b.wav", "a.wav"}},
                          {2, 2, true, true, {"a.wav", "b.wav", "c.wav"}},
                          {2, 0, false, false, {"a.wav", "b.wav", "c.wav"}},
                          {2, 2, false, true, {"c.wav", "b.wav", "a.wav"}},
                          {3, 3, false, true, {"a.wav", "b.wav", "c.wav"}}};
    for (const auto& step : steps)
    {
        rig.model.cycleSort(step.field);
        EXPECT_EQ(rig.model.sortField(), step.sortField);
        EXPECT_EQ(rig.model.sortDescending(), step.descending);
        EXPECT_EQ(rig.model.sortActive(), step.active);
        EXPECT_EQ(rig.outline(), step.names);
    }
}

TEST(LibraryBrowserViewModel, SavedSearchesListTheirRowsOrAOneLineMessage)
{
    ovra::test::LibraryStoreRig rig;
    const auto seed =
        addLibrarySample(rig.store, {.name = "seed.wav", .bpm = 100.0, .hash = 11, .centroid = 0.5, .energy = 0.5});
    // Shares tempo, centroid and energy with the seed, which makes it the closest match.
    addLibrarySample(rig.store, {.name = "near.wav", .bpm = 100.0, .centroid = 0.5, .energy = 0.5});
    addLibrarySample(rig.store, {.name = "z loop.wav", .bpm = 120.0, .favorite = 1});
    addLibrarySample(rig.store, {.name = "a loop.wav", .bpm = 90.0});

    ovra::library::SmartQuery match;
    match.kind = 1;
    match.seedId = seed;
    match.seedHash = 11;
    // Same seed id but hash 12, while the stored sample has 11: the id still exists, yet it no
    // longer stands for the sound that was saved.
    ovra::library::SmartQuery changed = match;
    changed.seedHash = 12;
    ovra::library::SmartQuery filter;
    filter.search = "loop";
    filter.sortField = 2; // its own sort does not count
    filter.sortDesc = true;
    // Well-formed JSON that is not accepted as a saved query. The leading digits in the names fix
    // the order of the four nodes.
    rig.store.createSmartCollection("1 broken", "{\"v\":2}");
    rig.store.createSmartCollection("2 match", ovra::library::writeSmartQueryJson(match));
    rig.store.createSmartCollection("3 changed", ovra::library::writeSmartQueryJson(changed));
    rig.store.createSmartCollection("4 loops", ovra::library::writeSmartQueryJson(filter));
    rig.model.refresh();
    for (const char* name : {"1 broken", "2 match", "3 changed", "4 loops"})
        rig.open(name);

    const auto lines = rig.outline();
    const auto from = std::find(lines.begin(), lines.end(), "1 broken");
    ASSERT_NE(from, lines.end());
    // Two rows for the broken query, four for the match, two for the changed one and three for the
    // loops make 11. The indexing from here on relies on that many.
    ASSERT_GE(std::distance(from, lines.end()), 11);
    EXPECT_EQ(std::vector<juce::String>(from, from + 3),
              (std::vector<juce::String>{"1 broken", ".(invalid saved query)", "2 match"}));
    // The seed's matches, best first: the sample that sounds like it leads.
    EXPECT_EQ(from[3], ".near.wav");
    // The order of the two loops is left open. With near.wav they fill all three places, so the
    // seed is not listed among its own matches.
    EXPECT_TRUE(from[4].endsWith("loop.wav") && from[5].endsWith("loop.wav"));
    // Another sound under the seed's id: the saved match says so.
    EXPECT_EQ(std::vector<juce::String>(from + 6, from + 11),
              (std::vector<juce::String>{"3 changed", ".(seed no longer in library)", "4 loops", ".a loop.wav",
                                         ".z loop.wav"}));
    // A message is a row of kind Sample without a real record, so code that treats samples must
    // check isMessage first, as the rig's outline does.
    const auto message = static_cast<size_t>(rig.find("(invalid saved query)"));
    EXPECT_TRUE(rig.model.rows()[message].isMessage);
    EXPECT_EQ(rig.model.rows()[message].kind, RowKind::Sample);

    // The seed removed: its id is free, and the match says so too.
    rig.store.deleteSample(seed);
    // The node stays open across the refresh, so its new content can be read without opening it
    // again.
    rig.model.refresh();
    const auto after = rig.outline();
    const auto saved = std::find(after.begin(), after.end(), "2 match");
    ASSERT_NE(saved, after.end());
    EXPECT_EQ(saved[1], ".(seed no longer in library)");
    // The next node follows directly: the message takes the place of all the matches.
    EXPECT_EQ(saved[2], "3 changed");
}

TEST(LibraryBrowserViewModel, TheFavouriteStarChangesEveryRowOfTheSampleAtOnce)
{
    ovra::test::LibraryStoreRig rig;
    const auto id = addLibrarySample(rig.store, {.name = "fav.wav", .favorite = 1});
    rig.model.refresh();
    rig.open("Favorites");
    rig.open("All Samples");
    int rows = 0;
    for (const auto& row : rig.model.rows())
        rows += row.record.id == id ? 1 : 0;
    // The sample is listed twice, under Favorites and under All Samples, so a change to one row
    // alone would show up below.
    ASSERT_EQ(rows, 2);
    // No refresh follows and no messages are delivered, so the rows must be right as soon as the
    // call returns. The check accepts the Favorites row being gone as well as being updated.
    rig.model.toggleFavorite(id, true, {});
    for (const auto& row : rig.model.rows())
        EXPECT_TRUE(row.record.id != id || row.record.favorite == 0);
}
} // namespace
