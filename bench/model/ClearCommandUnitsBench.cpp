// Cost of making a sequencer clear: the deep copies of segments and songs and the undo
// size worked out from their XML text, on a project with 100 segments of 64 events.
#include "model/ClearSequencerCommand.h"
#include "model/Identifiers.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "model/SongState.h"

#include <benchmark/benchmark.h>

static void clearSequencerUnits(benchmark::State& state)
{
    juce::ValueTree root(ovra::ids::projectState);
    ovra::SequencerState sequencer(root);
    sequencer.ensure();
    ovra::SongState songs(root);
    songs.ensure();

    int nextId = 1;
    for (int segment = 0; segment < ovra::SequencerState::segmentCount; ++segment)
    {
        auto events = sequencer.segment(segment).getEventsTree();
        for (int k = 0; k < 64; ++k)
        {
            ovra::EventRecord record;
            record.eventPad = k % 32;
            record.tick = 240 * k;
            record.velocity = 0.75f;
            record.eventId = nextId++;
            juce::ValueTree event(ovra::ids::event);
            ovra::SegmentEvents::writeEvent(event, record);
            events.appendChild(event, nullptr);
        }
    }

    ovra::ProjectCommandContext context;
    context.root = root;
    context.sequencer = &sequencer;
    context.songs = &songs;

    for (auto _ : state)
    {
        ovra::ClearSequencerCommand command(context);
        benchmark::DoNotOptimize(command.getSizeInUnits());
    }
}
BENCHMARK(clearSequencerUnits)->Unit(benchmark::kMillisecond);
