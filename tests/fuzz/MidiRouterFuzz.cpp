// Fuzz target: the MIDI router with a table built from the first bytes and blocks of raw MIDI
// bytes from the rest, from the host buffer and from device slots.
#include "midi/MidiRouter.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
struct RouterFuzzSinks : ovra::MidiClockSink, ovra::MidiThruSink
{
    void handleRealtime(uint8_t, uint8_t, uint8_t, int32_t offset) noexcept override { check(offset); }
    void thru(int32_t offset, uint8_t, uint8_t, uint8_t) noexcept override { check(offset); }
    void requestReleaseAll() noexcept override {}
    static void check(int32_t offset)
    {
        if (offset < 0 || offset >= 4096)
            std::abort();
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ovra::fuzz::initialise();
    static ovra::MidiRouter router;
    static RouterFuzzSinks sinks;
    router.setClockSink(&sinks);
    router.setThruSink(&sinks);
    router.prepare(4096, 26040.0);
    router.monitorEnabled = size % 2 == 0;

    // The table: up to 16 route and binding edits of five bytes each.
    size_t at = 0;
    ovra::MidiRouter::TableEdit edit;
    const size_t edits = size > 0 ? data[at++] % 16 : 0;
    for (size_t i = 0; i < edits && at + 5 <= size; ++i, at += 5)
    {
        const uint8_t* e = data + at;
        if ((e[0] & 1) != 0)
            edit.routes.push_back({e[1] % 9, e[2] % 17, static_cast<uint8_t>(e[3] % 8), e[4], e[3]});
        else
            edit.bindings.push_back(
                {e[1] % 9, static_cast<uint8_t>(e[2] % 6), e[3] % 18, e[4],
                 ovra::CompiledBindingTable::packEntry(e[4], ovra::BindingMode::absolute7Bit,
                                                       ovra::RelativeEncoding::twosComplement, 0)});
    }
    router.editTable(edit);
    router.setNoteMap((size & 4) != 0, static_cast<int>(size % 5));

    // The rest: events of up to three bytes, each led by a byte choosing its slot and position.
    juce::MidiBuffer host;
    while (at + 2 <= size)
    {
        const uint8_t lead = data[at++];
        const int length = 1 + lead % 3;
        if (at + static_cast<size_t>(length) > size)
            break;
        const int slot = (lead >> 2) % 8;
        if (slot == 0)
            host.addEvent(data + at, length, (lead >> 5) * 97);
        else
            router.getDeviceManager().collector(slot).addMessage(data + at, length, 0.0);
        at += static_cast<size_t>(length);
    }
    router.setTransportSnapshot({static_cast<double>(size), 120.0, 26040.0, 960});
    for (const int block : {1, 64, 4096})
    {
        const auto intents = router.process(host, block);
        if (intents.count > ovra::MidiRouter::maxIntentsPerBlock)
            std::abort();
        for (size_t i = 0; i < intents.count; ++i)
        {
            const auto& intent = intents.data[i];
            if (intent.sampleOffset < 0 || intent.sampleOffset >= block || intent.pad < -1 || intent.pad > 31)
                std::abort();
        }
    }
    std::array<ovra::MidiRouter::ControlEvent, ovra::MidiRouter::controlCapacity> events{};
    router.readControlEvents(events.data(), ovra::MidiRouter::controlCapacity);
    std::array<ovra::MidiRouter::MonitorEvent, ovra::MidiRouter::monitorCapacity> monitor{};
    router.readMonitorEvents(monitor.data(), ovra::MidiRouter::monitorCapacity);
    router.releaseRetiredTables(UINT64_MAX);
    return 0;
}
