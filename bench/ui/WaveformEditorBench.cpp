// The whole waveform editor over a pad holding ten minutes of 48 kHz stereo: a full repaint at the
// whole sample and at 16 frames (1x and 2x), a wheel turn to the painted frame, showing the pad
// to its first full paint, and the editor's idle load over the main view. Run under a display
// (tests/support/with-display.sh):
//   with-display.sh build/bench/bench/ovra_benchmarks --benchmark_filter=WaveformEditor
#include "ui/RunMessageLoop.h"

#include "engine/AudioEngine.h"
#include "engine/SampleCache.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "processor/PluginProcessor.h"
#include "support/ProcessorWithOwnSettings.h"
#include "support/TempFolder.h"
#include "ui/editor/PluginEditor.h"
#include "ui/kit/MachineAssets.h"
#include "ui/mainview/MachineView.h"
#include "ui/waveform/WaveformEditorComponent.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
constexpr int tenMinutes = 48000 * 600;

std::unique_ptr<juce::AudioBuffer<float>> tenMinuteSound()
{
    auto buffer = std::make_unique<juce::AudioBuffer<float>>(2, tenMinutes);
    for (int c = 0; c < 2; ++c)
    {
        auto* data = buffer->getWritePointer(c);
        for (int i = 0; i < tenMinutes; ++i)
        {
            const int phase = i % 24000;
            data[i] = 0.7f * std::exp(-static_cast<float>(phase) / 2400.0f) *
                          std::sin(0.05f * static_cast<float>(phase) + static_cast<float>(c)) +
                      0.05f * std::sin(0.0013f * static_cast<float>(i));
        }
    }
    return buffer;
}

// An editor over a pad manager and a cache holding the long sound on pad 0, with a tempo,
// eight chops, a play range and a loop point, at the program's default size.
struct LongPadEditor
{
    juce::ValueTree root{ovra::ids::projectState};
    ovra::PadManager pads{root};
    ovra::SampleCache cache;
    ovra::ui::waveform::WaveformEditorComponent editor;

    LongPadEditor()
    {
        auto sound = tenMinuteSound();
        cache.insertProcessed("bench:long", sound, 48000.0);
        auto& pad = pads.padParameters(0);
        pad.resetSampleInfo("bench:long");
        pad.setPadName("Ten minutes");
        pad.setPadBpm(120.0);
        std::vector<ovra::PadRegion> chops;
        for (int k = 0; k < 8; ++k)
            chops.push_back({0.1f * static_cast<float>(k), 0.1f * static_cast<float>(k) + 0.08f, k, {}});
        pad.replaceRegions(chops);
        editor.setPadManager(&pads);
        editor.services.sampleCache = &cache;
        editor.setSize(894, 671);
    }

    void show()
    {
        editor.showForPad(0);
        editor.writePlayRange(pads.padParameters(0), tenMinutes / 10, tenMinutes / 2);
        editor.writeLoopPoint(pads.padParameters(0), tenMinutes / 4);
        editor.reloadFromPad();
    }
};

// A full repaint of the editor: every control, the canvas and the overview (target: under 8 ms
// at 1x), at the whole sample (0) and at 16 frames (1), at 1x and 2x.
void BM_WaveformEditorRepaint(benchmark::State& state)
{
    ovra::ui::MachineAssets::ensureLoaded();
    {
        LongPadEditor rig;
        rig.show();
        auto& editor = rig.editor;
        if (state.range(0) == 1)
            for (int i = 0; i < 40; ++i)
                editor.zoomAround(editor.display().getWidth(), editor.display().getWidth() / 2.0, 0.2);
        const float scale = static_cast<float>(state.range(1));
        benchmark::DoNotOptimize(editor.createComponentSnapshot(editor.getLocalBounds(), true, scale));
        for (auto _ : state)
            benchmark::DoNotOptimize(editor.createComponentSnapshot(editor.getLocalBounds(), true, scale));
        state.counters["frames"] = static_cast<double>(editor.view().end - editor.view().start);
    }
    ovra::ui::MachineAssets::releaseAll();
}
BENCHMARK(BM_WaveformEditorRepaint)->ArgsProduct({{0, 1}, {1, 2}})->Unit(benchmark::kMillisecond);

// A wheel turn (a zoom step in and out, or a sideways scroll) to the editor painted again
// (target: under 8 ms at 1x).
void BM_WaveformEditorWheelToPaint(benchmark::State& state)
{
    ovra::ui::MachineAssets::ensureLoaded();
    {
        LongPadEditor rig;
        rig.show();
        auto& editor = rig.editor;
        editor.zoomAround(editor.display().getWidth(), 300.0, 0.2);
        const bool zoom = state.range(0) == 0;
        float sign = 1.0f;
        for (auto _ : state)
        {
            sign = -sign;
            const juce::MouseWheelDetails wheel{zoom ? 0.0f : 0.3f * sign, zoom ? 0.3f * sign : 0.0f, false,
                                                false, false};
            editor.wheelMoved(300.0f, wheel);
            benchmark::DoNotOptimize(editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f));
        }
    }
    ovra::ui::MachineAssets::releaseAll();
}
BENCHMARK(BM_WaveformEditorWheelToPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// From showing the pad (its peaks built) to the first full paint of the editor.
void BM_WaveformEditorShowToFirstPaint(benchmark::State& state)
{
    ovra::ui::MachineAssets::ensureLoaded();
    {
        LongPadEditor rig;
        for (auto _ : state)
        {
            state.PauseTiming();
            rig.editor.closeEditor();
            rig.pads.setSelectedPad(1);
            state.ResumeTiming();
            rig.editor.showForPad(0);
            benchmark::DoNotOptimize(
                rig.editor.createComponentSnapshot(rig.editor.getLocalBounds(), true, 1.0f));
        }
    }
    ovra::ui::MachineAssets::releaseAll();
}
BENCHMARK(BM_WaveformEditorShowToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);

// The share of one core the program's window takes over 10 s with the editor shown on a pad
// and nothing playing, its 16 ms tick running (target: under 2 %); with the editor closed for
// comparison (1).
void BM_WaveformEditorIdleLoad(benchmark::State& state)
{
    ovra::ui::MachineAssets::ensureLoaded();
    {
        ovra::test::TempFolder folder;
        ovra::test::ProcessorWithOwnSettings owner(folder.path(), "WaveformEditorIdle",
                                                   juce::AudioProcessor::wrapperType_Standalone);
        auto& processor = *owner.processor;
        auto sound = std::make_unique<juce::AudioBuffer<float>>(2, 48000 * 20);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < sound->getNumSamples(); ++i)
                sound->setSample(c, i, 0.5f * std::sin(0.01f * static_cast<float>(i)));
        processor.getEngine().getSampleCache().insertProcessed("bench:idle", sound, 48000.0);
        processor.getPadManager().padParameters(0).resetSampleInfo("bench:idle");
        ovra::ui::PluginEditor window(processor);
        window.addToDesktop(0);
        window.setVisible(true);
        if (state.range(0) == 0)
            window.machineView()->openWaveformEditor(0);
        ovra::bench::runMessageLoopFor(1000); // first paints of the window
        for (auto _ : state)
            state.counters["corePercent"] = 100.0 * ovra::bench::idleCoreShare(10000);
        window.removeFromDesktop();
    }
    ovra::ui::MachineAssets::releaseAll();
}
BENCHMARK(BM_WaveformEditorIdleLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
