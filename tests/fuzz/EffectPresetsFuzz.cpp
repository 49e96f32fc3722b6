// Reads arbitrary bytes as the machine settings file into the effect preset store, lists and
// finds what it holds, then saves one preset, as the program does on the first preset edit.
#include "FuzzSupport.h"
#include "support/QueuedMessages.h"

#include "processor/settings/EffectPresetStore.h"

#include <juce_events/juce_events.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Never destroyed: torn down at exit it would delete the framework's shut-down objects
    // after their own static list is gone.
    static const auto* juceRuntime = new juce::ScopedJuceInitialiser_GUI();
    (void)juceRuntime;
    // A folder of its own per input: a damaged file is set aside beside it, and what piled up
    // there would slow every later input's folder work.
    const auto folder = ovra::fuzz::scratchFolder().getChildFile("presets");
    folder.deleteRecursively();
    if (!folder.createDirectory())
        return 0;
    const auto file = folder.getChildFile("daw-Ovra.settings");
    if (!file.replaceWithData(data, size))
        return 0;

    {
        ovra::EffectPresetStore store(file);
        for (const auto& name : store.listPresets(17))
            (void)store.findPreset(name, 17);
        for (const auto& name : store.listChainPresets())
            (void)store.findChainPreset(name);
        (void)store.savePreset("Warm", 17, juce::ValueTree("effectParams"), 0.5f);
        ovra::test::deliverQueuedMessages(); // while the objects live
    }
    ovra::test::deliverQueuedMessages(); // what their destruction posted
    folder.deleteRecursively();
    return 0;
}
