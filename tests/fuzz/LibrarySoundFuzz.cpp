// Arbitrary bytes as a sound file found in a folder the library imports: the whole-file read of
// its analysis and thumbnails (the sound file guard and the framework's readers, the media
// decoder for MP3), within the library's limits.
#include "FuzzSupport.h"

#include "library/AudioFileGuard.h"
#include "library/LibrarySoundReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ovra::fuzz::initialise();
    static const auto* formats = []
    {
        auto* manager = new juce::AudioFormatManager(); // lives for the whole run
        ovra::library::registerLibraryFormats(*manager);
        return manager;
    }();
    const auto file = ovra::fuzz::scratchFile(ovra::fuzz::extensionFor(data, size));
    if (!file.replaceWithData(data, size))
        return 0;

    // The first byte says after how many chunks of the read a caller asks to stop (0: never).
    const int stopAfter = size > 0 ? data[0] % 4 : 0;
    int asked = 0;
    const auto sound = ovra::library::readLibrarySound(*formats, file.getFullPathName(),
                                                       [&] { return stopAfter > 0 && ++asked > stopAfter; });
    using Status = ovra::library::LibrarySound::Status;
    if (sound.status != Status::read)
    {
        if (sound.buffer != nullptr)
            __builtin_trap(); // a failed or stopped read hands over nothing
        return 0;
    }
    const auto* buffer = sound.buffer.get();
    if (buffer == nullptr || buffer->getNumChannels() < 1 || buffer->getNumChannels() > ovra::library::kMaxAudioFileChannels
        || buffer->getNumSamples() < 1 || !(sound.sampleRate > 0.0)
        || static_cast<int64_t>(buffer->getNumSamples()) * buffer->getNumChannels() > ovra::library::kLibraryMaxSamples
        || static_cast<double>(buffer->getNumSamples()) / sound.sampleRate > ovra::library::kLibraryMaxSeconds)
        __builtin_trap(); // a read sound is within the library's limits
    return 0;
}
