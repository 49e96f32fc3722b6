// The pads' drawing and polling costs. Run under a display (tests/support/with-display.sh):
//   with-display.sh build/test/bench/ovra_benchmarks --benchmark_filter=PadGrid
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "ui/RunMessageLoop.h"
#include "ui/kit/MachineAssets.h"
#include "ui/pads/PadGridComponent.h"
#include "ui/pads/PadsTestSupport.h"

#include <benchmark/benchmark.h>

namespace
{
// The active bank's pads named, on a ground that counts how often it is painted.
struct PadGridScene : juce::Component
{
    PadGridScene()
    {
        ovra::ui::MachineAssets::ensureLoaded();
        for (int pad = 0; pad < 8; ++pad)
        {
            pads.padParameters(pad).resetSampleInfo("file:///kit/sound" + juce::String(pad) + ".wav");
            pads.padParameters(pad).setPadName("Long Pad Name Number " + juce::String(pad + 1));
        }
        grid = std::make_unique<ovra::ui::PadGridComponent>(pads, nullptr, trigger);
        addAndMakeVisible(*grid);
        setSize(8 * 80 + 32 + 40, 160);
        grid->setBounds(20, 20, 8 * 80 + 32, 120);
        grid->mPadSize = 72.0f;
        grid->resized();
    }
    ~PadGridScene() override
    {
        grid.reset();
        ovra::ui::MachineAssets::releaseAll();
    }
    void paint(juce::Graphics& g) override
    {
        ++paints;
        g.fillAll(juce::Colour(0xFF202020));
    }

    juce::ValueTree root{ovra::ids::projectState};
    ovra::PadManager pads{root};
    ovra::test::RecordingPadTrigger trigger;
    ovra::test::ScriptedActivity activity;
    std::unique_ptr<ovra::ui::PadGridComponent> grid;
    int paints = 0;
};

// A full repaint of the grid with eight named pads, caches warm (target: under 2 ms at 1x,
// 4 ms at 2x).
void BM_PadGridRepaint(benchmark::State& state)
{
    PadGridScene scene;
    const float scale = (float)state.range(0);
    auto& grid = *scene.grid;
    benchmark::DoNotOptimize(grid.createComponentSnapshot(grid.getLocalBounds(), true, scale));
    for (auto _ : state)
        benchmark::DoNotOptimize(grid.createComponentSnapshot(grid.getLocalBounds(), true, scale));
}
BENCHMARK(BM_PadGridRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A new grid up to its first full paint: pads, labels, shadows and face copies made afresh
// (the machine assets stay loaded, as they do while a processor lives).
void BM_PadGridCreateToFirstPaint(benchmark::State& state)
{
    ovra::ui::MachineAssets::ensureLoaded();
    for (auto _ : state)
    {
        PadGridScene scene;
        benchmark::DoNotOptimize(scene.createComponentSnapshot(scene.getLocalBounds(), true, 1.0f));
    }
    ovra::ui::MachineAssets::releaseAll();
}
BENCHMARK(BM_PadGridCreateToFirstPaint)->Unit(benchmark::kMillisecond);

// The grid idle in a window for ten seconds, polling an activity source where nothing
// happens: the share of one core the process uses (target: under 0.5 %) and how often the
// grid's area was painted meanwhile (target: never).
void BM_PadGridIdlePoll(benchmark::State& state)
{
    PadGridScene scene;
    scene.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    scene.setVisible(true);
    scene.grid->setActivitySource(&scene.activity);
    // Let the first paints of the new window happen before measuring.
    ovra::bench::runMessageLoopFor(500);
    double share = 0.0;
    int paints = 0;
    for (auto _ : state)
    {
        scene.paints = 0;
        share = ovra::bench::idleCoreShare(10000);
        paints = scene.paints;
    }
    state.counters["polling"] = scene.grid->isPolling() ? 1.0 : 0.0;
    scene.removeFromDesktop();
    state.counters["cpu_percent_of_one_core"] = share * 100.0;
    state.counters["repaints"] = paints;
}
BENCHMARK(BM_PadGridIdlePoll)->Unit(benchmark::kSecond)->Iterations(1);
} // namespace
