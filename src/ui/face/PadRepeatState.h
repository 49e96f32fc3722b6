#pragma once

#include <array>

namespace ovra
{
class IPadTrigger;
class PadManager;
class SequencerState;
} // namespace ovra

namespace ovra::ui
{
// The repeat interval in ticks of a quantize setting (1 a half note .. 8 a 32nd triplet) at a
// resolution of ppq ticks per quarter note; 0 for any other setting or a resolution of 0 or less.
int repeatIntervalTicks(int quantize, int ppq);

// Pad repeat of the face: while repeat is armed, holding one of the eight channel pads of the
// active bank retriggers its pad at the active segment's quantize step. The engine repeats the
// pads itself through its pad command queue; this state tells it the interval, which pads start
// and which leave. Message thread only.
struct PadRepeatState
{
    PadRepeatState(IPadTrigger& padTrigger, SequencerState& sequencerState, PadManager& padManager);
    ~PadRepeatState();

    PadRepeatState(const PadRepeatState&) = delete;
    PadRepeatState& operator=(const PadRepeatState&) = delete;

    // The active segment's quantize and the sequencer's resolution as they stand now.
    int currentIntervalTicks() const;

    // Arms repeat and tells the engine the interval.
    void arm();
    // Only while armed: the interval goes to 0, every repeat stops, every channel is free.
    void disarm();
    // Channel 0..7 of the active bank was pressed: true when its pad repeats now. A pad with
    // nothing to play does not start.
    bool pressChannel(int channel);
    // A pad of any bank was pressed at this velocity: true when it repeats now, held on its
    // channel (pad mod 8).
    bool pressPad(int pad, float velocity);
    // The channel's pad leaves its repeat.
    void releaseChannel(int channel);
    // The pad leaves its repeat when its channel holds it.
    void releasePad(int pad);
    // Whether the pad has something to play: its sound pad (the bank's multi source while a
    // multi mode is on) holds a sample, or it hosts an instrument, or the bank's multi pitch
    // mode plays a source that hosts one.
    bool isPlayable(int pad) const;

    IPadTrigger* trigger = nullptr;
    SequencerState* sequencer = nullptr;
    PadManager* pads = nullptr;
    bool armed = false;
    std::array<int, 8> heldPad{-1, -1, -1, -1, -1, -1, -1, -1};
};
} // namespace ovra::ui
