// Cost of rebuilding the pad manager's banks after a project load: 32 pad parameter
// objects (defaults checked, mirrors loaded), four multi modes, old banks retired.
#include "realtime/Retirer.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"

#include <benchmark/benchmark.h>

static void padManagerRebuild(benchmark::State& state)
{
    ovra::RetireList retireList(nullptr, 0);
    juce::ValueTree root(ovra::ids::projectState);
    ovra::PadManager manager(root, &retireList);
    for (int pad = 0; pad < ovra::numPads; ++pad)
        manager.padParameters(pad).resetSampleInfo("sample-" + juce::String(pad));

    for (auto _ : state)
    {
        manager.rebuild();
        retireList.collectAndFree();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * ovra::numPads);
}
BENCHMARK(padManagerRebuild)->Unit(benchmark::kMicrosecond);
