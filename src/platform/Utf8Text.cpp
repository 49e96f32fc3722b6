#include "platform/Utf8Text.h"

#include <cstring>
#include <limits>

namespace ovra::util
{
std::optional<juce::String> utf8TextFromBytes(const void* data, size_t size)
{
    if (size == 0)
        return juce::String();
    const auto* bytes = static_cast<const char*>(data);
    if (bytes == nullptr || size >= static_cast<size_t>(std::numeric_limits<int>::max()) ||
        std::memchr(bytes, 0, size) != nullptr ||
        !juce::CharPointer_UTF8::isValidString(bytes, static_cast<int>(size)))
        return std::nullopt;
    return juce::String::fromUTF8(bytes, static_cast<int>(size));
}

std::optional<juce::String> checkedText(const juce::String& unchecked)
{
    // The string's storage ends in a zero byte whatever it holds: its length in bytes is safe
    // to take, and it is the bytes that are checked, not the framework's reading of them.
    const char* bytes = unchecked.getCharPointer().getAddress();
    return utf8TextFromBytes(bytes, std::strlen(bytes));
}

std::optional<juce::String> utf8TextOfFile(const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes))
        return std::nullopt;
    return utf8TextFromBytes(bytes.getData(), bytes.getSize());
}
} // namespace ovra::util
