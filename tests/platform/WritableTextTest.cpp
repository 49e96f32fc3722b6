#include "platform/Utf8Text.h"
#include "platform/WritableText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using ovra::platform::isWritableText;
using ovra::platform::writableText;

// A string as the framework makes one of a file name or a device's name: its bytes as they are.
juce::String unchecked(const char* bytes)
{
    return juce::String(juce::CharPointer_UTF8(bytes));
}

std::string bytesOf(const juce::String& text)
{
    return text.toRawUTF8();
}

// Every byte that starts no well-formed sequence becomes U+FFFD, as for what is shown; text
// that is already well-formed is handed back as it is.
TEST(WritableText, WhatNoFileCanHoldBecomesTheReplacementCharacter)
{
    // A VST3 class name is UTF-16, and may hold a low surrogate without its high one.
    const juce::CharPointer_UTF16::CharType loneLow[] = {'a', static_cast<juce::CharPointer_UTF16::CharType>(0xdcff), 'b', 0};
    const struct
    {
        const char* what;
        juce::String given;
        const char* written;
    } cases[] = {
        {"plain", "Kick & Snare", "Kick & Snare"},
        {"every length of sequence", unchecked("caf\xc3\xa9 \xe2\x99\xaa \xf0\x9f\x8e\xb9"),
         "caf\xc3\xa9 \xe2\x99\xaa \xf0\x9f\x8e\xb9"},
        {"a half of a surrogate pair from UTF-16",
         juce::String(juce::CharPointer_UTF16(loneLow)),
         "a\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd" "b"},
        {"a half of a surrogate pair as bytes", juce::String::fromUTF8("/u/\xed\xb3\xbf/p"),
         "/u/\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd/p"},
        {"a code point past U+10FFFF", "x" + juce::String::charToString(0x110000),
         "x\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"a Latin-1 byte", unchecked("caf\xe9.wav"), "caf\xef\xbf\xbd.wav"},
        {"a byte that leads nothing", unchecked("a\xff" "z"), "a\xef\xbf\xbdz"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto written = writableText(c.given);
        EXPECT_EQ(bytesOf(written), std::string(c.written));
        EXPECT_TRUE(isWritableText(written));
        EXPECT_EQ(isWritableText(c.given), bytesOf(c.given) == std::string(c.written));
        EXPECT_EQ(writableText(written), written); // once is enough
        // What the framework's XML writer makes of it reads back as it was.
        juce::XmlElement element("e");
        element.setAttribute("v", written);
        const auto back = juce::parseXML(element.toString());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->getStringAttribute("v"), written);
        EXPECT_TRUE(ovra::platform::checkedText(back->getStringAttribute("v")).has_value());
    }
}

// Trees and elements are made writable at every depth; what was writable stays as it is.
TEST(WritableText, TreesValuesAndElementsAreMadeWritableAtEveryDepth)
{
    const auto odd = juce::String::fromUTF8("Warm \xed\xb3\xbf");
    const auto kept = writableText(odd);

    juce::ValueTree tree("presets");
    tree.setProperty("plain", "Warm", nullptr);
    tree.setProperty("number", 0.5, nullptr);
    juce::ValueTree slot("slot");
    slot.setProperty("opaqueState", odd, nullptr);
    juce::Array<juce::var> list{juce::var(odd), juce::var(3)};
    slot.setProperty("list", list, nullptr);
    tree.appendChild(slot, nullptr);

    EXPECT_TRUE(ovra::platform::makeTreeWritable(tree));
    EXPECT_EQ(tree.getProperty("plain").toString(), "Warm");
    EXPECT_TRUE(tree.getProperty("number").isDouble());
    EXPECT_EQ(tree.getChild(0).getProperty("opaqueState").toString(), kept);
    ASSERT_NE(tree.getChild(0).getProperty("list").getArray(), nullptr);
    EXPECT_EQ(tree.getChild(0).getProperty("list")[0].toString(), kept);
    EXPECT_EQ(static_cast<int>(tree.getChild(0).getProperty("list")[1]), 3);
    EXPECT_FALSE(ovra::platform::makeTreeWritable(tree));

    auto* object = new juce::DynamicObject();
    const juce::var json(object);
    object->setProperty("name", odd);
    const auto writableJson = ovra::platform::writableValue(json);
    EXPECT_EQ(writableJson["name"].toString(), kept);
    EXPECT_EQ(json["name"].toString(), odd); // the given value is left as it was

    juce::XmlElement xml("KNOWNPLUGINS");
    auto* plugin = xml.createNewChildElement("PLUGIN");
    plugin->setAttribute("name", odd);
    plugin->setAttribute("format", "VST3");
    plugin->addTextElement(odd);
    EXPECT_TRUE(ovra::platform::makeXmlWritable(xml));
    EXPECT_EQ(plugin->getStringAttribute("name"), kept);
    EXPECT_EQ(plugin->getAttributeName(0), "name"); // in its place
    EXPECT_EQ(plugin->getAllSubText(), kept);
    EXPECT_FALSE(ovra::platform::makeXmlWritable(xml));
}
} // namespace
