// The audio guard's walk of WAV and AIFF chunks (library/AudioChunkWalk.h) against the
// framework's readers it guards, on arbitrary bytes: the walk claims to step exactly as a reader
// steps and hides every metadata chunk the reader would reach (the reader sees "JUNK" there), so
// a reader the guard opens has read no metadata at all, only what the format chunk holds (and
// the zeroes of a metadata chunk of no bytes). A metadata chunk the walk missed shows as
// metadata the reader read. Both doors are taken: any
// sound file (the formats in their registration order) and a pad's WAV bytes in a project.
#include "FuzzSupport.h"

#include "library/AudioFileGuard.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace
{
void checkNoMetadataWasRead(const ovra::library::CheckedReader& opened, const char* door)
{
    if (opened.status != ovra::library::CheckedReader::Status::opened || opened.reader == nullptr)
        return;
    const auto& values = opened.reader->metadataValues;
    juce::StringArray keys;
    for (const auto& key : values.getAllKeys())
    {
        // What the format chunk itself holds.
        if (key == "ChannelMask" || key == "MetaDataSource")
            continue;
        // A metadata chunk of no bytes stays as it is (the reader stops at an empty chunk it does
        // not know, so it cannot be hidden as one): the reader fills its fields from zeroes.
        if (const auto value = values.getValue(key, {}); value.isEmpty() || value == "0")
            continue;
        keys.add(key);
    }
    if (keys.isEmpty())
        return;
    std::fprintf(stderr, "The %s reader read metadata the walk did not hide: %s\n", door,
                 keys.joinIntoString(", ").toRawUTF8());
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ovra::fuzz::initialise();
    static juce::AudioFormatManager* formats = []
    {
        auto* manager = new juce::AudioFormatManager();
        ovra::fuzz::registerFormatsWithoutMp3(*manager);
        return manager;
    }();
    const juce::MemoryBlock bytes = ovra::fuzz::toBlock(data, size);
    checkNoMetadataWasRead(
        ovra::library::openCheckedReader(*formats, std::make_unique<juce::MemoryInputStream>(bytes, false), 2), "file");
    checkNoMetadataWasRead(ovra::library::openCheckedWavReader(bytes.getData(), bytes.getSize(), 2), "project WAV");
    return 0;
}
