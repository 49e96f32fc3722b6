// The editor's costs: a full repaint at 1x and 2x (target under 8 ms at 1x), the processor
// time of an open editor at rest (target under 2 % of a core over 10 s) and the time from
// building the processor to the editor's first paint on screen (target under 1.5 s). Run
// under a display:
//   with-display.sh build/test/bench/ovra_benchmarks --benchmark_filter=Editor
#include "support/ProcessorWithOwnSettings.h"
#include "support/TempFolder.h"
#include "ui/editor/PluginEditor.h"
#include "ui/kit/MachineAssets.h"

#include "ui/RunMessageLoop.h"

#include <benchmark/benchmark.h>

namespace
{
struct EditorBenchRig
{
    EditorBenchRig()
        : owner(folder.path(), "EditorBench", juce::AudioProcessor::wrapperType_Standalone)
    {
        ovra::ui::MachineAssets::ensureLoaded();
    }
    ~EditorBenchRig() { ovra::ui::MachineAssets::releaseAll(); }

    ovra::test::TempFolder folder;
    ovra::test::ProcessorWithOwnSettings owner;
};

// A whole repaint of the editor at its default size with its caches warm.
void BM_EditorRepaint(benchmark::State& state)
{
    EditorBenchRig rig;
    ovra::ui::PluginEditor editor(*rig.owner.processor);
    const float scale = (float)state.range(0);
    benchmark::DoNotOptimize(editor.createComponentSnapshot(editor.getLocalBounds(), true, scale));
    for (auto _ : state)
        benchmark::DoNotOptimize(editor.createComponentSnapshot(editor.getLocalBounds(), true, scale));
}
BENCHMARK(BM_EditorRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// An open editor on screen left alone for 10 s: processor time as a share of one core.
void BM_EditorIdleCpu(benchmark::State& state)
{
    EditorBenchRig rig;
    ovra::ui::PluginEditor editor(*rig.owner.processor);
    editor.addToDesktop(juce::ComponentPeer::windowAppearsOnTaskbar);
    editor.setVisible(true);
    ovra::bench::runMessageLoopFor(1000);
    double share = 0.0;
    for (auto _ : state)
        share = ovra::bench::idleCoreShare(10000);
    state.counters["core_percent"] = share * 100.0;
    editor.removeFromDesktop();
}
BENCHMARK(BM_EditorIdleCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

// The window that holds the editor; it notes its first paint.
class EditorFirstPaintProbe : public juce::Component
{
public:
    void paint(juce::Graphics& g) override
    {
        painted = true;
        g.fillAll(juce::Colours::black);
    }
    bool painted = false;
};

// From building the processor to the first paint of its editor's window.
void BM_EditorSpawnToFirstPaint(benchmark::State& state)
{
    ovra::ui::MachineAssets::ensureLoaded();
    for (auto _ : state)
    {
        ovra::test::TempFolder folder;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        ovra::test::ProcessorWithOwnSettings owner(folder.path(), "EditorSpawn",
                                                   juce::AudioProcessor::wrapperType_Standalone);
        auto editor = std::make_unique<ovra::ui::PluginEditor>(*owner.processor);
        EditorFirstPaintProbe window;
        window.setSize(editor->getWidth(), editor->getHeight());
        window.addAndMakeVisible(*editor);
        window.addToDesktop(juce::ComponentPeer::windowAppearsOnTaskbar);
        window.setVisible(true);
        while (!window.painted && juce::Time::getMillisecondCounterHiRes() - start < 10000)
            if (!juce::dispatchNextMessageOnSystemQueue(true))
                juce::Thread::sleep(1);
        state.SetIterationTime((juce::Time::getMillisecondCounterHiRes() - start) / 1000.0);
        window.removeFromDesktop();
        editor.reset();
    }
    ovra::ui::MachineAssets::releaseAll();
}
BENCHMARK(BM_EditorSpawnToFirstPaint)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace

namespace
{
// The same 10 s with the processor alone, no editor: the share that is not the editor's.
void BM_EditorIdleCpuProcessorOnly(benchmark::State& state)
{
    EditorBenchRig rig;
    ovra::bench::runMessageLoopFor(1000);
    double share = 0.0;
    for (auto _ : state)
        share = ovra::bench::idleCoreShare(10000);
    state.counters["core_percent"] = share * 100.0;
}
BENCHMARK(BM_EditorIdleCpuProcessorOnly)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
