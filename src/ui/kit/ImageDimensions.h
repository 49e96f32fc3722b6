#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace ovra::ui::appearance
{
struct ImageDimensions
{
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// The width and height a PNG, JPEG or GIF declares in its header, read without decoding
// anything; nothing for data that is none of these or whose header is cut short.
std::optional<ImageDimensions> readImageDimensions(const void* data, size_t size);

} // namespace ovra::ui::appearance
