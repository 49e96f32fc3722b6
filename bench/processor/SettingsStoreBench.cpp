#include "model/Identifiers.h"
#include "processor/settings/SettingsStore.h"

#include <benchmark/benchmark.h>

namespace
{

// One set of an unbound key: re-read, merge and rewrite the settings file under both locks.
void BM_SettingsStoreSet(benchmark::State& state)
{
    const auto folder = juce::File::createTempFile("ovra-settings-bench");
    const auto file = folder.getChildFile("daw-Ovra.settings");
    {
        ovra::SettingsStore store(file);
        // A file of a realistic size: every key of the schema present.
        for (const auto& d : ovra::settingsSchema())
            if (!d.projectScoped)
                store.settingsTree().setProperty(d.key, d.defaultValue, nullptr);
        store.save();

        int i = 0;
        for (auto _ : state)
            store.set(ovra::ids::uiScale, 1.0 + (++i % 8) * 0.125);
    }
    folder.deleteRecursively();
}

BENCHMARK(BM_SettingsStoreSet)->Unit(benchmark::kMicrosecond);

} // namespace
