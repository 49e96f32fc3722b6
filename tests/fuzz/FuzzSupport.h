#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace ovra::fuzz
{
// The fuzz programs are built with assertions on. A failed jassert goes through juce::Logger;
// this logger makes a failed assertion in our own code a crash, so that libFuzzer keeps the
// input that caused it. The framework's own readers assert on damaged data they then handle
// ("JUCE Assertion failure in juce_MP3AudioFormat.cpp:529"): those are let through, and
// memory errors behind them are still caught by the sanitizers. A few of the framework's
// assertions mean that our checks let through what they exist to stop; those crash too.
class AbortingAssertionLogger final : public juce::Logger
{
protected:
    void logMessage(const juce::String& message) override
    {
        // Plain literals: the framework also asserts while static objects are torn down at
        // exit, after a static text of this logger would already be gone.
        constexpr const char* prefix = "JUCE Assertion failure in ";
        // The WAV and AIFF readers meet a sample size they cannot decode and leave the
        // caller's buffer as it was (the audio guard refuses such files).
        constexpr const char* guardMisses[] = {"juce_WavAudioFormat.cpp:1527", "juce_AiffAudioFormat.cpp:630"};
        if (!message.startsWith(prefix))
            return;
        const auto where = message.substring(static_cast<int>(std::strlen(prefix)));
        if (where.startsWith("juce_")
            && std::none_of(std::begin(guardMisses), std::end(guardMisses), [&where](const char* place) { return where == place; }))
            return;
        std::fprintf(stderr, "%s\n", message.toRawUTF8());
        std::abort();
    }
};

// Call at the start of every LLVMFuzzerTestOneInput; sets the logger up once.
inline void initialise()
{
    static const bool done = []
    {
        juce::Logger::setCurrentLogger(new AbortingAssertionLogger); // lives for the whole run
        return true;
    }();
    (void) done;
}

// The framework's sound formats in the order registerBasicFormats() adds them, without the MP3
// reader (see extensionFor).
inline void registerFormatsWithoutMp3(juce::AudioFormatManager& formats)
{
    formats.registerFormat(new juce::WavAudioFormat(), true);
    formats.registerFormat(new juce::AiffAudioFormat(), false);
    formats.registerFormat(new juce::FlacAudioFormat(), false);
    formats.registerFormat(new juce::OggVorbisAudioFormat(), false);
}

inline juce::MemoryBlock toBlock(const uint8_t* data, size_t size)
{
    return size == 0 ? juce::MemoryBlock() : juce::MemoryBlock(data, size);
}

// The file name extension under which the bytes are offered to readers that pick their format
// by extension, chosen from the bytes' own signature so that real files keep their format.
// Anything else is offered as WAV: the framework's MP3 reader is left out of the fuzz runs
// because of a known out-of-bounds write on damaged frames in JUCE 7.0.5
// (MP3Decoder::Layer3SideInfo::Info::doIStereo, juce_MP3AudioFormat.cpp:1048).
inline const char* extensionFor(const uint8_t* data, size_t size)
{
    auto startsWith = [data, size](const char* magic)
    {
        const auto n = std::char_traits<char>::length(magic);
        return size >= n && std::memcmp(data, magic, n) == 0;
    };
    if (startsWith("RIFF") || startsWith("RF64") || startsWith("RIFX"))
        return ".wav";
    if (startsWith("FORM"))
        return ".aiff";
    if (startsWith("fLaC"))
        return ".flac";
    if (startsWith("OggS"))
        return ".ogg";
    return ".wav";
}

// A folder of this run's own under the temporary folder, for targets that read or write
// files; deleted with everything in it when the run ends (not after a crash, which keeps the
// files the failing input left for a look).
inline const juce::File& scratchFolder()
{
    struct Folder
    {
        Folder()
            : path(juce::File::getSpecialLocation(juce::File::tempDirectory)
                       .getChildFile("ovra-fuzz-" + juce::String(juce::Time::currentTimeMillis()) + "-" +
                                     juce::String(juce::Random::getSystemRandom().nextInt(1 << 30))))
        {
            path.createDirectory();
        }
        ~Folder() { path.deleteRecursively(); }
        juce::File path;
    };
    static const Folder folder;
    return folder.path;
}

// One file in the run's scratch folder, rewritten for every input.
inline juce::File scratchFile(const char* extension)
{
    return scratchFolder().getChildFile(juce::String("input") + extension);
}
} // namespace ovra::fuzz
