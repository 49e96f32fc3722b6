// The effects controller's edits on a full chain of 16 built-in effects: each is one named undo
// step the running chain follows (target: under 1 ms).
//   build/test/bench/ovra_benchmarks --benchmark_filter=EffectsController
#include "effectcontrol/EffectsController.h"
#include "support/ProjectModel.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using ovra::EffectChainTarget;
using ovra::EffectType;

// Pad 1's chain with 16 effects, the engine prepared as a device would prepare it.
struct SixteenSlots
{
    SixteenSlots()
    {
        project.engine.prepareToPlay(48000.0, 512);
        const EffectType types[] = {EffectType::gain,    EffectType::saturation, EffectType::chorus,
                                    EffectType::delay,   EffectType::reverb,     EffectType::limiter,
                                    EffectType::filter,  EffectType::tremolo,    EffectType::phaser,
                                    EffectType::flanger, EffectType::bitCrush,   EffectType::stereoWidth,
                                    EffectType::vinyl,   EffectType::gate,       EffectType::autoWah,
                                    EffectType::monoMaker};
        for (auto type : types)
            ids.push_back(project.effects.addEffect(EffectChainTarget::Pad, 0, type, -1));
    }
    ~SixteenSlots() { project.engine.releaseResources(); }

    // Keeps the undo list and the retired chains from piling up through a long run, as the
    // program's housekeeping does.
    void trimHistory(int edits)
    {
        if (edits % 256 == 0)
        {
            project.history.clear();
            project.engine.runHousekeeping(ovra::Retirer::nowMs() + 10000);
        }
    }

    ProjectModel project;
    std::vector<int64_t> ids;
};

void BM_EffectsControllerWetDryOnSixteenSlots(benchmark::State& state)
{
    SixteenSlots chain;
    if (chain.ids.size() != 16 || chain.ids.back() <= 0)
        state.SkipWithError("the chain did not fill");
    int edit = 0;
    for (auto _ : state)
    {
        chain.project.effects.setWetDry(EffectChainTarget::Pad, 0, chain.ids[static_cast<size_t>(edit % 16)],
                                        (edit % 2 == 0) ? 0.25f : 0.75f);
        chain.trimHistory(++edit);
    }
}
BENCHMARK(BM_EffectsControllerWetDryOnSixteenSlots)->Unit(benchmark::kMicrosecond);

void BM_EffectsControllerReorderOnSixteenSlots(benchmark::State& state)
{
    SixteenSlots chain;
    int edit = 0;
    for (auto _ : state)
    {
        chain.project.effects.reorderEffect(EffectChainTarget::Pad, 0, chain.ids[static_cast<size_t>(edit % 16)],
                                            15 - edit % 16);
        chain.trimHistory(++edit);
    }
}
BENCHMARK(BM_EffectsControllerReorderOnSixteenSlots)->Unit(benchmark::kMicrosecond);

// The last slot removed and its removal undone: two chain rebuilds.
void BM_EffectsControllerRemoveAndUndoOnSixteenSlots(benchmark::State& state)
{
    SixteenSlots chain;
    int edit = 0;
    for (auto _ : state)
    {
        chain.project.effects.removeEffect(EffectChainTarget::Pad, 0, chain.ids.back());
        chain.project.history.undo();
        chain.trimHistory(++edit);
    }
}
BENCHMARK(BM_EffectsControllerRemoveAndUndoOnSixteenSlots)->Unit(benchmark::kMicrosecond);
} // namespace
