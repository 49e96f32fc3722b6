// What a sample assignment does with the bytes of a WAV (or other) file: the decode from
// memory by the framework's readers (all but MP3, see FuzzSupport.h), then conditioning at
// the engine rate.
#include "FuzzSupport.h"

#include "engine/MemoryAudioDecoder.h"
#include "engine/SampleCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ovra::fuzz::initialise();
    // Its conditioner, as the engine uses it. Kept for the run: importDecoded stores nothing in
    // the cache, and what the conditioner keeps between calls (the clock-bleed tones of a rate)
    // depends on the rate alone, so no input sees anything of an earlier one.
    static ovra::SampleCache cache;
    static const auto formats = []
    {
        auto manager = std::make_unique<juce::AudioFormatManager>();
        ovra::fuzz::registerFormatsWithoutMp3(*manager);
        return manager;
    }();
    cache.setTargetRate(44100.0);

    std::unique_ptr<juce::AudioBuffer<float>> decoded;
    double sourceRate = 0.0;
    const auto error = ovra::decodeAudioFromMemory(ovra::fuzz::toBlock(data, size), "input.wav", false, *formats,
                                                   decoded, sourceRate);
    if (error.isNotEmpty())
        return 0;
    if (decoded == nullptr || decoded->getNumChannels() < 1 || decoded->getNumChannels() > 2
        || !(sourceRate > 0.0))
        __builtin_trap(); // success must hand over a buffer of at most two channels and a rate

    // A header may declare a rate of a few hertz: conditioning at the engine rate then makes
    // up to 600 s of audio, which is allowed but far too slow for a fuzz run.
    if (static_cast<double>(decoded->getNumSamples()) / sourceRate > 5.0)
        return 0;
    auto imported = cache.importDecoded(std::move(*decoded), sourceRate);
    if (imported.ok && imported.buffer == nullptr)
        __builtin_trap();
    return 0;
}
