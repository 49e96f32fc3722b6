#include "project/PadWavCheck.h"

#include "library/AudioFileGuard.h"
#include "project/PadAudioEntries.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstring>

namespace ovra::project
{
namespace
{
uint32_t littleEndian32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16)
           | (static_cast<uint32_t>(p[3]) << 24);
}

// The chunks the framework's WAV reader allocates at the size their header declares.
bool isAllocatedChunk(const uint8_t* type)
{
    static const char* const kinds[] = {"bext", "smpl", "inst", "cue ", "axml", "iXML", "LIST", "ds64", "acid", "Trkn"};
    for (const auto* kind : kinds)
        if (std::memcmp(type, kind, 4) == 0)
            return true;
    return false;
}
} // namespace

bool wavChunksFitTheBytes(const juce::MemoryBlock& wav)
{
    const auto* bytes = static_cast<const uint8_t*>(wav.getData());
    const uint64_t size = wav.getSize();
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return false;
    // Every chunk to the end of the bytes, whatever the RIFF size says.
    uint64_t offset = 12;
    while (offset + 8 <= size)
    {
        const uint64_t length = littleEndian32(bytes + offset + 4);
        const uint64_t end = offset + 8 + length + (length & 1);
        if (end > size + (length & 1))
        {
            if (isAllocatedChunk(bytes + offset))
                return false;
            break;
        }
        offset = end;
    }
    // And the chunks as the sound file guard walks them, counts and sub-chunks included.
    juce::MemoryInputStream stream(wav, false);
    const auto facts = library::sniffAudioHeader(stream);
    return !facts.metadataPastTheEnd && !facts.damagedMetadata && !facts.unfinishedWalk;
}

bool verifyPadWav(const juce::MemoryBlock& wav, uint32_t crc32, int64_t lengthSamples,
                  int gainShift, std::unique_ptr<juce::AudioBuffer<float>>& out,
                  juce::String& error)
{
    const uint32_t actual = crc32Of(wav.getData(), wav.getSize());
    if (actual != crc32)
    {
        error = "crc32 mismatch (manifest " + crc32Hex(crc32) + ", entry " + crc32Hex(actual) + ")";
        return false;
    }

    if (!wavChunksFitTheBytes(wav))
    {
        error = "not a readable WAV";
        return false;
    }

    // Through the sound file guard, as every other sound file: a damaged header never reaches
    // the framework's reader, nor does the text of a metadata chunk.
    auto opened = library::openCheckedWavReader(wav.getData(), wav.getSize(), library::kMaxAudioFileChannels);
    if (opened.status != library::CheckedReader::Status::opened)
    {
        error = "not a readable WAV";
        return false;
    }
    const auto reader = std::move(opened.reader);

    const int64_t frames = reader->lengthInSamples;
    const auto channels = static_cast<int64_t>(reader->numChannels);
    if (channels <= 0 || frames < 1)
    {
        error = "empty WAV";
        return false;
    }
    if (frames >= (int64_t(1) << 31))
    {
        error = "WAV too long";
        return false;
    }

    // The header's sizes must be backed by bytes before a buffer is made for them.
    const int64_t bytesPerSample = std::max<int64_t>(1, reader->bitsPerSample / 8);
    if (frames * channels * bytesPerSample > static_cast<int64_t>(wav.getSize()))
    {
        error = "WAV read failed";
        return false;
    }
    if (frames != lengthSamples)
    {
        error = "lengthSamples mismatch (manifest " + juce::String(lengthSamples) + ", entry "
                + juce::String(frames) + ")";
        return false;
    }

    auto buffer = std::make_unique<juce::AudioBuffer<float>>(static_cast<int>(channels),
                                                             static_cast<int>(frames));
    if (!reader->read(buffer->getArrayOfWritePointers(), static_cast<int>(channels), 0,
                      static_cast<int>(frames)))
    {
        error = "WAV read failed";
        return false;
    }

    if (gainShift > 0)
        buffer->applyGain(std::ldexp(1.0f, gainShift));

    out = std::move(buffer);
    return true;
}
} // namespace ovra::project
