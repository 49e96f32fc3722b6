#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui::drumgrid
{
// What a key on the grid does.
enum class KeyCommand : int
{
    none = 0,
    escape,
    selectAll,
    close,
    showGrid,
    undo,
    redo,
    zoomIn,
    zoomOut,
    playStop,
    deleteNotes,
    nudgeEarlier,
    nudgeLater,
    pitchUp,
    pitchDown
};

// The grid's key bindings: which command a key press means, in the grid or the piano roll
// (only the piano roll re-pitches with the up and down keys; the drum grid's key closes the grid
// and switches the piano roll to the grid). An entry field's keys and those
// held while a menu is open never come here. No window.
class KeyMapModel
{
public:
    static KeyCommand commandFor(const juce::KeyPress& key, bool pianoRoll) noexcept;
    // A key without modifiers: the transport's space, deleting, nudging and re-pitching notes.
    static KeyCommand plainCommandFor(int keyCode, bool pianoRoll) noexcept;
};
} // namespace ovra::ui::drumgrid
