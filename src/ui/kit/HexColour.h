#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

namespace ovra::ui
{
// A colour setting's text: 6 hex digits (opaque RRGGBB) or 8 (AARRGGBB), spaces around allowed.
std::optional<std::uint32_t> parseHexColour(const juce::String& text);
} // namespace ovra::ui
