/*
 * Turns one block's MIDI from the host and the device slots into a time-ordered list of pad
 * intents, and owns the table that decides what a message does. process first ends the notes of
 * freed slots, then merges the sources and hands each event to handleEvent, which calls handleNote
 * for notes and pushControl for what bindings may want. mHeldNotes links the blocks: a note-on
 * records what it played, so that its note-off can find the same pad after the note map has
 * changed. Changes made while blocks render arrive through atomics or as a whole new table, so the
 * audio side takes no lock.
 */
#include "midi/MidiRouter.h"

#include "model/PadNumbering.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
MidiRouter::MidiRouter()
{
    // The member's own zeros would read as pad 0 held on every note, so the whole map is set to
    // noteFree.
    for (auto& slot : mHeldNotes)
        for (auto& channel : slot)
            channel.fill(noteFree);
    // Runs when a device slot is given up. The audio thread owns mHeldNotes, so this only leaves
    // requests: one for the pad notes held through the slot, one for the notes echoed to the thru
    // sink, whose note-offs can no longer arrive from the device.
    mDeviceManager.onSlotFreed = [this](int slot)
    {
        if (slot < 0 || slot >= MidiDeviceManager::numSlots)
            return;
        requestSlotRelease(slot);
        if (auto* thru = getThruSink())
            thru->requestReleaseAll();
    };
    // An empty table is published at once because editTable and getTable dereference the current
    // one without a check.
    installTable(std::make_unique<CompiledBindingTable>());
}

MidiRouter::~MidiRouter()
{
    // The callback captures this, so it is detached before the devices close; closing them must
    // not call back into a router being torn down.
    mDeviceManager.onSlotFreed = nullptr;
    mDeviceManager.closeAllDevices();
    // Unpublishing retires the last table, so it has to come before the retired ones are freed.
    mTable.publish(nullptr);
    mRetired.freeAll(false);
}

void MidiRouter::prepare(int maxBlockSize, double sampleRate)
{
    juce::ignoreUnused(maxBlockSize);
    mDeviceManager.setSampleRate(sampleRate);
    // Held notes are forgotten without release intents. A note-off that arrives later finds
    // noteFree, and on a pad route handleNote then releases the pad the current map gives.
    for (auto& slot : mHeldNotes)
        for (auto& channel : slot)
            channel.fill(noteFree);
    mSlotEventCount.fill(0);
    mIntentCount = 0;
}

void MidiRouter::flushInputs() noexcept
{
    // Starts at 1 because slot 0 is the host's buffer, which comes with each process call and
    // queues nothing here.
    for (int slot = 1; slot < MidiDeviceManager::numSlots; ++slot)
        mDeviceManager.collector(slot).discardAll();
}

void MidiRouter::setNoteMap(bool absolute, int activeBank)
{
    mActiveBank.store(std::clamp(activeBank, 0, 3), std::memory_order_relaxed);
    mAbsoluteNoteMap.store(absolute, std::memory_order_relaxed);
}

MidiRouter::NoteMap MidiRouter::getNoteMap() const
{
    return {mAbsoluteNoteMap.load(std::memory_order_relaxed), mActiveBank.load(std::memory_order_relaxed)};
}

void MidiRouter::setThruSink(MidiThruSink* sink) noexcept
{
    auto* previous = mThruSink.exchange(sink, std::memory_order_acq_rel);
    // Setting the same sink again asks for no release, so its echoed notes go on sounding.
    if (previous != nullptr && previous != sink)
        previous->requestReleaseAll();
}

void MidiRouter::setRenderCounters(const RenderCounters* counters)
{
    mRetired.setCounters(counters);
}

void MidiRouter::releaseRetiredTables()
{
    mRetired.collectAndFree();
}

void MidiRouter::releaseRetiredTables(uint64_t nowMs)
{
    mRetired.freeDue(nowMs);
}

void MidiRouter::requestSlotRelease(int slot) noexcept
{
    // One bit per slot, slot 3 being 0x8. Requests are or-ed together, so several slots freed
    // between two blocks are all kept, and asking twice for one slot is the same as once.
    if (slot >= 0 && slot < MidiDeviceManager::numSlots)
        mPendingSlotReleases.fetch_or(1u << slot, std::memory_order_acq_rel);
}

void MidiRouter::installTable(std::unique_ptr<CompiledBindingTable> table)
{
    if (table == nullptr)
        return;
    // The index is built while this thread alone holds the table; once published, a render may be
    // reading it.
    table->buildIndex();
    mTable.publish(std::move(table));
    ++mTablePublications;
}

bool MidiRouter::editTable(const TableEdit& edit)
{
    // Works on a full copy, so a render sees either the old table or the finished new one. The
    // order of the steps matters: resets and clears come first, so one edit can empty a slot and
    // fill it again, and among duplicate items the last wins.
    auto next = std::make_unique<CompiledBindingTable>(*mTable.current());
    bool valid = true;
    bool wrote = false;
    constexpr int slots = CompiledBindingTable::numSlots;
    constexpr int channels = CompiledBindingTable::numChannels;

    for (const int slot : edit.resetRouteSlots)
    {
        if (slot < 0 || slot >= slots)
        {
            valid = false;
            continue;
        }
        std::fill_n(next->routes.begin() + slot * channels, channels, CompiledBindingTable::defaultRouteWord);
        wrote = true;
    }
    for (const int slot : edit.clearBindingSlots)
    {
        if (slot < 0 || slot >= slots)
        {
            valid = false;
            continue;
        }
        std::fill_n(next->entries.begin() + slot * CompiledBindingTable::entriesPerSlot,
                    CompiledBindingTable::entriesPerSlot, CompiledBindingTable::Entry{0});
        wrote = true;
    }
    for (const auto& route : edit.routes)
    {
        // Routes are clamped into range, unlike the other items, so they never make the result
        // false.
        const int slot = std::clamp(route.slot, 0, slots - 1);
        const int channel = std::clamp(route.channel, 1, channels);
        // Packs the word as instrument pad in bits 0 to 7, kind in bits 8 to 10 and thru flags in
        // bits 11 to 13. Pad 5, kind 2 and thru 1 give 5 + 512 + 2048 = 2565. Channels count from
        // 1 but are stored from 0, hence the - 1.
        next->routes[static_cast<size_t>(slot * channels + channel - 1)] =
            static_cast<uint16_t>(route.instrumentPad | ((route.kind & 7u) << 8) | ((route.thru & 7u) << 11));
        wrote = true;
    }
    for (const auto& binding : edit.bindings)
    {
        const bool inRange = binding.channel >= 1 && binding.channel <= channels &&
                             binding.bindingClass < numBindingClasses && binding.slot >= 0 &&
                             binding.slot < slots;
        const auto bindingClass = static_cast<BindingClass>(binding.bindingClass);
        // The number is checked just for classes that use one; for the others it is passed on to
        // position as it came.
        if (!inRange || (isNumberedClass(bindingClass) && (binding.number < 0 || binding.number > 127)))
        {
            valid = false;
            continue;
        }
        next->entries[CompiledBindingTable::position(binding.slot, bindingClass, binding.channel,
                                                     binding.number)] = binding.entry;
        wrote = true;
    }

    if (wrote)
    {
        // Thru notes are released after the new routes are out: a note echoed under the old flags
        // may have a note-off that the new flags no longer echo, and it would hang. Edits of
        // bindings alone leave the thru notes sounding.
        installTable(std::move(next));
        if (!edit.routes.empty() || !edit.resetRouteSlots.empty())
            if (auto* thru = getThruSink())
                thru->requestReleaseAll();
    }
    return valid;
}

//==============================================================================
// Audio thread.

int MidiRouter::padForNote(int note) const noexcept
{
    // Note 36 is index 0. Absolute, note 67 gives pad 31 and note 68 gives -1; with bank 2 active,
    // note 40 gives 4 + 8 x 2 = pad 20 and note 44 gives -1.
    const int index = note - firstPadNote;
    if (mAbsoluteNoteMap.load(std::memory_order_relaxed))
        return index >= 0 && index < numPads ? index : -1;
    if (index < 0 || index >= padsPerBank)
        return -1;
    return index + padsPerBank * std::clamp(mActiveBank.load(std::memory_order_relaxed), 0, 3);
}

void MidiRouter::emit(const Intent& intent) noexcept
{
    // The array has a fixed size because the audio thread may not allocate. Past 512 intents in a
    // block, further ones are counted and dropped.
    if (mIntentCount >= maxIntentsPerBlock)
    {
        mDroppedIntents.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    mIntents[static_cast<size_t>(mIntentCount++)] = intent;
}

void MidiRouter::releasePendingSlots() noexcept
{
    // Takes all the requests and clears them in one step, so one that arrives during the scan
    // stays for the next block.
    const uint32_t pending = mPendingSlotReleases.exchange(0, std::memory_order_acq_rel);
    if (pending == 0)
        return;
    for (int slot = 0; slot < MidiDeviceManager::numSlots; ++slot)
    {
        if ((pending & (1u << slot)) == 0)
            continue;
        for (auto& channel : mHeldNotes[static_cast<size_t>(slot)])
            for (int note = 0; note < 128; ++note)
            {
                int8_t& held = channel[static_cast<size_t>(note)];
                // Both negative marks mean that no pad is sounding. A notePlayedNothing entry is
                // kept, so its late note-off still plays nothing.
                if (held == notePlayedNothing || held == noteFree)
                    continue;
                // A vanished device's held notes end at the block's start: instrument notes
                // with their number, gate pads with a plain release.
                if (held >= instrumentHeld)
                    emit({0, held - instrumentHeld, 0.0f, false, note});
                else
                    emit({0, held, 0.0f, false, -1});
                held = noteFree;
            }
    }
}

void MidiRouter::pushControl(int slot, int channel, uint8_t status, uint8_t data1, uint8_t data2,
                             int offset) noexcept
{
    const auto& t = mTransport;
    // Moves the block's start position on by the message's offset: at 120 bpm and 48000 Hz, offset
    // 2400 adds 2 x 0.05 = 0.1 quarter, which is 96 ticks at 960 per quarter. Without a tempo or
    // sample rate the block's start stands.
    double position = t.ppqPosition;
    if (offset > 0 && t.bpm > 0.0 && t.sampleRate > 0.0)
        position += t.bpm / 60.0 * offset / t.sampleRate;
    const double ticks = static_cast<double>(t.ticksPerQuarter) * position;
    // The clamp keeps the rounding inside the int64 range, and a position that is not finite
    // becomes tick 0.
    const auto tick =
        std::isfinite(ticks) ? static_cast<int64_t>(std::llround(std::clamp(ticks, -9.0e18, 9.0e18))) : 0;
    mControlFifo.push({slot, channel, status, data1, data2, offset, tick});
}

// Returns whether it emitted an intent; handleEvent adds a marker when it did not.
bool MidiRouter::handleNote(const CompiledBindingTable& table, RouteKind kind, uint16_t word, int slot,
                            int channel, int offset, uint8_t status, uint8_t note, uint8_t velocity) noexcept
{
    // A note-on with velocity 0 counts as a note-off, as MIDI defines it.
    const bool noteOn = (status & 0xF0) == 0x90 && velocity > 0;
    // A malformed data byte of 128 or more would index past the 128 notes.
    if (note >= 128)
        return false;
    int8_t& held = mHeldNotes[static_cast<size_t>(slot)][static_cast<size_t>(channel - 1)][note];
    const float level = static_cast<float>(velocity) / 127.0f;
    const bool padKind = kind == RouteKind::padTrigger || kind == RouteKind::padTriggerAndControls;

    if (padKind)
    {
        if (noteOn)
        {
            int pad = padForNote(note);
            // A note with a binding belongs to that binding on this kind of route, so it plays no
            // pad.
            if (kind == RouteKind::padTriggerAndControls &&
                CompiledBindingTable::isBound(table.entryAt(slot, BindingClass::note, channel, note)))
                pad = -1;
            bool emitted = false;
            // The route may have changed from an instrument to pads while the key was down. The
            // record is about to be overwritten, so the instrument note is ended first.
            if (held >= instrumentHeld)
            {
                emit({offset, held - instrumentHeld, 0.0f, false, note});
                emitted = true;
            }
            held = pad >= 0 ? static_cast<int8_t>(pad) : notePlayedNothing;
            if (pad >= 0)
            {
                emit({offset, pad, level, true, -1});
                emitted = true;
            }
            return emitted;
        }
        bool emitted = true;
        // The record decides before the map does: note 36 played in bank 0 releases pad 0 even if
        // bank 1 is active by now, where the map would say pad 8. The map is asked just when
        // nothing was recorded, and a note recorded as notePlayedNothing releases nothing.
        if (held >= instrumentHeld)
            emit({offset, held - instrumentHeld, 0.0f, false, note});
        else if (held >= 0)
            emit({offset, held, level, false, -1});
        else if (held == noteFree && padForNote(note) >= 0)
            emit({offset, padForNote(note), level, false, -1});
        else
            emitted = false;
        held = noteFree;
        return emitted;
    }

    if (!noteOn)
    {
        // The pad comes from the record and not from the route word, so an instrument note ends
        // correctly after its route was changed.
        const bool emitted = held >= instrumentHeld;
        if (emitted)
            emit({offset, held - instrumentHeld, 0.0f, false, note});
        held = noteFree;
        return emitted;
    }
    const int instrumentPad = CompiledBindingTable::routeInstrumentPad(word);
    // An instrument pad of 0xFF, the default in RouteEdit, fails this range test and the note
    // plays nothing.
    if (kind == RouteKind::instrument && instrumentPad < numPads)
    {
        // The 64 keeps instrument notes apart from pads 0 to 31: pad 5 is stored as 69, and the
        // largest value, 95, still fits an int8_t.
        held = static_cast<int8_t>(instrumentHeld + instrumentPad);
        emit({offset, instrumentPad, level, true, note});
        return true;
    }
    // Recorded as played nothing rather than free, because on a free note a pad route that came in
    // meanwhile would release a pad this key never struck.
    held = notePlayedNothing;
    return false;
}

void MidiRouter::handleEvent(const CompiledBindingTable& table, int slot, int position, const uint8_t* bytes,
                             int size, int numSamples, MidiThruSink* thru) noexcept
{
    const uint8_t status = bytes[0];
    const uint8_t data1 = size > 1 ? bytes[1] : 0;
    const uint8_t data2 = size > 2 ? bytes[2] : 0;

    if (monitorEnabled.load(std::memory_order_relaxed))
        mMonitorFifo.push({slot, status, data1, data2});

    // The upper bound needs numSamples of at least 1, which process has checked.
    const int offset = std::clamp(position, 0, numSamples - 1);
    // System messages carry no channel, so they follow the route of channel 1. For the rest the
    // low four bits count from 0: 0x93 is channel 4.
    const int channel = status >= 0xF0 ? 1 : (status & 0x0F) + 1;
    const uint16_t word = table.routeWord(slot, channel);
    const RouteKind kind = CompiledBindingTable::routeKind(word);

    // Messages longer than three bytes, active sensing (0xFE) and reset (0xFF) are not echoed.
    // Group 0, as for the remaining system messages, matches no flag.
    if (thru != nullptr && size <= 3 && status < 0xFE)
    {
        const uint8_t high = status & 0xF0;
        uint8_t group = 0;
        if (high == 0x80 || high == 0x90)
            group = ThruFlags::notes;
        else if (high >= 0xA0 && high <= 0xE0)
            group = ThruFlags::controllers;
        else if (status == 0xF2 || (status >= 0xF8 && status <= 0xFD))
            group = ThruFlags::realtime;
        if ((group & CompiledBindingTable::routeThru(word)) != 0)
            thru->thru(offset, status, data1, data2);
    }

    // Clock and transport messages end here and never reach the bindings. The marker still records
    // their time.
    if (status == 0xF2 || status >= 0xF8)
    {
        if (auto* clock = getClockSink())
            clock->handleRealtime(status, data1, data2, offset);
        emitMarker(offset);
        return;
    }

    const bool toBindings = kind == RouteKind::controlBindings || kind == RouteKind::padTriggerAndControls;
    const uint8_t high = status & 0xF0;
    if (high == 0x80 || high == 0x90)
    {
        const bool emitted = handleNote(table, kind, word, slot, channel, offset, status, data1, data2);
        if (toBindings)
            pushControl(slot, channel, status, data1, data2, offset);
        if (!emitted)
            emitMarker(offset);
        return;
    }
    if (toBindings)
        pushControl(slot, channel, status, data1, data2, offset);
    emitMarker(offset);
}

// Leaves pending slot releases untouched; the next process call takes them.
void MidiRouter::passQuietBlock(int numSamples) noexcept
{
    mIntentCount = 0;
    if (numSamples <= 0 || mTable.read() == nullptr)
        return;
    // The one reading of the clock a block with no message takes too: the next message is
    // placed from this block's start.
    const double blockStartMs =
        mBlockClock != nullptr ? mBlockClock->read() : juce::Time::getMillisecondCounterHiRes();
    for (int slot = 1; slot < MidiDeviceManager::numSlots; ++slot)
        mDeviceManager.collector(slot).passEmptyBlock(blockStartMs);
}

MidiIntentSource::Intents MidiRouter::process(const juce::MidiBuffer& midi, int numSamples) noexcept
{
    // The intents returned earlier point into this same array, so they hold only until the next
    // call.
    mIntentCount = 0;
    if (numSamples <= 0)
        return {};
    // Comes before any message, so the releases at offset 0 stand first in the list, and before
    // the table check, so they go out even without a table.
    releasePendingSlots();
    // Read once, so all messages of the block meet the same routes and bindings.
    const CompiledBindingTable* table = mTable.read();
    if (table == nullptr)
        return {mIntents.data(), static_cast<size_t>(mIntentCount)};

    // One reading of the clock places the messages of every slot.
    const double blockStartMs =
        mBlockClock != nullptr ? mBlockClock->read() : juce::Time::getMillisecondCounterHiRes();
    for (int slot = 1; slot < MidiDeviceManager::numSlots; ++slot)
        mSlotEventCount[static_cast<size_t>(slot)] = mDeviceManager.collector(slot).removeNextBlockOfMessages(
            mSlotEvents[static_cast<size_t>(slot)].data(), maxSlotEventsPerBlock, numSamples, blockStartMs);

    MidiThruSink* thru = getThruSink();
    auto host = midi.cbegin();
    const auto hostEnd = midi.cend();
    std::array<int, MidiDeviceManager::numSlots> next{};
    // Merges by comparing the next event of each source, which relies on each source being in time
    // order. With the host at 10, slot 1 at 5 and slot 2 at 10, the order is slot 1, host, slot 2.
    // Each pass consumes one event, so the loop ends.
    for (;;)
    {
        // The source whose next event comes first; the lower slot on equal positions.
        int best = -1;
        int bestPosition = 0;
        if (host != hostEnd)
        {
            best = 0;
            bestPosition = (*host).samplePosition;
        }
        for (int slot = 1; slot < MidiDeviceManager::numSlots; ++slot)
        {
            const auto index = static_cast<size_t>(slot);
            if (next[index] >= mSlotEventCount[index])
                continue;
            const int position = mSlotEvents[index][static_cast<size_t>(next[index])].position;
            // The strict comparison gives ties to the lower slot, the host first.
            if (best < 0 || position < bestPosition)
            {
                best = slot;
                bestPosition = position;
            }
        }
        if (best < 0)
            break;
        if (best == 0)
        {
            const auto event = *host;
            ++host;
            if (event.numBytes > 0)
                handleEvent(*table, 0, event.samplePosition, event.data, event.numBytes, numSamples, thru);
            continue;
        }
        // The index advances as the event is fetched, so an empty event is consumed too and cannot
        // stall the merge.
        const auto& event =
            mSlotEvents[static_cast<size_t>(best)][static_cast<size_t>(next[static_cast<size_t>(best)]++)];
        if (event.size > 0)
            handleEvent(*table, best, event.position, event.bytes, event.size, numSamples, thru);
    }
    return {mIntents.data(), static_cast<size_t>(mIntentCount)};
}
} // namespace ovra
