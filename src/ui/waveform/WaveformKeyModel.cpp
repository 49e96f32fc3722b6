/*
 * Turns a key press and a snapshot of the editor's state into one verb, and performs nothing
 * itself. press lets the open modes answer first, hands mapped keys to command, and leaves the
 * rest to the digit keys. Space and the digits share the flags in mHeld, which outlive a press, so
 * key releases must be passed on through keysReleased or a held key would never act a second time.
 */
#include "ui/waveform/WaveformKeyModel.h"

namespace ovra::ui::waveform
{
WaveformKeyModel::Action WaveformKeyModel::press(const juce::KeyPress& key, const State& state,
                                                 const std::array<bool, 8>& digitsDown)
{
    const bool plain = isPlainKey(key);
    const int code = key.getKeyCode();
    // Tested before the confirmation, so with both open the first Escape leaves help and the
    // second dismisses the question. Other keys pressed in help mode go on to the tests below.
    if (plain && code == juce::KeyPress::escapeKey && state.helpMode)
        return {Verb::leaveHelp};
    if (state.confirmationOpen)
    {
        // Both of its questions replace sounds (a pad deleted, a bank's pads written over): the
        // default, Return's answer, is No, as is Escape's.
        if (plain && (code == juce::KeyPress::escapeKey || code == juce::KeyPress::returnKey))
            return {Verb::dismissConfirmation};
        return {Verb::nothing};
    }
    if (state.timestretchOpen)
        return {Verb::toTimestretch};
    if (state.finePitchOpen)
        return {Verb::toFinePitch};

    if (const auto mapped = waveformKeyCommand(key); mapped != WaveformKeyCommand::none)
        return command(mapped, state);
    // A Cmd key that the map lacks is given back before the digits are asked, so Cmd+1 neither
    // chooses a chop nor marks 1 as held.
    if (key.getModifiers().isCommandDown())
        return {Verb::notTaken};
    const auto digit = mHeld.digitPressed(digitsDown, key.getTextCharacter());
    if (digit.chop)
        return {Verb::selectChop, *digit.chop};
    // The repeat of a digit reported as down brings no chop but is still taken, so the editor
    // swallows it.
    return {digit.taken ? Verb::nothing : Verb::notTaken};
}

WaveformKeyModel::Action WaveformKeyModel::command(WaveformKeyCommand command, const State& state)
{
    using K = WaveformKeyCommand;
    // A command that cannot be done now still takes its key.
    const auto when = [](bool can, Verb verb) { return Action{can ? verb : Verb::nothing}; };
    switch (command)
    {
        case K::close:
            return {Verb::close};
        case K::playStop:
            // spacePressed is called for its effect as well: it marks Space as held, so
            // auto-repeat yields nothing until a release is seen.
            return when(mHeld.spacePressed(), Verb::togglePlay);
        case K::deleteSelected:
            // A selected chop goes first; else the selected part of the sample.
            if (state.chopSelected)
                return {Verb::deleteChop};
            return when(state.canCutOrCopy, Verb::deleteSelection);
        case K::scrollBack:
            return {Verb::scrollBack};
        case K::scrollForward:
            return {Verb::scrollForward};
        case K::undo:
            return {Verb::undo};
        case K::redo:
            return {Verb::redo};
        case K::copy:
            return when(state.canCutOrCopy, Verb::copy);
        case K::cut:
            return when(state.canCutOrCopy, Verb::cut);
        case K::paste:
            return when(state.canPaste, Verb::paste);
        case K::move:
            return when(state.canCutOrCopy, Verb::toggleMove);
        case K::setLoop:
            return when(state.canSetLoop, Verb::toggleSetLoop);
        case K::none:
            break;
    }
    // press filters out none before it calls, so this return is there for completeness of the
    // switch.
    return {Verb::nothing};
}

void WaveformKeyModel::keysReleased(bool spaceDown, const std::array<bool, 8>& digitsDown)
{
    mHeld.keysReleased(spaceDown, digitsDown);
}
} // namespace ovra::ui::waveform
