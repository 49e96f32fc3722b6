// A plug-in scan's crash marker of doubling numbers of lines, applied to the plug-in settings:
// every item it names is blacklisted and the settings file written. The time grows with the
// number of lines.
#include "hosting/CrashMarkerFile.h"
#include "hosting/PluginSettings.h"
#include "hosting/ScanRunner.h"

#include <benchmark/benchmark.h>

namespace
{
void writeMarkerOfLines(const juce::File& marker, int lines)
{
    juce::MemoryOutputStream out;
    for (int i = 0; i < lines; ++i)
        out << "/usr/lib/vst3/Crashed" << i << ".vst3\r\n";
    marker.replaceWithText(out.toString());
}

void BM_CrashMarkerApplied(benchmark::State& state)
{
    const auto folder = juce::File::createTempFile("ovra-marker-bench");
    const auto file = folder.getChildFile("daw-Ovra.settings");
    for (auto _ : state)
    {
        state.PauseTiming();
        folder.deleteRecursively();
        folder.createDirectory();
        ovra::PluginSettings settings(file);
        ovra::ScanRunner runner(settings);
        writeMarkerOfLines(runner.crashMarkerFile(), static_cast<int>(state.range(0)));
        state.ResumeTiming();
        runner.applyCrashMarker();
        benchmark::DoNotOptimize(settings.blacklistCopy().size());
    }
    folder.deleteRecursively();
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_CrashMarkerApplied)
    ->Arg(125)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
} // namespace
