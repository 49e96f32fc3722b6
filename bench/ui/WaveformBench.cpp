// The waveform canvas and its peak pyramid over a ten-minute 48 kHz stereo sample. Run under a
// display (tests/support/with-display.sh):
//   with-display.sh build/bench/bench/ovra_benchmarks --benchmark_filter=Waveform
#include "engine/SampleCache.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/WaveformDisplayComponent.h"
#include "ui/kit/WaveformPeakPyramid.h"
#include "ui/waveform/WaveformEditorComponent.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
constexpr int tenMinutesAt48k = 48000 * 600;

// Ten minutes of a stereo signal with drum-like hits every half second, made once.
const juce::AudioBuffer<float>& tenMinuteSample()
{
    static const auto sample = []
    {
        auto buffer = std::make_unique<juce::AudioBuffer<float>>(2, tenMinutesAt48k);
        for (int c = 0; c < 2; ++c)
        {
            auto* data = buffer->getWritePointer(c);
            for (int i = 0; i < tenMinutesAt48k; ++i)
            {
                const int phase = i % 24000;
                const float hit = std::exp(-static_cast<float>(phase) / 2400.0f);
                data[i] = 0.7f * hit * std::sin(0.05f * static_cast<float>(phase) + static_cast<float>(c)) +
                          0.05f * std::sin(0.0013f * static_cast<float>(i));
            }
        }
        return buffer;
    }();
    return *sample;
}

// The pyramid of the whole sample from scratch (target: under 100 ms).
void BM_WaveformPyramidBuild(benchmark::State& state)
{
    const auto& sample = tenMinuteSample();
    for (auto _ : state)
    {
        ovra::ui::WaveformPeakPyramid pyramid;
        pyramid.build(sample, ovra::ui::WaveformPeakPyramid::SeparateLanes);
        benchmark::DoNotOptimize(pyramid.getNumLevels());
    }
}
BENCHMARK(BM_WaveformPyramidBuild)->Unit(benchmark::kMillisecond);

// 2,000 columns of the whole sample, or of a stretch of it (target: under 1 ms).
void BM_WaveformGetPeaks(benchmark::State& state)
{
    ovra::ui::WaveformPeakPyramid pyramid;
    pyramid.build(tenMinuteSample(), ovra::ui::WaveformPeakPyramid::SeparateLanes);
    std::vector<ovra::ui::WaveformPeakPyramid::Peak> out;
    const int64_t span = state.range(0) == 0 ? tenMinutesAt48k : 48000;
    for (auto _ : state)
    {
        pyramid.getPeaks(0, 1000, 1000 + span, 2000, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_WaveformGetPeaks)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A full repaint of the editor's canvas (834 x 381) with regions, grid, selection and loop, at
// the whole sample, a tenth of it and 16 frames, at 1x and 2x (target: under 8 ms at 1x).
void BM_WaveformCanvasRepaint(benchmark::State& state)
{
    ovra::ui::MachineAssets::ensureLoaded();
    {
        ovra::ui::WaveformDisplayComponent canvas;
        canvas.setSize(834, 381);
        canvas.setSample(&tenMinuteSample(), 0, 48000.0);
        const int64_t total = tenMinutesAt48k;
        const int64_t spans[] = {total, total / 10, 16};
        const int64_t span = spans[state.range(0)];
        canvas.mViewStart = total / 3;
        canvas.mViewEnd = total / 3 + span;
        canvas.mSelectionStart = total / 3 + span / 4;
        canvas.mSelectionEnd = total / 3 + span / 2;
        canvas.mSelectionVisible = true;
        canvas.mLoopPosition = total / 3 + span / 3;
        canvas.mLoopVisible = true;
        for (int k = 0; k < 8; ++k)
            canvas.mRegions.push_back({total / 3 + k * span / 8, total / 3 + (k + 1) * span / 8, k, ""});
        for (int64_t p = canvas.mViewStart; p < canvas.mViewEnd && canvas.mGridLines.size() < 1024;
             p += std::max<int64_t>(span / 64, 1))
            canvas.mGridLines.push_back(p);
        const float scale = static_cast<float>(state.range(1));
        benchmark::DoNotOptimize(canvas.createComponentSnapshot(canvas.getLocalBounds(), true, scale));
        for (auto _ : state)
            benchmark::DoNotOptimize(canvas.createComponentSnapshot(canvas.getLocalBounds(), true, scale));
    }
    ovra::ui::MachineAssets::releaseAll();
}
BENCHMARK(BM_WaveformCanvasRepaint)->ArgsProduct({{0, 1, 2}, {1, 2}})->Unit(benchmark::kMillisecond);

// The grid's downbeat of a pad with a tempo and chops: the transient detection of the whole
// sample, once per sample (target: under 250 ms).
void BM_WaveformGridAnchor(benchmark::State& state)
{
    juce::ValueTree root{ovra::ids::projectState};
    ovra::PadManager pads{root};
    ovra::SampleCache cache;
    juce::AudioBuffer<float> copy(tenMinuteSample());
    for (auto _ : state)
    {
        state.PauseTiming();
        const juce::String id = "bench:" + juce::String(state.iterations());
        auto owned = std::make_unique<juce::AudioBuffer<float>>(copy);
        cache.insertProcessed(id, owned, 48000.0);
        auto& pad = pads.padParameters(0);
        pad.resetSampleInfo(id);
        pad.replaceRegions({{0.0f, 0.5f, 0, ""}});
        pad.clearPadBpm();
        ovra::ui::waveform::WaveformEditorComponent editor;
        editor.setPadManager(&pads);
        editor.services.sampleCache = &cache;
        editor.setSize(894, 671);
        editor.setVisible(true);
        editor.reloadFromPad();
        pad.setPadBpm(120.0); // the grid's first need of the anchor is the one timed
        state.ResumeTiming();
        benchmark::DoNotOptimize(editor.gridAnchor(pad));
    }
}
BENCHMARK(BM_WaveformGridAnchor)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
