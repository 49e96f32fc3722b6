#include "platform/XmlText.h"

#include <gtest/gtest.h>

namespace
{
TEST(XmlText, TextTheFrameworksParserCannotFinishIsRefused)
{
    const struct
    {
        const char* what;
        juce::String text;
        bool parses;
    } cases[] = {
        {"plain element", "<a x=\"1\"><b/></a>", true},
        {"leading declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a><b/></a>", true},
        {"declaration after white space", "\n  <?xml version=\"1.0\"?><a/>", true},
        // Each of these once kept the parser going round for ever.
        {"instruction before text in an element", "<a><?x?>b</a>", false},
        {"a second declaration inside the document", "<?xml version=\"1.0\"?><a>t<?xml version=\"1.0\"?>b</a>", false},
        {"an instruction with no end", "<a>x<?", false},
        {"not XML at all", "plain text", false},
        // The parser makes whatever number a character reference spells into text.
        {"a reference to half a surrogate pair", "<a x=\"&#xDBFF;\"/>", false},
        {"a reference past the last character, in text", "<a>&#x110000;</a>", false},
        {"a reference far past it, in a nested attribute", "<a><b x=\"&#x7FFFFFFF;\"/></a>", false},
        {"references to characters", "<a x=\"&#xE9;&#10;\">&#128293;</a>", true},
        // The parser steps over the end of the text after a cut-off hex reference.
        {"a hex reference cut off by the end", "<a>t&#x01", false},
        {"a hex reference with no digits at the end", "<a>t&#X", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ovra::util::parseXmlText(c.text) != nullptr, c.parses) << c.what;
}

TEST(XmlText, WhatParsesIsTheFrameworksOwnReading)
{
    const auto xml = ovra::util::parseXmlText("<?xml version=\"1.0\"?>\n<settings theme=\"dark\"><pad index=\"3\"/></settings>");
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "settings");
    EXPECT_EQ(xml->getStringAttribute("theme"), "dark");
    EXPECT_EQ(xml->getChildByName("pad")->getIntAttribute("index"), 3);
}

// Reading every attribute of an element walks all before each one, and a value tree made of it
// adds each after a search: an element of more attributes than any of ours has is refused,
// wherever it is in the document.
TEST(XmlText, AnElementOfMoreAttributesThanOursCanHaveIsRefused)
{
    const auto element = [](int attributes)
    {
        juce::String text = "<a";
        for (int i = 0; i < attributes; ++i)
            text << " n" << i << "=\"" << i << "\"";
        return text + "/>";
    };
    const int limit = ovra::util::maxXmlAttributes;
    const struct
    {
        juce::String text;
        bool parses;
    } cases[] = {
        {element(limit), true},
        {element(limit + 1), false},
        {"<root><b/><c>" + element(limit + 1) + "</c></root>", false},
        {"<root>" + element(limit) + element(limit) + "</root>", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ovra::util::parseXmlText(c.text) != nullptr, c.parses) << c.text.substring(0, 40);
}
} // namespace
