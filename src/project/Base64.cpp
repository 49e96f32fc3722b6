/*
 * Converts bytes to padded Base64 text and back, three bytes to four characters at a time. Both
 * directions rest on the one alphabet, from which the decode table is built at compile time.
 * Decoding accepts no line breaks, spaces or missing padding, and hands over its result only when
 * the whole text was valid.
 */
#include "project/Base64.h"

#include <array>
#include <cstdint>

namespace ovra::project
{
namespace
{
constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> makeDecodeTable()
{
    std::array<int8_t, 256> table{};
    // 0 is the valid value of "A", so characters outside the alphabet, "=" among them, need -1 as
    // their mark.
    for (auto& entry : table)
        entry = -1;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<int8_t>(i);
    return table;
}

constexpr auto decodeTable = makeDecodeTable();
} // namespace

juce::String encodeBase64(const void* data, size_t numBytes)
{
    if (numBytes == 0 || data == nullptr)
        return {};

    const auto* bytes = static_cast<const uint8_t*>(data);
    std::string text;
    // Rounds up to whole groups: 4 bytes need (6 / 3) * 4 = 8 characters.
    text.reserve(((numBytes + 2) / 3) * 4);

    size_t i = 0;
    for (; i + 3 <= numBytes; i += 3)
    {
        // The bytes 4D 61 6E form 0x4D616E, which splits into 19, 22, 5 and 46: "TWFu".
        const uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        text += alphabet[(v >> 18) & 63];
        text += alphabet[(v >> 12) & 63];
        text += alphabet[(v >> 6) & 63];
        text += alphabet[v & 63];
    }

    const auto rest = numBytes - i;
    if (rest == 1)
    {
        // One byte fills two characters, the second padded with zero bits: 4D gives 19 and 16,
        // "TQ==".
        const uint32_t v = uint32_t(bytes[i]) << 16;
        text += alphabet[(v >> 18) & 63];
        text += alphabet[(v >> 12) & 63];
        text += "==";
    }
    else if (rest == 2)
    {
        const uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8);
        text += alphabet[(v >> 18) & 63];
        text += alphabet[(v >> 12) & 63];
        text += alphabet[(v >> 6) & 63];
        text += '=';
    }

    return juce::String(text.data(), text.size());
}

juce::String encodeBase64(const juce::MemoryBlock& block)
{
    return encodeBase64(block.getData(), block.getSize());
}

bool decodeBase64Strict(const char* text, size_t numChars, juce::MemoryBlock& out)
{
    // Emptied first, so a caller gets no old content after a failure. Empty text is valid even
    // with a null pointer, which is why the length is tested before the pointer.
    out.reset();
    if (numChars == 0)
        return true;
    if (text == nullptr || numChars % 4 != 0)
        return false;

    const auto groups = numChars / 4;
    juce::MemoryBlock decoded(groups * 3, false);
    auto* dest = static_cast<uint8_t*>(decoded.getData());
    size_t written = 0;

    for (size_t g = 0; g < groups; ++g)
    {
        const auto* group = reinterpret_cast<const unsigned char*>(text + g * 4);
        const bool last = (g + 1 == groups);

        int padding = 0;
        if (group[3] == '=')
        {
            // Padding may stand only in the last group; "TQ==TWFu" is refused.
            padding = (group[2] == '=') ? 2 : 1;
            if (!last)
                return false;
        }

        // Padded places stay 0 and add nothing to the 24 bits: "TWE=" gives 19, 22, 4, 0, hence
        // 0x4D6100, of which 4D and 61 are written.
        int values[4] = {0, 0, 0, 0};
        for (int k = 0; k < 4 - padding; ++k)
        {
            const auto v = decodeTable[group[k]];
            if (v < 0)
                return false; // also rejects "=" in the first two places or before a non-"="
            values[k] = v;
        }

        const uint32_t v = (uint32_t(values[0]) << 18) | (uint32_t(values[1]) << 12)
                           | (uint32_t(values[2]) << 6) | uint32_t(values[3]);
        dest[written++] = static_cast<uint8_t>(v >> 16);
        if (padding < 2)
            dest[written++] = static_cast<uint8_t>(v >> 8);
        if (padding < 1)
            dest[written++] = static_cast<uint8_t>(v);
    }

    // Cuts off the one or two bytes that padding left unwritten; the block was allocated
    // uninitialised.
    decoded.setSize(written);
    out.swapWith(decoded);
    return true;
}

bool decodeBase64Strict(const juce::String& text, juce::MemoryBlock& out)
{
    // Characters beyond ASCII arrive as bytes of 128 and above, which the table marks -1, so such
    // text is refused.
    const auto* utf8 = text.toRawUTF8();
    return decodeBase64Strict(utf8, std::strlen(utf8), out);
}
} // namespace ovra::project
