// Readers of XML texts made of many small elements, on inputs of doubling size up to about
// 100 MB: a host state chunk in the framework's binary XML form (the older form of the
// project), with the project's own root element and with another one, and the machine settings
// file. Each holds `n` elements <t a="1"/> (10 bytes each). Run one size at a time under
// /usr/bin/time -v for the peak memory:
//   build/test/bench/ovra_benchmarks --benchmark_filter='BM_BinaryXmlHostStateOfManyElements/project/1048576$'
#include "model/Identifiers.h"
#include "platform/XmlText.h"
#include "processor/PluginProcessor.h"
#include "processor/settings/SettingsStore.h"
#include "support/ScopedEnvironment.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
constexpr juce::uint32 binaryXmlMagicNumber = 0x21324356;

std::string manyElements(const juce::String& root, int64_t count)
{
    std::string text = "<" + root.toStdString() + ">";
    text.reserve(static_cast<size_t>(count) * 10 + 64);
    for (int64_t i = 0; i < count; ++i)
        text += "<t a=\"1\"/>";
    text += "</" + root.toStdString() + ">";
    return text;
}

juce::MemoryBlock binaryXmlChunk(const std::string& text)
{
    juce::MemoryOutputStream out;
    out.writeInt(static_cast<int>(binaryXmlMagicNumber));
    out.writeInt(static_cast<int>(text.size() + 1));
    out.write(text.data(), text.size());
    out.writeByte(0);
    return out.getMemoryBlock();
}

// The processor's restore of a chunk of `n` elements under the root, one restore per
// iteration.
void BM_BinaryXmlHostStateOfManyElements(benchmark::State& state, bool projectRoot)
{
    const auto folder = juce::File::createTempFile("ovra-bench-xml-state");
    folder.createDirectory();
    const ovra::test::ScopedEnvironment settings("OVRA_SETTINGS_DIR", folder.getFullPathName().toRawUTF8());
    const auto root = projectRoot ? ovra::ids::projectState.toString() : juce::String("session");
    const auto chunk = binaryXmlChunk(manyElements(root, state.range(0)));
    {
        auto processor = std::make_unique<ovra::PluginProcessor>();
        for (auto _ : state)
        {
            processor->setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
            benchmark::DoNotOptimize(processor->takePendingProjectNotice());
        }
    }
    folder.deleteRecursively();
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(chunk.getSize()));
    state.SetComplexityN(state.range(0));
}

BENCHMARK_CAPTURE(BM_BinaryXmlHostStateOfManyElements, project, true)
    ->RangeMultiplier(2)
    ->Range(1 << 16, 1 << 23)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK_CAPTURE(BM_BinaryXmlHostStateOfManyElements, other, false)
    ->RangeMultiplier(2)
    ->Range(1 << 16, 1 << 23)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The settings store opening a settings file of `n` elements under its root (or inside the
// XML of one stored value), written afresh (and the file set aside from the last run gone)
// before each opening.
void BM_SettingsFileOfManyElementsOpened(benchmark::State& state, bool inAValue)
{
    const auto folder = juce::File::createTempFile("ovra-bench-xml-settings");
    const auto file = folder.getChildFile("daw-Ovra.settings");
    const auto elements = manyElements(inAValue ? "x" : "PROPERTIES", state.range(0));
    const auto text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" +
                      (inAValue ? "<PROPERTIES><VALUE name=\"k\">" + elements + "</VALUE></PROPERTIES>" : elements);
    for (auto _ : state)
    {
        state.PauseTiming();
        folder.deleteRecursively();
        folder.createDirectory();
        file.replaceWithData(text.data(), text.size());
        state.ResumeTiming();
        ovra::SettingsStore store(file);
        benchmark::DoNotOptimize(store.get(ovra::ids::theme));
    }
    folder.deleteRecursively();
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.SetComplexityN(state.range(0));
}

BENCHMARK_CAPTURE(BM_SettingsFileOfManyElementsOpened, underTheRoot, false)
    ->RangeMultiplier(2)
    ->Range(1 << 16, 1 << 23)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK_CAPTURE(BM_SettingsFileOfManyElementsOpened, inAValue, true)
    ->RangeMultiplier(2)
    ->Range(1 << 16, 1 << 23)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The check alone, on the same text: what every reader pays before the parser sees it.
void BM_XmlTextOfManyElementsChecked(benchmark::State& state)
{
    const auto text = manyElements("r", state.range(0));
    const auto string = juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
    for (auto _ : state)
        benchmark::DoNotOptimize(ovra::platform::xmlTextRefusal(string));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_XmlTextOfManyElementsChecked)
    ->RangeMultiplier(2)
    ->Range(1 << 16, 1 << 23)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
} // namespace
