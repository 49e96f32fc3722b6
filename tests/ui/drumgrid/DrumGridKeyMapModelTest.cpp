/*
 * Checks the mapping from key presses to grid commands, with no component or focus involved. One
 * entry point takes a whole key press with its modifiers, the other a bare key code, and both also
 * take whether the piano roll is showing, since some keys change meaning with the view. Keys
 * without a binding give the command none.
 */
#include "ui/drumgrid/DrumGridKeyMapModel.h"

#include <gtest/gtest.h>

namespace ovra::test
{
using ui::drumgrid::KeyCommand;
using ui::drumgrid::KeyMapModel;

namespace
{
// One row of the table: the key and the view go in, the command is what must come out, and the
// first field is printed when the row fails.
struct KeyMapCase
{
    const char* what;
    juce::KeyPress key;
    bool pianoRoll;
    KeyCommand command;
};
} // namespace

TEST(DrumGridKeyMapModel, EachBindingMeansItsCommandAndModifiersTheirsOnly)
{
    using K = juce::KeyPress;
    using M = juce::ModifierKeys;
    // The command modifier is Cmd on macOS and Ctrl elsewhere, so the table holds on each
    // platform.
    const int cmd = M::commandModifier;
    // Rows come in contrasts: a binding, then the same key with an extra modifier or in the other
    // view. Shift normally cancels a plain key, as with space or the right arrow, yet "=" typed
    // with shift as "+" still zooms in. With cmd, shift turns undo into redo, leaves close as it
    // is for G, and makes A mean nothing.
    const KeyMapCase cases[] = {
        {"escape", K(K::escapeKey), false, KeyCommand::escape},
        {"shift+escape is nothing", K(K::escapeKey, M(M::shiftModifier), 0), false, KeyCommand::none},
        {"cmd+A", K('a', M(cmd), 0), false, KeyCommand::selectAll},
        {"cmd+shift+A is nothing", K('a', M(cmd | M::shiftModifier), 0), false, KeyCommand::none},
        {"cmd+G in the grid", K('g', M(cmd), 0), false, KeyCommand::close},
        {"cmd+G in the piano roll shows the grid", K('g', M(cmd), 0), true, KeyCommand::showGrid},
        {"cmd+shift+G closes too", K('G', M(cmd | M::shiftModifier), 0), false, KeyCommand::close},
        {"cmd+Z", K('z', M(cmd), 0), false, KeyCommand::undo},
        {"cmd+shift+Z", K('z', M(cmd | M::shiftModifier), 0), false, KeyCommand::redo},
        {"cmd+Y", K('y', M(cmd), 0), false, KeyCommand::redo},
        {"plain Y is nothing", K('y'), false, KeyCommand::none},
        {"+ typed with shift", K('=', M(M::shiftModifier), '+'), false, KeyCommand::zoomIn},
        {"=", K('='), false, KeyCommand::zoomIn},
        {"number pad +", K(K::numberPadAdd), false, KeyCommand::zoomIn},
        {"-", K('-'), true, KeyCommand::zoomOut},
        {"number pad -", K(K::numberPadSubtract), false, KeyCommand::zoomOut},
        {"alt+- is nothing", K('-', M(M::altModifier), 0), false, KeyCommand::none},
        {"space", K(K::spaceKey), false, KeyCommand::playStop},
        {"shift+space is nothing", K(K::spaceKey, M(M::shiftModifier), 0), false, KeyCommand::none},
        {"backspace", K(K::backspaceKey), false, KeyCommand::deleteNotes},
        {"delete", K(K::deleteKey), true, KeyCommand::deleteNotes},
        {"left", K(K::leftKey), false, KeyCommand::nudgeEarlier},
        {"right", K(K::rightKey), true, KeyCommand::nudgeLater},
        {"shift+right is nothing", K(K::rightKey, M(M::shiftModifier), 0), false, KeyCommand::none},
        {"up in the piano roll", K(K::upKey), true, KeyCommand::pitchUp},
        {"down in the piano roll", K(K::downKey), true, KeyCommand::pitchDown},
        {"up in the grid is nothing", K(K::upKey), false, KeyCommand::none},
        {"down in the grid is nothing", K(K::downKey), false, KeyCommand::none},
        {"a letter is nothing", K('q'), false, KeyCommand::none},
    };
    // A failed row does not stop the loop, so one run shows all the rows that are wrong.
    for (const auto& c : cases)
        EXPECT_EQ(KeyMapModel::commandFor(c.key, c.pianoRoll), c.command) << c.what;
}

TEST(DrumGridKeyMapModel, PlainKeysAloneMeanTheirCommands)
{
    using K = juce::KeyPress;
    EXPECT_EQ(KeyMapModel::plainCommandFor(K::spaceKey, false), KeyCommand::playStop);
    // The up arrow has a meaning only in the piano roll, here as in the full mapping.
    EXPECT_EQ(KeyMapModel::plainCommandFor(K::upKey, false), KeyCommand::none);
    EXPECT_EQ(KeyMapModel::plainCommandFor(K::upKey, true), KeyCommand::pitchUp);
    // The full mapping does give a command for escape, so the two entry points must not be merged
    // without keeping this difference.
    EXPECT_EQ(KeyMapModel::plainCommandFor(K::escapeKey, false), KeyCommand::none)
        << "escape is not a plain note key";
}
} // namespace ovra::test
