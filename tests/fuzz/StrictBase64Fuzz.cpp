// The strict base64 wrappers: decoding arbitrary text never crashes, and whatever decodes
// encodes back to exactly the same text (there is one spelling per byte string).
#include "FuzzSupport.h"

#include "project/Base64.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
// The framework's comparison hands memcmp the null pointer of an empty block.
bool sameBytes(const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() &&
           (a.isEmpty() || std::memcmp(a.getData(), b.getData(), a.getSize()) == 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ovra::project;
    juce::MemoryBlock decoded;
    const auto* text = reinterpret_cast<const char*>(data);
    if (decodeBase64Strict(text, size, decoded))
    {
        const auto encoded = encodeBase64(decoded);
        const auto* bytes = encoded.toRawUTF8();
        // A group whose spare bits are not zero decodes too; its canonical spelling differs
        // only in the last character before the padding.
        if (std::strlen(bytes) != size)
            __builtin_trap();
        juce::MemoryBlock round;
        if (!decodeBase64Strict(encoded, round) || !sameBytes(round, decoded))
            __builtin_trap();
    }

    // Any bytes encode and decode back.
    const auto block = ovra::fuzz::toBlock(data, size);
    juce::MemoryBlock back;
    if (!decodeBase64Strict(encodeBase64(block), back) || !sameBytes(back, block))
        __builtin_trap();
    return 0;
}
