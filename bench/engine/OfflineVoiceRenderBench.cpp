// Cost of rendering a ten-second pad offline, the first stage of resampling a pad.
#include "engine/OfflineVoiceRender.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
constexpr double machineRate = 26040.0;
constexpr double renderRate = 48000.0;

const juce::AudioBuffer<float>& tenSecondPad()
{
    static const juce::AudioBuffer<float> sound = []
    {
        juce::AudioBuffer<float> b(2, static_cast<int>(10.0 * machineRate));
        std::mt19937 random(11);
        std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < b.getNumSamples(); ++i)
                b.setSample(ch, i, dist(random));
        return b;
    }();
    return sound;
}

void renderPad(benchmark::State& state, const ovra::OfflineVoiceRender::VoiceParameters& parameters)
{
    const auto& sound = tenSecondPad();
    int64_t rendered = 0;
    for (auto _ : state)
    {
        ovra::OfflineVoiceRender::VoiceState voice;
        const auto out =
            ovra::OfflineVoiceRender::render(sound, machineRate, renderRate, parameters, {}, voice);
        rendered += out.audio.getNumSamples();
        benchmark::DoNotOptimize(out.audio.getReadPointer(0));
    }
    state.SetItemsProcessed(rendered);
}

// The machine's own read at its pitch grid: one sample per output sample.
void OfflineRenderMachineUnity(benchmark::State& state)
{
    renderPad(state, {});
}

// Machine read off the unit grid (fine pitch), with the voice filter, a Chebyshev preset and
// the multi-mode filter all running.
void OfflineRenderMachineTunedFiltered(benchmark::State& state)
{
    ovra::OfflineVoiceRender::VoiceParameters parameters;
    parameters.playback.finePitch = 30.0f;
    parameters.filter.filterBypass = false;
    parameters.filter.cutoff = 3000.0f;
    parameters.filter.resonantPreset = 2;
    parameters.filter.multiFilterOn = true;
    renderPad(state, parameters);
}

// Windowed-sinc reads an octave up: a wider kernel and half the output length.
void OfflineRenderCleanOctaveUp(benchmark::State& state)
{
    ovra::OfflineVoiceRender::VoiceParameters parameters;
    parameters.pitch = 12.0f;
    parameters.playback.pitchMode = 1;
    renderPad(state, parameters);
}

// Windowed-sinc reads an octave down: the narrowest kernel, twice the output length.
void OfflineRenderCleanOctaveDown(benchmark::State& state)
{
    ovra::OfflineVoiceRender::VoiceParameters parameters;
    parameters.pitch = -12.0f;
    parameters.playback.pitchMode = 1;
    renderPad(state, parameters);
}
} // namespace

BENCHMARK(OfflineRenderMachineUnity)->Unit(benchmark::kMillisecond);
BENCHMARK(OfflineRenderMachineTunedFiltered)->Unit(benchmark::kMillisecond);
BENCHMARK(OfflineRenderCleanOctaveUp)->Unit(benchmark::kMillisecond);
BENCHMARK(OfflineRenderCleanOctaveDown)->Unit(benchmark::kMillisecond);
