#pragma once

#include "model/PadNumbering.h"

#include <array>
#include <cstddef>

namespace ovra
{
class IPadPressModes;

// Where a pad press comes from.
enum class PadPressSource
{
    screen,  // the on-screen pads
    key,     // the computer keys of the eight pads
    midi,    // a live MIDI note the render handed to the message thread
    control, // a control target (a MIDI binding, a host Macro)
};
inline constexpr int padPressSourceCount = 4;

// What a press means now.
enum class PadPressMeaning
{
    learn,     // picked its pad as the control to learn
    erase,     // live erase holds the pad
    panelPick, // the panel's mute or solo pick took the pad
    repeat,    // note repeat repeats the pad
    play,      // the source plays the pad itself
    none,      // (a release with no press before it)
};

// The one rule for a pad press, whatever its source: in assign mode the press picks the pad to
// learn; while live erase is on it holds the pad; with the panel's mute or solo keys held it
// picks the pad; with note repeat armed the pad repeats; otherwise it plays. Every meaning but
// play is carried out here, through the face's modes; play is left to the source, which knows
// how it sounds a pad. A prompt that waits for a pad hears presses from the screen and the keys
// here, and those the engine played itself (MIDI notes, control targets) through follow. The
// release of a press ends exactly what its press became. Message thread only.
class PadPressRule
{
public:
    explicit PadPressRule(IPadPressModes& modes);

    PadPressMeaning press(PadPressSource source, int pad, float velocity);
    // The release of the source's press of the pad: ends what the press became and says what
    // that was (none for a press that played: the source holds and releases what it plays).
    PadPressMeaning release(PadPressSource source, int pad);
    // A press the engine played on its own (a live MIDI note or a control target).
    void follow(int pad);
    // Whether a long touch of a pad opens its menu now (not while a press is a pick or a repeat).
    bool longPressOpensMenu() const;
    // What the source's press of the pad became while it is held (none when it is not, or when
    // it played).
    PadPressMeaning held(PadPressSource source, int pad) const;

private:
    PadPressMeaning decide(PadPressSource source, int pad, float velocity);

    IPadPressModes& mModes;
    std::array<std::array<PadPressMeaning, numPads>, padPressSourceCount> mHeld;
};
} // namespace ovra
