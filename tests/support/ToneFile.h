#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <memory>

namespace ovra::test
{
// A mono sine tone of `samples` frames at 44.1 kHz written as a 16-bit WAV file; the file back.
inline juce::File writeToneFile(const juce::File& file, int samples = 4000)
{
    juce::AudioBuffer<float> audio(1, samples);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        audio.setSample(0, i, 0.5f * std::sin(0.05f * (float)i));
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), 44100.0, 1, 16, {}, 0));
    if (writer != nullptr)
        writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
    return file;
}
} // namespace ovra::test
