// The sequencer's costs:
// - sequencerRenderWorstCase: one 32-sample block at 48 kHz of a 1/16-bar segment (240
//   ticks) at 400 BPM holding 1024 gated hits, so every block plays hits and releases.
// - sequencerPublishSongMax: compiling and handing over a song of 99 steps, each a segment
//   of 1024 hits.
// - engineSequencedPattern / engineQueuedPattern: 60 s of a whole engine render with the
//   stock kit on 16 pads, a 1-bar segment at 120 BPM, in the engine blocks that 512-sample
//   blocks at a 44.1 kHz device rate give. Argument 16: all 16 pads on every 16th note;
//   argument 4: 4 pads on quarter notes. "Sequenced" plays the compiled segment through the
//   sequencer; "Queued" triggers the same hits through the pad command queue at the block
//   that holds them. Reported as audio seconds per CPU second ("realtime_factor").
#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "model/MixPool.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "model/SongState.h"
#include "sequencer/PatternTiming.h"
#include "sequencer/SequencerEngine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
// Hits are written straight into the project's value trees, published to a sequencer engine, and
// rendered block by block inside the timed loops. Two benchmarks drive a bare sequencer engine and
// advance or stop the transport by hand; the other two share a rig that owns a whole audio engine
// with its own transport. The order matters throughout: the state is ensured first, then segments
// are filled, then published, and only then rendered, so the set-up stays outside the measured
// time. Ticks run at 960 to a quarter note everywhere, which makes a 4/4 bar 3840 ticks.
void addHit(ovra::SequencerState& sequencer, int segment, int pad, int tick, int gate)
{
    ovra::EventRecord e;
    e.eventPad = pad;
    e.tick = tick;
    e.gateLength = gate;
    e.eventId = sequencer.takeNextEventId();
    juce::ValueTree node(ovra::ids::event);
    ovra::SegmentEvents::writeEvent(node, e);
    juce::ValueTree events = sequencer.segment(segment).getEventsTree();
    events.appendChild(node, nullptr);
}

void setSegment(ovra::SequencerState& sequencer, int segment, int bars, const juce::String& signature)
{
    // A ValueTree is a handle to shared data, so setting properties on this local changes the
    // project itself. The null undo manager keeps the edits out of any undo history.
    juce::ValueTree tree = sequencer.segment(segment).getSegmentTree();
    tree.setProperty(ovra::ids::lengthBars, bars, nullptr);
    tree.setProperty(ovra::ids::timeSignature, signature, nullptr);
}
} // namespace

static void sequencerRenderWorstCase(benchmark::State& state)
{
    juce::ValueTree root{ovra::ids::projectState};
    ovra::SequencerState sequencer{root};
    sequencer.ensure();
    setSegment(sequencer, 1, 1, "1/16");
    // Ticks run from 0 to 239 (i = 1023 gives 245520 / 1024 = 239), four or five hits to a tick. A
    // pad returns every 32 hits, about 7.5 ticks later, so many of the 1 to 40 tick gates are
    // still open when their pad is hit again.
    for (int i = 0; i < 1024; ++i)
        addHit(sequencer, 1, i % 32, (i * 240) / 1024, 1 + i % 40);
    ovra::SequencerEngine engine;
    engine.publishSegment(sequencer.segment(1), 960, false);

    ovra::TransportPosition position;
    position.isPlaying = true;
    position.bpm = 400.0;
    constexpr int block = 32;
    constexpr double rate = 48000.0;
    int64_t triggers = 0;
    for (auto _ : state)
    {
        triggers += engine.render(position, block, rate);
        // One block is 400 / 60 * 32 / 48000 = 0.00444 quarter notes, or 4.27 ticks, so about 18
        // hits fall in each block and the segment repeats every 56.25 blocks. The position is
        // never wrapped here.
        position.ppqPosition += position.bpm / 60.0 * block / rate;
    }
    state.counters["triggers_per_block"] =
        benchmark::Counter(static_cast<double>(triggers) / static_cast<double>(state.iterations()));
}
BENCHMARK(sequencerRenderWorstCase)->Unit(benchmark::kMicrosecond);

static void sequencerPublishSongMax(benchmark::State& state)
{
    juce::ValueTree root{ovra::ids::projectState};
    ovra::SequencerState sequencer{root};
    ovra::SongState songs{root};
    ovra::MixPool mixes{root};
    sequencer.ensure();
    songs.ensure();
    mixes.ensure();
    for (int segment = 0; segment < 99; ++segment)
    {
        setSegment(sequencer, segment, 1, "4/4");
        // Hits are 3.75 ticks apart before rounding down, the last at 3836. With gates of 120
        // ticks, the last 31 hits end beyond the bar's 3840 ticks.
        for (int i = 0; i < 1024; ++i)
            addHit(sequencer, segment, i % 32, (i * 3840) / 1024, 120);
        ovra::StepRecord step;
        step.segmentRef = segment;
        step.stepId = songs.takeNextStepId();
        step.swingOverride = 60.0;
        auto& song = songs.song(1);
        // Inserting at the current step count appends, so step n plays segment n.
        song.insertStep(song.getNumSteps(), step);
    }
    ovra::SequencerEngine engine;
    const ovra::TransportPosition stopped;
    for (auto _ : state)
    {
        engine.publishSong(songs.song(1), sequencer, mixes.getMixesTree(), 960, 120.0);
        // Only publishSong is timed. The one-sample render gives the engine a turn with the new
        // song before the retired data is freed, which keeps it from piling up over the
        // iterations.
        state.PauseTiming();
        engine.render(stopped, 1, 48000.0);
        engine.retirer().freeAll(false); // what housekeeping would free
        state.ResumeTiming();
    }
    state.counters["events"] = static_cast<double>(engine.latestBuffer()->songEvents.size());
}
BENCHMARK(sequencerPublishSongMax)->Unit(benchmark::kMillisecond);

namespace
{
// Members are built in declaration order: the engine needs the pads, and blocksPerMinute needs
// engineBlock. Destruction runs in reverse, so the engine goes before the pads it was given.
struct PatternRig
{
    juce::ValueTree root{ovra::ids::projectState};
    ovra::PadManager pads{root};
    std::unique_ptr<ovra::AudioEngine> engine = std::make_unique<ovra::AudioEngine>(pads);
    ovra::SequencerState sequencer{root};
    static constexpr double deviceRate = 44100.0;
    static constexpr double engineRate = 26040.0;
    static constexpr int deviceBlock = 512;
    // Rounded up: 512 * 26040 / 44100 = 302.3 gives 303 samples, and a minute then takes 5157
    // blocks, a few milliseconds over 60 s.
    const int engineBlock = static_cast<int>(std::ceil(deviceBlock * engineRate / deviceRate));
    const int blocksPerMinute = static_cast<int>(std::ceil(60.0 * engineRate / engineBlock));
    int numPads = 16;
    int spacing = 240; // ticks between hits

    explicit PatternRig(int dense)
    {
        engine->prepareToPlay(engineRate, engineBlock + 64);
        engine->loadStockSamples();
        sequencer.ensure();
        setSegment(sequencer, 1, 1, "4/4");
        // Any argument other than 16 gives the sparse pattern: 16 hits a bar, against 256 for the
        // dense one.
        numPads = dense == 16 ? 16 : 4;
        spacing = dense == 16 ? 240 : 960;
        for (int tick = 0; tick < 3840; tick += spacing)
            for (int pad = 0; pad < numPads; ++pad)
                addHit(sequencer, 1, pad, tick, 0);
    }

    // Called at the start of each iteration to rewind to zero, so every pass renders the same
    // minute.
    void play()
    {
        auto& transport = engine->getInternalTransport();
        transport.bpm.store(120.0);
        transport.position.store(0.0);
        transport.playing.store(true);
    }
};

void reportRealtimeFactor(benchmark::State& state)
{
    // Each iteration counts as 60 s of audio, and kIsRate divides the total by the measured time:
    // 3 iterations in 0.9 s give 200.
    state.counters["realtime_factor"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 60.0, benchmark::Counter::kIsRate);
}
} // namespace

static void engineSequencedPattern(benchmark::State& state)
{
    PatternRig rig(static_cast<int>(state.range(0)));
    // Published once, after the rig has written its hits; the minute at 120 BPM then covers this
    // bar 30 times.
    rig.engine->getSequencerEngine().publishSegment(rig.sequencer.segment(1), 960, false);
    juce::AudioBuffer<float> out(2, rig.engineBlock);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        rig.play();
        for (int b = 0; b < rig.blocksPerMinute; ++b)
            rig.engine->renderBlock(out, midi);
        benchmark::DoNotOptimize(out.getReadPointer(0));
    }
    reportRealtimeFactor(state);
}
BENCHMARK(engineSequencedPattern)->Arg(16)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);

static void engineQueuedPattern(benchmark::State& state)
{
    PatternRig rig(static_cast<int>(state.range(0)));
    // An empty sequence leaves the queue as the only source of hits, so none is played twice.
    rig.engine->getSequencerEngine().publishEmpty(960);
    juce::AudioBuffer<float> out(2, rig.engineBlock);
    juce::MidiBuffer midi;
    // 2 quarter notes a second * 960 * 303 / 26040 = 22.34 ticks.
    const double ticksPerBlock = 120.0 / 60.0 * 960.0 * rig.engineBlock / PatternRig::engineRate;
    for (auto _ : state)
    {
        rig.play();
        double tick = 0.0;
        int64_t nextHit = 0;
        for (int b = 0; b < rig.blocksPerMinute; ++b)
        {
            const double end = tick + ticksPerBlock;
            // Takes the hits from tick up to but not including end, so one on a boundary goes to
            // the later block. Tick 240, for example, falls in block 10, which spans 223.4 to
            // 245.8. They are queued before renderBlock so that this block can pick them up.
            for (; static_cast<double>(nextHit) < end; nextHit += rig.spacing)
                for (int pad = 0; pad < rig.numPads; ++pad)
                    rig.engine->getPadCommands().triggerPad(pad, 1.0f);
            rig.engine->renderBlock(out, midi);
            tick = end;
        }
        benchmark::DoNotOptimize(out.getReadPointer(0));
    }
    reportRealtimeFactor(state);
}
BENCHMARK(engineQueuedPattern)->Arg(16)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);
