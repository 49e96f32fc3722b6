#pragma once

#include "ui/waveform/WaveformKeyMap.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace ovra::ui::waveform
{
// What a key press does in the waveform editor, from the key, its modifiers and what the editor
// has open and can do, as a verb the editor performs. In order: a plain Escape first leaves help
// mode; an open confirmation takes every key (Escape and Return answer no: its yes replaces
// sounds, and only a click gives it); an open time
// stretch dialog takes every key, and so does an open fine pitch dialog; then the
// key map's commands (each while it can be done), and last the digit keys 1..8, which choose
// chops. Holds which of Space and the digit keys are down, so that a held key acts once.
// Window-free; message thread.
class WaveformKeyModel
{
public:
    enum class Verb
    {
        notTaken, // the key is not the editor's
        nothing,  // the editor takes the key and does nothing with it
        leaveHelp,
        dismissConfirmation,
        acceptConfirmation,
        toTimestretch, // the time stretch dialog takes the key
        toFinePitch,   // the fine pitch dialog takes the key
        close,
        togglePlay,
        undo,
        redo,
        scrollBack,
        scrollForward,
        deleteChop,
        deleteSelection,
        cut,
        copy,
        paste,
        toggleMove,
        toggleSetLoop,
        selectChop,
    };

    // What the editor has open and what can be done when the key comes.
    struct State
    {
        bool helpMode = false;
        bool confirmationOpen = false;
        bool timestretchOpen = false;
        bool finePitchOpen = false;
        bool chopSelected = false;
        bool canCutOrCopy = false;
        bool canPaste = false;
        bool canSetLoop = false;
    };

    struct Action
    {
        Verb verb = Verb::notTaken;
        // With selectChop: the chop (0..7).
        int chop = -1;
        bool operator==(const Action&) const = default;
    };

    // The verb of a key; digitsDown says which of the digit row's keys 1..8 are down now.
    Action press(const juce::KeyPress& key, const State& state, const std::array<bool, 8>& digitsDown);
    // A key went up: what counts as held follows the keys still down.
    void keysReleased(bool spaceDown, const std::array<bool, 8>& digitsDown);
    // The focus went, or the editor closed: nothing counts as held.
    void clear() { mHeld.clear(); }

private:
    Action command(WaveformKeyCommand command, const State& state);

    WaveformDigitKeys mHeld;
};
} // namespace ovra::ui::waveform
