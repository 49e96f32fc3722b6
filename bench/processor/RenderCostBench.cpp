// What an export costs: the offline render of a drum song through the export writer into a
// 48 kHz mixdown of 24 bits (16 with OVRA_RENDER_COST_BITS=16), as an export would do it. Two songs at 120 bpm, each pad one
// drum sample from the files named below:
//   light (song 0): kick, snare, closed and open hat, a plain rock beat, 6 hits a second;
//   dense (song 1): 32 pads, four of them on every sixteenth, 32 hits a second.
// The second argument is the song's length in seconds (a multiple of two: whole bars).
// tools/rendercost/render_cost.sh runs two lengths of each under valgrind and takes the
// difference, so the figure it gives is the instructions one second of audio costs, net of
// start-up. OVRA_RENDER_COST_SAMPLES names the folder of the drum samples (default: the
// drum kit the comparison renderer ships); OVRA_RENDER_COST_OUT, when set, is the folder the
// WAVs are kept in (light-10s.wav, dense-40s.wav ...), for comparing exports byte by byte.
#include "project/TestExportProcessor.h"

#include "model/SegmentEvents.h"
#include "project/OfflineRender.h"
#include "sequencer/SequenceEvent.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>

namespace
{
constexpr double renderCostEngineRate = 26040.0;
constexpr int renderCostTicksPerBeat = 960;
constexpr int renderCostStepTicks = renderCostTicksPerBeat / 4;

// The samples of the dense song's 32 pads; the light song uses the first four.
constexpr std::array<const char*, 32> renderCostSamples = {
    "Kick-Hard",        "Snare-Hard",      "HatClosed-Hard",  "HatOpen-Hard",     "Tom1-Hard",     "Tom2-Hard",
    "TomFloor-Hard",    "Crash-Hard",      "Ride-Hard",       "Bell-Hard",        "Cowbell-Hard",  "SideStick-Hard",
    "SnareRimshot-Hard", "Splash-Hard",    "HatPedal-Hard",   "HatSemiOpen-Hard", "Kick-Med",      "Snare-Med",
    "HatClosed-Med",    "HatOpen-Med",     "Tom1-Med",        "Tom2-Med",         "TomFloor-Med",  "Crash-Med",
    "Ride-Med",         "Bell-Med",        "Cowbell-Med",     "SideStick-Med",    "SnareRimshot-Med", "Splash-Med",
    "HatPedal-Med",     "HatSemiOpen-Med"};

juce::File renderCostSampleFolder()
{
    if (const char* folder = std::getenv("OVRA_RENDER_COST_SAMPLES"))
        return juce::File(juce::String::fromUTF8(folder));
    return juce::File("/usr/share/hydrogen/data/drumkits/GMRockKit");
}

void addRenderCostHit(TestExportProcessor& processor, juce::ValueTree& events, int pad, int tick)
{
    ovra::SequenceEvent e;
    e.eventPad = pad;
    e.tick = tick;
    e.velocity = 0.8f;
    e.eventId = processor.model.sequencer.takeNextEventId();
    juce::ValueTree node(ovra::ids::event);
    ovra::SegmentEvents::writeEvent(node, e);
    events.appendChild(node, nullptr);
}

// One bar of the song: sixteen sixteenths.
void addRenderCostBar(TestExportProcessor& processor, juce::ValueTree& events, bool dense, int bar)
{
    const int barTick = bar * 4 * renderCostTicksPerBeat;
    for (int step = 0; step < 16; ++step)
    {
        const int tick = barTick + step * renderCostStepTicks;
        if (dense)
        {
            for (int k = 0; k < 4; ++k)
                addRenderCostHit(processor, events, (step * 4 + k) % 32, tick);
            continue;
        }
        if (step % 2 == 0)
            addRenderCostHit(processor, events, step == 14 ? 3 : 2, tick); // hats on the eighths
        if (step == 0 || step == 8)
            addRenderCostHit(processor, events, 0, tick); // kick on one and three
        if (step == 4 || step == 12)
            addRenderCostHit(processor, events, 1, tick); // snare on two and four
    }
}

void BM_RenderCostSong(benchmark::State& state)
{
    const bool dense = state.range(0) == 1;
    const int seconds = static_cast<int>(state.range(1));
    const int bars = seconds / 2;
    const int pads = dense ? 32 : 4;

    TestExportProcessor processor(renderCostEngineRate, 512);
    auto& engine = processor.model.engine;
    for (int pad = 0; pad < pads; ++pad)
    {
        // As a pad's sample is loaded: decoded, conditioned and brought to the machine's rate once.
        const auto file = renderCostSampleFolder().getChildFile(juce::String(renderCostSamples[static_cast<size_t>(pad)]) + ".wav");
        if (!engine.getSampleCache().loadFile(file).ok)
        {
            state.SkipWithError(("could not load " + file.getFullPathName()).toRawUTF8());
            return;
        }
        processor.model.pads.padParameters(pad).resetSampleInfo(file.getFullPathName());
    }

    auto& segment = processor.model.sequencer.segment(1);
    juce::ValueTree tree = segment.getSegmentTree();
    tree.setProperty(ovra::ids::lengthBars, bars, nullptr);
    juce::ValueTree events = segment.getEventsTree();
    for (int bar = 0; bar < bars; ++bar)
        addRenderCostBar(processor, events, dense, bar);
    processor.model.root.getChildWithName(ovra::ids::sequencer).setProperty(ovra::ids::activeSegment, 1, nullptr);
    engine.getInternalTransport().bpm.store(120.0);
    processor.publishSequence();

    const juce::String name = juce::String(dense ? "dense-" : "light-") + juce::String(seconds) + "s.wav";
    const char* keep = std::getenv("OVRA_RENDER_COST_OUT");
    const auto folder = keep != nullptr ? juce::File(juce::String::fromUTF8(keep))
                                        : juce::File::getSpecialLocation(juce::File::tempDirectory)
                                              .getChildFile("ovra-render-cost-" + juce::Uuid().toString());
    folder.createDirectory();
    ovra::project::RenderRequest request;
    request.kind = 0;
    request.sampleRate = 48000.0;
    const char* bits = std::getenv("OVRA_RENDER_COST_BITS");
    request.bitDepth = bits != nullptr && juce::String(bits) == "16" ? 16 : 24;
    request.target = folder.getChildFile(name);
    request.master = folder.getChildFile("master-" + name);
    request.lengthSamples = static_cast<int64_t>(seconds * renderCostEngineRate);
    request.blockSize = 512;

    for (auto _ : state)
    {
        processor.beginOfflineRender();
        ovra::project::RenderResult result;
        ovra::project::renderOffline(result, processor, request, nullptr, {});
        if (!result.ok)
            state.SkipWithError(result.error.toRawUTF8());
    }
    state.counters["bytes"] = static_cast<double>(request.target.getSize());
    if (keep == nullptr)
        folder.deleteRecursively();
}
} // namespace

BENCHMARK(BM_RenderCostSong)
    ->ArgNames({"dense", "seconds"})
    ->Args({0, 10})
    ->Args({0, 40})
    ->Args({1, 10})
    ->Args({1, 40})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
