// Arbitrary bytes as a URL body: header checks, the framework readers and the media decoder.
#include "engine/MemoryAudioDecoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static juce::AudioFormatManager* formats = []
    {
        auto* manager = new juce::AudioFormatManager();
        manager->registerBasicFormats();
        manager->registerFormat(new juce::MP3AudioFormat(), false);
        return manager;
    }();

    // The first byte picks the name the bytes arrive under.
    const char* const names[] = {"sound.wav", "sound.aiff", "sound.mp3", "sound.flac", "sound.bin"};
    const juce::String name = names[size > 0 ? data[0] % 5 : 0];
    juce::MemoryBlock bytes(data, size);
    std::unique_ptr<juce::AudioBuffer<float>> buffer;
    double rate = 0.0;
    const auto error = ovra::decodeAudioFromMemory(std::move(bytes), name, false, *formats, buffer, rate);
    if (error.isEmpty() && (buffer == nullptr || buffer->getNumChannels() > 2))
        __builtin_trap();
    return 0;
}
