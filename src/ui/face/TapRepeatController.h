#pragma once

#include <array>

namespace ovra
{
class IPadTrigger;
class PadManager;
class SequencerState;
} // namespace ovra

// Note repeat of the Tap/Repeat key: while the key is held, each pad pressed on screen joins a
// repeat slot of the engine at the active segment's quantize step and leaves it on release.
// Message thread only.
struct TapRepeatController
{
    TapRepeatController(ovra::IPadTrigger& trigger, ovra::SequencerState& sequencer, ovra::PadManager& pads);
    ~TapRepeatController();

    TapRepeatController(const TapRepeatController&) = delete;
    TapRepeatController& operator=(const TapRepeatController&) = delete;

    // The repeat interval in ticks from the active segment's quantize value and the resolution.
    static int intervalFor(int quantize, int ppq);
    int interval() const;

    // The key went down.
    void begin();
    // The key went up: the engine stops every repeat (once).
    void end();
    // A pad at grid position 0..7 of the active bank was pressed: true when it repeats now.
    bool padPressed(int position);
    // The position's pad leaves its repeat slot.
    void padReleased(int position);

    ovra::IPadTrigger& trigger;
    ovra::SequencerState& sequencer;
    ovra::PadManager& pads;
    bool active = false;
    std::array<int, 8> heldPads{-1, -1, -1, -1, -1, -1, -1, -1};
};
