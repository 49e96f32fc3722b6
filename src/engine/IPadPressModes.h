#pragma once

namespace ovra
{
// What the machine face holds a pad press for, and the step each of its modes takes: the rule
// (PadPressRule) asks it in its order of precedence. Pads are absolute (0..31). Message thread
// only.
class IPadPressModes
{
public:
    virtual ~IPadPressModes() = default;

    // MIDI assign mode: true when the press picked its pad as the control to learn.
    virtual bool learnPress(int pad) = 0;
    // Live erase: whether it is on, its take of a press (true while it holds the pad: the press
    // must not sound) and the release of a pad it holds.
    virtual bool erasing() const = 0;
    virtual bool erasePress(int pad) = 0;
    virtual void eraseRelease(int pad) = 0;
    // A prompt of the panel that waits for a pad hears the press; the press goes on.
    virtual void answerPrompt(int pad) = 0;
    // The mute or solo pick of the panel (its keys held at rest): true when it took the pad.
    virtual bool panelPick(int pad) = 0;
    // Note repeat: whether it is armed, its start of the pad (true when the pad repeats now)
    // and the pad's leaving it.
    virtual bool repeatArmed() const = 0;
    virtual bool repeatPress(int pad, float velocity) = 0;
    virtual void repeatRelease(int pad) = 0;
    // Whether the panel's mute or solo keys are held at rest (a press is a pick then).
    virtual bool panelPickHeld() const = 0;
};
} // namespace ovra
