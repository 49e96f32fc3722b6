// Loads an `effectSlot` node built from arbitrary bytes into an effect, saves it again and
// runs a block: whatever the stored state holds, nothing may crash, allocate without bound or
// reach the signal as NaN or infinity.
//
// Input: the first byte picks the effect type (one type per input: preparing every type for
// every input made the target run a few inputs a second, most of it in the convolution
// reverb's set-up). The rest, as lines: the first line is the `opaqueState` text (absent when
// the line is empty);
// every further line is one `effectParams` property, "id=text" (numeric text reads as its
// number) or "id#" followed by the 8 bytes of a double (NaN, infinities, denormals).
// The node is built directly: the framework's tree and XML readers are not ours (its XML
// parser loops on some damaged text and reads past the end of invalid UTF-8).
#include "dsp/NonFiniteSamples.h"
#include "effects/EffectFactory.h"
#include "model/Identifiers.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{
// Text from raw bytes, as ASCII: other bytes become '?'.
juce::String asciiText(const char* text, size_t length)
{
    std::string copy(text, length);
    for (auto& c : copy)
        if (static_cast<unsigned char>(c) >= 0x80 || c == 0)
            c = '?';
    return juce::String(copy.c_str());
}

juce::ValueTree nodeFromBytes(const uint8_t* data, size_t size)
{
    juce::ValueTree slot(ovra::ids::effectSlot);
    juce::ValueTree params(ovra::ids::effectParams);
    size_t start = 0;
    for (int line = 0; start <= size; ++line)
    {
        size_t end = start;
        while (end < size && data[end] != '\n')
            ++end;
        const auto* text = reinterpret_cast<const char*>(data + start);
        const auto length = end - start;
        if (line == 0)
        {
            if (length > 0)
                slot.setProperty(ovra::ids::opaqueState, asciiText(text, length), nullptr);
        }
        else if (const void* hash = std::memchr(text, '#', length); hash != nullptr)
        {
            const auto keyLength = static_cast<size_t>(static_cast<const char*>(hash) - text);
            if (keyLength > 0 && length - keyLength - 1 >= sizeof(double))
            {
                double value;
                std::memcpy(&value, text + keyLength + 1, sizeof value);
                params.setProperty(asciiText(text, keyLength), value, nullptr);
            }
        }
        else if (const void* equals = std::memchr(text, '=', length); equals != nullptr)
        {
            const auto keyLength = static_cast<size_t>(static_cast<const char*>(equals) - text);
            if (keyLength > 0)
                params.setProperty(asciiText(text, keyLength),
                                   asciiText(text + keyLength + 1, length - keyLength - 1), nullptr);
        }
        start = end + 1;
    }
    slot.appendChild(params, nullptr);
    return slot;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const auto type = static_cast<ovra::EffectType>(1 + data[0] % ovra::numEffectTypes);
    auto effect = ovra::createEffect(type);
    if (effect == nullptr)
        return 0;
    const auto node = nodeFromBytes(data + 1, size - 1);
    effect->prepare(48000.0, 64);
    effect->loadState(node);
    juce::ValueTree saved(ovra::ids::effectSlot);
    effect->saveState(saved);
    juce::AudioBuffer<float> buffer(2, 64);
    for (int block = 0; block < 2; ++block)
    {
        buffer.clear();
        buffer.setSample(0, 0, 0.5f);
        buffer.setSample(1, 7, -1.0f);
        effect->process(buffer, 64, nullptr, buffer.getReadPointer(0));
        if (ovra::containsNonFinite(buffer.getReadPointer(0), 64) ||
            ovra::containsNonFinite(buffer.getReadPointer(1), 64))
            __builtin_trap(); // a stored state turned the output into NaN or infinity
    }
    return 0;
}
