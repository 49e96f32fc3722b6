// The audio callback with the transport stopped and nothing sounding, as the program runs at
// rest on an audio device: one second of 512-sample stereo blocks at the device rate (the
// machine renders at 26040 Hz and the output converter brings it to the device's rate).
// corePercent is the share of one core the callback takes (target: under 0.3 %). The
// restingPath cases turn the quiet blocks off, so that the engine takes its resting path in
// every block (what the quiet blocks save). The afterASound cases first play a hit and let it
// die away: the main pair's output stage then rings on below anything a converter shows. As on
// a device, each block starts with no MIDI (the MIDI the processor sends out is dropped).
#include "engine/AudioEngine.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "processor/PluginProcessor.h"
#include "support/ScopedEnvironment.h"
#include "support/TestSignals.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

namespace
{
// A decaying tone on pad 0, hit, and two seconds of blocks for its sound to die away in.
void hitAndLetRingOut(ovra::PluginProcessor& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                      int blocksPerSecond)
{
    auto& engine = processor.getEngine();
    auto sound = ovra::test::makeDecayingTone(3000, 0.6f, 700.0f, 0.1, 0.2);
    if (!engine.getSampleCache().insertProcessed("bench:rest-tone", sound, engine.getEngineRate()).ok)
        return;
    processor.getPadManager().padParameters(0).resetSampleInfo("bench:rest-tone");
    engine.triggerPad(0, 0.9f);
    for (int b = 0; b < 2 * blocksPerSecond; ++b)
    {
        midi.clear();
        processor.processBlock(buffer, midi);
    }
}

void BM_PluginProcessorAtRest(benchmark::State& state, double deviceRate, bool quiet, bool afterASound)
{
    const juce::File folder = juce::File::createTempFile("ovra-bench-settings");
    folder.createDirectory();
    const ovra::test::ScopedEnvironment settings("OVRA_SETTINGS_DIR", folder.getFullPathName().toRawUTF8());
    {
        auto processor = std::make_unique<ovra::PluginProcessor>();
        processor->prepareToPlay(deviceRate, 512);
        processor->getEngine().setTakesQuietBlocks(quiet);
        juce::AudioBuffer<float> buffer(2, 512);
        juce::MidiBuffer midi;
        const int blocksPerSecond = static_cast<int>(std::ceil(deviceRate / 512.0));
        for (int b = 0; b < blocksPerSecond; ++b) // settles
            processor->processBlock(buffer, midi);
        if (afterASound)
            hitAndLetRingOut(*processor, buffer, midi, blocksPerSecond);
        double seconds = 0.0;
        for (auto _ : state)
        {
            const auto start = std::chrono::steady_clock::now();
            for (int b = 0; b < blocksPerSecond; ++b)
            {
                midi.clear();
                processor->processBlock(buffer, midi);
                benchmark::DoNotOptimize(buffer.getReadPointer(0));
            }
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        state.counters["corePercent"] = 100.0 * seconds / static_cast<double>(state.iterations());
        processor->releaseResources();
    }
    folder.deleteRecursively();
}
} // namespace

BENCHMARK_CAPTURE(BM_PluginProcessorAtRest, at_48000_restingPath, 48000.0, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PluginProcessorAtRest, at_48000, 48000.0, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PluginProcessorAtRest, at_44100_restingPath, 44100.0, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PluginProcessorAtRest, at_44100, 44100.0, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PluginProcessorAtRest, at_48000_afterASound_restingPath, 48000.0, false, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PluginProcessorAtRest, at_48000_afterASound, 48000.0, true, true)->Unit(benchmark::kMillisecond);
