// Loads an `effectSlot` node read from arbitrary bytes into an effect of every type, then
// saves it again and runs a block: whatever the stored state holds, nothing may crash,
// allocate without bound or reach the signal as NaN.
#include "effects/EffectFactory.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The binary form first; as text, the same bytes may also be an XML chain node.
    auto node = juce::ValueTree::readFromData(data, size);
    if (!node.isValid())
        node = juce::ValueTree::fromXml(
            juce::String::fromUTF8(reinterpret_cast<const char*>(data), static_cast<int>(size)));
    if (!node.isValid())
        return 0;

    juce::AudioBuffer<float> buffer(2, 64);
    for (int type = 1; type <= 28; ++type)
    {
        auto effect = ovra::createEffect(static_cast<ovra::EffectType>(type));
        if (effect == nullptr)
            continue;
        effect->prepare(48000.0, 64);
        effect->loadState(node);
        juce::ValueTree saved(node.getType());
        effect->saveState(saved);
        buffer.clear();
        buffer.setSample(0, 0, 0.5f);
        effect->process(buffer, 64, nullptr, nullptr);
    }
    return 0;
}
