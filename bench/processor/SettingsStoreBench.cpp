#include "model/Identifiers.h"
#include "platform/SettingsFileAccess.h"
#include "processor/settings/SettingsStore.h"
#include "support/QueuedMessages.h"

#include <benchmark/benchmark.h>

namespace
{

// A settings file of the machine settings and `entries` more entries.
void writeSettingsFile(const juce::File& file, int entries)
{
    juce::MemoryOutputStream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
        << "  <VALUE name=\"machineSettings\"><settings theme=\"light\"/></VALUE>\n";
    for (int i = 0; i < entries; ++i)
        out << "  <VALUE name=\"e" << i << "\" val=\"" << i << "\"/>\n";
    out << "</PROPERTIES>\n";
    file.getParentDirectory().createDirectory();
    file.replaceWithText(out.toString());
}

// One set of an unbound key written at once: merge and rewrite the settings file under both
// locks (re-read only when another process changed it).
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
        {
            store.set(ovra::ids::uiScale, 1.0 + (++i % 8) * 0.125);
            store.flush();
        }
    }
    folder.deleteRecursively();
}

BENCHMARK(BM_SettingsStoreSet)->Unit(benchmark::kMicrosecond);

// 1,000 changes in a row over a settings file of 5,000 entries, until they are in the file.
void BM_SettingsStoreThousandChangesOverALargeFile(benchmark::State& state)
{
    const auto folder = juce::File::createTempFile("ovra-settings-bench");
    const auto file = folder.getChildFile("daw-Ovra.settings");
    writeSettingsFile(file, 5000);
    {
        ovra::SettingsStore store(file);
        int round = 0;
        for (auto _ : state)
        {
            ++round;
            for (int i = 0; i < 1000; ++i)
                store.set(juce::Identifier("change" + juce::String(i)), round + i);
            ovra::test::deliverQueuedMessages();
        }
    }
    folder.deleteRecursively();
}

BENCHMARK(BM_SettingsStoreThousandChangesOverALargeFile)->Unit(benchmark::kMillisecond);

// Opening a settings file of that many entries (a hundred thousand are refused and set aside).
void BM_SettingsFileOfManyEntriesOpened(benchmark::State& state)
{
    const auto folder = juce::File::createTempFile("ovra-settings-bench");
    const auto file = folder.getChildFile("daw-Ovra.settings");
    for (auto _ : state)
    {
        state.PauseTiming();
        folder.deleteRecursively();
        writeSettingsFile(file, static_cast<int>(state.range(0)));
        state.ResumeTiming();
        ovra::SettingsStore store(file);
        benchmark::DoNotOptimize(store.get(ovra::ids::theme));
    }
    folder.deleteRecursively();
}

BENCHMARK(BM_SettingsFileOfManyEntriesOpened)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
