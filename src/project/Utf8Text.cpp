/*
 * Vets raw bytes before a string is made of them, keeping empty text distinct from refused bytes.
 */
#include "project/Utf8Text.h"

#include <cstring>
#include <limits>

namespace ovra::project
{
std::optional<juce::String> utf8TextFromBytes(const void* data, size_t size)
{
    if (size == 0)
        return juce::String();
    const auto* bytes = static_cast<const char*>(data);
    // The size test must come before the casts to int. A null pointer is refused only for a
    // nonzero size.
    if (bytes == nullptr || size >= static_cast<size_t>(std::numeric_limits<int>::max())
        || std::memchr(bytes, 0, size) != nullptr || !juce::CharPointer_UTF8::isValidString(bytes, static_cast<int>(size)))
        return std::nullopt;
    return juce::String::fromUTF8(bytes, static_cast<int>(size));
}
} // namespace ovra::project
