// The one JSON writer and reader of the stores: what is written is well-formed UTF-8 that reads
// back as the text the writer held once it passed the writable rule, whatever came in; the
// reader takes back the escapes of half a character an earlier writer left; a list is read part
// by part, and what cannot be read is named and left out, never the whole list.
#include "platform/JsonTextCheck.h"
#include "platform/Utf8Text.h"
#include "platform/WritableJson.h"
#include "platform/WritableText.h"
#include "support/OddTexts.h"

#include <gtest/gtest.h>

namespace
{
using ovra::platform::JsonLayout;
using ovra::platform::LeftOutJson;

juce::var listOf(std::initializer_list<juce::var> items)
{
    juce::Array<juce::var> list;
    for (const auto& item : items)
        list.add(item);
    return list;
}

juce::var objectOf(std::initializer_list<std::pair<const char*, juce::var>> members)
{
    auto* object = new juce::DynamicObject();
    const juce::var kept(object);
    for (const auto& [name, value] : members)
        object->setProperty(name, value);
    return kept;
}

// Every odd text, as a string, as a member name and inside a list, in every layout: the text is
// well-formed, holds no escape of a half, and reads back as the writable text.
TEST(WritableJson, EveryOddTextIsWrittenWellFormedAndReadsBack)
{
    for (const auto& odd : ovra::test::oddTexts())
    {
        SCOPED_TRACE(odd.what);
        juce::Array<juce::var> list;
        list.add(odd.given);
        list.add(objectOf({{"name", odd.given}, {"n", 3}}));
        auto* named = new juce::DynamicObject();
        const juce::var withName(named);
        named->setProperty(juce::Identifier(odd.given.isEmpty() ? juce::String("x") : odd.given), 1);
        list.add(withName);
        for (const auto layout : {JsonLayout::oneLine, JsonLayout::lines, JsonLayout::linesCrLf})
        {
            const auto text = ovra::platform::jsonText(juce::var(list), layout);
            EXPECT_TRUE(ovra::platform::checkedText(text).has_value());
            EXPECT_FALSE(text.containsIgnoreCase("\\ud8") || text.containsIgnoreCase("\\udc")
                         || text.containsIgnoreCase("\\udf"));
            juce::String reason;
            const auto back = ovra::platform::parseJsonText(text, 8, std::int64_t{1} << 30, &reason);
            ASSERT_TRUE(back.has_value()) << reason;
            const auto expected = ovra::platform::writableText(odd.given);
            EXPECT_EQ((*back)[0].toString(), expected);
            EXPECT_EQ((*back)[1]["name"].toString(), expected);
            EXPECT_EQ(static_cast<int>((*back)[1]["n"]), 3);
            ASSERT_NE((*back)[2].getDynamicObject(), nullptr);
            EXPECT_EQ((*back)[2].getDynamicObject()->getProperties().getName(0).toString(),
                      odd.given.isEmpty() ? juce::String("x") : expected);
        }
    }
}

// One line is spelled as the framework spells it, so that a store's text looks as before; the
// same values written by the framework and by the door read back the same.
TEST(WritableJson, OneLineIsSpelledAsTheFrameworkSpellsIt)
{
    const auto value = objectOf({{"v", 1},
                                 {"kind", "filter"},
                                 {"search", "kick \"808\" \\ 100%\ttab"},
                                 {"bpm", 90.5},
                                 {"whole", 174.0},
                                 {"large", 1.2567681066415099e20},
                                 {"fav", false},
                                 {"list", listOf({1, "a", juce::var()})},
                                 {"empty", listOf({})}});
    EXPECT_EQ(ovra::platform::jsonText(value, JsonLayout::oneLine), juce::JSON::toString(value, true, 15));
    EXPECT_EQ(ovra::platform::jsonText(listOf({"a", 2}), JsonLayout::linesCrLf),
              "[\r\n  \"a\",\r\n  2\r\n]");
    // Past ASCII, the framework spells "\u" escapes and the door the characters themselves.
    const auto note = juce::String::fromUTF8("caf\xc3\xa9 \xf0\x9f\x8e\xb5");
    EXPECT_EQ(ovra::platform::jsonText(listOf({note}), JsonLayout::oneLine),
              "[\"" + note + "\"]");
}

// The escapes an earlier writer left: a half reads as U+FFFD, a pair as its character, an
// escaped backslash before "u" as the two characters; the limits refuse with their reasons.
TEST(WritableJson, TheReaderTakesBackHalvesAndRefusesWithAReason)
{
    const auto replacement = juce::String::charToString(0xFFFD);
    const auto drum = juce::String::charToString(0x1F941);
    struct Case
    {
        const char* text;
        juce::String read; // the first element, or empty when refused
        const char* reason;
    };
    const Case cases[] = {
        {R"(["Pad\udcff"])", "Pad" + replacement, ""},
        {R"(["\ud83e"])", replacement, ""},
        {R"(["\ud83e\udd41 Drums"])", drum + " Drums", ""},
        {R"(["\\udcff"])", "\\udcff", ""},
        {R"(["\ud83e\ud83e\udd41"])", replacement + drum, ""},
        {R"([1e99999])", {}, "a number out of range"},
        {R"([[[[1]]]])", {}, "nested deeper than 3 levels"},
        {R"(["a")", {}, "not JSON"},
        {"   ", {}, "no JSON object or array"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        juce::String reason;
        const auto read = ovra::platform::parseJsonText(c.text, 3, 1024, &reason);
        EXPECT_EQ(read.has_value(), c.read.isNotEmpty());
        if (read.has_value())
            EXPECT_EQ((*read)[0].toString(), c.read);
        else
            EXPECT_TRUE(reason.startsWith(c.reason)) << reason;
    }
    juce::String reason;
    EXPECT_FALSE(ovra::platform::parseJsonText("[\"" + juce::String::repeatedString("x", 2000) + "\"]", 3, 1024, &reason));
    EXPECT_EQ(reason, "longer than 1024 bytes");
}

// A list read part by part: every part that reads is kept, in its place, and every one that does
// not is named; what reads whole is what the whole reader gives.
TEST(WritableJson, AListIsReadPartByPartAndWhatCannotBeReadIsNamed)
{
    struct Case
    {
        const char* what;
        juce::String text;
        int depth;
        const char* kept; // the value read, written on one line; empty when nothing is read
        const char* leftOut;
    };
    const Case cases[] = {
        {"whole", R"(["a", "b"])", 1, R"(["a", "b"])", ""},
        {"a number out of range", R"(["a", 99999999999999999999, "b"])", 1, R"(["a", "b"])",
         "entry 2 (a number out of range)"},
        {"an escape cut short", R"(["a", "\u12", "c"])", 1, R"(["a", "c"])", "entry 2 (not JSON"},
        {"a damaged entry", R"(["a", -"x", {"k": 1}])", 1, R"(["a", {"k": 1}])", "entry 2 (a number out of range)"},
        {"nested too deep", R"(["a", [["b"]]])", 1, R"(["a"])", "entry 2 (nested deeper than 2 levels)"},
        {"cut short", R"(["a", "b)", 1, R"(["a"])", "the end (cut short), entry 2 (not JSON"},
        {"a member's list", R"({"v": 1, "list": [1, 1e99999, 3], "x": 2})", 2, R"({"v": 1, "list": [1, 3], "x": 2})",
         "\"list\", entry 2 (a number out of range)"},
        {"a member out of range", R"({"v": 1, "n": 1e99999, "x": 2})", 1, R"({"v": 1, "x": 2})",
         "\"n\" (a number out of range)"},
        {"a member name with a colon", R"({"a:b": 1e99999, "c": [1]})", 1, R"({"c": [1]})", "\"a:b\""},
        {"no container", R"("just text)", 1, "", "the whole text (not JSON"},
        {"not even a bracket", "garbage", 1, "", "the whole text"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<LeftOutJson> leftOut;
        const auto read = ovra::platform::parseJsonTextLeavingOut(c.text, 2, 1 << 20, c.depth, leftOut);
        EXPECT_EQ(read.has_value() ? ovra::platform::jsonText(*read, JsonLayout::oneLine) : juce::String(),
                  juce::String(c.kept));
        const auto described = ovra::platform::describeLeftOut(leftOut);
        EXPECT_TRUE(juce::String(c.leftOut).isEmpty() ? described.isEmpty() : described.startsWith(c.leftOut))
            << described;
    }
}

// An object of more members than any store has is never read, in parts or whole.
TEST(WritableJson, AnObjectOfTooManyMembersIsNotReadInParts)
{
    juce::MemoryOutputStream text;
    text << "{\"a\": 1e99999";
    for (int i = 0; i <= ovra::platform::maxJsonObjectMembers; ++i)
        text << ", \"k" << i << "\": 0";
    text << "}";
    std::vector<LeftOutJson> leftOut;
    EXPECT_FALSE(ovra::platform::parseJsonTextLeavingOut(text.toString(), 4, 1 << 26, 2, leftOut).has_value());
    EXPECT_TRUE(ovra::platform::describeLeftOut(leftOut).contains("members")) << ovra::platform::describeLeftOut(leftOut);
}
} // namespace
