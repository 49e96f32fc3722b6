/*
 * Feeds small texts to the strict JSON parser, the key check and the web address check, and
 * compares each verdict with the expected one. Most cases sit in tables of input and verdict, with
 * the input printed when a case fails. Texts that go through discarded(), and the addresses, are
 * also handed to writeFuzzSeed under the one name "HardenedJson". The two very deep texts go
 * straight to the parser and leave no seed.
 */
#include "framework/feeds/HardenedJson.h"
#include "framework/feeds/WebAddress.h"
#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using qoru::json::parseHardened;

// Refusal shows as a discarded value, not as an exception. The seed is written before the parse,
// so a text is passed on even if parsing it fails badly.
bool discarded(const std::string& text, std::size_t maxBytes = 1024, int maxDepth = 8)
{
    ovra::test::writeFuzzSeed("HardenedJson", text);
    return parseHardened(text, maxBytes, maxDepth).is_discarded();
}

// For example, nested(2, "1") gives [[1]]. The count must not be negative, since the cast would
// turn it into a huge length.
std::string nested(int arrays, const std::string& inside)
{
    return std::string(static_cast<std::size_t>(arrays), '[') + inside +
           std::string(static_cast<std::size_t>(arrays), ']');
}

TEST(HardenedJson, RefusesWhatIsNotOneStrictDocument)
{
    // The length 11 is needed to keep the NUL: built from the literal alone, the string would end
    // after the x, at 7 characters.
    const std::string withNul("{\"a\":\"x\0y\"}", 11);
    // A key may not occur twice in one object, yet "k" in two sibling objects is fine. With the
    // depth limit of 8, nine empty arrays pass but nine around a value do not: the value would lie
    // at depth nine.
    const struct
    {
        std::string text;
        bool refused;
    } cases[] = {
        {"", true},
        {"\xEF\xBB\xBF{}", true},
        {withNul, true},
        {"{\"a\":1,\"a\":2}", true},
        {"{\"a\":{\"k\":1},\"b\":{\"k\":2}}", false},
        {"{} x", true},
        {"{} // note", true},
        {"{} /* note */", true},
        {"{}  \n", false},
        {"{\"a\":\"\xC3\x28\"}", true},
        {"[1,]", true},
        {"7", false},
        {nested(9, ""), false},
        {nested(9, "1"), true},
        {nested(8, "1"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(discarded(c.text), c.refused) << c.text;
}

TEST(HardenedJson, SizeLimitIsInclusive)
{
    std::string text = "\"" + std::string(98, 'a') + "\"";
    ASSERT_EQ(text.size(), 100u);
    EXPECT_FALSE(discarded(text, 100));
    // The added space makes 101 bytes. Whitespace after a document is accepted otherwise, so only
    // the size can be the reason for refusal.
    EXPECT_TRUE(discarded(text + " ", 100));
}

TEST(HardenedJson, DeepNestingWithinTheSizeLimitIsRefusedWithoutRecursion)
{
    // 262144 open brackets and as many closing ones fill the news feed's limit exactly.
    const auto text = nested(262144, "");
    ASSERT_EQ(text.size(), 524288u);
    // The text is exactly as long as allowed, so the size check lets it through and the depth
    // limit of 8 has to refuse it.
    EXPECT_TRUE(parseHardened(text, 524288, 8).is_discarded());
    EXPECT_TRUE(parseHardened(std::string(262144, '['), 524288, 8).is_discarded());
}

TEST(HardenedJson, HasOnlyKeysComparesWholeNames)
{
    // Each name carries its own length, which must match the text: 3 for "sku", 9 for "platforms".
    constexpr qoru::json::KeyName names[] = {{"sku", 3}, {"platforms", 9}};
    // An empty object passes: the check refuses foreign keys but does not ask for the listed ones
    // to be there.
    EXPECT_TRUE(qoru::json::hasOnlyKeys(nlohmann::json::object(), names));
    EXPECT_TRUE(qoru::json::hasOnlyKeys(nlohmann::json{{"sku", 1}, {"platforms", 2}}, names));
    EXPECT_FALSE(qoru::json::hasOnlyKeys(nlohmann::json{{"sku", 1}, {"other", 2}}, names));
    // "sk" is a beginning of "sku" and "skus" goes one letter beyond it; a comparison over the
    // shorter length would take both.
    EXPECT_FALSE(qoru::json::hasOnlyKeys(nlohmann::json{{"sk", 1}}, names));
    EXPECT_FALSE(qoru::json::hasOnlyKeys(nlohmann::json{{"skus", 1}}, names));
}

TEST(WebAddress, AcceptsPlainAddressesOnly)
{
    const struct
    {
        const char* address;
        bool valid;
    } cases[] = {
        {"https://news.example.com/feeds/news.json", true},
        {"HTTP://192.168.1.20:8080/x", true},
        {"http://[::1]/x", true},
        {"http://[::1]:80/x", true},
        {"https://example.com:/x", true},
        {"https://a_b.example/x", true},
        {"https://user@example.com/x", false},
        {"https://example.com:99999/x", false},
        {"https://10.0.0.256/x", false},
        {"https://10.0.0/x", false},
        {"https:///x", false},
        {"https://exa mple.com/x", false},
        {"https://example.com/a b", false},
        {"https://---/x", false},
        {"ftp://example.com/x", false},
        {"https://example.com:80:90/x", false},
        {"https://[]/x", false},
        {"https://[::1]x/x", false},
        {"https://ex\\ample.com/x", false},
        {"https://examp\xC3\xA9.com/x", false},
        {"https://example.com/\x7F", false},
    };
    for (const auto& c : cases)
    {
        ovra::test::writeFuzzSeed("HardenedJson", std::string(c.address));
        EXPECT_EQ(qoru::net::isValidWebAddress(c.address), c.valid) << c.address;
    }
}
} // namespace
