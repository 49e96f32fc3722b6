/*
 * Decodes the pad sounds of a legacy archive into float buffers, wraps them as pad audio entries,
 * and maps legacy envelope, channel, point and time values onto the project's ranges. Decoding
 * reports failure by a null buffer and a rate of 0, and the entry builder replaces such a rate
 * with a fixed one. The mappings keep no state and clamp or refuse values out of range.
 */
#include "project/LegacyConversion.h"

#include "dsp/VoiceEnvelope.h"
#include "library/AudioFileGuard.h"
#include "model/Identifiers.h"
#include "project/PadWavCheck.h"
#include "project/ZipEntryRead.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <limits>

namespace ovra::project
{
namespace
{
constexpr double unknownLegacyRate = 26041.0;

// The largest sample count a WAV entry of `entryBytes` bytes can carry for its shape.
int64_t samplesTheEntryHolds(int64_t entryBytes, int channels, unsigned int bitsPerSample)
{
    // Bits round up to whole bytes: a 12-bit stereo frame takes 4 bytes, so 1000 bytes hold at
    // most 250 samples per channel. Header bytes count as well, which makes this an upper bound.
    const int64_t bytesPerFrame = static_cast<int64_t>(channels) * ((static_cast<int64_t>(bitsPerSample) + 7) / 8);
    return bytesPerFrame > 0 ? entryBytes / bytesPerFrame : 0;
}
} // namespace

std::unique_ptr<AudioBufferF> decodeLegacyWav(juce::ZipFile& zip, int entryIndex, double& sampleRate,
                                              ZipReadBudget* budget)
{
    sampleRate = 0.0;
    LoadResult read;
    auto bytes = std::make_unique<juce::MemoryBlock>();
    readZipEntry(read, zip, entryIndex, *bytes, budget);
    if (!read.ok || bytes->getSize() == 0 || !wavChunksFitTheBytes(*bytes))
        return nullptr;

    const auto entryBytes = static_cast<int64_t>(bytes->getSize());
    auto opened = library::openCheckedWavReader(bytes->getData(), bytes->getSize(), library::kMaxAudioFileChannels);
    if (opened.status != library::CheckedReader::Status::opened)
        return nullptr;
    const auto reader = std::move(opened.reader);

    const int64_t length = reader->lengthInSamples;
    const auto channels = static_cast<int64_t>(reader->numChannels);
    const double rate = reader->sampleRate;
    if (length <= 0 || channels < 1 || channels > 2 || !std::isfinite(rate) || rate <= 0.0)
        return nullptr;
    // At 44100 Hz the time limit is 26460000 samples. The int limit must hold before the casts
    // below.
    if (static_cast<double>(length) > legacyMaxSoundSeconds * rate
        || length > samplesTheEntryHolds(entryBytes, static_cast<int>(channels), reader->bitsPerSample)
        || length > std::numeric_limits<int>::max())
        return nullptr;

    auto buffer = std::make_unique<AudioBufferF>(static_cast<int>(channels), static_cast<int>(length));
    if (!reader->read(buffer.get(), 0, static_cast<int>(length), 0, true, true))
        return nullptr;
    sampleRate = rate;
    return buffer;
}

juce::String undecodableNote(int slot)
{
    return "Pad " + padLabel(slot) + " WAV undecodable - skipped";
}

PadAudioEntry makeLegacyPadAudioEntry(int slot, LegacyAudioSlot& audio, const juce::String& sourceName)
{
    PadAudioEntry entry;
    // Slot 11 becomes bank 1, pad 3.
    entry.bank = slot / 8;
    entry.pad = slot % 8;
    const double rate = audio.sampleRate > 0.0 ? audio.sampleRate : unknownLegacyRate;
    entry.engineRate = rate;
    entry.sourceRate = rate;
    if (audio.buffer != nullptr)
    {
        entry.channels = audio.buffer->getNumChannels();
        entry.lengthSamples = audio.buffer->getNumSamples();
        // Takes the buffer out of the slot, so a second call for the same slot would give an entry
        // without audio.
        entry.ownedAudio = std::shared_ptr<AudioBufferF>(std::move(audio.buffer));
    }
    entry.source = sourceName.isEmpty() ? juce::String() : sourceName + ".wav";
    entry.liveSampled = false;
    return entry;
}

int nearestStep(const std::array<float, 32>& table, float x)
{
    int best = 0;
    float bestDistance = std::abs(x - table[0]);
    for (int i = 1; i < 32; ++i)
    {
        const float distance = std::abs(x - table[static_cast<size_t>(i)]);
        // The strict comparison keeps the lower index on a tie.
        if (distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

int legacyAttackStep(int attack)
{
    if (attack == 0)
        return 0;
    // Legacy 501 corresponds to 2000 ms, so 250 looks up about 998 ms.
    return nearestStep(VoiceEnvelope::attackTimesMs(), static_cast<float>(attack) * 2000.0f / 501.0f);
}

int legacyDecayStep(int decay)
{
    if (decay > 500)
        return 31;
    // The scale ends at 2500 ms for 501; 500 looks up about 2495 ms.
    return nearestStep(VoiceEnvelope::decayTimesMs(), static_cast<float>(decay) / 501.0f * 2500.0f);
}

int legacyChannel(int channel)
{
    if (channel < 0)
        return 1;
    // 30 gives 31, and everything from 31 up gives 32. Testing before adding keeps the largest int
    // from overflowing.
    return channel >= 31 ? 32 : channel + 1;
}

double legacyPointFraction(double samples, int length)
{
    const float fraction = static_cast<float>(samples) / static_cast<float>(length);
    // Negated so that NaN also lands here, as 0 samples of length 0 would give; a positive point
    // over length 0 is infinite and ends at 1.
    if (!(fraction >= 0.0f))
        return 0.0;
    return fraction <= 1.0f ? fraction : 1.0;
}

bool legacyTicks(int64_t steps, int& ticks)
{
    const int64_t wide = steps * 40;
    // 24 steps make 960 ticks. The largest step count that fits is 53687091, giving 2147483640;
    // beyond that `ticks` stays untouched.
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
        return false;
    ticks = static_cast<int>(wide);
    return true;
}
} // namespace ovra::project
