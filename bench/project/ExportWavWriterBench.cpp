// The export writer: ten seconds of stereo audio at 48 kHz (a loud sine that clips now and
// then) written to a file in 512-frame blocks, as the offline render hands them over, at 16 and
// 24 bits. msPerAudioSecond is the writer's time for one second of music (target: 0.1 ms).
// The same through the framework's WAV writer fed sample by sample with convertSample's
// integers (the writer's way before it wrote the bytes itself), for comparison in one run.
#include "project/ExportWavWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
void BM_ExportWavWriterTenSeconds(benchmark::State& state)
{
    const int bits = static_cast<int>(state.range(0));
    constexpr int rate = 48000;
    constexpr int block = 512;
    constexpr int seconds = 10;
    juce::AudioBuffer<float> audio(2, rate);
    for (int i = 0; i < rate; ++i)
    {
        audio.setSample(0, i, 1.05f * static_cast<float>(std::sin(0.0131 * i)));
        audio.setSample(1, i, 0.7f * static_cast<float>(std::cos(0.0077 * i)));
    }
    const auto file = juce::File::createTempFile(".wav");
    double spent = 0.0;
    int64_t clipped = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        ovra::project::ExportWavWriter writer;
        if (!writer.open(file, bits, 2, rate).ok)
            state.SkipWithError("could not open");
        for (int s = 0; s < seconds; ++s)
            for (int offset = 0; offset < rate; offset += block)
                writer.write(audio, offset, std::min(block, rate - offset));
        clipped = writer.clippedSamples();
        if (!writer.finish().ok)
            state.SkipWithError("could not finish");
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["msPerAudioSecond"] = 1000.0 * spent / (seconds * static_cast<double>(state.iterations()));
    state.counters["clipped"] = static_cast<double>(clipped);
    file.deleteFile();
}
// One block the old way: each sample through convertSample, left-aligned, then the framework's
// conversion to the file's bytes. Not inlined, so that a profile can count it on its own.
[[gnu::noinline]] int64_t writeBlockThroughTheFramework(juce::AudioFormatWriter& writer, const juce::AudioBuffer<float>& audio,
                                                        int offset, int n, int bits, int32_t* scratch,
                                                        const int* const* channels)
{
    int64_t clipped = 0;
    const int shift = bits == 16 ? 16 : 8;
    for (int c = 0; c < 2; ++c)
    {
        auto* out = scratch + c * ovra::project::ExportWavWriter::blockFrames;
        const float* in = audio.getReadPointer(c, offset);
        for (int i = 0; i < n; ++i)
        {
            bool clip = false;
            const auto v = ovra::project::ExportWavWriter::convertSample(in[i], bits, clip);
            clipped += clip ? 1 : 0;
            out[i] = static_cast<int32_t>(static_cast<uint32_t>(v) << shift);
        }
    }
    writer.write(const_cast<const int**>(channels), n);
    return clipped;
}

void BM_ExportWavWriterTenSecondsThroughTheFramework(benchmark::State& state)
{
    const int bits = static_cast<int>(state.range(0));
    constexpr int rate = 48000;
    constexpr int block = 512;
    constexpr int seconds = 10;
    juce::AudioBuffer<float> audio(2, rate);
    for (int i = 0; i < rate; ++i)
    {
        audio.setSample(0, i, 1.05f * static_cast<float>(std::sin(0.0131 * i)));
        audio.setSample(1, i, 0.7f * static_cast<float>(std::cos(0.0077 * i)));
    }
    const auto file = juce::File::createTempFile(".wav");
    std::vector<int32_t> scratch(2 * ovra::project::ExportWavWriter::blockFrames);
    const int* channels[] = {reinterpret_cast<const int*>(scratch.data()),
                             reinterpret_cast<const int*>(scratch.data() + ovra::project::ExportWavWriter::blockFrames),
                             nullptr};
    double spent = 0.0;
    int64_t clipped = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        file.deleteFile();
        clipped = 0;
        {
            juce::WavAudioFormat wav;
            std::unique_ptr<juce::AudioFormatWriter> writer(
                wav.createWriterFor(new juce::FileOutputStream(file, 16384), rate, 2, bits, {}, 0));
            for (int s = 0; s < seconds; ++s)
                for (int offset = 0; offset < rate; offset += block)
                    clipped += writeBlockThroughTheFramework(*writer, audio, offset, std::min(block, rate - offset), bits,
                                                             scratch.data(), channels);
            writer->flush();
        }
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["msPerAudioSecond"] = 1000.0 * spent / (seconds * static_cast<double>(state.iterations()));
    state.counters["clipped"] = static_cast<double>(clipped);
    file.deleteFile();
}
} // namespace

BENCHMARK(BM_ExportWavWriterTenSeconds)->Arg(16)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportWavWriterTenSecondsThroughTheFramework)->Arg(16)->Arg(24)->Unit(benchmark::kMillisecond);
