// JSON texts of doubling length holding "\u" escapes, through the join of escaped surrogate
// pairs that every reader of a project, controller map or smart search applies first, and
// through the project state reader as a whole. Both grow with the length of the text.
#include "platform/JsonSurrogatePairs.h"
#include "project/StateJson.h"

#include <benchmark/benchmark.h>

namespace
{
// A node with children of 64 properties each, about `bytes` bytes in all; the first child's
// names hold an escaped "é" and an escaped pair.
juce::String stateTextOfBytes(int bytes)
{
    juce::MemoryOutputStream out;
    out << R"({"type":"x","props":{},"children":[{"type":"c","children":[],"props":{"caf\u00e9":0,"\ud83e\udd41":1}})";
    for (int node = 0; static_cast<int>(out.getDataSize()) < bytes; ++node)
    {
        out << R"(,{"type":"c","children":[],"props":{)";
        for (int i = 0; i < 64; ++i)
            out << (i > 0 ? "," : "") << "\"p" << i << "\":" << node;
        out << "}}";
    }
    out << "]}";
    return out.toString();
}

void BM_JoinJsonSurrogatePairsOfText(benchmark::State& state)
{
    const auto text = stateTextOfBytes(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ovra::platform::joinJsonSurrogatePairs(text));
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

BENCHMARK(BM_JoinJsonSurrogatePairsOfText)
    ->RangeMultiplier(2)
    ->Range(1 << 15, 1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_ProjectStateWithEscapesRead(benchmark::State& state)
{
    const auto text = stateTextOfBytes(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        juce::String error;
        benchmark::DoNotOptimize(ovra::project::stateTreeFromJson(text, &error));
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_ProjectStateWithEscapesRead)
    ->RangeMultiplier(2)
    ->Range(1 << 15, 1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
} // namespace
