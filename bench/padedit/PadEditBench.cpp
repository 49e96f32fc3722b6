// Cost of the derived-sample edits on a 60-second stereo sound at 26040 Hz (targets: normalize,
// reverse and input gain under 100 ms each, a clean 150 % stretch under 2 s), of undoing one
// such edit (under 1 ms), and of repainting the time-stretch dialog (under 8 ms at 1x). The
// edits run on a bare engine here; PadEditInProgramBench runs them in a whole processor.
#include "engine/AudioEngine.h"
#include "engine/ConverterStage.h"
#include "engine/SampleCache.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "padedit/DerivedSampleEdits.h"
#include "padedit/DerivedSampleLedger.h"
#include "padedit/PadSampleServices.h"
#include "ui/waveform/TimestretchDialog.h"

#include "support/QueuedMessages.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>

namespace
{
constexpr int minuteAtMachineRate = 26040 * 60;

struct EditBench
{
    EditBench()
    {
        auto sound = std::make_unique<juce::AudioBuffer<float>>(2, minuteAtMachineRate);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < minuteAtMachineRate; ++i)
                sound->setSample(ch, i, 0.5f * std::sin(0.013f * static_cast<float>(i) + ch));
        engine.getSampleCache().insertProcessed("bench:x", sound, 26040.0);
        services.padManager = &pads;
        services.sampleCache = &engine.getSampleCache();
        services.committer = &engine;
        services.history = &history;
        services.derived = &ledger;
        reset();
    }

    // Back to the source, with every derived sound gone so that the next edit computes, and
    // the sounds it retired freed as the program's housekeeping frees them (kept, a minute per
    // run would pile up to gigabytes and time the system's page faults).
    void reset()
    {
        history.clear();
        pads.padParameters(0).resetSampleInfo("bench:x");
        ledger.sweep();
        freeRetired();
    }

    void freeRetired()
    {
        ovra::test::deliverQueuedMessages();
        engine.runHousekeeping(ovra::Retirer::nowMs() + 3'600'000);
    }

    void run(benchmark::State& state, const std::function<int()>& edit)
    {
        for (auto _ : state)
        {
            state.PauseTiming();
            reset();
            state.ResumeTiming();
            benchmark::DoNotOptimize(edit());
        }
    }

    juce::ValueTree root{ovra::ids::projectState};
    ovra::PadManager pads{root};
    ovra::AudioEngine engine{pads};
    ovra::EditHistory history;
    ovra::DerivedSampleLedger ledger{engine.getSampleCache(), pads};
    ovra::PadSampleServices services;
};

} // namespace

static void normalizeMinute(benchmark::State& state)
{
    EditBench bench;
    bench.run(state, [&bench] { return ovra::normalizePadSample(bench.services, 0); });
}
BENCHMARK(normalizeMinute)->Unit(benchmark::kMillisecond);

static void reverseMinute(benchmark::State& state)
{
    EditBench bench;
    bench.run(state, [&bench] { return ovra::reversePadSample(bench.services, 0); });
}
BENCHMARK(reverseMinute)->Unit(benchmark::kMillisecond);

static void inputGainMinute(benchmark::State& state)
{
    EditBench bench;
    bench.run(state, [&bench] { return ovra::applySpInputGain(bench.services, 0, 12); });
}
BENCHMARK(inputGainMinute)->Unit(benchmark::kMillisecond);

static void cleanStretchMinute(benchmark::State& state)
{
    EditBench bench;
    ovra::TimeStretchEngine::Options options;
    options.percent = 150.0f;
    bench.run(state, [&bench, options] { return ovra::timestretchPadSample(bench.services, 0, options); });
}
BENCHMARK(cleanStretchMinute)->Unit(benchmark::kMillisecond)->Iterations(3);

static void undoDerivedEdit(benchmark::State& state)
{
    EditBench bench;
    bench.reset();
    ovra::normalizePadSample(bench.services, 0);
    for (auto _ : state)
    {
        bench.history.undo();
        bench.history.redo();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(undoDerivedEdit)->Unit(benchmark::kMicrosecond);

static void timestretchDialogRepaint(benchmark::State& state)
{
    const float scale = static_cast<float>(state.range(0));
    ovra::ui::waveform::TimestretchDialog dialog;
    dialog.setBounds(0, 0, 640, 480);
    dialog.projectBpm = [] { return 120.0; };
    ovra::TimeStretchEngine::Options options;
    options.algorithm = 1;
    options.percent = 75.0f;
    dialog.open(options, 90.0);
    juce::Image image(juce::Image::ARGB, juce::roundToInt(640 * scale), juce::roundToInt(480 * scale), true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale));
        dialog.paintEntireComponent(g, false);
    }
}
BENCHMARK(timestretchDialogRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// What storing a finished minute costs the engine's cache: the part of every derived edit
// above that is not the edit's own arithmetic (its converted twin is made on the loader pool).
static void storeDerivedMinute(benchmark::State& state)
{
    EditBench bench;
    const auto* source = bench.engine.getSampleCache().getBuffer("bench:x");
    int n = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        bench.engine.getSampleCache().evictWithPrefix("bench:store", {});
        bench.freeRetired();
        juce::AudioBuffer<float> copy(*source);
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            bench.engine.commitSample("bench:store" + juce::String(n++), std::move(copy), 26040.0));
    }
}
BENCHMARK(storeDerivedMinute)->Unit(benchmark::kMillisecond);

// The converted twin of that minute, as the loader pool makes it after the edit has returned.
static void convertedTwinOfMinute(benchmark::State& state)
{
    EditBench bench;
    const auto* source = bench.engine.getSampleCache().getBuffer("bench:x");
    for (auto _ : state)
        benchmark::DoNotOptimize(ovra::converterstage::makeConvertedTwin(*source));
}
BENCHMARK(convertedTwinOfMinute)->Unit(benchmark::kMillisecond);
