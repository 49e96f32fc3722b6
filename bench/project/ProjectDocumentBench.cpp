/*
 * Times two calls on a ProjectDocument whose processor holds 32 stereo pads: saveTo, and
 * createCheckpoint when nothing has changed in between. Only saveTo itself is timed; the rest of
 * the save is waited for with the timer paused, so saves never overlap. The processor keeps a raw
 * pointer to the document, which both benchmarks set after construction and clear before the
 * document is destroyed.
 */
#include "../../tests/project/TestProjectProcessor.h"

#include "project/ProjectDocument.h"
#include "project/ProjectMetadata.h"

#include <benchmark/benchmark.h>

#include <thread>

namespace juce
{
// JUCE defines this in its event code but not in its public headers, so it is declared here with
// the same signature.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

using namespace ovra::project;

namespace
{
void giveStereoPads(TestProjectProcessor& processor, int seconds)
{
    const int frames = static_cast<int>(processor.model.engine.getEngineRate()) * seconds;
    for (int pad = 0; pad < 32; ++pad)
        processor.giveSound(pad, "bench:pad" + juce::String(pad), frames, 2, 0.01f * static_cast<float>(pad));
}

void waitUntilSaved(ProjectDocument& document)
{
    while (document.isSaving())
    {
        // The waiting thread has to pump the queue itself, as nothing else dispatches its messages
        // meanwhile. It sleeps only when no message was pending.
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The message thread's share of a save: stamp, capture and the private audio copies.
void BM_SaveToMessageThread(benchmark::State& state)
{
    const auto folder = juce::File::createTempFile("ovra-bench-save");
    folder.createDirectory();
    TestProjectProcessor processor;
    ensureMetadata(processor.model.root);
    giveStereoPads(processor, static_cast<int>(state.range(0)));
    ProjectDocument document(processor);
    processor.document = &document;
    const auto target = folder.getChildFile("bench.ovra");
    for (auto _ : state)
    {
        const auto result = document.saveTo(target);
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        waitUntilSaved(document);
        state.ResumeTiming();
    }
    // The document is declared after the processor and so is destroyed first; the pointer must not
    // outlive it.
    processor.document = nullptr;
    folder.deleteRecursively();
}
BENCHMARK(BM_SaveToMessageThread)->Arg(5)->Arg(60)->Unit(benchmark::kMillisecond)->Iterations(3);

// A checkpoint of a project unchanged since the last one: a capture and a comparison.
void BM_CreateCheckpointUnchanged(benchmark::State& state)
{
    TestProjectProcessor processor;
    ensureMetadata(processor.model.root);
    giveStereoPads(processor, 5);
    ProjectDocument document(processor);
    processor.document = &document;
    document.createCheckpoint("first", true);
    for (auto _ : state)
    {
        auto id = document.createCheckpoint("again", false);
        benchmark::DoNotOptimize(id);
    }
    processor.document = nullptr;
}
BENCHMARK(BM_CreateCheckpointUnchanged)->Unit(benchmark::kMillisecond)->Iterations(20);
} // namespace
