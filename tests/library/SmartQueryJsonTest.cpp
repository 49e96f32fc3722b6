// The stored search of a smart collection: what the writer writes, what the reader accepts.
#include "library/LibraryStore.h"
#include "library/SmartQueryJson.h"
#include "platform/JsonTextCheck.h"
#include "platform/Utf8Text.h"
#include "platform/WritableText.h"
#include "support/OddTexts.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ovra::library;

namespace
{
juce::StringArray keysOf(const juce::String& json)
{
    juce::StringArray keys;
    const auto parsed = juce::JSON::parse(json);
    if (auto* object = parsed.getDynamicObject())
        for (const auto& property : object->getProperties())
            keys.add(property.name.toString());
    return keys;
}

bool accepted(const juce::String& text)
{
    return readSmartQueryJson(text).has_value();
}
} // namespace

TEST(SmartQueryJson, ADefaultFilterWritesItsSixKeysInOrderAndReadsBackEqual)
{
    const SmartQuery query;
    const auto json = writeSmartQueryJson(query);
    EXPECT_EQ(json,
              R"({"v": 1, "kind": "filter", "search": "", "fav": false, "sortField": 0, "sortDesc": false})");
    const auto back = readSmartQueryJson(json);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, query);
}

TEST(SmartQueryJson, AFullFilterAndAMatchKeepTheirKeyOrderAndValues)
{
    SmartQuery filter;
    filter.search = "kick \"808\" \\ 100%";
    filter.bpmMin = 90.5;
    filter.bpmMax = 174.0;
    filter.keyPc = 9;
    filter.keyMode = 1;
    filter.durMin = 0.25;
    filter.durMax = 4.0;
    filter.fav = true;
    filter.sortField = 2;
    filter.sortDesc = true;
    const auto filterJson = writeSmartQueryJson(filter);
    EXPECT_EQ(keysOf(filterJson),
              juce::StringArray({"v", "kind", "search", "bpmMin", "bpmMax", "keyPc", "keyMode", "durMin",
                                 "durMax", "fav", "sortField", "sortDesc"}));
    EXPECT_EQ(readSmartQueryJson(filterJson), filter);

    // Characters beyond the 16-bit range, written and read in both spellings of JSON.
    SmartQuery emoji;
    emoji.search = juce::String::charToString(static_cast<juce::juce_wchar>(0x1F941)) + " kick";
    EXPECT_EQ(readSmartQueryJson(writeSmartQueryJson(emoji)), emoji);
    const auto escaped = readSmartQueryJson(R"({"v": 1, "kind": "filter", "search": "\ud83e\udd41 kick"})");
    ASSERT_TRUE(escaped.has_value());
    EXPECT_EQ(escaped->search, emoji.search);

    SmartQuery match;
    match.kind = 1;
    match.seedId = 9007199254740993LL; // beyond a double's exact integers
    match.match.preset = 0;
    match.match.strictKey = true;
    match.match.includeLoops = true;
    match.seedHash = -5;
    const auto matchJson = writeSmartQueryJson(match);
    EXPECT_EQ(keysOf(matchJson),
              juce::StringArray({"v", "kind", "seedId", "preset", "strictKey", "includeLoops", "seedHash"}));
    EXPECT_TRUE(matchJson.contains(R"("seedHash": "-5")"));
    EXPECT_EQ(readSmartQueryJson(matchJson), match);

    match.seedHash = std::numeric_limits<int64_t>::min();
    EXPECT_EQ(readSmartQueryJson(writeSmartQueryJson(match)), match);
    match.seedHash.reset();
    const auto noHash = writeSmartQueryJson(match);
    EXPECT_FALSE(noHash.contains("seedHash"));
    EXPECT_EQ(readSmartQueryJson(noHash), match);
}

TEST(SmartQueryJson, TextsThatAreNotAStoredQueryOfThisVersionAreRefused)
{
    for (const char* text :
         {"", "   ", "[1]", "\"filter\"", "{", R"({"kind": "filter"})", R"({"v": 2, "kind": "filter"})",
          R"({"v": 1, "kind": "Filter"})", R"({"v": 1, "kind": "sound"})",
          R"({"v": 1, "kind": "filter", "sortField": 5})", R"({"v": 1, "kind": "filter", "sortField": -1})",
          R"({"v": 1, "kind": "match", "seedId": 3, "preset": 3})",
          R"({"v": 1, "kind": "match", "seedId": 3, "preset": -1})",
          R"({"v": 1, "kind": "match", "seedId": 3})", R"({"v": 1, "kind": "match", "preset": 1})"})
        EXPECT_FALSE(accepted(text)) << text;
}

TEST(SmartQueryJson, ValuesConvertAsStoredTextsAlwaysHave)
{
    const auto text = readSmartQueryJson(R"({"v": 1, "kind": "filter", "bpmMin": "90", "bpmMax": null,
                                            "seedId": 12, "fav": 1, "extra": [1, 2]})");
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->bpmMin, 90.0);
    EXPECT_EQ(text->bpmMax, 0.0);
    EXPECT_EQ(text->seedId, -1);
    EXPECT_TRUE(text->fav);
    EXPECT_FALSE(text->keyPc.has_value());
}

// Numbers that do not fit their field are refused, never converted into something undefined
// or wrapped around; so are texts too large or too deeply nested to parse safely.
TEST(SmartQueryJson, OutOfRangeNumbersHugeTextsAndDeepNestingAreRefused)
{
    for (const char* text :
         {R"({"v": 1, "kind": "filter", "keyPc": 1e30})",
          R"({"v": 1, "kind": "filter", "keyMode": -3000000000})",
          R"({"v": 1, "kind": "filter", "sortField": 4294967298})", R"({"v": 1e30, "kind": "filter"})",
          R"({"v": 4294967297, "kind": "filter"})", R"({"v": 1, "kind": "filter", "bpmMin": "1e999"})",
          R"({"v": 1, "kind": "filter", "bpmMin": "nan"})",
          R"({"v": 1, "kind": "filter", "bpmMin": "1e99999999999"})",
          R"({"v": 1, "kind": "filter", "durMax": 1e400})",
          R"({"v": 1, "kind": "match", "seedId": 1e30, "preset": 1})",
          R"({"v": 1, "kind": "match", "seedId": "99999999999999999999", "preset": 1})",
          R"({"v": 1, "kind": "match", "seedId": 1, "preset": 1, "seedHash": "9223372036854775808"})",
          R"({"v": 1, "kind": "match", "seedId": 1, "preset": 1, "seedHash": "-99999999999999999999"})",
          R"({"v": 1, "kind": "filter", "b": -"9256768106941557419 "})"})
        EXPECT_FALSE(accepted(text)) << text;

    // Sixteen levels are read; seventeen are not.
    auto nested = [](int depth)
    {
        juce::String inner = "0";
        for (int i = 1; i < depth; ++i)
            inner = "[" + inner + "]";
        return R"({"v": 1, "kind": "filter", "extra": )" + inner + "}";
    };
    EXPECT_TRUE(accepted(nested(16)));
    EXPECT_FALSE(accepted(nested(17)));

    // An object of more members than any of ours has is refused (the reader adds each member after
    // a search through those before it).
    auto withMembers = [](int members)
    {
        juce::String text = R"({"v": 1, "kind": "filter")";
        for (int i = 2; i < members; ++i)
            text << ",\"" << i << "\":0";
        return text + "}";
    };
    EXPECT_TRUE(accepted(withMembers(ovra::platform::maxJsonObjectMembers)));
    EXPECT_FALSE(accepted(withMembers(ovra::platform::maxJsonObjectMembers + 1)));

    const juce::String padding = juce::String::repeatedString(" ", kMaxSmartQueryJsonBytes);
    EXPECT_FALSE(accepted(R"({"v": 1, "kind": "filter", "search": ")" + padding + "\"}"));
    EXPECT_TRUE(accepted(R"({"v": 1, "kind": "filter", "search": ")" +
                         juce::String::repeatedString("x", kMaxSmartQueryJsonBytes - 100) + "\"}"));

    // Within range, texts still carry numbers.
    const auto ok = readSmartQueryJson(
        R"({"v": 1, "kind": "match", "seedId": "-9223372036854775808", "preset": "2", "seedHash": "42abc"})");
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->seedId, std::numeric_limits<int64_t>::min());
    EXPECT_EQ(ok->match.preset, 2);
    EXPECT_EQ(ok->seedHash, 42);
}

// A smart collection whose search holds any odd text, saved in a library file beside a plain one:
// opened again, both give their queries back, the odd search as it could be written. The
// framework's writer spelled half of a surrogate pair as "\udcff", which the reader refused:
// the collection's query was lost.
TEST(SmartQueryJson, ACollectionOfEveryOddSearchGivesItsQueryBack)
{
    ovra::test::TempFolder temp;
    const auto file = temp.file("library.db");
    std::vector<std::pair<int64_t, SmartQuery>> saved;
    {
        LibraryStore store(file);
        ASSERT_TRUE(store.isOpen());
        SmartQuery plain;
        plain.search = "kick";
        plain.bpmMin = 90.5;
        saved.emplace_back(store.createSmartCollection("Plain", writeSmartQueryJson(plain)), plain);
        for (const auto& odd : ovra::test::oddTexts())
        {
            SmartQuery query;
            query.search = odd.given;
            query.durMax = 0.25;
            query.fav = true;
            const auto json = writeSmartQueryJson(query);
            EXPECT_TRUE(ovra::platform::checkedText(json).has_value()) << odd.what;
            query.search = ovra::platform::writableText(odd.given);
            saved.emplace_back(store.createSmartCollection(odd.what, json), query);
        }
    }
    const LibraryStore reread(file);
    const auto listed = reread.listSmartCollections();
    ASSERT_EQ(listed.size(), saved.size());
    for (const auto& [id, query] : saved)
    {
        const auto info = std::find_if(listed.begin(), listed.end(), [id = id](const auto& one) { return one.id == id; });
        ASSERT_NE(info, listed.end());
        SCOPED_TRACE(info->name);
        EXPECT_EQ(readSmartQueryJson(info->queryJson), std::optional<SmartQuery>(query));
    }
}

// A search longer than the stored query may hold is written up to the last whole character that
// fits, so that what is written is always read back.
TEST(SmartQueryJson, ASearchPastItsBoundIsCutAtAWholeCharacter)
{
    const auto character = juce::String::charToString(0x65e5); // three bytes
    SmartQuery query;
    query.search = juce::String::repeatedString(character, kMaxSmartQuerySearchBytes); // three times the bound
    const auto back = readSmartQueryJson(writeSmartQueryJson(query));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->search, juce::String::repeatedString(character, kMaxSmartQuerySearchBytes / 3));
    SmartQuery controls;
    controls.search = juce::String::repeatedString(juce::String::charToString(1), kMaxSmartQuerySearchBytes * 2);
    EXPECT_EQ(readSmartQueryJson(writeSmartQueryJson(controls))->search.length(), kMaxSmartQuerySearchBytes);
}
