// JSON texts with one object of many members through the program's readers: the framework's
// parser adds each member after a search through the others, so the checked door refuses an
// object of more members than any file of ours has before the parser sees it.
#include "midi/MidiConnectAckStore.h"
#include "midi/MidiMappingFile.h"
#include "project/StateJson.h"

#include <benchmark/benchmark.h>

namespace
{
juce::String objectOfMembers(const juce::String& leading, int members)
{
    juce::MemoryOutputStream out;
    out << "{" << leading;
    for (int i = 0; i < members; ++i)
        out << (i > 0 || leading.isNotEmpty() ? "," : "") << "\"k" << i << "\":0";
    out << "}";
    return out.toString();
}

// A project state whose node has that many properties.
void BM_ProjectStateOfManyMembers(benchmark::State& state)
{
    const auto text = R"({"type":"x","children":[],"props":)" + objectOfMembers({}, static_cast<int>(state.range(0))) + "}";
    for (auto _ : state)
    {
        juce::String error;
        benchmark::DoNotOptimize(ovra::project::stateTreeFromJson(text, &error));
    }
}

BENCHMARK(BM_ProjectStateOfManyMembers)->Arg(4096)->Arg(300000)->Unit(benchmark::kMillisecond);

// A controller map with that many unknown members.
void BM_ControllerMapOfManyMembers(benchmark::State& state)
{
    const auto text = objectOfMembers(R"("v":1,"device":"D","routes":[],"bindings":[])", static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ovra::readMappingJson(text));
}

BENCHMARK(BM_ControllerMapOfManyMembers)->Arg(4000)->Arg(300000)->Unit(benchmark::kMillisecond);

// The acknowledgement file holding one object of that many members.
void BM_AcknowledgementFileOfManyMembers(benchmark::State& state)
{
    const auto folder = juce::File::createTempFile("ovra-ack-bench");
    folder.createDirectory();
    folder.getChildFile(ovra::MidiConnectAckStore::fileName)
        .replaceWithText(objectOfMembers({}, static_cast<int>(state.range(0))));
    for (auto _ : state)
    {
        ovra::MidiConnectAckStore acks(folder);
        benchmark::DoNotOptimize(acks.getAcknowledged().size());
    }
    folder.deleteRecursively();
}

BENCHMARK(BM_AcknowledgementFileOfManyMembers)->Arg(4096)->Arg(300000)->Unit(benchmark::kMillisecond);
} // namespace
