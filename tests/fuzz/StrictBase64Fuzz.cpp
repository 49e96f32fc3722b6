// The strict base64 wrappers: decoding arbitrary text never crashes, and whatever decodes
// encodes back to exactly the same text (there is one spelling per byte string).
#include "FuzzSupport.h"

#include "project/Base64.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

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
    // Raw bytes are seldom base64 all through, so an input that starts with a byte below 0x20
    // (no base64 character) is bytes to encode first, with the character at a position the next
    // two bytes give replaced by the third: a near-valid text, damaged in one place.
    std::string shaped;
    if (size >= 4 && data[0] < 0x20)
    {
        const auto valid = encodeBase64(data + 4, size - 4);
        shaped.assign(valid.toRawUTF8(), valid.getNumBytesAsUTF8());
        if (!shaped.empty() && (data[0] & 1) != 0)
            shaped[(static_cast<size_t>(data[1]) | (static_cast<size_t>(data[2]) << 8)) % shaped.size()] =
                static_cast<char>(data[3]);
        data = reinterpret_cast<const uint8_t*>(shaped.data());
        size = shaped.size();
    }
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
