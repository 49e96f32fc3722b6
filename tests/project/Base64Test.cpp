/*
 * Checks the Base64 encoder and its strict decoder against each other and against fixed texts.
 * Encoding is compared with known results, decoding must give back the same bytes, and malformed
 * text must be refused with the output left empty.
 */
#include "project/Base64.h"
#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

using ovra::project::decodeBase64Strict;
using ovra::project::encodeBase64;

namespace
{
juce::MemoryBlock bytes(std::initializer_list<int> values)
{
    juce::MemoryBlock block;
    for (auto v : values)
    {
        // append copies from an address, so the value needs a variable of its own.
        const auto b = static_cast<uint8_t>(v);
        block.append(&b, 1);
    }
    return block;
}
} // namespace

TEST(Base64, EncodesTheRfcVectors)
{
    const struct
    {
        const char* plain;
        const char* encoded;
    } cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    // Runs each pair both ways; the empty text counts as valid and decodes to nothing.
    for (const auto& c : cases)
    {
        EXPECT_EQ(encodeBase64(c.plain, std::strlen(c.plain)), juce::String(c.encoded)) << c.plain;
        juce::MemoryBlock decoded;
        ASSERT_TRUE(decodeBase64Strict(juce::String(c.encoded), decoded)) << c.encoded;
        EXPECT_EQ(decoded.toString(), juce::String(c.plain));
        ovra::test::writeFuzzSeed("StrictBase64", std::string(c.encoded));
    }
    // The bits regroup into 62, 63, 62, 63, the two characters in which the URL-safe alphabet
    // differs.
    EXPECT_EQ(encodeBase64(bytes({0xFB, 0xFF, 0xBF})), "+/+/");
}

// The block grows by one byte per pass, giving lengths 1 to 300 and so every kind of last group.
// Since 7 is odd, i * 7 cut to 8 bits takes all 256 values before it repeats.
TEST(Base64, RoundTripsEveryByteValueAndLength)
{
    juce::MemoryBlock block;
    for (int i = 0; i < 300; ++i)
    {
        const auto b = static_cast<uint8_t>(i * 7);
        block.append(&b, 1);
        juce::MemoryBlock decoded;
        ASSERT_TRUE(decodeBase64Strict(encodeBase64(block), decoded));
        ASSERT_EQ(decoded, block) << i;
    }
}

TEST(Base64, StrictDecodingRefusesEverythingOutsideCompleteGroups)
{
    const char* refused[] = {
        "AAE",       // short last group
        "AAEC ",     // trailing blank
        "AA EC",     // blank inside
        "AAEC\nAAEC", // line break
        "AA-_",      // URL-safe alphabet
        "A===",      // padding in the second place
        "AA=A",      // padding before a character
        "AA==AAEC",  // padding before the last group
        "AAE=AAEC",  // padding before the last group
        "====",      // nothing but padding
        "AAE\xc3\xa9",   // non-ASCII
    };
    for (const auto* text : refused)
    {
        // Filled beforehand, so that a size of 0 proves the decoder empties the output on refusal.
        juce::MemoryBlock out = bytes({1, 2, 3});
        EXPECT_FALSE(decodeBase64Strict(juce::String::fromUTF8(text), out)) << text;
        EXPECT_EQ(out.getSize(), 0u) << text;
    }

    // The plain group that several refused texts are built from is accepted, so their refusal is
    // due to what was changed.
    juce::MemoryBlock out;
    ASSERT_TRUE(decodeBase64Strict(juce::String("AAEC"), out));
    EXPECT_EQ(out, bytes({0, 1, 2}));
}
