// The waveform editor's keys as verbs: each key with its modifiers and the editor's state, the
// order in which help mode, the confirmation and the dialogs take keys first, and the keys that
// act once while held.
#include "ui/waveform/WaveformKeyModel.h"

#include <gtest/gtest.h>

namespace
{
using KeyVerb = ovra::ui::waveform::WaveformKeyModel::Verb;
using KeyState = ovra::ui::waveform::WaveformKeyModel::State;

KeyState keyStateWith(void (*set)(KeyState&))
{
    KeyState state;
    set(state);
    return state;
}
} // namespace

TEST(WaveformKeyModel, EveryBindingDoesItsVerbInTheStateItComesIn)
{
    const auto none = juce::ModifierKeys();
    const auto cmd = juce::ModifierKeys(juce::ModifierKeys::commandModifier);
    const auto cmdShift =
        juce::ModifierKeys(juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier);
    const auto shift = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    const KeyState idle;
    const auto help = keyStateWith([](KeyState& s) { s.helpMode = true; });
    const auto confirming = keyStateWith([](KeyState& s) { s.confirmationOpen = true; });
    const auto helpConfirming = keyStateWith(
        [](KeyState& s)
        {
            s.helpMode = true;
            s.confirmationOpen = true;
        });
    const auto stretching = keyStateWith([](KeyState& s) { s.timestretchOpen = true; });
    const auto pitching = keyStateWith([](KeyState& s) { s.finePitchOpen = true; });
    const auto selected = keyStateWith(
        [](KeyState& s)
        {
            s.canCutOrCopy = true;
            s.canPaste = true;
            s.canSetLoop = true;
        });
    const auto chop = keyStateWith(
        [](KeyState& s)
        {
            s.chopSelected = true;
            s.canCutOrCopy = true;
        });
    const struct
    {
        int code;
        juce::ModifierKeys mods;
        KeyState state;
        KeyVerb verb;
    } cases[] = {
        // Escape leaves help mode before anything else; else it closes.
        {juce::KeyPress::escapeKey, none, help, KeyVerb::leaveHelp},
        {juce::KeyPress::escapeKey, none, helpConfirming, KeyVerb::leaveHelp},
        {juce::KeyPress::escapeKey, none, idle, KeyVerb::close},
        {juce::KeyPress::escapeKey, shift, help, KeyVerb::notTaken},
        // The confirmation takes every key.
        {juce::KeyPress::escapeKey, none, confirming, KeyVerb::dismissConfirmation},
        // The confirmation's yes replaces sounds: Return answers no, as Escape does.
        {juce::KeyPress::returnKey, none, confirming, KeyVerb::dismissConfirmation},
        {juce::KeyPress::returnKey, shift, confirming, KeyVerb::nothing},
        {'z', cmd, confirming, KeyVerb::nothing},
        {'3', none, confirming, KeyVerb::nothing},
        // The dialogs.
        {juce::KeyPress::escapeKey, none, stretching, KeyVerb::toTimestretch},
        {'z', cmd, stretching, KeyVerb::toTimestretch},
        {juce::KeyPress::escapeKey, none, pitching, KeyVerb::toFinePitch},
        {'q', none, pitching, KeyVerb::toFinePitch},
        // The plain keys.
        {juce::KeyPress::returnKey, none, idle, KeyVerb::notTaken},
        {juce::KeyPress::backspaceKey, none, idle, KeyVerb::nothing},
        {juce::KeyPress::backspaceKey, none, selected, KeyVerb::deleteSelection},
        {juce::KeyPress::deleteKey, none, selected, KeyVerb::deleteSelection},
        {juce::KeyPress::deleteKey, none, chop, KeyVerb::deleteChop},
        {juce::KeyPress::deleteKey, shift, chop, KeyVerb::notTaken},
        {juce::KeyPress::leftKey, none, idle, KeyVerb::scrollBack},
        {juce::KeyPress::rightKey, none, idle, KeyVerb::scrollForward},
        {juce::KeyPress::rightKey, shift, idle, KeyVerb::notTaken},
        // The command keys, each while it can be done (it takes its key either way).
        {'z', cmd, idle, KeyVerb::undo},
        {'Z', cmdShift, idle, KeyVerb::redo},
        {'y', cmd, idle, KeyVerb::redo},
        {'c', cmd, idle, KeyVerb::nothing},
        {'c', cmd, selected, KeyVerb::copy},
        {'C', cmdShift, selected, KeyVerb::copy},
        {'x', cmd, idle, KeyVerb::nothing},
        {'x', cmd, selected, KeyVerb::cut},
        {'v', cmd, idle, KeyVerb::nothing},
        {'v', cmd, selected, KeyVerb::paste},
        {'m', cmd, idle, KeyVerb::nothing},
        {'m', cmd, selected, KeyVerb::toggleMove},
        {'l', cmd, idle, KeyVerb::nothing},
        {'l', cmd, selected, KeyVerb::toggleSetLoop},
        // Anything else with Cmd, or a letter, is not the editor's.
        {'q', cmd, selected, KeyVerb::notTaken},
        {'3', cmd, selected, KeyVerb::notTaken},
        {'c', none, selected, KeyVerb::notTaken},
        {'9', none, selected, KeyVerb::notTaken},
    };
    for (const auto& c : cases)
    {
        ovra::ui::waveform::WaveformKeyModel keys;
        const auto action = keys.press(juce::KeyPress(c.code, c.mods, 0), c.state, {});
        EXPECT_EQ(action.verb, c.verb) << c.code << " " << c.mods.getRawFlags();
    }
}

TEST(WaveformKeyModel, SpaceAndTheDigitKeysActOncePerPress)
{
    ovra::ui::waveform::WaveformKeyModel keys;
    const KeyState idle;
    const juce::KeyPress space(juce::KeyPress::spaceKey);
    EXPECT_EQ(keys.press(space, idle, {}).verb, KeyVerb::togglePlay);
    EXPECT_EQ(keys.press(space, idle, {}).verb, KeyVerb::nothing); // the key repeats while held
    keys.keysReleased(false, {});
    EXPECT_EQ(keys.press(space, idle, {}).verb, KeyVerb::togglePlay);

    // A digit key by its place on the keyboard, then by the character it types.
    std::array<bool, 8> down{};
    down[2] = true;
    const juce::KeyPress three('3', juce::ModifierKeys(), '3');
    EXPECT_EQ(keys.press(three, idle, down), (ovra::ui::waveform::WaveformKeyModel::Action{KeyVerb::selectChop, 2}));
    EXPECT_EQ(keys.press(three, idle, down).verb, KeyVerb::nothing);
    keys.keysReleased(false, {});
    EXPECT_EQ(keys.press(three, idle, {}), (ovra::ui::waveform::WaveformKeyModel::Action{KeyVerb::selectChop, 2}));
    // Known only by its character, the held key's repeat is not the editor's.
    EXPECT_EQ(keys.press(three, idle, {}).verb, KeyVerb::notTaken);

    // Losing the focus lets go of every key.
    keys.clear();
    EXPECT_EQ(keys.press(space, idle, {}).verb, KeyVerb::togglePlay);
    EXPECT_EQ(keys.press(three, idle, {}), (ovra::ui::waveform::WaveformKeyModel::Action{KeyVerb::selectChop, 2}));

    // A held key the confirmation took does not count as a press of it.
    const auto confirming = keyStateWith([](KeyState& s) { s.confirmationOpen = true; });
    keys.clear();
    EXPECT_EQ(keys.press(space, confirming, {}).verb, KeyVerb::nothing);
    EXPECT_EQ(keys.press(space, {}, {}).verb, KeyVerb::togglePlay);
}
