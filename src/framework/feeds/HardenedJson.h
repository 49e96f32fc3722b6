#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace qoru::json
{
// Parses JSON that comes from outside the program. Refuses, as a discarded value, an empty
// input, one larger than maxBytes, a leading UTF-8 byte-order mark, any zero byte, anything but
// one strict JSON value (no comments, nothing after it), a duplicate key within one object and
// an element nested deeper than maxDepth containers. Never throws; any thread.
nlohmann::json parseHardened(std::span<const std::uint8_t> bytes, std::size_t maxBytes, int maxDepth);

// The same for text held in a string.
nlohmann::json parseHardened(std::string_view text, std::size_t maxBytes, int maxDepth);

// One allowed member name.
struct KeyName
{
    const char* text;
    std::size_t length;
};

// True when every member name of the object is one of the names (same bytes).
bool hasOnlyKeys(const nlohmann::json& object, const KeyName* names, std::size_t count);

template <std::size_t N>
bool hasOnlyKeys(const nlohmann::json& object, const KeyName (&names)[N])
{
    return hasOnlyKeys(object, names, N);
}
} // namespace qoru::json
