// A project's mark as another process (or another program) left it: any bytes are read without
// reading past their end, and what is read of them is text.
#include "FuzzSupport.h"

#include "platform/Utf8Text.h"
#include "project/ProjectLock.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
bool isText(const juce::String& text)
{
    const char* bytes = text.toRawUTF8();
    return ovra::platform::utf8TextFromBytes(bytes, std::strlen(bytes)).has_value();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto holder = ovra::project::ProjectLock::holderOfMark(data, size);
    if (!isText(holder.host) || !isText(holder.instance) || !isText(holder.describe()))
        __builtin_trap();
    return 0;
}
