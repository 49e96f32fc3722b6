// The hardened JSON reader and the address check on any bytes: never a crash, never an
// exception, never a value deeper than the limit, and only addresses of visible characters with
// a plain ASCII host accepted.
#include "FuzzSupport.h"

#include "framework/feeds/HardenedJson.h"
#include "framework/feeds/WebAddress.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
int depthOf(const nlohmann::json& value)
{
    int deepest = 0;
    if (value.is_structured())
        for (const auto& child : value)
            deepest = std::max(deepest, 1 + depthOf(child));
    return deepest;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ovra::fuzz::initialise();
    const std::span<const std::uint8_t> bytes(data, size);
    const auto value = qoru::json::parseHardened(bytes, 4096, 8);
    if (!value.is_discarded())
    {
        if (size == 0 || size > 4096 || std::memchr(data, 0, size) != nullptr || depthOf(value) > 8)
            __builtin_trap();
        if (value.is_object())
        {
            constexpr qoru::json::KeyName names[] = {{"sku", 3}, {"platforms", 9}};
            const bool only = qoru::json::hasOnlyKeys(value, names);
            bool expected = true;
            for (const auto& member : value.items())
                expected = expected && (member.key() == "sku" || member.key() == "platforms");
            if (only != expected)
                __builtin_trap();
        }
    }

    // An accepted address has no blank, control character or DEL anywhere, and its authority
    // (after the scheme, up to the first '/', '?' or '#') is plain ASCII; its path may carry
    // UTF-8.
    const auto* text = reinterpret_cast<const char*>(data);
    if (qoru::net::isValidWebAddress(text, size))
    {
        bool inAuthority = true;
        const size_t scheme = (size > 4 && (data[4] == 's' || data[4] == 'S')) ? 8 : 7;
        for (size_t i = 0; i < size; ++i)
        {
            if (data[i] < 0x21 || data[i] == 0x7F)
                __builtin_trap();
            if (i >= scheme && (data[i] == '/' || data[i] == '?' || data[i] == '#'))
                inAuthority = false;
            if (i >= scheme && inAuthority && data[i] >= 0x80)
                __builtin_trap();
        }
    }
    return 0;
}
