// The project state's JSON form, capture of a full project and repeated host-state requests.
#include "../../tests/project/CountingContainerWriter.h"
#include "../../tests/project/TestProjectProcessor.h"
#include "project/HostState.h"
#include "project/ProjectSerializer.h"
#include "project/StateJson.h"

#include <benchmark/benchmark.h>

namespace ids = ovra::ids;
using namespace ovra::project;

namespace
{
// Builds the nesting projectState, sequencer, segments, segment, events, with count events at the
// bottom. The values depend only on the index, so encode and decode work on identical trees.
juce::ValueTree stateWithEvents(int count)
{
    juce::ValueTree root(ids::projectState);
    juce::ValueTree sequencer(ids::sequencer);
    juce::ValueTree segments(ids::segments);
    juce::ValueTree segment(ids::segment);
    segment.setProperty(ids::index, 1, nullptr).setProperty(ids::timeSignature, "4/4", nullptr);
    juce::ValueTree events(ids::events);
    for (int i = 0; i < count; ++i)
    {
        juce::ValueTree event(ids::event);
        // Event 100, for example, gets pad 4, tick 3700, id 101 and velocity 0.2. Velocities run
        // through nine steps from 0.1 to 0.9, so the JSON holds fractional numbers as well as
        // integers.
        event.setProperty(ids::eventPad, i % 32, nullptr)
            .setProperty(ids::tick, i * 37, nullptr)
            .setProperty(ids::gateLength, 240, nullptr)
            .setProperty(ids::eventId, i + 1, nullptr)
            .setProperty(ids::velocity, 0.1 + (i % 9) * 0.1, nullptr)
            .setProperty(ids::pitchOffset, 0.0, nullptr);
        events.appendChild(event, nullptr);
    }
    segment.appendChild(events, nullptr);
    segments.appendChild(segment, nullptr);
    sequencer.appendChild(segments, nullptr);
    root.appendChild(sequencer, nullptr);
    return root;
}

void BM_StateTreeEncode10kEvents(benchmark::State& state)
{
    const auto tree = stateWithEvents(10000);
    size_t bytes = 0;
    for (auto _ : state)
    {
        // Both steps are timed: turning the tree into a var and writing that as text.
        const auto text = toCanonicalJson(treeToVar(tree), false);
        // The tree never changes, so the size from the last iteration holds for all of them and
        // can be multiplied by their number below.
        bytes = text.getNumBytesAsUTF8();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}

void BM_StateTreeDecode10kEvents(benchmark::State& state)
{
    // The text is made once, ahead of the loop, by the same calls the encode benchmark times, so
    // the two throughputs refer to the same bytes.
    const auto text = toCanonicalJson(treeToVar(stateWithEvents(10000)), false);
    for (auto _ : state)
    {
        auto tree = stateTreeFromJson(text, nullptr);
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(static_cast<int64_t>(text.getNumBytesAsUTF8()) * state.iterations());
}

void giveAllPadsSounds(TestProjectProcessor& processor)
{
    // Every pad gets a distinct id, so no two pads pass for the same sample.
    for (int pad = 0; pad < 32; ++pad)
        processor.giveSound(pad, "file:///kit/pad" + juce::String(pad) + ".wav#norm", 26040, 2);
}

void BM_Capture32PadProject(benchmark::State& state)
{
    TestProjectProcessor processor;
    giveAllPadsSounds(processor);
    for (auto _ : state)
    {
        auto bundle = ProjectSerializer::capture(processor);
        benchmark::DoNotOptimize(bundle);
    }
}

void BM_HostStateUnchangedProject(benchmark::State& state)
{
    TestProjectProcessor processor;
    giveAllPadsSounds(processor);
    CountingContainerWriter writer;
    HostState::Environment environment;
    // The lambda holds a reference to the processor, which must therefore outlive the host. The
    // order of declaration ensures it, since locals are destroyed in reverse.
    environment.captureBundle = [&processor] { return ProjectSerializer::capture(processor); };
    environment.isOfflineRender = [] { return false; };
    environment.applyDepth = [] { return 0; };
    HostState host(environment, writer);
    juce::MemoryBlock out;
    host.encodeHostState(out, 0); // the first request encodes every pad
    for (auto _ : state)
    {
        host.encodeHostState(out, 0);
        benchmark::DoNotOptimize(out.getData());
    }
    // The counts are totals since the writer was created, the request ahead of the loop included,
    // and are not divided by the iterations. If they grow with the number of iterations, unchanged
    // requests are being encoded or written again.
    state.counters["encodes"] = writer.encodes;
    state.counters["writes"] = writer.writes;
}
} // namespace

BENCHMARK(BM_StateTreeEncode10kEvents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StateTreeDecode10kEvents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Capture32PadProject)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HostStateUnchangedProject)->Unit(benchmark::kMicrosecond);
