// Arbitrary bytes as a custom metronome click: read as a click, and stored as the custom file.
#include "FuzzSupport.h"

#include "engine/ClickSounds.h"

#include <cstddef>
#include <cstdint>

// Runs each input down two paths: read as a click straight from memory, where more than two
// channels traps, then written to a scratch file for the custom sound writer, whose result goes
// unchecked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static juce::AudioFormatManager* formats = []
    {
        auto* manager = new juce::AudioFormatManager();
        manager->registerBasicFormats();
        return manager;
    }();
    const auto& folder = ovra::fuzz::scratchFolder();

    ovra::ClickSound slot;
    if (ovra::clicks::readClickSound(*formats, std::make_unique<juce::MemoryInputStream>(data, size, false), slot)
        && slot.buffer.getNumChannels() > 2)
        __builtin_trap();

    const auto source = folder.getChildFile("source.wav");
    // Empty input makes replaceWithData delete source.wav, so the writer then meets a missing
    // source.
    if (!folder.createDirectory() || !source.replaceWithData(data, size))
        return 0;
    ovra::clicks::writeCustomMetronomeSound(*formats, source, folder.getChildFile("metronome-custom.wav"));
    return 0;
}
