/*
 * Fills a click slot with a short sound, either computed or read from a file, and stores the
 * user's own click as a WAV file. Loading tries the synthesised kinds first, then the custom file,
 * and ends at a built-in click, so a bad kind or an unreadable file still yields a sound. Reading
 * and storing share the same checked reader and the same limits of one second and two channels.
 * Each filled slot carries its own sample rate, which may differ from the engine's.
 */
#include "engine/ClickSounds.h"

#include "library/AudioFileGuard.h"
#include "platform/SettingsFolder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace ovra::clicks
{
namespace
{
constexpr double twoPi = 6.283185307179586;

// A click keeps at most two channels, whatever the file holds.
constexpr int maxClickChannels = 2;

// A reader for the stream once its header has passed the checks every sound file passes; null
// when none opens it or the header is refused.
std::optional<library::CheckedReader> findReader(juce::AudioFormatManager& formats, std::unique_ptr<juce::InputStream> stream)
{
    // The reader takes over the stream. Files without a single frame are refused here, so readInto
    // has at least one sample to copy.
    auto opened = library::openCheckedReader(formats, std::move(stream), maxClickChannels);
    if (opened.status != library::CheckedReader::Status::opened || opened.frames < 1)
        return std::nullopt;
    return opened;
}

// At most one second at the file's own rate, of the frames the file really holds.
bool readInto(const library::CheckedReader& opened, juce::AudioBuffer<float>& buffer)
{
    // 100000 frames at 44100 are cut to 44100, while a shorter file keeps its length. The lower
    // bound of 1 keeps a rate below 1 from giving an empty click.
    const int64_t oneSecond = std::max<int64_t>(1, static_cast<int64_t>(opened.sampleRate));
    const int length = static_cast<int>(std::min(opened.frames, oneSecond));
    const int channels = std::max(1, opened.channels);
    if (buffer.getNumChannels() != channels || buffer.getNumSamples() != length)
        buffer.setSize(channels, length);
    return opened.reader->read(&buffer, 0, length, 0, true, true);
}
} // namespace

void makeClassicClick(ClickSound& slot)
{
    // Two decaying partials (a bright knock over a lower body), a 0.5 ms onset and a
    // 2 ms tail fade so the click starts and ends exactly at zero.
    const int n = classicLength;
    const double rate = classicRate;
    const int onset = 22;
    const int tail = 88;
    slot.buffer.setSize(1, n);
    float* out = slot.buffer.getWritePointer(0);
    for (int i = 0; i < n; ++i)
    {
        const double t = i / rate;
        const double body = std::sin(twoPi * 1760.0 * t) * std::exp(-55.0 * t);
        const double knock = std::sin(twoPi * 3520.0 * t + 0.3) * std::exp(-140.0 * t);
        double edge = 1.0;
        // The first sample is scaled by 0 and the last, at n - 1, by 0 as well.
        if (i < onset)
            edge = static_cast<double>(i) / onset;
        else if (i >= n - tail)
            edge = static_cast<double>(n - 1 - i) / tail;
        // The two weights add up to 0.9, so the sum stays inside the range of the clamp below.
        const double x = (0.55 * body + 0.35 * knock) * edge;
        // Rounded to the 16-bit grid, read back the way a 16-bit file reads.
        const double q = std::round(std::clamp(x, -1.0, 1.0) * 32767.0);
        out[i] = static_cast<float>(q / 32768.0);
    }
    slot.sampleRate = rate;
}

// Returns false for a kind it does not know, before the slot is touched, so the caller can try
// another source.
bool synthesiseClick(const juce::String& kind, double engineRate, ClickSound& slot)
{
    enum class Tone
    {
        sine,
        square,
        noise
    };
    Tone tone;
    if (kind == sine)
        tone = Tone::sine;
    else if (kind == square)
        tone = Tone::square;
    else if (kind == noise)
        tone = Tone::noise;
    else
        return false;

    const double r = engineRate > 0.0 ? engineRate : 44100.0;
    // 30 ms of sound with 1 ms fades: 1440 and 48 samples at 48000. The cap at n / 2 keeps the
    // fades from overlapping, and for a single sample it gives 0, which the check in the loop
    // keeps out of the division.
    const int n = std::max(1, static_cast<int>(0.03 * r));
    const int edgeLength = std::min(std::max(1, static_cast<int>(0.001 * r)), n / 2);

    if (slot.buffer.getNumChannels() != 1 || slot.buffer.getNumSamples() != n)
        slot.buffer.setSize(1, n);
    float* out = slot.buffer.getWritePointer(0);

    // The fixed start value makes the noise click identical each time it is built.
    uint64_t state = 0x5EED5EEDull;
    for (int i = 0; i < n; ++i)
    {
        const double t = i / r;
        const double decay = std::exp(-80.0 * t);
        double value = 0.0;
        switch (tone)
        {
            case Tone::sine:
                value = std::sin(twoPi * 1000.0 * t);
                break;
            case Tone::square:
                value = std::sin(twoPi * 1000.0 * t) >= 0.0 ? 1.0 : -1.0;
                break;
            case Tone::noise:
                state = state * 0x5DEECE66Dull + 11u;
                // Takes 32 bits from the middle of the state and maps them to -1 up to just below
                // 1: 0 gives -1, and 2147483648 gives 0.
                value = static_cast<double>(static_cast<uint32_t>(state >> 16)) * 0x1p-32 * 2.0 - 1.0;
                break;
        }
        double edge = 1.0;
        if (edgeLength > 0)
        {
            if (i < edgeLength)
                edge = static_cast<double>(i) / edgeLength;
            else if (i >= n - edgeLength)
                edge = static_cast<double>(n - i) / edgeLength;
        }
        out[i] = static_cast<float>(decay * value * edge * 0.8);
    }
    slot.sampleRate = r;
    return true;
}

bool readClickSound(juce::AudioFormatManager& formats, std::unique_ptr<juce::InputStream> stream,
                    ClickSound& slot)
{
    auto opened = findReader(formats, std::move(stream));
    // After a failed read the buffer may already have a new size or content while the rate is
    // still the old one, so the caller must refill the slot, as loadMetronomeSound does.
    if (!opened || !readInto(*opened, slot.buffer))
        return false;
    slot.sampleRate = opened->sampleRate;
    return true;
}

juce::File customMetronomeSoundFile()
{
    return platform::settingsFolder().getChildFile("metronome-custom.wav");
}

void loadMetronomeSound(const juce::String& kind, double engineRate, juce::AudioFormatManager& formats,
                        ClickSound& slot)
{
    loadMetronomeSound(kind, engineRate, formats, customMetronomeSoundFile(), slot);
}

void loadMetronomeSound(const juce::String& kind, double engineRate, juce::AudioFormatManager& formats,
                        const juce::File& customFile, ClickSound& slot)
{
    if (synthesiseClick(kind, engineRate, slot))
        return;
    if (kind == custom && customFile.existsAsFile())
        if (readClickSound(formats, customFile.createInputStream(), slot))
            return;
    // Reached for an unknown kind, a missing custom file or one that cannot be read; it rewrites
    // the samples, the size and the rate.
    makeClassicClick(slot);
}

bool writeCustomMetronomeSound(juce::AudioFormatManager& formats, const juce::File& source)
{
    return writeCustomMetronomeSound(formats, source, customMetronomeSoundFile());
}

bool writeCustomMetronomeSound(juce::AudioFormatManager& formats, const juce::File& source,
                               const juce::File& destination)
{
    if (!source.existsAsFile())
        return false;
    auto opened = findReader(formats, source.createInputStream());
    if (!opened)
        return false;

    // Only the channels the click keeps are written: the writer takes a bounded channel count.
    juce::AudioBuffer<float> samples;
    if (!readInto(*opened, samples))
        return false;
    const double rate = opened->sampleRate;

    if (!destination.getParentDirectory().createDirectory())
        return false;

    // The sound is written to a temporary file and replaces the destination only at the end, so a
    // failure on the way leaves the earlier custom click in place.
    juce::TemporaryFile temp(destination);
    {
        // The inner block closes the writer and its stream before the replacement, since Windows
        // does not normally let an open file be moved.
        auto stream = std::unique_ptr<juce::OutputStream>(temp.getFile().createOutputStream(32768));
        if (stream == nullptr)
            return false;
        juce::WavAudioFormat wav;
        // The writer owns the stream only if it was created; until then the unique_ptr keeps it,
        // so the failure path still frees it.
        std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(
            stream.get(), rate, static_cast<unsigned>(samples.getNumChannels()), 16, {}, 0));
        if (writer == nullptr)
            return false;
        juce::ignoreUnused(stream.release()); // the writer owns the stream now
        if (!writer->writeFromAudioSampleBuffer(samples, 0, samples.getNumSamples()))
            return false;
        if (!writer->flush())
            return false;
    }
    return temp.overwriteTargetFileWithTemporary();
}
} // namespace ovra::clicks
