#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>

namespace ovra::project
{
// The text of bytes read from a file, or nothing when they are not UTF-8 text (a zero byte,
// an invalid sequence, or more than a string can hold). Readers of JSON and XML entries go
// through this first: the framework's parsers assume valid text.
std::optional<juce::String> utf8TextFromBytes(const void* data, size_t size);
} // namespace ovra::project
