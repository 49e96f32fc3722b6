#include "platform/JsonSurrogatePairs.h"

#include <gtest/gtest.h>

namespace
{
const juce::String drum = juce::String::charToString(static_cast<juce::juce_wchar>(0x1F941));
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
        EXPECT_EQ(ovra::util::joinJsonSurrogatePairs(c.text), c.joined) << c.text;
}

TEST(JsonSurrogatePairs, TheFrameworksWriterAndReaderRoundTripAnEmojiThroughThem)
{
    const juce::String name = drum + " kick";
    const juce::var value(juce::Array<juce::var>{juce::var(name)});
    const auto written = ovra::util::joinJsonSurrogatePairs(juce::JSON::toString(value));
    EXPECT_TRUE(written.contains(drum)) << written;
    EXPECT_EQ(juce::JSON::parse(ovra::util::joinJsonSurrogatePairs(written))[0].toString(), name);
    // Without the join the framework reads its own pair as two characters.
    EXPECT_NE(juce::JSON::parse(juce::JSON::toString(value))[0].toString(), name);
}
