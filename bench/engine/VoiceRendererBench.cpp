// The voice's worst case on its own: 32 voices in the clean mode at +48 semitones with every
// filter and the converter stage on, without the engine around them, for a sound recorded at
// the engine rate (every voice steps by exactly 16 samples, so its read kernel repeats from
// sample to sample) and at 44100 Hz (a fractional step: every sample needs new weights).
// Reports "budget_share", the share of one core's real-time budget.
#include "engine/VoiceRenderer.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>

namespace
{
constexpr double deviceRate = 48000.0;
constexpr int deviceBlock = 512;
constexpr double engineRate = 26040.0;

std::unique_ptr<juce::AudioBuffer<float>> makeSound(int samples)
{
    auto sound = std::make_unique<juce::AudioBuffer<float>>(2, samples);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < samples; ++i)
            sound->setSample(ch, i, static_cast<float>(0.5 * std::sin(i * 0.013 * (ch + 1))));
    return sound;
}

void reportBudget(benchmark::State& state)
{
    const double budgetSeconds = deviceBlock / deviceRate;
    state.counters["budget_share"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * budgetSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

// 32 voices in the clean mode at +48 semitones with every filter on and the converter
// stage on, restarted before they run out, rendered in engine-sized blocks.
static void cleanVoices(benchmark::State& state)
{
    const double soundRate = static_cast<double>(state.range(0));
    const int engineBlock = static_cast<int>(std::ceil(deviceBlock * engineRate / deviceRate));
    auto sound = makeSound(26040 * 8);
    std::array<float, 4096> converterTable{};
    for (size_t i = 0; i < converterTable.size(); ++i)
        converterTable[i] = 0.25f * static_cast<float>(std::sin(0.01 * static_cast<double>(i)));

    std::array<ovra::VoiceRenderer, 32> voices;
    ovra::VoiceRenderer::FilterSettings filter;
    filter.filterBypass = false;
    filter.cutoff = 3000.0f;
    filter.resonantPreset = 2;
    filter.multiFilterOn = true;
    ovra::VoiceRenderer::PlaybackSettings playback;
    playback.pitchMode = 1;
    const auto restart = [&](ovra::VoiceRenderer& v, int pad)
    {
        v.reset();
        v.start({.sound = sound.get(),
                 .envelope = {},
                 .filter = filter,
                 .playback = playback,
                 .velocity = 1.0f,
                 .pitch = 48.0f,
                 .soundRate = soundRate,
                 .pad = pad,
                 .liveParameters = nullptr,
                 .fixedParameters = false,
                 .parameterPad = -1,
                 .sevenBitPitch = true});
        v.setConverter(converterTable.data(), true);
        v.setEnvelopeZipper(true);
    };
    for (auto& v : voices)
    {
        v.prepare(engineRate);
        restart(v, 0);
    }

    juce::AudioBuffer<float> out(2, engineBlock);
    for (auto _ : state)
    {
        out.clear();
        for (size_t slot = 0; slot < voices.size(); ++slot)
        {
            auto& v = voices[slot];
            if (!v.isActive() || v.getReadPosition() > v.getRegion().endIndex - 30000.0)
            {
                state.PauseTiming();
                restart(v, static_cast<int>(slot));
                state.ResumeTiming();
            }
            v.renderVoice(out, 0, engineBlock);
        }
        benchmark::DoNotOptimize(out.getReadPointer(0));
    }
    reportBudget(state);
}
BENCHMARK(cleanVoices)->Arg(26040)->Arg(44100)->Unit(benchmark::kMicrosecond)->UseRealTime();
