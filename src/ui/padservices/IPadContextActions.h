#pragma once

#include <juce_core/juce_core.h>

namespace ovra::ui
{
// The verbs of a pad that the pad context menu hands on: the programming panel implements
// them (confirmations on the LCD, the main view's dialogs through callbacks it installs).
// Every operation takes the pad number 0..31 and ignores other values. Message thread.
//
// (The front panel's implementation takes this seam over once it exists.)
class IPadContextActions
{
public:
    virtual ~IPadContextActions() = default;

    virtual void requestLoadSound(int pad) = 0;
    virtual void requestDeleteSound(int pad) = 0;
    virtual void requestNormalizeSound(int pad) = 0;
    virtual void requestReverseSound(int pad) = 0;
    virtual void requestResamplePad(int pad) = 0;
    virtual void requestEditWaveform(int pad) = 0;
    virtual void requestMutePad(int pad) = 0;
    virtual void requestSoloPad(int pad) = 0;
    virtual bool isPadMuted(int pad) const = 0;
    virtual bool isPadSoloed(int pad) const = 0;
    virtual void requestRenamePad(int pad) = 0;
    virtual void requestAssignMidi(int pad) = 0;
    virtual void requestMidiNote(int pad) = 0;
    virtual void requestLoadInstrument(int pad) = 0;
    virtual void requestOpenInstrument(int pad) = 0;
    virtual void requestClearInstrument(int pad) = 0;
    virtual bool isInstrumentReady(int pad) const = 0;
    virtual juce::String instrumentStatusText(int pad) const = 0;
};
} // namespace ovra::ui
