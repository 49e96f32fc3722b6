// Reads arbitrary bytes as a hosted plug-in's stored state text and as a pad's instrument node:
// the state is decoded only when it is well formed, and nothing is created without a context.
#include "FuzzSupport.h"

#include "effects/Effect.h"
#include "hosting/HostedEffect.h"
#include "hosting/HostedInstrument.h"
#include "model/Identifiers.h"
#include "platform/Utf8Text.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto text = ovra::platform::utf8TextFromBytes(data, size);
    if (!text)
        return 0;
    juce::MemoryBlock blob;
    (void)ovra::Effect::decodeStateText(*text, blob);

    juce::ValueTree node(ovra::ids::padInstrument);
    node.setProperty(ovra::ids::opaqueState, *text, nullptr);
    juce::ValueTree plugin(ovra::ids::hostedPlugin);
    plugin.setProperty(ovra::ids::pluginName, *text, nullptr);
    node.appendChild(plugin, nullptr);
    ovra::HostedInstrument instrument;
    instrument.loadFromTree(node);
    (void)instrument.statusText();

    juce::ValueTree slot(ovra::ids::effectSlot);
    slot.setProperty(ovra::ids::opaqueState, *text, nullptr);
    slot.setProperty(ovra::ids::hostedKnobParams, *text, nullptr);
    slot.appendChild(plugin.createCopy(), nullptr);
    ovra::HostedEffect effect;
    effect.loadState(slot);
    effect.saveState(slot);
    return 0;
}
