// Damaged settings files of doubling numbers of entries, opened by the settings store: what
// can still be read is salvaged value by value, and the text is set aside. The time grows with
// the number of values (the salvage keeps at most platform::maxSettingsFileEntries).
#include "model/Identifiers.h"
#include "processor/settings/SettingsStore.h"

#include <benchmark/benchmark.h>

namespace
{
// A settings file cut off after `entries` values: no reader takes it as XML.
void writeDamagedSettingsFile(const juce::File& file, int entries)
{
    juce::MemoryOutputStream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n";
    for (int i = 0; i < entries; ++i)
        out << "<VALUE name=\"entry" << i << "\" val=\"" << i << "\"/>\n";
    file.getParentDirectory().createDirectory();
    file.replaceWithText(out.toString());
}

void BM_DamagedSettingsFileSalvaged(benchmark::State& state)
{
    const auto folder = juce::File::createTempFile("ovra-salvage-bench");
    const auto file = folder.getChildFile("daw-Ovra.settings");
    for (auto _ : state)
    {
        state.PauseTiming();
        folder.deleteRecursively();
        writeDamagedSettingsFile(file, static_cast<int>(state.range(0)));
        state.ResumeTiming();
        ovra::SettingsStore store(file);
        benchmark::DoNotOptimize(store.get(ovra::ids::theme));
    }
    folder.deleteRecursively();
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_DamagedSettingsFileSalvaged)
    ->RangeMultiplier(2)
    ->Range(256, 8192)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
} // namespace
