// Readers of outside text on inputs of doubling size, each shaped as the worst a file of that
// size can be for the reader: the time of each grows with the size of its input.
#include "framework/feeds/NewsFeedFormat.h"
#include "hosting/PluginSettings.h"
#include "model/Identifiers.h"
#include "platform/XmlText.h"
#include "processor/settings/SettingsFileSalvage.h"
#include "processor/settings/SettingsStore.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
const char* const propertiesStart = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n";

// Times `open` on a settings file of the text, written afresh (and set aside files gone) before
// each run.
template <typename Open>
void timeOpenings(benchmark::State& state, const char* folderName, const juce::String& text, Open open)
{
    const auto folder = juce::File::createTempFile(folderName);
    const auto file = folder.getChildFile("daw-Ovra.settings");
    for (auto _ : state)
    {
        state.PauseTiming();
        folder.deleteRecursively();
        folder.createDirectory();
        file.replaceWithText(text);
        state.ResumeTiming();
        open(file);
    }
    folder.deleteRecursively();
    state.SetComplexityN(state.range(0));
}

// A settings file holding a blacklist of the given number of lines, as the program writes it,
// read by the plug-in settings and written back.
void BM_SavedBlacklistReadAndWritten(benchmark::State& state)
{
    juce::MemoryOutputStream out;
    out << propertiesStart << "  <VALUE name=\"" << ovra::PluginSettings::blacklistKey << "\" val=\"";
    for (int i = 0; i < state.range(0); ++i)
        out << (i > 0 ? "\n" : "") << "VST3:/x/plugin" << i << ".vst3";
    out << "\"/>\n</PROPERTIES>\n";
    timeOpenings(state, "ovra-blacklist-bench", out.toString(),
                 [](const juce::File& file)
                 {
                     ovra::PluginSettings settings(file);
                     settings.setFavourite("Maker", "Name", true);
                     benchmark::DoNotOptimize(settings.blacklist().size());
                 });
}

BENCHMARK(BM_SavedBlacklistReadAndWritten)
    ->RangeMultiplier(2)
    ->Range(2048, 32768)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// A damaged settings file whose values open without their closing tags, salvaged.
void BM_OpenValuesSalvaged(benchmark::State& state)
{
    juce::MemoryOutputStream out;
    out << propertiesStart;
    for (int i = 0; i < state.range(0); ++i)
        out << "<VALUE name=\"a" << i << "\">x</VALU>\n";
    const auto text = out.toString();
    for (auto _ : state)
        benchmark::DoNotOptimize(ovra::salvagePropertiesValues(text).size());
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_OpenValuesSalvaged)->RangeMultiplier(2)->Range(1024, 8192)->Unit(benchmark::kMillisecond)->Complexity();

// One attribute of character references, checked before the parser reads it (and refused past
// the copy limit, as such a text always is once it grows).
void BM_AttributeOfReferencesChecked(benchmark::State& state)
{
    juce::MemoryOutputStream out;
    out << "<settings theme=\"";
    for (int i = 0; i < state.range(0); ++i)
        out << "&amp;&#x41;&lt;";
    out << "\"/>";
    const auto text = out.toString();
    for (auto _ : state)
        benchmark::DoNotOptimize(ovra::platform::parseXmlText(text));
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_AttributeOfReferencesChecked)
    ->RangeMultiplier(2)
    ->Range(8192, 131072)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// A news feed of many empty sibling objects.
void BM_FeedOfSiblingObjectsParsed(benchmark::State& state)
{
    std::string text = "{\"schemaVersion\":1,\"items\":[";
    for (int i = 0; i < state.range(0); ++i)
        text += i > 0 ? ",{}" : "{}";
    text += "]}";
    for (auto _ : state)
        benchmark::DoNotOptimize(qoru::news::parseNewsFeed(text, "ovra", [](std::string_view) {}));
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_FeedOfSiblingObjectsParsed)
    ->RangeMultiplier(2)
    ->Range(16384, 131072)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// A settings file of the given number of entries, read by the settings store.
void BM_SettingsFileOfEntriesRead(benchmark::State& state)
{
    juce::MemoryOutputStream out;
    out << propertiesStart;
    for (int i = 0; i < state.range(0); ++i)
        out << "  <VALUE name=\"k" << i << "\" val=\"v" << i << "\"/>\n";
    out << "</PROPERTIES>\n";
    timeOpenings(state, "ovra-entries-bench", out.toString(),
                 [](const juce::File& file)
                 {
                     ovra::SettingsStore store(file);
                     benchmark::DoNotOptimize(store.get(ovra::ids::theme));
                 });
}

BENCHMARK(BM_SettingsFileOfEntriesRead)->RangeMultiplier(2)->Range(128, 1024)->Unit(benchmark::kMillisecond)->Complexity();
} // namespace
