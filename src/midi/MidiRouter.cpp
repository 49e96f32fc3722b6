#include "midi/MidiRouter.h"

#include "model/PadNumbering.h"

#include <algorithm>

namespace ovra
{
MidiRouter::MidiRouter()
{
    mNoteMap.publish(std::make_unique<NoteMap>());
    for (auto& channel : mHeldNotes)
        channel.fill(noteFree);
}

MidiRouter::~MidiRouter() = default;

void MidiRouter::prepare(int maxBlockSize, double sampleRate)
{
    juce::ignoreUnused(maxBlockSize, sampleRate);
    for (auto& channel : mHeldNotes)
        channel.fill(noteFree);
    mIntentCount = 0;
}

void MidiRouter::setNoteMap(bool absolute, int activeBank)
{
    std::lock_guard<std::mutex> lock(mMutex);
    auto next = std::make_unique<NoteMap>();
    next->absolute = absolute;
    next->activeBank = std::clamp(activeBank, 0, 3);
    mNoteMap.publish(std::move(next));
}

MidiRouter::NoteMap MidiRouter::getNoteMap() const
{
    const NoteMap* map = mNoteMap.read();
    return map != nullptr ? *map : NoteMap{};
}

void MidiRouter::setRenderCounters(const RenderCounters* counters)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mRetiredMaps.setCounters(counters);
}

void MidiRouter::releaseRetiredTables()
{
    mRetiredMaps.collectAndFree();
}

int MidiRouter::padForNote(const NoteMap& map, int note) const noexcept
{
    const int index = note - firstPadNote;
    if (map.absolute)
        return index >= 0 && index < numPads ? index : -1;
    if (index < 0 || index >= padsPerBank)
        return -1;
    return index + padsPerBank * std::clamp(map.activeBank, 0, 3);
}

void MidiRouter::emit(const Intent& intent) noexcept
{
    if (mIntentCount >= maxIntentsPerBlock)
    {
        mDroppedIntents.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    mIntents[static_cast<size_t>(mIntentCount++)] = intent;
}

void MidiRouter::handleNote(const NoteMap& map, int offset, uint8_t status, uint8_t note, uint8_t velocity) noexcept
{
    const bool noteOn = (status & 0xF0) == 0x90 && velocity > 0;
    if (note >= 128)
    {
        emit({offset, -1, 0.0f, false, -1});
        return;
    }
    int8_t& held = mHeldNotes[static_cast<size_t>(status & 0x0F)][note];
    const float level = static_cast<float>(velocity) / 127.0f;
    if (noteOn)
    {
        // A second note-on of a held note ends nothing: the pad's own choke rules decide.
        const int pad = padForNote(map, note);
        held = pad >= 0 ? static_cast<int8_t>(pad) : notePlayedNothing;
        emit(pad >= 0 ? Intent{offset, pad, level, true, -1} : Intent{offset, -1, 0.0f, false, -1});
        return;
    }
    int pad = -1;
    if (held >= 0)
        pad = held;
    else if (held == noteFree)
        pad = padForNote(map, note);
    held = noteFree;
    emit(pad >= 0 ? Intent{offset, pad, level, false, -1} : Intent{offset, -1, 0.0f, false, -1});
}

MidiIntentSource::Intents MidiRouter::process(const juce::MidiBuffer& midi, int numSamples) noexcept
{
    mIntentCount = 0;
    if (numSamples <= 0)
        return {};
    const NoteMap* map = mNoteMap.read();
    if (map == nullptr)
        return {};

    for (const auto metadata : midi)
    {
        if (metadata.numBytes <= 0)
            continue;
        const uint8_t* bytes = metadata.data;
        const uint8_t status = bytes[0];
        const uint8_t data1 = metadata.numBytes > 1 ? bytes[1] : 0;
        const uint8_t data2 = metadata.numBytes > 2 ? bytes[2] : 0;
        const int offset = std::clamp(metadata.samplePosition, 0, numSamples - 1);

        if (status == 0xF2 || status >= 0xF8)
        {
            if (mClockSink != nullptr)
                mClockSink->handleRealtime(status, data1, data2, offset);
            emit({offset, -1, 0.0f, false, -1});
            continue;
        }
        const uint8_t kind = status & 0xF0;
        if (kind == 0x80 || kind == 0x90)
        {
            handleNote(*map, offset, status, data1, data2);
            continue;
        }
        emit({offset, -1, 0.0f, false, -1});
    }
    return {mIntents.data(), static_cast<size_t>(mIntentCount)};
}
} // namespace ovra
