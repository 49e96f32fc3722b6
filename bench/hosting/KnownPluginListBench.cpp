// The known-plug-in list of doubling numbers of plug-ins, read from its stored form and given a
// scan's finds: the framework's own one-at-a-time calls (each searches the whole list) against
// the one pass the settings use. The pairs leave the same list; the times of the first grow
// with the square of the list, those of the second with the list.
#include "hosting/KnownPluginTypes.h"
#include "hosting/PluginSettings.h"
#include "platform/SettingsFileAccess.h"

#include <benchmark/benchmark.h>

namespace
{
juce::PluginDescription benchPluginType(int i)
{
    juce::PluginDescription type;
    type.name = "Plugin " + juce::String(i);
    type.pluginFormatName = "VST3";
    type.category = "Fx";
    type.manufacturerName = "Vendor";
    type.version = "1.0.0";
    type.fileOrIdentifier = "/usr/lib/vst3/Plugin" + juce::String(i).paddedLeft('0', 6) + ".vst3";
    type.uniqueId = i;
    type.deprecatedUid = i;
    type.numInputChannels = 2;
    type.numOutputChannels = 2;
    return type;
}

std::unique_ptr<juce::XmlElement> storedListOf(int plugins)
{
    auto xml = std::make_unique<juce::XmlElement>("KNOWNPLUGINS");
    for (int i = plugins; --i >= 0;)
        xml->prependChildElement(benchPluginType(i).createXml().release());
    return xml;
}

void BM_KnownListReadOneTypeAtATime(benchmark::State& state)
{
    const auto xml = storedListOf(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        juce::KnownPluginList list;
        list.recreateFromXml(*xml);
        benchmark::DoNotOptimize(list.getNumTypes());
    }
    state.SetComplexityN(state.range(0));
}

void BM_KnownListReadInOnePass(benchmark::State& state)
{
    const auto xml = storedListOf(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        juce::KnownPluginList list;
        ovra::hosted::replaceKnownPlugins(list, ovra::hosted::readKnownPluginsXml(*xml));
        benchmark::DoNotOptimize(list.getNumTypes());
    }
    state.SetComplexityN(state.range(0));
}

// The whole reading of the plug-in settings from a settings file holding the list.
void BM_PluginSettingsRead(benchmark::State& state)
{
    const auto folder = juce::File::createTempFile("ovra-known-bench");
    folder.createDirectory();
    const auto file = folder.getChildFile("daw-Ovra.settings");
    {
        juce::PropertiesFile properties(file, ovra::platform::settingsFileOptions());
        properties.setValue(ovra::PluginSettings::knownPluginListKey,
                            storedListOf(static_cast<int>(state.range(0)))->toString());
        ovra::platform::savePropertiesFile(properties, file, "Bench");
    }
    for (auto _ : state)
    {
        ovra::PluginSettings settings(file);
        benchmark::DoNotOptimize(settings.knownPlugins().getNumTypes());
    }
    folder.deleteRecursively();
    state.SetComplexityN(state.range(0));
}

// A first scan: the list knows nothing, and the scan finds every plug-in.
juce::Array<juce::PluginDescription> scanFindsOf(int plugins)
{
    juce::Array<juce::PluginDescription> found;
    for (int i = 0; i < plugins; ++i)
        found.add(benchPluginType(i));
    return found;
}

void BM_ScanFindsAddedOneTypeAtATime(benchmark::State& state)
{
    const auto found = scanFindsOf(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        juce::KnownPluginList list;
        for (const auto& type : found)
            list.addType(type);
        benchmark::DoNotOptimize(list.getNumTypes());
    }
    state.SetComplexityN(state.range(0));
}

void BM_ScanFindsAddedInOnePass(benchmark::State& state)
{
    const auto found = scanFindsOf(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        juce::KnownPluginList list;
        benchmark::DoNotOptimize(ovra::hosted::addKnownTypes(list, found));
    }
    state.SetComplexityN(state.range(0));
}

void knownListSizes(benchmark::internal::Benchmark* benchmark)
{
    for (const int plugins : {1000, 2000, 4000, 8000})
        benchmark->Arg(plugins);
    benchmark->Unit(benchmark::kMillisecond)->Complexity();
}

// The one-pass readers go one doubling further: their growth is the measure.
void longerKnownListSizes(benchmark::internal::Benchmark* benchmark)
{
    for (const int plugins : {1000, 2000, 4000, 8000, 16000, 32000})
        benchmark->Arg(plugins);
    benchmark->Unit(benchmark::kMillisecond)->Complexity();
}

BENCHMARK(BM_KnownListReadOneTypeAtATime)->Apply(knownListSizes);
BENCHMARK(BM_KnownListReadInOnePass)->Apply(longerKnownListSizes);
BENCHMARK(BM_PluginSettingsRead)->Apply(longerKnownListSizes);
BENCHMARK(BM_ScanFindsAddedOneTypeAtATime)->Apply(knownListSizes);
BENCHMARK(BM_ScanFindsAddedInOnePass)->Apply(knownListSizes);
} // namespace
