// The storage page's list over a real store folder: sizes, ages, what is in use or busy, what
// "Select old" ticks and what a confirmed delete removes.
#include "support/TempFolder.h"
#include "ui/settings/StorageListModel.h"

#include <gtest/gtest.h>

namespace
{
using ovra::ui::StorageListModel;

// Times are in milliseconds, as juce::Time counts them.
constexpr juce::int64 minute = 60000;
constexpr juce::int64 day = 86400000;

// A temporary store folder together with the means to fill it and to make a model over it. The
// model works on the files themselves, so the folder must outlive it.
struct StoreFolder
{
    juce::File put(const juce::String& name, int bytes, juce::int64 modifiedMs)
    {
        auto file = folder.path().getChildFile(name);
        juce::MemoryBlock data(static_cast<size_t>(bytes), true);
        file.replaceWithData(data.getData(), data.getSize());
        // The time is set after the write, because writing the file would set it to the present.
        // The content is zeros; the tests care about size and age.
        file.setLastModificationTime(juce::Time(modifiedMs));
        return file;
    }
    StorageListModel model(std::set<juce::String> referenced = {})
    {
        StorageListModel m;
        m.storeFolder = folder.path();
        // The callback holds its own copy of the set, so later changes to the caller's set do not
        // reach this model. A test that needs them to must put in a callback of its own.
        m.referencedHashes = [referenced] { return referenced; };
        return m;
    }
    ovra::test::TempFolder folder;
};

// Gives a file stem of 32 equal characters, which the model lists as an entry's hash.
juce::String hash(char c)
{
    return juce::String::repeatedString(juce::String::charToString(c), 32);
}

TEST(StorageListModel, SizesAndAgesReadAsTheirUnits)
{
    // The unit is chosen from the byte count before rounding: 1048575 is below 1 MB, so it stays
    // in KB, and 1023.999 is then printed as 1024.0.
    const std::pair<juce::int64, const char*> sizes[] = {
        {0, "0 B"}, {1023, "1023 B"}, {1024, "1.0 KB"}, {1048575, "1024.0 KB"}, {1048576, "1.0 MB"}, {2097152, "2.0 MB"},
        {-5, "-5 B"},
    };
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(ovra::ui::formatByteSize(bytes), text) << bytes;
    const juce::int64 now = 1'000'000'000'000;
    // Ages are cut down, not rounded: 3599 seconds are 59.98 minutes and read as 59m. Less than a
    // minute is "now", and so is a time in the future, here 100 seconds ahead.
    const std::pair<juce::int64, const char*> ages[] = {
        {59, "now"}, {60, "1m"}, {3599, "59m"}, {3600, "1h"}, {86399, "23h"}, {86400, "1d"}, {-100, "now"},
    };
    for (const auto& [seconds, text] : ages)
        EXPECT_EQ(ovra::ui::formatStorageAge(now - seconds * 1000, now), text) << seconds;
}

TEST(StorageListModel, RowsInUseAndBusyStagingFilesCannotBeTicked)
{
    StoreFolder store;
    // One clock value serves both the file times and the refresh, so the ages are exactly as
    // written. The two staging files lie on either side of the limit, at 9 and 11 minutes.
    const auto now = juce::Time::currentTimeMillis();
    store.put(hash('a') + ".wav", 100, now - 2 * day);
    store.put(hash('b') + ".wav", 200, now - 3 * day);
    store.put(hash('c') + "_temp0000beef.wav", 50, now - 9 * minute);
    store.put(hash('d') + "_temp0000cafe.wav", 60, now - 11 * minute);
    store.put("notes.txt", 10, now);
    auto model = store.model({hash('a')});
    model.refresh(now);
    ASSERT_EQ(model.rows.size(), 4u);
    // Entries first, oldest seen first; staging files after them.
    EXPECT_EQ(model.rows[0].hash, hash('b'));
    EXPECT_EQ(model.rows[1].hash, hash('a'));
    EXPECT_TRUE(model.rows[1].inUse);
    EXPECT_FALSE(model.rows[1].deletable);
    EXPECT_TRUE(model.rows[2].isStagingFile);
    EXPECT_TRUE(model.rows[2].deletable) << "written 11 minutes ago";
    EXPECT_FALSE(model.rows[3].deletable) << "written 9 minutes ago: still busy";

    // toggle() refuses a row in use, a busy staging file and an index past the end alike, by
    // returning false and ticking nothing.
    EXPECT_FALSE(model.toggle(1));
    EXPECT_FALSE(model.toggle(3));
    EXPECT_FALSE(model.toggle(9));
    EXPECT_TRUE(model.toggle(0));
    EXPECT_EQ(model.selectedCount(), 1);
    // The sum takes in rows that cannot be deleted: 200 + 100 + 60 + 50 = 410. The 10 bytes of
    // notes.txt are missing because that file gets no row.
    EXPECT_EQ(model.totalBytes(), 410);
}

TEST(StorageListModel, SelectOldTicksOnlyWhatWasNotSeenForMoreThanThirtyDays)
{
    StoreFolder store;
    // Whole seconds are used so that a file system storing times to the second gives them back
    // unchanged; a lost fraction would upset the 1 ms comparison below.
    const auto now = juce::Time::currentTimeMillis() / 1000 * 1000;
    store.put(hash('1') + ".wav", 10, now - 30 * day - 1000);
    store.put(hash('2') + ".wav", 10, now - 30 * day);
    store.put(hash('3') + ".wav", 10, now - day);
    auto model = store.model();
    model.refresh(now);
    // Rows run from oldest to newest, so index 2 is the entry of one day. It is ticked by hand to
    // show that selectOld() leaves an existing tick alone.
    model.toggle(2);
    // At a clock 1 ms past the entries' times 30 days exactly is not old enough; 30 days and 1 ms is.
    model.selectOld(now);
    EXPECT_TRUE(model.rows[0].selected);
    EXPECT_FALSE(model.rows[1].selected);
    EXPECT_TRUE(model.rows[2].selected) << "ticks are only added";
    model.selectOld(now + 1);
    EXPECT_TRUE(model.rows[1].selected) << "30 days and 1 ms";
}

TEST(StorageListModel, AConfirmedDeleteRemovesExactlyTheTickedUnusedFiles)
{
    StoreFolder store;
    const auto now = juce::Time::currentTimeMillis();
    const auto keep = store.put(hash('a') + ".wav", 10, now - 40 * day);
    const auto goes = store.put(hash('b') + ".wav", 10, now - 40 * day);
    const auto used = store.put(hash('c') + ".wav", 10, now - 40 * day);
    const auto temp = store.put(hash('d') + "_temp00000001.wav", 10, now - 20 * minute);
    std::set<juce::String> referenced;
    auto model = store.model();
    // Replaces the copying callback with one that reads the local set by reference, so the set can
    // change between the question and the answer.
    model.referencedHashes = [&referenced] { return referenced; };
    model.refresh(now);
    // Three entries share one age, so the test does not rely on their order and picks rows by file
    // instead of by index.
    for (size_t i = 0; i < model.rows.size(); ++i)
        if (model.rows[i].file != keep)
            model.toggle(static_cast<int>(i));
    ASSERT_EQ(model.selectedCount(), 3);

    juce::String question;
    std::function<void()> onConfirm;
    // The callback stores the message and the action without running it, which leaves the question
    // open for as long as the test needs. Three files of 10 bytes give the 30 B in the text.
    model.deleteSelected([&](const juce::String& message, std::function<void()> action)
                         {
                             question = message;
                             onConfirm = std::move(action);
                         });
    EXPECT_TRUE(question.startsWith("Delete 3 samples (30 B)?")) << question;
    EXPECT_TRUE(goes.existsAsFile()) << "nothing goes before the answer";
    // The project takes up one of them while the question is open: it stays.
    referenced = {hash('c')};
    // The set of used hashes is asked for again at this point, so the tick on the third entry no
    // longer counts. Two files go, the kept one and the newly used one remain as rows, and the
    // ticks are cleared.
    onConfirm();
    EXPECT_TRUE(keep.existsAsFile());
    EXPECT_FALSE(goes.existsAsFile());
    EXPECT_TRUE(used.existsAsFile());
    EXPECT_FALSE(temp.existsAsFile());
    EXPECT_EQ(model.selectedCount(), 0);
    EXPECT_EQ(model.rows.size(), 2u);
}

TEST(StorageListModel, OneSampleIsAskedAboutInTheSingular)
{
    StoreFolder store;
    store.put(hash('a') + ".wav", 2048, juce::Time::currentTimeMillis());
    auto model = store.model();
    model.refresh(juce::Time::currentTimeMillis());
    model.toggle(0);
    EXPECT_TRUE(model.deleteQuestion().startsWith("Delete 1 sample (2.0 KB)?")) << model.deleteQuestion();
}

TEST(StorageListModel, NoFolderListsNothing)
{
    StorageListModel model;
    // Neither the folder nor the callback for used hashes is set, so refresh() has to manage
    // without calling it; an empty std::function throws when called.
    model.refresh(juce::Time::currentTimeMillis());
    EXPECT_TRUE(model.rows.empty());
    bool asked = false;
    // With nothing ticked the question must not be asked at all.
    model.deleteSelected([&](const juce::String&, std::function<void()>) { asked = true; });
    EXPECT_FALSE(asked);
}
} // namespace
