// Sound matching and the built-in smart collections of the library browser's list.
#include "ui/library/LibraryBrowserViewModel.h"

#include "LibraryBrowserRig.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using ovra::ui::libraryui::LibraryBrowserViewModel;
using ovra::test::addLibrarySample;
using MatchRowKind = LibraryBrowserViewModel::RowKind;

// Collects the names of the sample rows, leaving out node rows and message rows. The set drops
// order and duplicates, so a sample listed under two nodes counts once; tests about order compare
// rig.outline() instead.
std::set<juce::String> sampleNames(const LibraryBrowserViewModel& model)
{
    std::set<juce::String> names;
    for (const auto& row : model.rows())
        if (row.kind == MatchRowKind::Sample && !row.isMessage)
            names.insert(row.record.name);
    return names;
}

TEST(LibraryMatchRows, ATempoWindowOfHalfToTwiceTheSeedAdmitsSamplesWithoutTempo)
{
    ovra::test::LibraryStoreRig rig;
    const auto seed = addLibrarySample(rig.store, {.name = "seed.wav", .bpm = 100.0});
    // The values sit on both edges of the window for a seed of 100: half is 50 and twice is 200,
    // and the edges lie 6 percent further out, at 47 and 212. 46.9 and 212.1 fall just outside.
    // Each name is made from its number, so 47.0 becomes "47.wav".
    for (const double bpm : {46.9, 47.0, 100.0, 212.0, 212.1})
        addLibrarySample(rig.store, {.name = juce::String(bpm) + ".wav", .bpm = bpm});
    addLibrarySample(rig.store, {.name = "no tempo.wav"});
    // The tempo equals the seed's, so it is the pending status that keeps this sample out of the
    // expected names.
    addLibrarySample(rig.store, {.name = "pending.wav", .bpm = 100.0, .status = "pending"});
    rig.model.refresh();

    rig.model.startMatch(*rig.store.getRecord(seed), LibraryBrowserViewModel::Similar);
    EXPECT_EQ(sampleNames(rig.model),
              (std::set<juce::String>{"47.wav", "100.wav", "212.wav", "no tempo.wav"}));
    // The Similar preset gives a flat list: no group rows, and nothing indented below another row.
    for (const auto& row : rig.model.rows())
        EXPECT_EQ(row.depth, 0);

    // A seed of 1 BPM (or none) sets no window.
    const auto slow = addLibrarySample(rig.store, {.name = "slow seed.wav", .bpm = 1.0});
    rig.model.startMatch(*rig.store.getRecord(slow), LibraryBrowserViewModel::Similar);
    // Nine samples are stored by now. The slow seed itself and the pending one are left out, which
    // leaves the five numbered ones, the one without tempo and the first seed.
    EXPECT_EQ(sampleNames(rig.model).size(), 7u);
}

TEST(LibraryMatchRows, CandidatesWhoseDamagedNumbersScoreNoNumberComeLast)
{
    // An infinite tempo (a damaged library.db) scores NaN against an infinite seed tempo, and a
    // NaN orders against nothing: such candidates go after every scored one.
    ovra::test::LibraryStoreRig rig;
    const auto broken1 = addLibrarySample(rig.store, {.name = "broken 1.wav", .bpm = 100.0});
    const auto broken2 = addLibrarySample(rig.store, {.name = "broken 2.wav", .bpm = 100.0});
    // Shares the seed's centroid and has no tempo, so its score stays a number. It is stored after
    // the broken ones and its name sorts after theirs, so neither order alone would put it first.
    addLibrarySample(rig.store, {.name = "plain.wav", .centroid = 0.5});
    const auto seed = addLibrarySample(rig.store, {.name = "seed.wav", .bpm = 100.0, .centroid = 0.5});
    // The samples are stored with a plain tempo and then changed by SQL: 9e999 is beyond the range
    // of a double, and SQLite reads it as infinity. The seed is changed too, because the NaN needs
    // infinity on both sides.
    for (const auto id : {broken1, broken2, seed})
        ASSERT_TRUE(ovra::test::execLibrarySql(rig.temp.file("library.db"),
                                               "UPDATE samples SET bpm = 9e999 WHERE id = " + juce::String(id)));
    rig.model.refresh();
    rig.model.startMatch(*rig.store.getRecord(seed), LibraryBrowserViewModel::Similar);
    EXPECT_EQ(rig.outline(), (std::vector<juce::String>{"plain.wav", "broken 1.wav", "broken 2.wav"}));
}

TEST(LibraryMatchRows, AtMostTwoHundredResultsInTheStoresOrderWhenScoresTie)
{
    ovra::test::LibraryStoreRig rig;
    const auto seed = addLibrarySample(rig.store, {.name = "seed.wav"});
    // 350 candidates are well over the limit of 200. The padding to three digits makes the order
    // by name agree with the order of insertion (c002 before c010).
    for (int i = 0; i < 350; ++i)
        addLibrarySample(rig.store, {.name = "c" + juce::String(i).paddedLeft('0', 3) + ".wav"});
    rig.model.refresh();
    rig.model.startMatch(*rig.store.getRecord(seed), LibraryBrowserViewModel::Similar);
    // An assertion rather than an expectation, since the loop below indexes 200 rows.
    ASSERT_EQ(rig.model.rows().size(), 200u);
    // Every candidate scores alike: the candidates' own order holds.
    const auto candidates = rig.store.queryMatchCandidates({seed, {}, {}, false, {}});
    // Holds only if ranking leaves equal scores in the order the store returned them; a sort that
    // may swap ties would fail here at some row, which the message names.
    for (size_t i = 0; i < 200; ++i)
        EXPECT_EQ(rig.model.rows()[i].record.id, candidates[i].id) << i;
}

TEST(LibraryMatchRows, TheDrumsPresetGroupsByClassAndSkipsEmptyGroups)
{
    ovra::test::LibraryStoreRig rig;
    const auto seed = addLibrarySample(rig.store, {.name = "seed.wav", .sampleClass = juce::String("kick")});
    addLibrarySample(rig.store, {.name = "k1.wav", .sampleClass = juce::String("kick")});
    addLibrarySample(rig.store, {.name = "k2.wav", .sampleClass = juce::String("kick")});
    addLibrarySample(rig.store, {.name = "p1.wav", .sampleClass = juce::String("perc")});
    // Its class belongs to none of the drum groups, so it must appear nowhere in the outline.
    addLibrarySample(rig.store, {.name = "tone.wav", .sampleClass = juce::String("tonal")});
    rig.model.refresh();
    ovra::test::RowsChangedCounter counter;
    rig.model.addListener(&counter);

    rig.model.startMatch(*rig.store.getRecord(seed), LibraryBrowserViewModel::Drums);
    // Groups start closed, so just their headings show. Hihats and snares have no candidate here
    // and get no heading.
    EXPECT_EQ(rig.outline(), (std::vector<juce::String>{"Kicks", "Percs"}));
    // k1 and k2; the seed is a kick as well but is not counted among its own matches.
    EXPECT_EQ(rig.model.rows()[0].count, 2);
    EXPECT_EQ(rig.model.rows()[0].nodeRef, "kick");
    rig.open("Percs");
    EXPECT_EQ(rig.outline(), (std::vector<juce::String>{"Kicks", "Percs", ".p1.wav"}));
    // The key joins the prefix "mg:" to the row's nodeRef, here "perc", and not to the label
    // "Percs".
    EXPECT_EQ(LibraryBrowserViewModel::nodeKey(rig.model.rows()[1]), "mg:perc");

    // The settings rebuild only when they change, and only while matching.
    const int before = counter.count;
    // The first call changes the setting and notifies once; the second finds it already set and
    // notifies nobody.
    rig.model.setStrictKey(true);
    rig.model.setStrictKey(true);
    EXPECT_EQ(counter.count, before + 1);
    rig.model.clearMatch();
    EXPECT_EQ(counter.count, before + 2);
    rig.model.clearMatch();
    // No match is running any more, so the setting is kept for later without a rebuild. The
    // clearMatch just before finds nothing to clear and is silent too.
    rig.model.setIncludeLoops(true);
    EXPECT_EQ(counter.count, before + 2);
    EXPECT_TRUE(rig.model.matchSettings().includeLoops);
    EXPECT_EQ(rig.outline().front(), "Favorites");
    // The counter was declared after the rig and is destroyed before it, so it has to leave the
    // model's listeners first.
    rig.model.removeListener(&counter);
}

TEST(LibraryMatchRows, StartingAMatchClearsTheSearchAndTheBoundsButNotTheSort)
{
    ovra::test::LibraryStoreRig rig;
    const auto seed = addLibrarySample(rig.store, {.name = "seed.wav", .bpm = 90.0});
    addLibrarySample(rig.store, {.name = "other.wav", .bpm = 90.0});
    rig.model.refresh();
    // Neither stored sample contains this text or lies within the bounds set next, so a filter
    // surviving into the match would be wrong as well as visible in the getters.
    rig.model.setSearchText("zzz");
    rig.model.setBpmRange(10.0, 20.0);
    rig.model.setKeyFilter(3, 1);
    rig.model.setDurationRange(1.0, 2.0);
    rig.model.cycleSort(2);
    rig.model.startMatch(*rig.store.getRecord(seed), LibraryBrowserViewModel::KeyCompatible);
    EXPECT_TRUE(rig.model.searchText().isEmpty());
    // These getters return optionals, so the test asks whether a bound is set at all; a bound of
    // zero or pitch class 0 would still count as set.
    EXPECT_FALSE(rig.model.bpmMin() || rig.model.bpmMax() || rig.model.keyPc() || rig.model.keyMode() ||
                 rig.model.durMin() || rig.model.durMax());
    EXPECT_EQ(rig.model.sortField(), 2);
    EXPECT_EQ(rig.model.matchSettings().preset, LibraryBrowserViewModel::KeyCompatible);
    // Key-compatible admits tonal samples only.
    EXPECT_TRUE(rig.model.rows().empty());
}

TEST(LibraryMatchRows, BuiltInCollectionsListByClassTonalityAndTheFileNamesVocalWords)
{
    ovra::test::LibraryStoreRig rig;
    addLibrarySample(rig.store, {.name = "lead_vox.wav", .tags = juce::String("Takes")});
    addLibrarySample(rig.store, {.name = "choir.wav", .tags = juce::String("Pads"), .sampleClass = juce::String("vocal")});
    // Only the folder says vocals here. Neither the class nor the file name does, so it must stay
    // out of the Vocals collection.
    addLibrarySample(rig.store, {.name = "take 1.wav", .tags = juce::String("Vocals")});
    // "vox" begins this name but is not a word of its own, unlike in lead_vox.wav, where the
    // underscore separates it.
    addLibrarySample(rig.store, {.name = "voxel.wav", .tags = juce::String("Synths")});
    addLibrarySample(rig.store, {.name = "pad.wav", .tonal = 1});
    addLibrarySample(rig.store, {.name = "bd.wav", .sampleClass = juce::String("kick")});
    rig.model.refresh();

    rig.open("Smart Collections");
    const auto opened = rig.outline();
    // Two other rows stand above Smart Collections; the slice takes that heading and the four
    // built-in collections below it.
    EXPECT_EQ(std::vector<juce::String>(opened.begin() + 2, opened.begin() + 7),
              (std::vector<juce::String>{"Smart Collections", ".Drums", ".Melodic", ".Loops", ".Vocals"}));
    rig.open("Vocals");
    rig.open("Melodic");
    rig.open("Drums");
    // Has to come after Drums is opened, because the Kicks row does not exist before that.
    rig.open("Kicks");
    const auto lines = rig.outline();
    const std::vector<juce::String> expected{"Smart Collections", ".Drums",   "..Kicks",   "...bd.wav",
                                             "..Hihats",          "..Snares", "..Percs",   ".Melodic",
                                             "..pad.wav",         ".Loops",   ".Vocals",   "..choir.wav",
                                             "..lead_vox.wav",    "Collections"};
    // The expected slice ends with the Collections heading on purpose: any further sample under
    // Vocals, such as voxel.wav, would push it down and fail the comparison. Empty drum groups do
    // keep their headings here, unlike in a match with the Drums preset.
    EXPECT_EQ(std::vector<juce::String>(lines.begin() + 2, lines.begin() + 2 + static_cast<long>(expected.size())),
              expected);
}
} // namespace
