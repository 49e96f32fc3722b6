// The performance section's costs: fader input to the model write, syncing the effect faders,
// and repainting the section. The repaint runs under a display:
//   with-display.sh build/test/bench/ovra_benchmarks --benchmark_filter=Performance
#include "performance/PerformanceModeManager.h"
#include "support/EffectSlotTrees.h"
#include "support/ProjectModel.h"
#include "ui/face/PerformanceComponent.h"
#include "ui/kit/MachineAssets.h"

#include <benchmark/benchmark.h>

namespace
{
// Fader input in modes 1 to 7, one position after another (target: under 10 us each).
void BM_PerformanceFaderInputToModel(benchmark::State& state)
{
    ProjectModel project;
    ovra::performance::PerformanceModeManager manager(project.pads);
    manager.setEditHistory(&project.history);
    project.pads.setSelectedPad(0);
    manager.setFaderMode(static_cast<int>(state.range(0)));
    int position = 0;
    for (auto _ : state)
    {
        manager.handleFaderInput(1, position);
        position = (position + 37) % 128;
    }
}
BENCHMARK(BM_PerformanceFaderInputToModel)->DenseRange(1, 7)->Unit(benchmark::kMicrosecond);

// The pad-effect faders read back from a slot (target: under 100 us).
void BM_PerformanceSyncPadEffectFaders(benchmark::State& state)
{
    ProjectModel project;
    ovra::performance::PerformanceModeManager manager(project.pads);
    manager.setEffectsController(&project.effects);
    juce::ValueTree chain(ovra::ids::effectChain);
    chain.appendChild(ovra::test::makeSlot("ducker", 99, 0), nullptr);
    project.effects.applyChainState(ovra::EffectChainTarget::Pad, 0, chain);
    project.pads.setSelectedPad(0);
    manager.setFaderMode(ovra::frontpanel::PerformanceModeState::padEffectsMode);
    manager.syncFaderPositions();
    if (manager.faderPosition(0) != 64)
        state.SkipWithError("the ducker's threshold fader was not read");
    for (auto _ : state)
    {
        manager.syncFaderPositions();
        benchmark::DoNotOptimize(manager.getFaderPositions());
    }
}
BENCHMARK(BM_PerformanceSyncPadEffectFaders)->Unit(benchmark::kMicrosecond);

// A whole repaint of the section with warm shadow caches (target: under 8 ms at 1x); the
// counter tells how many cap shadows were rendered again after the first paint (expected 0).
void BM_PerformanceSectionRepaint(benchmark::State& state)
{
    ovra::ui::MachineAssets::ensureLoaded();
    {
        ProjectModel project;
        ovra::performance::PerformanceModeManager manager(project.pads);
        ovra::ui::PerformanceComponent section;
        section.setBounds(0, 0, 900, 300);
        section.setPerformanceModeManager(&manager);
        section.setPadManager(&project.pads);
        manager.setFaderMode(ovra::frontpanel::PerformanceModeState::mixMode);
        const float scale = (float)state.range(0);
        benchmark::DoNotOptimize(section.createComponentSnapshot(section.getLocalBounds(), true, scale));
        std::array<juce::Image, ovra::ui::PerformanceComponent::numFaders> first;
        for (int i = 0; i < ovra::ui::PerformanceComponent::numFaders; ++i)
            first[static_cast<std::size_t>(i)] = section.capShadow(i).image();
        for (auto _ : state)
            benchmark::DoNotOptimize(section.createComponentSnapshot(section.getLocalBounds(), true, scale));
        int rerendered = 0;
        for (int i = 0; i < ovra::ui::PerformanceComponent::numFaders; ++i)
            if (section.capShadow(i).image() != first[static_cast<std::size_t>(i)])
                ++rerendered;
        state.counters["shadowsRerendered"] = rerendered;
        section.setPadManager(nullptr);
    }
    ovra::ui::MachineAssets::releaseAll();
}
BENCHMARK(BM_PerformanceSectionRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
} // namespace
