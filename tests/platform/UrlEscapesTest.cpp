/*
 * Runs a table of URL texts through unescapedUrlText: escapes whose bytes would not form UTF-8
 * stay as written, while a plus still becomes a space, so "%E0%91%9E+x" gives "%E0%91%9E x" and
 * "%FFkick%F0.wav" comes back unchanged.
 */
#include "platform/UrlEscapes.h"

#include <gtest/gtest.h>

namespace
{
TEST(UrlEscapes, EscapesDecodeOnlyToWholeText)
{
    const struct
    {
        const char* what;
        const char* text;
        const char* expected;
    } cases[] = {
        {"plain", "kick.wav", "kick.wav"},
        {"space and plus", "My%20Kick+2.wav", "My Kick 2.wav"},
        {"two-byte character", "caf%C3%A9.wav", "caf\xc3\xa9.wav"},
        {"escape cut at the end", "loop%2", "loop%2"},
        {"not hex", "50%zz", "50%zz"},
        {"decodes to bytes that are not text", "%FFkick%F0.wav", "%FFkick%F0.wav"},
        {"an overlong form", "%E0%91%9E+x", "%E0%91%9E x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ovra::platform::unescapedUrlText(juce::String::fromUTF8(c.text)), juce::String::fromUTF8(c.expected))
            << c.what;
}
} // namespace
