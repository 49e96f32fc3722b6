/*
 * Checks two ways of treating bytes that may not be UTF-8. The strict functions give a string only
 * when the whole input is well-formed and otherwise an empty optional, for a buffer, a file or a
 * framework string alike. The repairing one returns a string with replacement characters, which
 * must then pass the strict check.
 */
#include "platform/Utf8Text.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using ovra::platform::utf8TextFromBytes;

TEST(Utf8Text, OnlyWholeUtf8TextBecomesAString)
{
    // The accepted and refused rows meet at the edges of the ranges: ED 9F BF (U+D7FF) and EE 80
    // 80 (U+E000) pass, while ED A0 80 (U+D800) between them is refused.
    const struct
    {
        const char* what;
        // A std::string keeps its length, so the row built with 13 bytes carries its zero byte and
        // what follows; a plain literal would end at "pid=1" and pass as text.
        std::string bytes;
        bool text;
    } cases[] = {
        {"empty", "", true},
        {"plain", "/home/me/Beat.ovra", true},
        {"two- to four-byte sequences", "caf\xc3\xa9 \xe2\x99\xaa \xf0\x9f\x8e\xb9", true},
        {"not a lead byte", "\xfe\xff\xfd\xff", false},
        {"cut at the end", "caf\xc3", false},
        {"continuation missing", "\xe2\x99x", false},
        {"a zero byte inside", std::string("pid=1\0project", 13), false},
        {"the last character of each length", "\x7f \xdf\xbf \xef\xbf\xbf \xf4\x8f\xbf\xbf", true},
        {"next to the surrogate halves", "\xed\x9f\xbf \xee\x80\x80", true},
        {"overlong two-byte zero", "a\xc0\x80", false},
        {"overlong two-byte letter", "\xc1\xbf", false},
        {"overlong three-byte form", "<PLUGIN \xe0\x91\x9erm=\"x\"/>", false},
        {"overlong four-byte form", "\xf0\x8f\xbf\xbf", false},
        {"a surrogate half", "\xed\xa0\x80", false},
        {"past U+10FFFF", "\xf4\x90\x80\x80", false},
        {"a five-byte lead", "\xf8\x88\x80\x80\x80", false},
        {"a lone continuation byte", "ok\x80", false},
    };
    for (const auto& c : cases)
    {
        const auto text = utf8TextFromBytes(c.bytes.data(), c.bytes.size());
        // Stops the test on a mismatch, since the dereference below needs a value.
        ASSERT_EQ(text.has_value(), c.text) << c.what;
        if (c.text)
        {
            EXPECT_EQ(text->toStdString(), c.bytes) << c.what;
        }
    }
}

TEST(Utf8Text, FilesAndFrameworkStringsGoThroughTheSameCheck)
{
    ovra::test::TempFolder temp;
    const auto good = temp.file("good.txt");
    const auto bad = temp.file("bad.txt");
    ASSERT_TRUE(good.replaceWithText(juce::String::fromUTF8("caf\xc3\xa9")));
    ASSERT_TRUE(bad.replaceWithData("ok\xfe\xff", 4));
    EXPECT_EQ(ovra::platform::utf8TextOfFile(good),
              std::optional<juce::String>(juce::String::fromUTF8("caf\xc3\xa9")));
    EXPECT_FALSE(ovra::platform::utf8TextOfFile(bad).has_value());
    // A file that is not there gives the same empty result as one with bad bytes.
    EXPECT_FALSE(ovra::platform::utf8TextOfFile(temp.file("missing.txt")).has_value());

    EXPECT_EQ(ovra::platform::checkedText("/a b/Beat.ovra"), std::optional<juce::String>("/a b/Beat.ovra"));
}
// Labels are made of text the framework took in unchecked (a file name holds any bytes): each
// byte that starts no well-formed sequence becomes U+FFFD, the rest stays as it is.
TEST(Utf8Text, TextThatIsNotWellFormedIsRepairedForShowing)
{
    // F0 must be followed by 90 to BF, so F0 8C AC A8 starts nothing and costs four replacement
    // characters, one for each byte, before the "x".
    const struct
    {
        const char* bytes;
        const char* shown;
    } cases[] = {
        {"plain", "plain"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"\xf0\x8c\xac\xa8x", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbdx"},
        {"a\xc3", "a\xef\xbf\xbd"},
        {"\xed\xa0\x80!", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd!"},
        {"\xff\xc3\xa9", "\xef\xbf\xbd\xc3\xa9"},
    };
    for (const auto& c : cases)
    {
        // As the framework makes a string of a file name: the bytes as they are.
        const auto unchecked = juce::String(juce::CharPointer_UTF8(c.bytes));
        const auto shown = ovra::platform::wellFormedText(unchecked);
        EXPECT_EQ(std::string(shown.toRawUTF8()), std::string(c.shown)) << c.bytes;
        EXPECT_TRUE(ovra::platform::checkedText(shown).has_value()) << c.bytes;
    }
}

} // namespace
