// The effects rack at 1000 x 800 over a real processor, its master chain holding eight built-in
// effects with faceplates. Run under a display (tests/support/with-display.sh):
//   with-display.sh build/bench/bench/ovra_benchmarks --benchmark_filter=EffectsRack
#include "effectcontrol/EffectsController.h"
#include "effects/EffectType.h"
#include "processor/PluginProcessor.h"
#include "support/ProcessorWithOwnSettings.h"
#include "support/TempFolder.h"
#include "ui/RunMessageLoop.h"
#include "ui/effects/rack/EffectsRackComponent.h"
#include "ui/kit/MachineAssets.h"
#include "ui/mainview/PanelServices.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{
struct RackScene
{
    RackScene()
    {
        ovra::ui::MachineAssets::ensureLoaded();
        auto& effects = owner.processor->getEffectsController();
        const ovra::EffectType types[] = {ovra::EffectType::reverb,  ovra::EffectType::delay,   ovra::EffectType::chorus,
                                          ovra::EffectType::qorx160Compressor, ovra::EffectType::graphicEq,
                                          ovra::EffectType::vinyl,   ovra::EffectType::filter,  ovra::EffectType::zavoz};
        for (int slot = 0; slot < 8; ++slot)
            effects.addEffect(ovra::EffectChainTarget::Master, 0, types[slot], slot);
        rack = std::make_unique<ovra::ui::EffectsRackComponent>(
            ovra::ui::mainview::effectsRackServices(*owner.processor));
        rack->setSize(1000, 800);
        rack->open();
    }
    ~RackScene()
    {
        rack.reset();
        ovra::ui::MachineAssets::releaseAll();
    }

    ovra::test::TempFolder folder;
    ovra::test::ProcessorWithOwnSettings owner{folder.path(), "RackBench", juce::AudioProcessor::wrapperType_Standalone};
    std::unique_ptr<ovra::ui::EffectsRackComponent> rack;
};

// A full repaint of the rack tall enough (1000 x 1700) to show all eight faceplates, at 1x and
// 2x (target: under 8 ms at both).
void BM_EffectsRackFullRepaint(benchmark::State& state)
{
    RackScene scene;
    const float scale = static_cast<float>(state.range(0));
    auto& rack = *scene.rack;
    rack.setSize(1000, 1700);
    benchmark::DoNotOptimize(rack.createComponentSnapshot(rack.getLocalBounds(), true, scale));
    for (auto _ : state)
        benchmark::DoNotOptimize(rack.createComponentSnapshot(rack.getLocalBounds(), true, scale));
}
BENCHMARK(BM_EffectsRackFullRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A rebuild with eight filled rows (target: under 3 ms).
void BM_EffectsRackRebuild(benchmark::State& state)
{
    RackScene scene;
    for (auto _ : state)
        scene.rack->rebuild();
}
BENCHMARK(BM_EffectsRackRebuild)->Unit(benchmark::kMillisecond);

// Opening the rack and painting it the first time (target: under 50 ms).
void BM_EffectsRackOpenToFirstPaint(benchmark::State& state)
{
    RackScene scene;
    auto& rack = *scene.rack;
    for (auto _ : state)
    {
        rack.dismiss();
        rack.open();
        benchmark::DoNotOptimize(rack.createComponentSnapshot(rack.getLocalBounds(), true, 1.0f));
    }
}
BENCHMARK(BM_EffectsRackOpenToFirstPaint)->Unit(benchmark::kMillisecond);

// The open rack in a window with nothing playing, for 10 seconds: CPU of the whole process,
// the processor's own timers included (target: under 1 % of a core).
void BM_EffectsRackOpenIdle(benchmark::State& state)
{
    RackScene scene;
    auto& rack = *scene.rack;
    rack.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    rack.open();
    ovra::bench::runMessageLoopFor(1000);
    for (auto _ : state)
    {
        const double before = ovra::bench::cpuSecondsOf();
        ovra::bench::runMessageLoopFor(10000);
        state.counters["cpu_percent"] = 100.0 * (ovra::bench::cpuSecondsOf() - before) / 10.0;
    }
    rack.dismiss();
    rack.removeFromDesktop();
}
BENCHMARK(BM_EffectsRackOpenIdle)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
