// Arbitrary bytes as a sound file on disk, through the streamed file decode.
#include "FuzzSupport.h"

#include "engine/FileAudioDecoder.h"

#include <cstddef>
#include <cstdint>

// Rewrites one scratch file per input and decodes it; a null buffer passes as a refusal, but more
// than two channels traps.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static juce::AudioFormatManager* formats = []
    {
        auto* manager = new juce::AudioFormatManager();
        manager->registerBasicFormats();
        manager->registerFormat(new juce::MP3AudioFormat(), false);
        return manager;
    }();
    static const juce::File file = ovra::fuzz::scratchFolder().getChildFile("input.wav");

    if (!file.replaceWithData(data, size))
        return 0;
    // The first byte's low bit picks the last argument: "RIFF" starts with 0x52, giving 0.0;
    // "OggS" with 0x4F, giving 0.5.
    const auto decoded = ovra::decodeAudioFile(*formats, file, size > 0 && (data[0] & 1) ? 0.5 : 0.0);
    if (decoded.buffer != nullptr && decoded.buffer->getNumChannels() > 2)
        __builtin_trap();
    return 0;
}
