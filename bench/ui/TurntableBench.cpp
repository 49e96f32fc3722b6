// The turntable view at the main view's full size (1317 x 839) over its model, the deck pad
// holding a named sound. Run under a display (tests/support/with-display.sh):
//   with-display.sh build/bench/bench/ovra_benchmarks --benchmark_filter=Turntable
#include "ui/CpuTime.h"
#include "ui/RunMessageLoop.h"
#include "ui/kit/MachineAssets.h"
#include "ui/turntable/TurntableComponent.h"
#include "ui/turntable/TurntableModelRig.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
struct TurntableScene
{
    TurntableScene()
    {
        ovra::ui::MachineAssets::ensureLoaded();
        model = std::make_unique<ovra::test::TurntableModelRig>();
        auto& pad = model->pad(0);
        pad.resetSampleInfo("bench:sound");
        pad.setPadName("Breakbeat 93");
        pad.setPadBpm(93.0);
        pad.setPadKey("Am");
        model->sampleLength = 100000;
        deck = std::make_unique<ovra::ui::turntable::TurntableComponent>();
        deck->setViewModel(model->model.get());
        deck->setSize(1317, 839);
        deck->setVisible(true);
        deck->tick();
    }
    ~TurntableScene()
    {
        deck.reset();
        model.reset();
        ovra::ui::MachineAssets::releaseAll();
    }

    std::unique_ptr<ovra::test::TurntableModelRig> model;
    std::unique_ptr<ovra::ui::turntable::TurntableComponent> deck;
};

// A full repaint of the view (deck, record, arm, mixer side, cue strip), at 1x and 2x
// (target: under 8 ms at 1x).
void BM_TurntableFullRepaint(benchmark::State& state)
{
    TurntableScene scene;
    const float scale = static_cast<float>(state.range(0));
    scene.deck->followPixelScale(scale);
    auto& deck = *scene.deck;
    benchmark::DoNotOptimize(deck.createComponentSnapshot(deck.getLocalBounds(), true, scale));
    for (auto _ : state)
        benchmark::DoNotOptimize(deck.createComponentSnapshot(deck.getLocalBounds(), true, scale));
}
BENCHMARK(BM_TurntableFullRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// One frame of a spinning record: the tick and the area it repaints, at 1x (target: 4 ms).
void BM_TurntableSpinningFrame(benchmark::State& state)
{
    TurntableScene scene;
    scene.deck->followPixelScale(1.0f);
    auto& deck = *scene.deck;
    const auto area = deck.motionArea();
    float fraction = 0.0f;
    for (auto _ : state)
    {
        fraction += 0.00926f;
        scene.model->fraction = fraction - static_cast<float>(static_cast<int>(fraction));
        deck.tick();
        benchmark::DoNotOptimize(deck.createComponentSnapshot(area, true, 1.0f));
    }
}
BENCHMARK(BM_TurntableSpinningFrame)->Unit(benchmark::kMillisecond);

// A new size at 2x: the layout with its caches made for the screen, and the paint after it.
void BM_TurntableResizeAt2x(benchmark::State& state)
{
    TurntableScene scene;
    auto& deck = *scene.deck;
    deck.followPixelScale(2.0f);
    int step = 0;
    for (auto _ : state)
    {
        deck.setSize(1317 - (++step % 2) * 40, 839);
        benchmark::DoNotOptimize(deck.createComponentSnapshot(deck.getLocalBounds(), true, 2.0f));
    }
}
BENCHMARK(BM_TurntableResizeAt2x)->Unit(benchmark::kMillisecond);

// The open view in a window with the deck stopped, for 10 seconds: CPU of the whole process
// (target: under 2 % of a core).
void BM_TurntableOpenAndStoppedIdle(benchmark::State& state)
{
    TurntableScene scene;
    auto& deck = *scene.deck;
    deck.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    deck.showView();
    ovra::bench::runMessageLoopFor(1000);
    for (auto _ : state)
    {
        const double before = ovra::bench::cpuSecondsOf();
        ovra::bench::runMessageLoopFor(10000);
        state.counters["cpu_percent"] = 100.0 * (ovra::bench::cpuSecondsOf() - before) / 10.0;
    }
    deck.close();
    deck.removeFromDesktop();
}
BENCHMARK(BM_TurntableOpenAndStoppedIdle)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
