// The offline render of a 60 s segment of the engine's worst-case scene (32 looping pads with
// four effects each, 32 group chains, the full master chain) into a 48 kHz, 24-bit mixdown, and
// into the master plus 32 group stems. realtime_factor is seconds of music per second of work.
#include "project/TestExportProcessor.h"

#include "model/SegmentEvents.h"
#include "project/OfflineRender.h"
#include "sequencer/SequenceEvent.h"
#include "support/WorstCaseScene.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
constexpr double songSeconds = 60.0;

void renderScene(benchmark::State& state, bool stems)
{
    TestExportProcessor processor(26040.0, 512);
    auto& engine = processor.model.engine;
    ovra::test::WorstCaseScene::build(engine, processor.model.pads, 26040.0);
    // Pads 0 to 31 go to groups 1 to 32, one pad each, so every stem requested below has exactly
    // one pad feeding it. The group loop further down counts from 1 for the same reason.
    for (int pad = 0; pad < 32; ++pad)
        processor.model.padTree(pad).setProperty(ovra::ids::mixGroup, pad + 1, nullptr);

    // 30 bars of 4/4 at 120 bpm, every pad hit on every beat.
    auto& segment = processor.model.sequencer.segment(1);
    // These are handles to the sequencer's own tree nodes, not copies, because a juce::ValueTree
    // shares its data. Properties set and children appended here therefore land directly in the
    // segment.
    juce::ValueTree tree = segment.getSegmentTree();
    tree.setProperty(ovra::ids::lengthBars, 30, nullptr);
    juce::ValueTree events = segment.getEventsTree();
    for (int beat = 0; beat < 120; ++beat)
        for (int pad = 0; pad < 32; ++pad)
        {
            ovra::SequenceEvent e;
            e.eventPad = pad;
            // A beat is 960 ticks, so the last one, beat 119, starts at tick 114240. With 32 pads
            // per beat the segment holds 3840 events.
            e.tick = beat * 960;
            e.velocity = 1.0f;
            e.eventId = processor.model.sequencer.takeNextEventId();
            juce::ValueTree node(ovra::ids::event);
            ovra::SegmentEvents::writeEvent(node, e);
            events.appendChild(node, nullptr);
        }
    // The index must match the segment filled above. The tree edits and the tempo are all in place
    // before publishSequence() is called.
    processor.model.root.getChildWithName(ovra::ids::sequencer).setProperty(ovra::ids::activeSegment, 1, nullptr);
    engine.getInternalTransport().bpm.store(120.0);
    processor.publishSequence();

    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getChildFile("ovra-render-bench-" + juce::Uuid().toString());
    folder.createDirectory();
    ovra::project::RenderRequest request;
    request.kind = stems ? 1 : 0;
    request.sampleRate = 48000.0;
    request.bitDepth = 24;
    request.target = stems ? folder : folder.getChildFile("mix.wav");
    request.master = folder.getChildFile("master.wav");
    if (stems)
        for (int group = 1; group <= 32; ++group)
            request.stems.push_back({group, folder.getChildFile("group" + juce::String(group) + ".wav"), -1});
    // The length is counted at the processor's 26040 Hz, not at the 48 kHz of the output: 60 s
    // gives 1562400 samples. A change of the rate passed to the processor and the scene has to be
    // made here too.
    request.lengthSamples = static_cast<int64_t>(songSeconds * 26040.0);
    request.blockSize = 512;

    double seconds = 0.0;
    for (auto _ : state)
    {
        // Called before each render but ahead of the clock, so realtime_factor leaves it out,
        // while the benchmark's own time includes it.
        processor.beginOfflineRender();
        ovra::project::RenderResult result;
        const auto start = std::chrono::steady_clock::now();
        ovra::project::renderOffline(result, processor, request, nullptr, {});
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!result.ok)
            state.SkipWithError(result.error.toRawUTF8());
    }
    // Sixty seconds of music rendered in 3 s of work would give 20. Values above 1 are faster than
    // real time.
    state.counters["realtime_factor"] = songSeconds * static_cast<double>(state.iterations()) / seconds;
    folder.deleteRecursively();
}

void BM_OfflineRenderMixdown(benchmark::State& state)
{
    renderScene(state, false);
}

void BM_OfflineRenderGroupStems(benchmark::State& state)
{
    renderScene(state, true);
}
} // namespace

BENCHMARK(BM_OfflineRenderMixdown)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_OfflineRenderGroupStems)->Iterations(1)->Unit(benchmark::kSecond);
