#pragma once

namespace ovra
{
// The three event streams of a block that the render merges sample by sample.
enum class EventSource
{
    sequencer,
    midi,
    noteRepeat,
};

// Which stream's next event comes first, from the sample offsets of the three heads (an
// exhausted stream gives the largest int). At equal offsets the sequencer goes first, then
// MIDI, then note repeat.
constexpr EventSource nextEventSource(int sequencerAt, int midiAt, int repeatAt) noexcept
{
    if (sequencerAt <= midiAt && sequencerAt <= repeatAt)
        return EventSource::sequencer;
    return midiAt <= repeatAt ? EventSource::midi : EventSource::noteRepeat;
}
} // namespace ovra
