/*
 * Checks the byte layout of the scanner child's messages in memory, with no process launched: the
 * process id message, the request and the reply. Each test feeds fixed input to one static
 * function of PluginScannerSubprocess and compares the result, so the tests share no state and can
 * run in any order.
 */
#include "app/PluginScannerSubprocess.h"

#include <gtest/gtest.h>

namespace
{
using ovra::app::PluginScannerSubprocess;

juce::MemoryBlock bytes(const std::string& text)
{
    return juce::MemoryBlock(text.data(), text.size());
}

TEST(PluginScannerProtocol, TheProcessIdMessageIsNineteenLittleEndianBytes)
{
    const auto message = PluginScannerSubprocess::makeProcessIdMessage(0x0102030405060708LL);
    // An 11-character tag plus an 8-byte id; a wrong size stops the test before the reads below
    // could run past the block.
    ASSERT_EQ(message.getSize(), 19u);
    EXPECT_EQ(std::string(static_cast<const char*>(message.getData()), 11), "__ovra_pid_");
    const auto* id = static_cast<const unsigned char*>(message.getData()) + 11;
    // The lowest byte comes first: id[0] is 0x08 and id[7] is 0x01.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(id[i], 8 - i) << i;
}

// Texts end at a NUL or at the end of the message; nothing beyond the message is read.
TEST(PluginScannerProtocol, RequestsAreReadWithinTheMessage)
{
    struct Case
    {
        std::string message;
        juce::String format;
        juce::String file;
    };
    // The length is explicit because the literal alone would end at its first NUL: 4 + 1 + 9 + 1 =
    // 15. The 14-byte case below drops the closing NUL.
    const std::string full("VST3\0/x/a.vst3\0", 15);
    const Case cases[] = {
        {full, "VST3", "/x/a.vst3"},
        {std::string("VST3\0/x/a.vst3", 14), "VST3", "/x/a.vst3"},
        {"VST3", "VST3", ""},
        {std::string("\0", 1), "", ""},
        {std::string("Foo\0x\0", 6), "Foo", "x"},
    };
    for (const auto& c : cases)
    {
        const auto request = PluginScannerSubprocess::parseRequest(bytes(c.message));
        EXPECT_EQ(request.formatName, c.format);
        EXPECT_EQ(request.fileOrIdentifier, c.file);
    }
}

TEST(PluginScannerProtocol, TheReplyIsAListInTheFrameworksXmlForm)
{
    juce::OwnedArray<juce::PluginDescription> found;
    for (const char* name : {"One", "Two"})
    {
        auto* description = found.add(new juce::PluginDescription());
        description->name = name;
        description->pluginFormatName = "VST3";
        description->fileOrIdentifier = "/x/pair.vst3";
    }
    const auto reply = PluginScannerSubprocess::makeReply(found);
    EXPECT_TRUE(reply.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    const auto xml = juce::parseXML(reply);
    ASSERT_NE(xml, nullptr);
    EXPECT_TRUE(xml->hasTagName("LIST"));
    // Must stop on a wrong count: getChildElement(1) gives null when there is no second child, and
    // it is dereferenced below.
    ASSERT_EQ(xml->getNumChildElements(), 2);
    juce::PluginDescription back;
    // Both entries name the same file, so reading back "Two" shows that neither replaced the other
    // and that order is kept.
    ASSERT_TRUE(back.loadFromXml(*xml->getChildElement(1)));
    EXPECT_EQ(back.name, "Two");

    const auto empty = juce::parseXML(PluginScannerSubprocess::makeReply({}));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getNumChildElements(), 0);
}
} // namespace
