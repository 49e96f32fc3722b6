/*
 * Decides whether a text is a usable http or https address, without any network access. It checks
 * the scheme, then every byte, then cuts out the authority and judges host and port; the path,
 * query and fragment get no check beyond the byte test. A bracketed host takes its own route, and
 * a host whose last label is a number must be a full IPv4 address.
 */
#include "framework/feeds/WebAddress.h"

#include <cctype>

namespace qoru::net
{
namespace
{
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    // Only the text is lowered, so the prefix must be given in lower case. The cast matters
    // because tolower is undefined for negative char values.
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

bool allDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (!isDigit(c))
            return false;
    return true;
}

// Empty (the text ended in ':') or 1 to 5 digits up to 65535.
bool isValidPort(std::string_view port)
{
    if (port.empty())
        return true;
    // Five digits at most keep the sum below 100000, so it cannot overflow before the comparison
    // with 65535.
    if (port.size() > 5 || !allDigits(port))
        return false;
    unsigned value = 0;
    for (char c : port)
        value = value * 10 + static_cast<unsigned>(c - '0');
    return value <= 65535;
}

bool isValidIpv6Authority(std::string_view authority)
{
    const auto close = authority.find(']');
    // The caller has seen '[' at position 0, so a bracket at 1 means an empty "[]". In "[::1]" it
    // is at 4.
    if (close == std::string_view::npos || close < 2)
        return false;
    for (char c : authority.substr(1, close - 1))
        if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.')
            return false;
    const auto rest = authority.substr(close + 1);
    if (rest.empty())
        return true;
    // After the bracket only a port may follow: "[::1]:80" passes, "[::1]80" does not.
    return rest.front() == ':' && isValidPort(rest.substr(1));
}

bool isValidIpv4(std::string_view host)
{
    int labels = 0;
    std::size_t start = 0;
    for (;;)
    {
        const auto dot = host.find('.', start);
        const auto label =
            host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // Refuses empty labels, as in "1..2.3", and limits the length before the sum is built.
        if (label.empty() || label.size() > 3 || !allDigits(label))
            return false;
        unsigned value = 0;
        for (char c : label)
            value = value * 10 + static_cast<unsigned>(c - '0');
        if (value > 255)
            return false;
        ++labels;
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    return labels == 4;
}

bool isValidHost(std::string_view host)
{
    if (host.empty())
        return false;
    bool letterOrDigit = false;
    for (char c : host)
    {
        if (isAsciiLetter(c) || isDigit(c))
            letterOrDigit = true;
        else if (c != '-' && c != '.' && c != '_')
            return false;
    }
    // A host of punctuation alone, such as "-.-", names nothing.
    if (!letterOrDigit)
        return false;
    const auto lastDot = host.rfind('.');
    const auto lastLabel = lastDot == std::string_view::npos ? host : host.substr(lastDot + 1);
    if (allDigits(lastLabel))
        return isValidIpv4(host);
    return true;
}
} // namespace

bool isValidWebAddress(const char* text, std::size_t length)
{
    if (text == nullptr)
        return false;
    const std::string_view address(text, length);
    std::size_t schemeLength = 0;
    if (startsWithNoCase(address, "https://"))
        schemeLength = 8;
    else if (startsWithNoCase(address, "http://"))
        schemeLength = 7;
    else
        return false;

    // Blanks, control characters and DEL are refused anywhere in the address, the path included.
    for (char c : address)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x21 || byte == 0x7F)
            return false;
    }

    const auto rest = address.substr(schemeLength);
    // Without any of these characters find_first_of gives npos, and the whole rest is the
    // authority.
    const auto authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.empty())
        return false;
    // '@' would put a user part before the host, and some URL readers take a backslash for a
    // slash, so both are refused.
    for (char c : authority)
        if (c == '@' || c == '\\' || static_cast<unsigned char>(c) >= 0x80)
            return false;

    // Must come before the split at ':', because an IPv6 literal contains colons itself.
    if (authority.front() == '[')
        return isValidIpv6Authority(authority);

    const auto colon = authority.find(':');
    const auto host = authority.substr(0, colon);
    if (colon != std::string_view::npos)
    {
        const auto port = authority.substr(colon + 1);
        if (port.find(':') != std::string_view::npos || !isValidPort(port))
            return false;
    }
    return isValidHost(host);
}
} // namespace qoru::net
