#include "platform/JsonSurrogatePairs.h"

#include <gtest/gtest.h>

namespace
{
const juce::String drum = juce::String::charToString(static_cast<juce::juce_wchar>(0x1F941));
const juce::String eAcute = juce::String::charToString(static_cast<juce::juce_wchar>(0xE9));
}

TEST(JsonSurrogatePairs, EscapedPairsBecomeTheirCharacterAndOtherEscapesStay)
{
    const struct
    {
        juce::String text;
        juce::String joined;
    } cases[] = {
        {R"({"n":"\ud83e\udd41 kick"})", "{\"n\":\"" + drum + " kick\"}"},
        {R"(["\uD83E\uDD41\uD83E\uDD41"])", "[\"" + drum + drum + "\"]"},
        // An escaped backslash before "u" is text, not an escape.
        {R"(["\\ud83e\udd41"])", R"(["\\ud83e\udd41"])"},
        // Unpaired, reversed or cut short: left to the reader as they are.
        {R"(["\ud83e x", "\udd41\ud83e", "\ud83e\udd4"])", R"(["\ud83e x", "\udd41\ud83e", "\ud83e\udd4"])"},
        {R"(["\u00e9\n\"", 1])", R"(["\u00e9\n\"", 1])"},
        {"[\"\\", "[\"\\"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ovra::platform::joinJsonSurrogatePairs(c.text), c.joined) << c.text;
}

TEST(JsonSurrogatePairs, EveryEscapeAndCharacterAroundThePairsStaysAsItWas)
{
    const auto& e = eAcute;
    const juce::String first = juce::String::charToString(static_cast<juce::juce_wchar>(0x10000));
    const juce::String last = juce::String::charToString(static_cast<juce::juce_wchar>(0x10FFFF));
    const struct
    {
        juce::String text;
        juce::String joined;
    } cases[] = {
        {"", ""},
        {"no escape at all " + e + drum, "no escape at all " + e + drum},
        // Either case of hex digits, and the ends of the surrogate ranges.
        {R"("\uD83e\uDd41")", "\"" + drum + "\""},
        {R"("\ud800\udc00 \udbff\udfff")", "\"" + first + " " + last + "\""},
        // A pair at the very start and at the very end of the text.
        {R"(\ud83e\udd41)", drum},
        {R"(x\ud83e\udd41)", "x" + drum},
        // Lone halves: a high one at the end, before text, before a non-surrogate escape or before
        // another high one; a low one alone or before a high one.
        {R"("\ud83e)", R"("\ud83e)"},
        {R"("\udbff")", R"("\udbff")"},
        {R"("\ud83e\u0041")", R"("\ud83e\u0041")"},
        {R"("\ud83e\ud83e\udd41")", "\"\\ud83e" + drum + "\""},
        {R"("\udd41")", R"("\udd41")"},
        {R"("\ud83e\udd41\udd41")", "\"" + drum + "\\udd41\""},
        // A low half escaped with an escaped backslash before it is text; three backslashes are an
        // escaped one and then the escape.
        {R"("\ud83e\\udd41")", R"("\ud83e\\udd41")"},
        {R"("\\\ud83e\udd41")", "\"\\\\" + drum + "\""},
        // Not hex, or cut off: no escape.
        {R"("\ud8g3\udd41")", R"("\ud8g3\udd41")"},
        {R"("\ud83e\udg41")", R"("\ud83e\udg41")"},
        {R"("\ud83e\u")", R"("\ud83e\u")"},
        {R"(\u)", R"(\u)"},
        {R"("\u12")", R"("\u12")"},
        // Other escapes, and characters of every width beside the pair.
        {R"("\u0000\u00e9\n\t\/\\")", R"("\u0000\u00e9\n\t\/\\")"},
        {"\"" + e + "\\ud83e\\udd41" + e + drum + "\"", "\"" + e + drum + e + drum + "\""},
        {"\\" + e + "\\u00e9", "\\" + e + "\\u00e9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ovra::platform::joinJsonSurrogatePairs(c.text), c.joined) << c.text;
}

// A text that holds bytes that are not UTF-8 comes out as a String append writes each character
// the framework reads from them: a lead byte without its continuation is the code of its low bits.
TEST(JsonSurrogatePairs, BytesThatAreNotUtf8BecomeTheCharactersTheFrameworkReadsFromThem)
{
    const juce::String text(juce::CharPointer_UTF8("\\u00e9 caf\xe9 \\\xe9x \\ud83e\\udd41"));
    EXPECT_EQ(ovra::platform::joinJsonSurrogatePairs(text),
              juce::String(juce::CharPointer_UTF8("\\u00e9 caf\x09 \\\x09x ")) + drum);
}

// A long text with escapes all through it reads back whole, every pair joined.
TEST(JsonSurrogatePairs, ALongTextOfManyEscapesIsJoinedThroughout)
{
    juce::MemoryOutputStream text, joined;
    text << "[";
    joined << "[";
    for (int i = 0; i < 5000; ++i)
    {
        text << "{\"n" << i << "\":\"\\u00e9\\ud83e\\udd41\"},";
        joined << "{\"n" << i << "\":\"\\u00e9" << drum << "\"},";
    }
    text << "0]";
    joined << "0]";
    const auto result = ovra::platform::joinJsonSurrogatePairs(text.toString());
    EXPECT_EQ(result, joined.toString());
    const auto parsed = juce::JSON::parse(result);
    ASSERT_EQ(parsed.size(), 5001);
    EXPECT_EQ(parsed[4999]["n4999"].toString(), eAcute + drum);
}

TEST(JsonSurrogatePairs, TheFrameworksWriterAndReaderRoundTripAnEmojiThroughThem)
{
    const juce::String name = drum + " kick";
    const juce::var value(juce::Array<juce::var>{juce::var(name)});
    const auto written = ovra::platform::joinJsonSurrogatePairs(juce::JSON::toString(value));
    EXPECT_TRUE(written.contains(drum)) << written;
    EXPECT_EQ(juce::JSON::parse(ovra::platform::joinJsonSurrogatePairs(written))[0].toString(), name);
    // Without the join the framework reads its own pair as two characters.
    EXPECT_NE(juce::JSON::parse(juce::JSON::toString(value))[0].toString(), name);
}
