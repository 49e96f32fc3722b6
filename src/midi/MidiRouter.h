#pragma once

#include "midi/MidiClockSink.h"
#include "midi/MidiIntentSource.h"
#include "realtime/PublishedSnapshot.h"
#include "realtime/RenderCounters.h"
#include "realtime/Retirer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace ovra
{
// The hub of the machine's MIDI input: once per block the engine pulls the block's MIDI
// through it as its intent source. Notes become pad intents by the pad note map (absolute:
// notes 36..67 play pads 0..31; bank-relative: notes 36..43 play the eight pads of the
// active bank), clock and song position go to the clock sink, and every other message leaves
// a marker that plays nothing. Only the processor's own MIDI buffer is read: device inputs
// come with the MIDI device code.
//
// A note-off releases the pad its note-on played, even when the note map changed between
// the two.
//
// Threads: setBlockTransport and process on the audio thread; everything else on the
// message thread. The note map reaches the audio thread as a published snapshot; a replaced
// map is retired and freed by releaseRetiredTables once no render can still read it.
class MidiRouter final : public MidiIntentSource
{
public:
    using Intent = MidiIntentSource::Intent;
    using TransportSnapshot = MidiIntentSource::TransportSnapshot;

    static constexpr int maxIntentsPerBlock = 512;
    static constexpr int firstPadNote = 36;

    // How incoming notes address the pads.
    struct NoteMap
    {
        bool absolute = true; // notes 36..67 address all 32 pads
        int activeBank = 0;   // 0..3: the bank that notes 36..43 address otherwise
    };

    MidiRouter();
    ~MidiRouter() override;

    MidiRouter(const MidiRouter&) = delete;
    MidiRouter& operator=(const MidiRouter&) = delete;

    // Message thread, no block rendering: forgets held notes. The block size and rate are for
    // the device inputs, which this router does not read yet.
    void prepare(int maxBlockSize, double sampleRate);
    // Discards MIDI that arrived from devices and was not played yet (none is collected yet).
    void flushInputs() noexcept {}

    // The pad note map (the bank is clamped to 0..3). Takes effect from the next note.
    void setNoteMap(bool absolute, int activeBank);
    NoteMap getNoteMap() const;

    // Where clock, song position, start, continue and stop go; null for nowhere. The sink is
    // read on the audio thread: change it only while no block renders.
    void setClockSink(MidiClockSink* sink) noexcept { mClockSink = sink; }
    MidiClockSink* getClockSink() const noexcept { return mClockSink; }

    // The engine's render counters, so that a replaced note map is freed only after every
    // render that could read it has ended (null: the retire delay alone).
    void setRenderCounters(const RenderCounters* counters);
    // Housekeeping: frees the replaced note maps that no render can still read.
    void releaseRetiredTables();

    // MidiIntentSource, audio thread.
    void setBlockTransport(const TransportSnapshot& snapshot) noexcept override { mTransport = snapshot; }
    Intents process(const juce::MidiBuffer& midi, int numSamples) noexcept override;

    const TransportSnapshot& getTransport() const noexcept { return mTransport; }
    // Intents that did not fit into a block.
    int32_t droppedIntents() const noexcept { return mDroppedIntents.load(std::memory_order_relaxed); }

private:
    static constexpr int8_t noteFree = -1;
    static constexpr int8_t notePlayedNothing = -2;

    int padForNote(const NoteMap& map, int note) const noexcept;
    void emit(const Intent& intent) noexcept;
    void handleNote(const NoteMap& map, int offset, uint8_t status, uint8_t note, uint8_t velocity) noexcept;

    std::mutex mMutex;
    Retirer mRetiredMaps;
    PublishedSnapshot<NoteMap> mNoteMap{mRetiredMaps};
    MidiClockSink* mClockSink = nullptr;
    TransportSnapshot mTransport{0.0, 120.0, 44100.0, 960};

    std::array<Intent, maxIntentsPerBlock> mIntents{};
    int mIntentCount = 0;
    std::atomic<int32_t> mDroppedIntents{0};
    // The pad each held note (channel 0..15, note 0..127) played; noteFree or
    // notePlayedNothing otherwise.
    std::array<std::array<int8_t, 128>, 16> mHeldNotes{};
};
} // namespace ovra
