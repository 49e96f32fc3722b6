#include "midi/MidiRouter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <limits>

namespace midirouterbench
{
// Every location of one slot bound: notes and controllers on all 16 channels, and the three
// unnumbered classes, to 128 controls.
ovra::MidiRouter::TableEdit fullSlotEdit(int slot)
{
    ovra::MidiRouter::TableEdit edit;
    edit.clearBindingSlots.push_back(slot);
    ovra::CompiledBindingTable::forEachLocationOfSlot(
        slot,
        [&edit](const ovra::BindingLocation& at)
        {
            const auto id = static_cast<ovra::ControlAddressId>(1 + (at.channel * 7 + at.number) % 128);
            edit.bindings.push_back(
                {at.slot, static_cast<uint8_t>(at.bindingClass), at.channel, at.number,
                 ovra::CompiledBindingTable::packEntry(id, ovra::BindingMode::absolute7Bit,
                                                       ovra::RelativeEncoding::twosComplement, 0)});
        });
    return edit;
}

// One 64-frame block carrying 512 messages in the processor's own buffer (slot 0): note-ons
// and note-offs of the 32 pads, controllers of which half are bound, on a route that plays pads
// and feeds the bindings. The binding engine's side of the control FIFO is emptied between
// blocks, outside the timing.
void routerProcess512EventsPer64FrameBlock(benchmark::State& state)
{
    ovra::MidiRouter router;
    router.prepare(64, 26040.0);
    router.editTable(fullSlotEdit(0));
    juce::MidiBuffer midi;
    midi.ensureSize(8192);
    for (int i = 0; i < 512; ++i)
    {
        const int position = i / 8;
        const auto pad = static_cast<uint8_t>(36 + i % 32);
        switch (i % 4)
        {
            case 0:
                midi.addEvent(juce::MidiMessage::noteOn(10, pad, static_cast<uint8_t>(100)), position);
                break;
            case 1:
                midi.addEvent(juce::MidiMessage::noteOff(10, pad), position);
                break;
            default:
                midi.addEvent(juce::MidiMessage::controllerEvent(1 + i % 2, i % 128, i % 128), position);
                break;
        }
    }
    std::array<ovra::MidiRouter::ControlEvent, ovra::MidiRouter::controlCapacity> drained{};
    int64_t intents = 0;
    for (auto _ : state)
    {
        const auto result = router.process(midi, 64);
        intents += static_cast<int64_t>(result.count);
        benchmark::DoNotOptimize(result.data);
        state.PauseTiming();
        router.readControlEvents(drained.data(), static_cast<int>(drained.size()));
        state.ResumeTiming();
    }
    state.counters["intentsPerBlock"] =
        static_cast<double>(intents) / static_cast<double>(state.iterations());
    state.counters["droppedIntents"] = router.droppedIntents();
}
BENCHMARK(routerProcess512EventsPer64FrameBlock)->Unit(benchmark::kMicrosecond);

// One edit (a controller bound elsewhere) on a table whose slot 1 is bound at every location:
// the copy, the write, the index of 4144 locations and the publication.
void editTableOnAFullSlot(benchmark::State& state)
{
    ovra::MidiRouter router;
    router.editTable(fullSlotEdit(1));
    router.releaseRetiredTables(std::numeric_limits<uint64_t>::max());
    int turn = 0;
    for (auto _ : state)
    {
        ovra::MidiRouter::TableEdit edit;
        const auto id = static_cast<ovra::ControlAddressId>(1 + (++turn % 128));
        edit.bindings.push_back(
            {1, static_cast<uint8_t>(ovra::BindingClass::controlChange), 1, 7,
             ovra::CompiledBindingTable::packEntry(id, ovra::BindingMode::absolute7Bit,
                                                   ovra::RelativeEncoding::twosComplement, 0)});
        benchmark::DoNotOptimize(router.editTable(edit));
        state.PauseTiming();
        router.releaseRetiredTables(std::numeric_limits<uint64_t>::max());
        state.ResumeTiming();
    }
}
BENCHMARK(editTableOnAFullSlot)->Unit(benchmark::kMillisecond);

// Loading a whole map into a slot: its bindings reset and 4144 written in one edit.
void editTableLoadingAFullSlot(benchmark::State& state)
{
    ovra::MidiRouter router;
    const auto edit = fullSlotEdit(1);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(router.editTable(edit));
        state.PauseTiming();
        router.releaseRetiredTables(std::numeric_limits<uint64_t>::max());
        state.ResumeTiming();
    }
}
BENCHMARK(editTableLoadingAFullSlot)->Unit(benchmark::kMillisecond);
} // namespace midirouterbench
