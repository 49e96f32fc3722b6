// A block at rest as the program meets it on an audio device: every block comes after a
// period in which other work went through the caches, so what the block costs is mostly the
// memory it touches. Each block here follows a sweep through a buffer larger than the last
// level cache; only the block is timed. Three kinds of block take turns: one that takes every
// step (wholeUs), one that takes the resting path (restingUs, quiet blocks off) and a quiet
// block (quietUs, the time reported), which follows two blocks at rest that are not timed.
// The afterASound case first plays a hit and lets it die away: the main pair's output stage then
// rings on below anything a converter shows, which every kind of block plays. As on a device,
// each block starts with no MIDI (the MIDI the processor sends out is dropped).
#include "engine/AudioEngine.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "processor/PluginProcessor.h"
#include "support/ScopedEnvironment.h"
#include "support/TestSignals.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
void evictCaches(std::vector<std::uint64_t>& sweep)
{
    std::uint64_t sum = 0;
    for (size_t i = 0; i < sweep.size(); i += 8) // one word of every cache line
    {
        sweep[i] += 1;
        sum += sweep[i];
    }
    benchmark::DoNotOptimize(sum);
}

// A decaying tone on pad 0, hit, and blocks until its sound has died away.
void playAndDieAway(ovra::PluginProcessor& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    auto& engine = processor.getEngine();
    auto sound = ovra::test::makeDecayingTone(3000, 0.6f, 700.0f, 0.1, 0.2);
    if (!engine.getSampleCache().insertProcessed("bench:tone", sound, engine.getEngineRate()).ok)
        return;
    processor.getPadManager().padParameters(0).resetSampleInfo("bench:tone");
    engine.triggerPad(0, 0.9f);
    for (int b = 0; b < 300; ++b)
    {
        midi.clear();
        processor.processBlock(buffer, midi);
    }
}

void BM_ColdBlockAtRest(benchmark::State& state, bool afterASound)
{
    const juce::File folder = juce::File::createTempFile("ovra-bench-settings");
    folder.createDirectory();
    const ovra::test::ScopedEnvironment settings("OVRA_SETTINGS_DIR", folder.getFullPathName().toRawUTF8());
    {
        auto processor = std::make_unique<ovra::PluginProcessor>();
        processor->prepareToPlay(48000.0, 512);
        auto& engine = processor->getEngine();
        juce::AudioBuffer<float> buffer(2, 512);
        juce::MidiBuffer midi;
        for (int b = 0; b < 100; ++b) // settles
            processor->processBlock(buffer, midi);
        if (afterASound)
            playAndDieAway(*processor, buffer, midi);
        std::vector<std::uint64_t> sweep(std::size_t{48} << 17, 0); // 48 MiB
        const auto coldBlock = [&](bool skips, bool quiet)
        {
            engine.setSkipsRestingBlocks(skips);
            engine.setTakesQuietBlocks(quiet);
            evictCaches(sweep);
            midi.clear();
            const auto start = std::chrono::steady_clock::now();
            processor->processBlock(buffer, midi);
            benchmark::DoNotOptimize(buffer.getReadPointer(0));
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        // The kinds of block take turns, so that all meet the same load on the machine.
        double whole = 0.0;
        double resting = 0.0;
        double quiet = 0.0;
        int64_t rests = 0;
        int64_t quiets = 0;
        for (auto _ : state)
        {
            whole += coldBlock(false, false);
            int64_t restsBefore = engine.restingBlocks();
            resting += coldBlock(true, false);
            rests += engine.restingBlocks() - restsBefore;
            engine.setTakesQuietBlocks(true);
            for (int b = 0; b < 2; ++b) // the two rests a quiet block follows
            {
                midi.clear();
                processor->processBlock(buffer, midi);
            }
            const int64_t quietsBefore = engine.quietBlocks();
            const double q = coldBlock(true, true);
            quiet += q;
            quiets += engine.quietBlocks() - quietsBefore;
            state.SetIterationTime(q);
        }
        const auto n = static_cast<double>(state.iterations());
        state.counters["wholeUs"] = 1.0e6 * whole / n;
        state.counters["restingUs"] = 1.0e6 * resting / n;
        state.counters["quietUs"] = 1.0e6 * quiet / n;
        state.counters["restingShare"] = static_cast<double>(rests) / n;
        state.counters["quietShare"] = static_cast<double>(quiets) / n;
        processor->releaseResources();
    }
    folder.deleteRecursively();
}
} // namespace

BENCHMARK_CAPTURE(BM_ColdBlockAtRest, fromTheStart, false)
    ->Iterations(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ColdBlockAtRest, afterASound, true)
    ->Iterations(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
