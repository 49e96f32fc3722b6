#pragma once

// Project archives of the earlier generations, made for tests: hand-built WAV entries whose
// headers say exactly what the test wants, and a "config.json" beside them, written as real
// ZIP files.

#include "ZipTestArchives.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace ovra::test
{
// A plain PCM WAV file: `frames` frames of `channels` channels of 16-bit samples (or 8-bit),
// every sample `value` (a fraction of full scale). `declaredFrames` >= 0 makes the data
// chunk claim that many frames instead of the ones it holds.
struct LegacyWav
{
    int channels = 1;
    int frames = 100;
    uint32_t sampleRate = 44100;
    int bits = 16;
    float value = 0.5f;
    int64_t declaredFrames = -1;
};

inline juce::MemoryBlock makeLegacyWav(const LegacyWav& wav)
{
    const int bytesPerSample = wav.bits / 8;
    const auto blockAlign = static_cast<uint32_t>(wav.channels * bytesPerSample);
    const auto dataBytes = static_cast<uint32_t>(wav.frames) * blockAlign;
    const auto declaredBytes =
        wav.declaredFrames >= 0 ? static_cast<uint32_t>(static_cast<uint64_t>(wav.declaredFrames) * blockAlign) : dataBytes;

    juce::MemoryOutputStream out;
    out.write("RIFF", 4);
    out.writeInt(static_cast<int>(36 + declaredBytes));
    out.write("WAVEfmt ", 8);
    out.writeInt(16);
    out.writeShort(1); // PCM
    out.writeShort(static_cast<short>(wav.channels));
    out.writeInt(static_cast<int>(wav.sampleRate));
    out.writeInt(static_cast<int>(wav.sampleRate * blockAlign));
    out.writeShort(static_cast<short>(blockAlign));
    out.writeShort(static_cast<short>(wav.bits));
    out.write("data", 4);
    out.writeInt(static_cast<int>(declaredBytes));
    for (int f = 0; f < wav.frames; ++f)
        for (int c = 0; c < wav.channels; ++c)
        {
            if (wav.bits == 8)
                out.writeByte(static_cast<char>(static_cast<uint8_t>(128 + static_cast<int>(wav.value * 127.0f))));
            else
                out.writeShort(static_cast<short>(wav.value * 32767.0f));
        }
    return out.getMemoryBlock();
}

inline juce::MemoryBlock jsonBytes(const juce::String& json)
{
    return bytesOf(json);
}

// Writes the archive to `file` (replacing it); false when it cannot.
inline bool writeArchive(const juce::File& file, const std::vector<ZipItem>& items)
{
    const auto bytes = makeZip(items);
    return file.replaceWithData(bytes.getData(), bytes.getSize());
}

// A third-generation "config.json": version, uiState with `pads`, `multiMode` and the
// transport, and the sequencer with `segments` and `songs` (JSON texts).
inline juce::String thirdGenerationConfig(const juce::String& pads, const juce::String& segments,
                                          const juce::String& songs = "{}", const juce::String& extraUiState = {})
{
    return R"({"version": 3, "uiState": {"pads": )" + pads
           + R"(, "transport": {"bpm": 96, "swing": 54}, "core": {"currSeg": -3, "currSong": 1})" + extraUiState
           + R"(}, "sequencer": {"segments": )" + segments + R"(, "songs": )" + songs + "}}";
}
} // namespace ovra::test
