/*
 * Feeds JSON texts to parseNewsFeed and checks what comes out: an optional list of items and the
 * lines given to the log callback. A text that fails as a document yields no list, while a bad
 * item inside a good document costs only that item and one log line. Item cases start from a valid
 * newsItem that is then changed, so a failure points at the changed spot. The last test calls the
 * text and date checks directly, without a feed around them.
 */
#include "framework/feeds/NewsFeedFormat.h"
#include "FeedTexts.h"
#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using ovra::test::newsFeed;
using ovra::test::newsItem;
using Json = nlohmann::json;

// One parse result with its log beside it. The optional keeps a refused document (no value) apart
// from an accepted feed without items (an empty vector).
struct ParsedFeed
{
    std::optional<std::vector<qoru::news::NewsItem>> items;
    std::vector<std::string> log;
};

// The callback receives a string_view, so emplace_back stores an owned copy that stays valid after
// the parser's call returns.
ParsedFeed parseFeed(const std::string& text, const std::string& product = "ovra")
{
    ovra::test::writeFuzzSeed("NewsFeed", text);
    ParsedFeed parsed;
    parsed.items = qoru::news::parseNewsFeed(
        text, product, [&parsed](std::string_view line) { parsed.log.emplace_back(line); });
    return parsed;
}

TEST(NewsFeedFormat, UnusableDocumentsGiveNoResultAndNoLogLine)
{
    const std::string valid = newsFeed(Json::array({newsItem("a")}));
    // The length 31 covers the 30 characters of the JSON and the NUL after them; without it the
    // conversion to std::string would stop before the NUL and leave a valid feed. The last text
    // has 524289 bytes, one more than 512 KiB.
    const std::string cases[] = {
        "",
        "\xEF\xBB\xBF" + valid,
        std::string("{\"schemaVersion\":1,\"items\":[]}\0", 31),
        R"({"schemaVersion":1,"schemaVersion":1,"items":[]})",
        R"({"schemaVersion":2,"items":[]})",
        R"({"schemaVersion":"1","items":[]})",
        R"({"items":[]})",
        R"({"schemaVersion":1})",
        R"({"schemaVersion":1,"items":{}})",
        R"({"schemaVersion":1,"items":[],"extra":null})",
        R"([1])",
        "{\"schemaVersion\":1,\"items\":[" + std::string(9, '[') + "1" + std::string(9, ']') + "]}",
        std::string(524289, ' '),
    };
    for (const auto& text : cases)
    {
        const auto parsed = parseFeed(text);
        // One case is over half a megabyte long, so a failure message shows just its first 80
        // bytes.
        EXPECT_FALSE(parsed.items.has_value()) << text.substr(0, 80);
        EXPECT_TRUE(parsed.log.empty());
    }
    // The number 1.0 passes as schema version 1, unlike the string "1" above.
    const auto empty = parseFeed(R"({"schemaVersion":1.0,"items":[]})");
    ASSERT_TRUE(empty.items.has_value());
    EXPECT_TRUE(empty.items->empty());
}

TEST(NewsFeedFormat, InvalidItemsAreDroppedWithTheirLogLine)
{
    using Change = std::function<void(Json&)>;
    const struct
    {
        const char* what;
        Change change;
    } cases[] = {
        {"unknown member", [](Json& i) { i["extra"] = 1; }},
        {"upper-case id", [](Json& i) { i["id"] = "Bad"; }},
        {"id starting with '-'", [](Json& i) { i["id"] = "-x"; }},
        {"64-byte id", [](Json& i) { i["id"] = std::string(64, 'a'); }},
        {"2024-02-30", [](Json& i) { i["publishedAt"] = "2024-02-30"; }},
        {"2023-02-29", [](Json& i) { i["publishedAt"] = "2023-02-29"; }},
        {"year 0099", [](Json& i) { i["publishedAt"] = "0099-01-01"; }},
        {"empty products", [](Json& i) { i["products"] = Json::array(); }},
        {"repeated product",
         [](Json& i) {
             // A brace list of plain strings becomes a JSON array; a list of string-led pairs, as
             // used for "fr" below, becomes an object.
             i["products"] = {"ovra", "ovra"};
         }},
        {"http link", [](Json& i) { i["link"] = "http://example.com/a"; }},
        {"link with a space", [](Json& i) { i["link"] = "https://example.com/a b"; }},
        {"121-unit title", [](Json& i) { i["text"]["en"]["title"] = std::string(121, 'x'); }},
        {"trailing space in title", [](Json& i) { i["text"]["en"]["title"] = "Title "; }},
        {"body of spaces", [](Json& i) { i["text"]["en"]["body"] = "   "; }},
        {"markup in body", [](Json& i) { i["text"]["en"]["body"] = "Bold <b"; }},
        {"non-ASCII english title", [](Json& i) { i["text"]["en"]["title"] = "Caf\xC3\xA9"; }},
        {"missing en",
         [](Json& i) {
             // The right side copies the english texts before the assignment replaces the whole
             // text object, so they live on under "fr" alone.
             i["text"] = {{"fr", i["text"]["en"]}};
         }},
        {"third language", [](Json& i) { i["text"]["de"] = i["text"]["en"]; }},
        {"summary with a line feed", [](Json& i) { i["text"]["en"]["summary"] = "a\nb"; }},
    };
    for (const auto& c : cases)
    {
        auto item = newsItem("item-1");
        c.change(item);
        // The good item comes first, so the changed one sits at index 1. The log counts from zero,
        // hence "#1" in the expected line.
        const auto parsed = parseFeed(newsFeed(Json::array({newsItem("kept"), item})));
        ASSERT_TRUE(parsed.items.has_value()) << c.what;
        ASSERT_EQ(parsed.items->size(), 1u) << c.what;
        EXPECT_EQ(parsed.items->front().id, "kept");
        ASSERT_EQ(parsed.log.size(), 1u) << c.what;
        // The label is read from the item after its change, so "Bad" or "-x" is expected as it
        // stands in the feed. The 64-byte id still fits the cut at 64 whole.
        const std::string label = item["id"].is_string() ? item["id"].get<std::string>().substr(0, 64) : "?";
        EXPECT_EQ(parsed.log.front(), "qoru::news: skipped invalid feed item #1 (" + label + ")") << c.what;
    }
}

TEST(NewsFeedFormat, KeepsWhatPassesAndOrdersNewestFirst)
{
    auto leap = newsItem("leap", "2024-02-29");
    auto french = newsItem("french", "2024-05-01");
    // Non-ASCII letters are fine in the french texts, though the english title above is refused
    // for them.
    french["text"]["fr"] = {{"title", "Caf\xC3\xA9"}, {"summary", "R\xC3\xA9sum\xC3\xA9"}, {"body", "Corps"}};
    auto otherProduct = newsItem("other", "2024-07-01");
    otherProduct["products"] = {"another"};
    auto ours = newsItem("ours", "2024-06-01");
    ours["products"] = {"another", "ovra"};
    ours["link"] = "https://example.com/news/1";
    // The twin repeats the id "ours" with a later date. If it replaced the first one, "ours" would
    // move to the front of the list.
    auto twin = newsItem("ours", "2025-01-01");
    const auto parsed = parseFeed(
        newsFeed(Json::array({leap, french, otherProduct, ours, twin, newsItem("b-same", "2024-06-01"), 7})));
    ASSERT_TRUE(parsed.items.has_value());
    std::vector<std::string> ids;
    for (const auto& item : *parsed.items)
        ids.push_back(item.id);
    // "b-same" and "ours" share the date 2024-06-01 and come out in id order, although "ours"
    // stands earlier in the feed. The item for another product and the twin are missing here and
    // add no log line.
    EXPECT_EQ(ids, (std::vector<std::string>{"b-same", "ours", "french", "leap"}));
    EXPECT_EQ((*parsed.items)[1].link, "https://example.com/news/1");
    EXPECT_EQ((*parsed.items)[1].title, "Title ours");
    ASSERT_EQ(parsed.log.size(), 1u);
    // The bare number 7 is the seventh entry, index 6, and has no id to show, so the label is "?".
    EXPECT_EQ(parsed.log.front(), "qoru::news: skipped invalid feed item #6 (?)");
}

TEST(NewsFeedFormat, TextRulesCountUtf16UnitsAndRefuseBadSequences)
{
    using namespace qoru::news;
    const std::string emoji = "\xF0\x9F\x8E\xB5"; // one code point, two UTF-16 units
    std::string sixty;
    for (int i = 0; i < 60; ++i)
        sixty += emoji;
    // Sixty emoji are 240 bytes but 120 UTF-16 units, exactly the limit; one more "x" makes 121.
    EXPECT_TRUE(isValidSingleLineText(sixty, 120));
    EXPECT_FALSE(isValidSingleLineText(sixty + "x", 120));
    // A lead byte without its continuation byte, and then a five-byte style lead that UTF-8 does
    // not allow.
    EXPECT_FALSE(isValidSingleLineText("\xC3", 10));
    EXPECT_FALSE(isValidSingleLineText("\xF8\x80\x80\x80", 10));
    EXPECT_FALSE(isValidSingleLineText("\xC2\xA0x", 10)); // no-break space first
    EXPECT_FALSE(isValidSingleLineText("", 10));
    // A "<" followed by a space is plain text. Followed by a letter, "/", "!" or "?" it counts as
    // markup.
    EXPECT_TRUE(isValidBodyText("Line one\nLine two < 3"));
    EXPECT_FALSE(isValidBodyText("a </p>"));
    EXPECT_FALSE(isValidBodyText("<!-- x"));
    EXPECT_FALSE(isValidBodyText("<?x"));
    EXPECT_TRUE(isValidDate("2000-02-29"));
    // 1900 is divisible by 100 but not by 400, so it has no 29 February; 2000 has one.
    EXPECT_FALSE(isValidDate("1900-02-29"));
    EXPECT_FALSE(isValidDate("2024-13-01"));
    // Ten characters as in a proper date, but the second dash is one place too early, so checking
    // the length alone would not be enough.
    EXPECT_FALSE(isValidDate("2024-1-011"));
}
} // namespace
