#include "ui/drumgrid/DrumGridKeyMapModel.h"

namespace ovra::ui::drumgrid
{
namespace
{
bool withoutModifiers(const juce::ModifierKeys& m)
{
    return !m.isShiftDown() && !m.isCtrlDown() && !m.isAltDown() && !m.isCommandDown();
}
} // namespace

KeyCommand KeyMapModel::commandFor(const juce::KeyPress& key, bool pianoRoll) noexcept
{
    const auto mods = key.getModifiers();
    const int code = key.getKeyCode();
    const bool command = mods.isCommandDown();
    const auto character = key.getTextCharacter();

    if (code == juce::KeyPress::escapeKey && withoutModifiers(mods))
        return KeyCommand::escape;
    if (command && !mods.isShiftDown() && (code == 'A' || code == 'a'))
        return KeyCommand::selectAll;
    if (command && (code == 'G' || code == 'g'))
        return pianoRoll ? KeyCommand::showGrid : KeyCommand::close;
    if (command && !mods.isShiftDown() && (code == 'Z' || code == 'z'))
        return KeyCommand::undo;
    if (command && ((mods.isShiftDown() && (code == 'Z' || code == 'z')) || code == 'Y' || code == 'y'))
        return KeyCommand::redo;
    const bool plain = !mods.isCtrlDown() && !mods.isAltDown() && !command;
    if (plain && (character == '+' || code == '=' || code == juce::KeyPress::numberPadAdd))
        return KeyCommand::zoomIn;
    if (plain && (code == '-' || code == juce::KeyPress::numberPadSubtract))
        return KeyCommand::zoomOut;
    return withoutModifiers(mods) ? plainCommandFor(code, pianoRoll) : KeyCommand::none;
}

KeyCommand KeyMapModel::plainCommandFor(int code, bool pianoRoll) noexcept
{
    if (code == juce::KeyPress::spaceKey)
        return KeyCommand::playStop;
    if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey)
        return KeyCommand::deleteNotes;
    if (code == juce::KeyPress::leftKey)
        return KeyCommand::nudgeEarlier;
    if (code == juce::KeyPress::rightKey)
        return KeyCommand::nudgeLater;
    if (pianoRoll && code == juce::KeyPress::upKey)
        return KeyCommand::pitchUp;
    if (pianoRoll && code == juce::KeyPress::downKey)
        return KeyCommand::pitchDown;
    return KeyCommand::none;
}
} // namespace ovra::ui::drumgrid
