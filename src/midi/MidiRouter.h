#pragma once

#include "realtime/AudioThreadWake.h"

#include "midi/CompiledBindingTable.h"
#include "midi/MidiClockSink.h"
#include "midi/MidiDeviceManager.h"
#include "midi/MidiIntentSource.h"
#include "midi/MidiSlotCollector.h"
#include "midi/MidiThruSink.h"
#include "realtime/BlockClock.h"
#include "realtime/PublishedSnapshot.h"
#include "realtime/RenderCounters.h"
#include "realtime/Retirer.h"
#include "realtime/SpscRing.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace ovra
{
// The hub of the machine's MIDI input. Once per block the engine pulls the block's MIDI
// through it as its intent source: it merges the processor's own MIDI buffer (slot 0) with the
// seven device slots in time order (equal positions: lower slot first) and, for each message,
// feeds the monitor, echoes it when the route's thru flags ask, hands clock and song position
// to the clock sink, turns notes into pad intents by the route and the pad note map (absolute:
// notes 36..67 play pads 0..31; bank-relative: notes 36..43 the eight pads of the active bank)
// and queues what a binding may want for the binding engine. Every message yields at least one
// intent (a marker with pad -1 when it plays nothing), so the intents are the block's event
// times.
//
// The routes and bindings come from the published CompiledBindingTable; editTable replaces it
// and the old one is retired until no render can still read it.
//
// Threads: process and setTransportSnapshot on the audio thread (no lock, no allocation);
// everything else on the message thread. The binding engine is the one reader of the control
// FIFO, the MIDI monitor the one reader of the monitor FIFO.
class MidiRouter final : public MidiIntentSource
{
public:
    using Intent = MidiIntentSource::Intent;
    using TransportSnapshot = MidiIntentSource::TransportSnapshot;

    static constexpr int maxIntentsPerBlock = 512;
    static constexpr int monitorCapacity = 256;
    static constexpr int controlCapacity = 512;
    static constexpr int maxSlotEventsPerBlock = 1024;
    static constexpr int firstPadNote = 36;

    // One message for the binding engine.
    struct ControlEvent
    {
        int32_t slot = 0;
        int32_t channel = 1; // 1..16; 1 for system messages
        uint8_t status = 0;
        uint8_t data1 = 0;
        uint8_t data2 = 0;
        int32_t sampleOffset = 0;
        int64_t tick = 0; // the message's position in sequencer ticks
    };

    // One message for the MIDI monitor.
    struct MonitorEvent
    {
        int32_t slot = 0;
        uint8_t status = 0;
        uint8_t data1 = 0;
        uint8_t data2 = 0;
    };

    // One change of the published table (message thread).
    struct RouteEdit
    {
        int32_t slot = 0;
        int32_t channel = 1;
        uint8_t kind = static_cast<uint8_t>(RouteKind::padTriggerAndControls);
        uint8_t instrumentPad = 0xFF;
        uint8_t thru = 0;
    };
    struct BindingEdit
    {
        int32_t slot = 0;
        uint8_t bindingClass = 0;
        int32_t channel = 1;
        int32_t number = 0;
        CompiledBindingTable::Entry entry = 0; // 0 removes the binding
    };
    struct TableEdit
    {
        std::vector<int32_t> resetRouteSlots;   // back to the default route word
        std::vector<int32_t> clearBindingSlots; // every entry zero
        std::vector<RouteEdit> routes;
        std::vector<BindingEdit> bindings;
    };

    // How incoming notes address the pads.
    struct NoteMap
    {
        bool absolute = true;
        int activeBank = 0;
    };

    MidiRouter();
    ~MidiRouter() override;

    MidiRouter(const MidiRouter&) = delete;
    MidiRouter& operator=(const MidiRouter&) = delete;

    // Message thread, no block rendering: the device slots place their messages at this rate
    // (the rate of the blocks process is called with) and every held note is forgotten.
    void prepare(int maxBlockSize, double sampleRate);
    // Discards what the device slots queued and was not played yet.
    void flushInputs() noexcept;

    MidiDeviceManager& getDeviceManager() noexcept { return mDeviceManager; }

    // The pad note map (the bank is clamped to 0..3); takes effect from the next note.
    void setNoteMap(bool absolute, int activeBank);
    NoteMap getNoteMap() const;

    // Sinks, set while no block renders; null for none.
    void setClockSink(MidiClockSink* sink) noexcept { mClockSink.store(sink, std::memory_order_release); }
    MidiClockSink* getClockSink() const noexcept { return mClockSink.load(std::memory_order_acquire); }
    // A sink that is replaced is first asked to release the notes it echoed.
    void setThruSink(MidiThruSink* sink) noexcept;
    MidiThruSink* getThruSink() const noexcept { return mThruSink.load(std::memory_order_acquire); }
    // The block's one reading of the clock, which the router takes where a block begins and
    // leaves for the rest of the block (set while no block renders; null: the router reads the
    // clock for itself alone).
    void setBlockClock(BlockClock* clock) noexcept { mBlockClock = clock; }

    // The published table (message thread: the one the router owns; never written again).
    const CompiledBindingTable& getTable() const noexcept { return *mTable.current(); }
    // The audio thread releases every pad note held through the slot at its next block.
    void requestSlotRelease(int slot) noexcept;
    // How many tables were published so far (message thread): a changed count means a new table.
    uint64_t tablePublications() const noexcept { return mTablePublications; }
    // Applies an edit to a copy of the table and publishes it. False when a slot number or a
    // binding edit was invalid; the valid items still take effect. An edit with nothing valid
    // publishes nothing. A change of routes asks the thru sink to release its notes.
    bool editTable(const TableEdit& edit);
    // Indexes and publishes a table; the previous one is retired.
    void installTable(std::unique_ptr<CompiledBindingTable> table);
    // The engine's render counters, so that a replaced table is freed only after every
    // render that could read it has ended (null: the retire delay alone).
    void setRenderCounters(const RenderCounters* counters);
    // Housekeeping: frees the replaced tables no render can still read.
    void releaseRetiredTables();
    void releaseRetiredTables(uint64_t nowMs);
    int retiredTableCount() const { return mRetired.size(); }

    // MIDI monitor: set while it is shown; the FIFO's reader is the monitor.
    WakingAtomic<bool> monitorEnabled{false};
    int readMonitorEvents(MonitorEvent* out, int maxEvents) noexcept
    {
        return mMonitorFifo.drainInto(out, maxEvents);
    }
    // The monitor FIFO has one reader: a monitor claims it (true when no other holds it) and
    // gives it back when it goes. Only the holder sets monitorEnabled and reads.
    bool claimMonitor() noexcept
    {
        bool free = false;
        return mMonitorClaimed.compare_exchange_strong(free, true, std::memory_order_acq_rel);
    }
    void releaseMonitor() noexcept { mMonitorClaimed.store(false, std::memory_order_release); }
    bool isMonitorClaimed() const noexcept { return mMonitorClaimed.load(std::memory_order_acquire); }
    // The binding engine's side of the control FIFO.
    int readControlEvents(ControlEvent* out, int maxEvents) noexcept
    {
        return mControlFifo.drainInto(out, maxEvents);
    }

    // MidiIntentSource, audio thread.
    Intents process(const juce::MidiBuffer& midi, int numSamples) noexcept override;
    void passQuietBlock(int numSamples) noexcept override;
    // The host's MIDI comes with the block, the devices' through their collectors' rings.
    bool inputsMoveTheWakeCount() const noexcept override { return true; }
    void setTransportSnapshot(const TransportSnapshot& snapshot) noexcept override { mTransport = snapshot; }

    const TransportSnapshot& getTransport() const noexcept { return mTransport; }
    // Things that found no room, counted since construction.
    int32_t droppedIntents() const noexcept { return mDroppedIntents.load(std::memory_order_relaxed); }
    int32_t droppedMonitorEvents() const noexcept { return mMonitorFifo.dropped(); }
    int32_t droppedControlEvents() const noexcept { return mControlFifo.dropped(); }

private:
    static constexpr int8_t noteFree = -1;
    static constexpr int8_t notePlayedNothing = -2;
    static constexpr int8_t instrumentHeld = 64;

    void handleEvent(const CompiledBindingTable& table, int slot, int position, const uint8_t* bytes,
                     int size, int numSamples, MidiThruSink* thru) noexcept;
    bool handleNote(const CompiledBindingTable& table, RouteKind kind, uint16_t word, int slot, int channel,
                    int offset, uint8_t status, uint8_t note, uint8_t velocity) noexcept;
    void pushControl(int slot, int channel, uint8_t status, uint8_t data1, uint8_t data2,
                     int offset) noexcept;
    int padForNote(int note) const noexcept;
    void emit(const Intent& intent) noexcept;
    void emitMarker(int offset) noexcept { emit({offset, -1, 0.0f, false, -1}); }
    void releasePendingSlots() noexcept;

    MidiDeviceManager mDeviceManager;
    Retirer mRetired;
    PublishedSnapshot<CompiledBindingTable> mTable{mRetired};

    WakingAtomic<bool> mAbsoluteNoteMap{true};
    WakingAtomic<int> mActiveBank{0};
    WakingAtomic<MidiClockSink*> mClockSink{nullptr};
    WakingAtomic<MidiThruSink*> mThruSink{nullptr};
    BlockClock* mBlockClock = nullptr;
    TransportSnapshot mTransport{0.0, 120.0, 44100.0, 960};

    std::array<Intent, maxIntentsPerBlock> mIntents{};
    int mIntentCount = 0;
    std::atomic<int32_t> mDroppedIntents{0};
    SpscRing<MonitorEvent, monitorCapacity> mMonitorFifo;
    std::atomic<bool> mMonitorClaimed{false};
    SpscRing<ControlEvent, controlCapacity> mControlFifo;

    // The messages of device slots 1..7 in the current block.
    std::array<std::array<SlotEvent, maxSlotEventsPerBlock>, MidiDeviceManager::numSlots> mSlotEvents{};
    std::array<int, MidiDeviceManager::numSlots> mSlotEventCount{};

    // Per slot, channel (0..15) and note: the pad a note-on played (0..31), 64 + the pad of an
    // instrument note, notePlayedNothing, or noteFree.
    std::array<std::array<std::array<int8_t, 128>, 16>, MidiDeviceManager::numSlots> mHeldNotes{};
    WakingAtomic<uint32_t> mPendingSlotReleases{0};
    uint64_t mTablePublications = 0;
};
} // namespace ovra
