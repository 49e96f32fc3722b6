// Names and paths that came in as bytes from outside (a file name that is no UTF-8, a half of a
// surrogate pair, a code point past U+10FFFF) are stored as they can be written, with U+FFFD for
// what is no text, and a new store on the file reads back the same text the first one held. Such
// a name was stored as its bytes and read back as nothing.
#include "library/LibraryStore.h"
#include "platform/Utf8Text.h"
#include "platform/WritableText.h"
#include "support/OddTexts.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace ovra;
using namespace ovra::library;

namespace
{
TEST(LibraryOddText, NamesAndPathsComeBackAsTheyCanBeWritten)
{
    const auto cases = test::oddTexts();
    test::TempFolder temp;
    const auto file = temp.file("library.db");
    struct Kept
    {
        int64_t sample = -1;
        int64_t collection = -1;
        int64_t smart = -1;
        juce::String written;
    };
    std::vector<Kept> kept;
    {
        LibraryStore store(file);
        ASSERT_TRUE(store.isOpen());
        int i = 0;
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.what);
            const auto path = "/samples/" + juce::String(i++) + "/" + c.given + ".wav";
            Kept k;
            k.written = platform::writableText(c.given);
            EXPECT_TRUE(platform::checkedText(k.written).has_value());
            k.sample = store.insertSample({path, c.given + ".wav", "wav", 1, 1, c.given});
            ASSERT_GT(k.sample, 0);
            // Found again by the path it was given.
            EXPECT_EQ(store.findIdByPath(path), std::optional<int64_t>(k.sample));
            k.collection = store.createCollection(c.given);
            ASSERT_GT(k.collection, 0);
            k.smart = store.createSmartCollection(c.given, "{}");
            ASSERT_GT(k.smart, 0);
            EXPECT_EQ(store.setUserClass(k.sample, c.given), LibraryStore::WriteStatus::Ok);
            kept.push_back(k);
        }
    }
    LibraryStore reread(file);
    ASSERT_TRUE(reread.isOpen());
    const auto collections = reread.listCollections();
    const auto smart = reread.listSmartCollections();
    for (size_t i = 0; i < kept.size(); ++i)
    {
        const auto& k = kept[i];
        SCOPED_TRACE(cases[i].what);
        const auto record = reread.getRecord(k.sample);
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->name, k.written + ".wav");
        EXPECT_EQ(record->path, "/samples/" + juce::String(static_cast<int>(i)) + "/" + k.written + ".wav");
        EXPECT_EQ(record->tags, std::optional<juce::String>(k.written));
        EXPECT_EQ(record->sampleClass, std::optional<juce::String>(k.written));
        const auto collection = std::find_if(collections.begin(), collections.end(),
                                             [&k](const auto& info) { return info.id == k.collection; });
        ASSERT_NE(collection, collections.end());
        EXPECT_EQ(collection->name, k.written.trim());
        const auto stored = std::find_if(smart.begin(), smart.end(), [&k](const auto& info) { return info.id == k.smart; });
        ASSERT_NE(stored, smart.end());
        EXPECT_EQ(stored->name, k.written.trim());
    }
}
} // namespace
