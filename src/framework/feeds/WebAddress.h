#pragma once

#include <cstddef>
#include <string_view>

namespace qoru::net
{
// True for a plain http or https address (scheme in any case) whose every byte is visible
// ASCII, whose authority has no user part, and whose host is a bracketed IPv6 literal, a dotted
// IPv4 address or a name of letters, digits, '-', '.' and '_', with an optional port up to
// 65535.
bool isValidWebAddress(const char* text, std::size_t length);

inline bool isValidWebAddress(std::string_view text)
{
    return isValidWebAddress(text.data(), text.size());
}
} // namespace qoru::net
