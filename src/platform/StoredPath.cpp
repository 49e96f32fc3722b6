/*
 * Converts paths between raw system bytes and the text a store keeps. Writing goes through
 * storedPathTextOfBytes, which leaves plain text alone and escapes the rest behind a prefix.
 * Reading goes through pathBytesOfStored, and the other readers build on its bytes, each with its
 * own answer for a damaged form.
 */
#include "platform/StoredPath.h"

#include "platform/Utf8Text.h"

#include <cstring>

namespace ovra::platform
{
namespace
{
// The length of the well-formed UTF-8 sequence at the start of the bytes (size > 0), or 0.
size_t textSequenceLength(const char* bytes, size_t size)
{
    const auto lead = static_cast<unsigned char>(bytes[0]);
    // The lead byte only proposes a length; the UTF-8 check below decides. A stray 0x80 proposes 2
    // and is then refused there.
    const size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    if (lead == 0 || length > size)
        return 0;
    return utf8TextFromBytes(bytes, length).has_value() ? length : 0;
}

bool isControl(unsigned char byte)
{
    return byte < 0x20 || byte == 0x7f;
}

// The characters the settings file's XML must spell as references ("&amp;", "&quot;"), each of
// which its reader pays for with a copy of the value so far: the escaped form spells them "%XX"
// too, so that a long list of escaped paths reads in one pass.
bool isXmlSpecial(unsigned char byte)
{
    return byte == '&' || byte == '<' || byte == '>' || byte == '"' || byte == '\'';
}

bool needsEscape(const std::string& bytes)
{
    if (bytes.compare(0, std::strlen(storedPathPrefix), storedPathPrefix) == 0)
        return true;
    for (size_t i = 0; i < bytes.size();)
    {
        const auto length = textSequenceLength(bytes.data() + i, bytes.size() - i);
        if (length == 0 || (length == 1 && isControl(static_cast<unsigned char>(bytes[i]))))
            return true;
        i += length;
    }
    return false;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

juce::String storedPathTextOfBytes(const std::string& bytes)
{
    if (!needsEscape(bytes))
        return juce::String::fromUTF8(bytes.data(), static_cast<int>(bytes.size()));
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string escaped = storedPathPrefix;
    // A byte grows to at most three characters, so the string never reallocates in the loop.
    escaped.reserve(escaped.size() + bytes.size() * 3);
    for (size_t i = 0; i < bytes.size();)
    {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const auto length = textSequenceLength(bytes.data() + i, bytes.size() - i);
        // "%" is escaped here although it does not by itself call for the escaped form, since the
        // reader takes every "%" after the prefix as the start of an escape. Byte 0xE9 outside a
        // sequence gives digits 14 and 9, "%E9".
        if (length == 0 || (length == 1 && (isControl(byte) || byte == '%' || isXmlSpecial(byte))))
        {
            escaped += '%';
            escaped += digits[byte >> 4];
            escaped += digits[byte & 0x0f];
            // Only one byte is passed, so the next one is tried afresh as the start of a sequence.
            ++i;
            continue;
        }
        escaped.append(bytes, i, length);
        i += length;
    }
    return juce::String::fromUTF8(escaped.data(), static_cast<int>(escaped.size()));
}

juce::String storedPathText(const juce::File& file)
{
    return storedPathTextOfBytes(pathBytesOf(file));
}

juce::String storedPathTextOfText(const juce::String& pathOrName)
{
    return storedPathTextOfBytes(pathBytesOfText(pathOrName));
}

std::optional<juce::String> textOfStoredPath(const juce::String& stored)
{
    const auto bytes = pathBytesOfStored(stored);
    if (!bytes)
        return std::nullopt;
    if (auto text = utf8TextFromBytes(bytes->data(), bytes->size()))
        return text;
    const auto usable = usablePathOfBytes(*bytes);
    if (!usable.usable())
        return wellFormedTextOfBytes(bytes->data(), bytes->size());
    return usable.file.getFullPathName();
}

std::optional<std::string> pathBytesOfStored(const juce::String& stored)
{
    // The bytes as they are, whatever they are: the storage ends in a zero byte.
    const std::string text = stored.getCharPointer().getAddress();
    const auto prefix = std::strlen(storedPathPrefix);
    // Text shorter than the prefix also compares unequal and is returned whole.
    if (text.compare(0, prefix, storedPathPrefix) != 0)
        return text;
    std::string bytes;
    bytes.reserve(text.size() - prefix);
    for (size_t i = prefix; i < text.size(); ++i)
    {
        if (text[i] != '%')
        {
            bytes += text[i];
            continue;
        }
        // Both digits must lie inside the text: a final "%E9" passes, a final "%E" is damaged.
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
        // Skips the two digits; the loop's own step passes the "%".
        i += 2;
    }
    return bytes;
}

UsablePath fileOfStoredPath(const juce::String& stored)
{
    const auto bytes = pathBytesOfStored(stored);
    if (!bytes)
        return {{}, "its stored form is damaged"};
    return usablePathOfBytes(*bytes);
}

juce::String shownStoredPath(const juce::String& stored)
{
    const auto bytes = pathBytesOfStored(stored);
    return bytes ? wellFormedTextOfBytes(bytes->data(), bytes->size()) : wellFormedText(stored);
}

bool sameStoredPath(const juce::String& a, const juce::String& b)
{
    // Identical texts match even when both are damaged.
    if (a == b)
        return true;
    const auto left = pathBytesOfStored(a);
    return left && left == pathBytesOfStored(b);
}
} // namespace ovra::platform
