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

// A project state of that many children, each with one property of a name of its own: the
// framework's parser makes every member name an identifier of its pool, a sorted array in which
// each new name moves all after it.
void BM_ProjectStateOfManyDistinctNames(benchmark::State& state)
{
    juce::MemoryOutputStream out;
    out << R"({"type":"x","props":{},"children":[)";
    for (int i = 0; i < state.range(0); ++i)
        out << (i > 0 ? "," : "") << R"({"type":"c","props":{"n)" << i << R"(":0},"children":[]})";
    out << "]}";
    const auto text = out.toString();
    for (auto _ : state)
    {
        juce::String error;
        benchmark::DoNotOptimize(ovra::project::stateTreeFromJson(text, &error));
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_ProjectStateOfManyDistinctNames)
    ->RangeMultiplier(2)
    ->Range(16384, 262144)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// A project state of that many small children, as small as a node can be written: what the
// parser and the tree made of it take, against the text's size (run one size under
// /usr/bin/time -v).
void BM_ProjectStateOfManySmallNodes(benchmark::State& state)
{
    juce::MemoryOutputStream out;
    out << R"({"type":"x","props":{},"children":[)";
    for (int64_t i = 0; i < state.range(0); ++i)
        out << (i > 0 ? "," : "") << R"({"type":"c"})";
    out << "]}";
    const auto text = out.toString();
    for (auto _ : state)
    {
        juce::String error;
        benchmark::DoNotOptimize(ovra::project::stateTreeFromJson(text, &error));
    }
    state.SetBytesProcessed(state.iterations() * text.getNumBytesAsUTF8());
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_ProjectStateOfManySmallNodes)
    ->RangeMultiplier(2)
    ->Range(1 << 16, 1 << 23)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// A project state of children whose properties are as many members as an object may have
// (4,096): the framework's reader adds each member after a search through those before it, so
// each child costs the square of its members; the text's size bounds how many there are.
void BM_ProjectStateOfObjectsOfManyMembers(benchmark::State& state)
{
    juce::MemoryOutputStream out;
    out << R"({"type":"x","props":{},"children":[)";
    for (int i = 0; i < state.range(0); ++i)
    {
        out << (i > 0 ? "," : "") << R"({"type":"c","props":{)";
        for (int m = 0; m < 4090; ++m)
            out << (m > 0 ? "," : "") << "\"k" << m << "\":0";
        out << R"(},"children":[]})";
    }
    out << "]}";
    const auto text = out.toString();
    for (auto _ : state)
    {
        juce::String error;
        benchmark::DoNotOptimize(ovra::project::stateTreeFromJson(text, &error));
    }
    state.SetBytesProcessed(state.iterations() * text.getNumBytesAsUTF8());
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_ProjectStateOfObjectsOfManyMembers)
    ->RangeMultiplier(4)
    ->Range(16, 4096)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
