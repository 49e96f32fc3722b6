// The derived-sample edits as the program runs them: a whole processor with a stereo minute at
// 26040 Hz loaded on pad 1 from a WAV file through its loader, the edit services wired as the
// machine face wires them (a project checkpoint before each edit, the history recording it),
// and the messages the edit posted delivered after it (the target: normalize, reverse and
// input gain under 100 ms each, those messages included).
#include "engine/AudioEngine.h"
#include "model/EditHistory.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "padedit/DerivedSampleEdits.h"
#include "padedit/DerivedSampleLedger.h"
#include "padedit/PadSampleServices.h"
#include "padedit/UndoableSampleLoader.h"
#include "processor/PluginProcessor.h"
#include "realtime/Retirer.h"

#include "support/ProcessorPadEditServices.h"
#include "support/QueuedMessages.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>

namespace
{
constexpr int programMinuteFrames = 26040 * 60;

struct ProgramEditBench
{
    ProgramEditBench()
    {
        juce::AudioBuffer<float> audio(2, programMinuteFrames);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < programMinuteFrames; ++i)
                audio.setSample(ch, i, 0.5f * std::sin(0.013f * static_cast<float>(i) + static_cast<float>(ch)));
        const auto file = folder.file("minute.wav");
        {
            juce::WavAudioFormat wav;
            std::unique_ptr<juce::AudioFormatWriter> writer(
                wav.createWriterFor(new juce::FileOutputStream(file), 26040.0, 2, 24, {}, 0));
            if (writer != nullptr)
                writer->writeFromAudioSampleBuffer(audio, 0, programMinuteFrames);
        }
        loaded = processor.getSampleLoader().loadSampleFile(0, file).ok;
        sourceId = processor.getPadManager().padParameters(0).sampleIdSnapshot();
        ovra::test::deliverQueuedMessages();
    }

    // Back to the loaded sound, with every derived sound gone so that the next edit computes.
    void reset()
    {
        processor.getEditHistory().clear();
        processor.getPadManager().padParameters(0).resetSampleInfo(sourceId);
        processor.getDerivedSamples().sweep();
        processor.getEngine().runHousekeeping(ovra::Retirer::nowMs() + 3'600'000);
        ovra::test::deliverQueuedMessages();
    }

    void run(benchmark::State& state, const std::function<int()>& edit)
    {
        if (!loaded)
        {
            state.SkipWithError("the minute did not load");
            return;
        }
        for (auto _ : state)
        {
            state.PauseTiming();
            reset();
            state.ResumeTiming();
            benchmark::DoNotOptimize(edit());
            ovra::test::deliverQueuedMessages();
        }
    }

    ovra::test::TempFolder folder;
    ovra::PluginProcessor processor;
    ovra::PadSampleServices services = ovra::test::processorPadEditServices(processor);
    juce::String sourceId;
    bool loaded = false;
};
} // namespace

static void normalizeLoadedMinute(benchmark::State& state)
{
    ProgramEditBench bench;
    bench.run(state, [&bench] { return ovra::normalizePadSample(bench.services, 0); });
}
BENCHMARK(normalizeLoadedMinute)->Unit(benchmark::kMillisecond);

static void reverseLoadedMinute(benchmark::State& state)
{
    ProgramEditBench bench;
    bench.run(state, [&bench] { return ovra::reversePadSample(bench.services, 0); });
}
BENCHMARK(reverseLoadedMinute)->Unit(benchmark::kMillisecond);

static void inputGainLoadedMinute(benchmark::State& state)
{
    ProgramEditBench bench;
    bench.run(state, [&bench] { return ovra::applySpInputGain(bench.services, 0, 12); });
}
BENCHMARK(inputGainLoadedMinute)->Unit(benchmark::kMillisecond);
