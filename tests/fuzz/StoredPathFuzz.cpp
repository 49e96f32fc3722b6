// A stored path as the settings file, the plug-in lists and the library hand it back: any text
// decodes without reading past its end, what decodes is stored again as well-formed text on one
// line that decodes to the same bytes, and any bytes stored come back as themselves.
#include "FuzzSupport.h"

#include "platform/StoredPath.h"
#include "platform/Utf8Text.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
void checkStoredForm(const std::string& bytes)
{
    const auto stored = ovra::platform::storedPathTextOfBytes(bytes);
    const std::string text = stored.toRawUTF8();
    if (!ovra::platform::utf8TextFromBytes(text.data(), text.size()) || text.find_first_of("\r\n") != std::string::npos)
        __builtin_trap();
    if (ovra::platform::pathBytesOfStored(stored) != bytes)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto* chars = reinterpret_cast<const char*>(data);
    // The stores read text: an input that is text is a stored entry.
    if (const auto text = ovra::platform::utf8TextFromBytes(chars, size))
    {
        if (const auto bytes = ovra::platform::pathBytesOfStored(*text); bytes && bytes->find('\0') == std::string::npos)
        {
            checkStoredForm(*bytes);
            ovra::platform::shownStoredPath(*text);
        }
    }
    // Any bytes without a zero byte are a path the system may give.
    const std::string bytes(chars, size);
    if (bytes.find('\0') == std::string::npos)
        checkStoredForm(bytes);
    return 0;
}
