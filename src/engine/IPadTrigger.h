#pragma once

namespace ovra
{
// Plays pads from outside the audio thread (on-screen pads, control targets, note-repeat
// control). Every operation queues work for the next audio block and returns at once;
// pads outside 0..31 are ignored and a full queue drops the request without a report.
class IPadTrigger
{
public:
    virtual ~IPadTrigger() = default;

    virtual void triggerPad(int pad, float velocity) = 0;
    virtual void releasePad(int pad) = 0;
    // Plays exactly this pad (no multi-pitch alias) and records nothing.
    virtual void triggerPadDirect(int pad, float velocity, float pitchOffsetSemitones) = 0;
    virtual void releasePadDirect(int pad) = 0;
    // The press path: offered to the press interceptor first.
    virtual void pressPad(int pad, float velocity) = 0;
    virtual void releasePressedPad(int pad) = 0;
    // A press and release from a control target (a MIDI binding, a host Macro): the press path,
    // so that an interceptor sees it first and the release ends exactly the hold it began.
    virtual void pressFromControl(int pad, float value) { pressPad(pad, value); }
    virtual void releaseFromControl(int pad) { releasePressedPad(pad); }
    // ticks at 960 per quarter note; 0 or fewer ticks queue nothing.
    virtual void startNoteRepeat(int pad, int ticks, float velocity) = 0;
    virtual void stopNoteRepeat(int pad) = 0;
    virtual void clearNoteRepeats() = 0;
    // Stores the repeat interval directly (0 when ticks is 0 or less).
    virtual void setNoteRepeatTicks(int ticks) = 0;
};
} // namespace ovra
