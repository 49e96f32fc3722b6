#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <optional>

namespace ovra::ui::waveform
{
// What a key means to the waveform editor, apart from the editor's state: the plain keys
// (Escape closes, Space plays and stops, Backspace and Delete take the selection out, the arrows
// scroll) and the command keys (Cmd+Z undoes, Cmd+Shift+Z and Cmd+Y redo, Cmd+C, X and V copy,
// cut and paste, Cmd+M and Cmd+L switch move and set-loop mode). The digit keys 1..8 choose chops
// through WaveformDigitKeys. Message thread.
enum class WaveformKeyCommand : int
{
    none,
    close,
    playStop,
    deleteSelected,
    scrollBack,
    scrollForward,
    undo,
    redo,
    copy,
    cut,
    paste,
    move,
    setLoop
};

// The command of a key (none: not one of the table's).
WaveformKeyCommand waveformKeyCommand(const juce::KeyPress& key);
// A key without Shift, Ctrl, Alt or Cmd.
bool isPlainKey(const juce::KeyPress& key);

// The keys held down that repeat nothing: Space plays once per press, and each digit key 1..8
// chooses its chop once per press (the newest one pressed, the highest on a chord).
class WaveformDigitKeys
{
public:
    // Space went down: whether it was up before (so the press plays).
    bool spacePressed();
    // A digit key press: `down` is which of the digit row's keys 1..8 are held now, `typed` the
    // character the key types. The chop to choose (0..7), or none; taken says whether the key was
    // the digits' at all.
    struct Press
    {
        bool taken = false;
        std::optional<int> chop;
    };
    Press digitPressed(const std::array<bool, 8>& down, juce::juce_wchar typed);
    // A key went up: the held flags follow the keys still down (by position or by character).
    void keysReleased(bool spaceDown, const std::array<bool, 8>& digitsDown);
    // The focus went: nothing counts as held.
    void clear();

private:
    bool mSpaceHeld = false;
    std::array<bool, 8> mDigitHeld{};
};
} // namespace ovra::ui::waveform
