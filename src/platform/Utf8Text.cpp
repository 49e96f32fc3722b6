#include "platform/Utf8Text.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace ovra::platform
{
namespace
{
// Well-formed UTF-8 as the standard defines it: every sequence in its shortest form, no
// surrogate halves, nothing past U+10FFFF, no zero byte. The framework's own check lets
// overlong forms through, and its string functions then measure such text in one way and copy
// it in another (a substring of it writes past the end of its buffer).
// The length of the well-formed sequence at the start of the bytes (size > 0), or 0.
size_t wellFormedSequenceLength(const unsigned char* bytes, size_t size)
{
    const unsigned char lead = bytes[0];
    if (lead == 0)
        return 0;
    if (lead < 0x80)
        return 1;
    size_t extra = 0;
    unsigned char low = 0x80, high = 0xbf; // the range of the first continuation byte
    if (lead >= 0xc2 && lead <= 0xdf)
        extra = 1;
    else if (lead >= 0xe0 && lead <= 0xef)
    {
        extra = 2;
        if (lead == 0xe0)
            low = 0xa0; // shorter forms are overlong
        else if (lead == 0xed)
            high = 0x9f; // U+D800 to U+DFFF are surrogate halves
    }
    else if (lead >= 0xf0 && lead <= 0xf4)
    {
        extra = 3;
        if (lead == 0xf0)
            low = 0x90; // overlong
        else if (lead == 0xf4)
            high = 0x8f; // past U+10FFFF
    }
    else
        return 0; // a continuation byte, an overlong lead (C0, C1) or F5 to FF
    if (size - 1 < extra)
        return 0;
    if (bytes[1] < low || bytes[1] > high)
        return 0;
    for (size_t k = 2; k <= extra; ++k)
        if ((bytes[k] & 0xc0) != 0x80)
            return 0;
    return extra + 1;
}

bool isWellFormedUtf8(const unsigned char* bytes, size_t size)
{
    for (size_t i = 0; i < size;)
    {
        const auto length = wellFormedSequenceLength(bytes + i, size - i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}
} // namespace

std::optional<juce::String> utf8TextFromBytes(const void* data, size_t size)
{
    if (size == 0)
        return juce::String();
    const auto* bytes = static_cast<const char*>(data);
    if (bytes == nullptr || size >= static_cast<size_t>(std::numeric_limits<int>::max()) ||
        !isWellFormedUtf8(reinterpret_cast<const unsigned char*>(bytes), size))
        return std::nullopt;
    return juce::String::fromUTF8(bytes, static_cast<int>(size));
}

bool isUtf8Text(const void* data, size_t size)
{
    return size == 0 || (data != nullptr && size < static_cast<size_t>(std::numeric_limits<int>::max()) &&
                         isWellFormedUtf8(static_cast<const unsigned char*>(data), size));
}

std::optional<juce::String> checkedText(const juce::String& unchecked)
{
    // The string's storage ends in a zero byte whatever it holds: its length in bytes is safe
    // to take, and it is the bytes that are checked, not the framework's reading of them.
    const char* bytes = unchecked.getCharPointer().getAddress();
    return utf8TextFromBytes(bytes, std::strlen(bytes));
}

juce::String wellFormedText(const juce::String& unchecked)
{
    const char* chars = unchecked.getCharPointer().getAddress();
    const auto size = std::strlen(chars);
    if (isWellFormedUtf8(reinterpret_cast<const unsigned char*>(chars), size))
        return unchecked;
    return wellFormedTextOfBytes(chars, size);
}

juce::String wellFormedTextOfBytes(const void* data, size_t size)
{
    const auto* chars = static_cast<const char*>(data);
    const auto* bytes = reinterpret_cast<const unsigned char*>(chars);
    if (chars == nullptr || size == 0)
        return {};
    size = std::min(size, static_cast<size_t>(std::numeric_limits<int>::max() / 4));
    std::string repaired;
    repaired.reserve(size + 16);
    for (size_t i = 0; i < size;)
    {
        if (const auto length = wellFormedSequenceLength(bytes + i, size - i); length > 0)
        {
            repaired.append(chars + i, length);
            i += length;
        }
        else
        {
            repaired += "\xef\xbf\xbd"; // U+FFFD
            ++i;
        }
    }
    return juce::String::fromUTF8(repaired.data(), static_cast<int>(repaired.size()));
}

std::optional<juce::String> utf8TextOfFile(const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes))
        return std::nullopt;
    return utf8TextFromBytes(bytes.getData(), bytes.getSize());
}
} // namespace ovra::platform
