// The editor's computer keyboard: key presses, key releases found by polling the physical key
// state, the native monitor's modifier-like keys, and the presses of the machine's controls.

#include "ui/editor/EditorMainViewSeam.h"
#include "ui/editor/PluginEditor.h"
#include "ui/kit/NativeKeyboardHelper.h"
#include "ui/kit/ViewIds.h"

#include "model/PadManager.h"
#include "model/PadNumbering.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <optional>

namespace ovra::ui
{
namespace
{
constexpr PhysicalKey returnKeyIndex = 43;
constexpr PhysicalKey escapeKeyIndex = 44;
constexpr PhysicalKey spaceKeyIndex = 42;
constexpr PhysicalKey capsLockKeyIndex = 47;
// These four must stay consecutive, because handleNativeKeyEvent tests them as the range from left
// Alt to right Shift. They also match the key hints given in assignKeyHints.
constexpr PhysicalKey leftOptionKeyIndex = 63;
constexpr PhysicalKey rightOptionKeyIndex = 64;
constexpr PhysicalKey leftShiftKeyIndex = 65;
constexpr PhysicalKey rightShiftKeyIndex = 66;

// The digit row's key index of a digit 0..9.
PhysicalKey digitKeyIndex(int digit)
{
    // On the keyboard the 0 stands after the 9, so 1 gives 30, 9 gives 38 and 0 gives 39.
    return digit == 0 ? 39 : 29 + digit;
}

bool noModifiers(const juce::ModifierKeys& m)
{
    return !m.isShiftDown() && !m.isCtrlDown() && !m.isAltDown() && !m.isCommandDown();
}

// Pass the letter in upper case. 'S' then matches the codes of both 'S' and 's', whereas 's' would
// match only itself, since lower-casing changes nothing.
bool isKeyCode(const juce::KeyPress& key, char letter)
{
    return key.getKeyCode() == letter || key.getKeyCode() == juce::CharacterFunctions::toLowerCase(letter);
}

// The screen a command key's letter shows from every view. The sequencer's G is not one of
// them: it shows the grid only over a full-screen view.
std::optional<ovra::ui::ViewId> viewOfShortcutLetter(const juce::KeyPress& key)
{
    using ovra::ui::ViewId;
    // A blank letter marks an entry without a shortcut. Skipping it keeps the space bar with the
    // command key from opening that view.
    for (const auto& entry : ovra::ui::launcherEntries)
        if (entry.view != ViewId::drumGrid && entry.letter != ' ' && isKeyCode(key, entry.letter))
            return entry.view;
    return std::nullopt;
}
} // namespace

//==============================================================================
// The machine's controls.

ButtonComponent* PluginEditor::masterControlButton(int index) const
{
    // One index covers the whole panel: 0 tempo, 1 left, 2 right, 3 enter, and 4 to 13 the digits
    // 0 to 9, so digit 7 is index 11. Anything else gives null, which the press and release
    // helpers accept.
    if (mMainView == nullptr || index < 0 || index > 13)
        return nullptr;
    auto& panel = mMainView->faceplate().top().masterControl();
    switch (index)
    {
        case 0:
            return &panel.tempoKey();
        case 1:
            return &panel.leftKey();
        case 2:
            return &panel.rightKey();
        case 3:
            return &panel.enterKey();
        default:
            return &panel.numpadButton(index - 4);
    }
}

ButtonComponent* PluginEditor::menuButton(int index) const
{
    if (mMainView == nullptr || index < 0 || index > 3)
        return nullptr;
    return &mMainView->faceplate().top().menus().menuKey(index).button;
}

ButtonComponent* PluginEditor::programmingButton(int index) const
{
    if (mMainView == nullptr || index < 0 || index > 7)
        return nullptr;
    return &mMainView->faceplate().top().programming().button(index);
}

ButtonComponent* PluginEditor::songSegmentButton() const
{
    return mMainView != nullptr ? &mMainView->faceplate().top().programming().songSegmentButton() : nullptr;
}

ButtonComponent* PluginEditor::bankButton() const
{
    return mMainView != nullptr ? &mMainView->faceplate().bottom().bankSelector().bankButton() : nullptr;
}

ButtonComponent* PluginEditor::runStopButton() const
{
    return mMainView != nullptr ? &mMainView->faceplate().bottom().runStopKey() : nullptr;
}

ButtonComponent* PluginEditor::recEditButton() const
{
    return mMainView != nullptr ? &mMainView->faceplate().bottom().recEditKey() : nullptr;
}

ButtonComponent* PluginEditor::tapRepeatButton() const
{
    return mMainView != nullptr ? &mMainView->faceplate().bottom().tapRepeatKey() : nullptr;
}

// Null is accepted because the lookups return it for a bad index or a missing main view, so
// callers can chain the two without a check.
void PluginEditor::releaseButton(ButtonComponent* button)
{
    if (button != nullptr)
        button->setLit(false, false);
}

namespace
{
// The counterpart of releaseButton. It does not look at mHeld: callers must prevent repeated
// presses themselves.
void pressFaceButton(ButtonComponent* button)
{
    if (button != nullptr)
        button->setLit(true, true);
}
} // namespace

void PluginEditor::pressMasterControlButton(int index)
{
    // Only the four named keys are pressed through here; digits go through pressNumpadButton,
    // which adds the offset of 4. The release function takes the full range of 0 to 13.
    if (index >= 0 && index <= 3)
        pressFaceButton(masterControlButton(index));
}

void PluginEditor::releaseMasterControlButton(int index)
{
    releaseButton(masterControlButton(index));
}

void PluginEditor::pressMenuButton(int index)
{
    pressFaceButton(menuButton(index));
}

void PluginEditor::pressProgrammingButton(int index)
{
    pressFaceButton(programmingButton(index));
}

void PluginEditor::pressNumpadButton(int digit)
{
    // The check comes before the offset is added, since a digit of -1 would otherwise become index
    // 3 and press Enter.
    if (digit >= 0 && digit <= 9)
        pressFaceButton(masterControlButton(4 + digit));
}

// The key paths set mHeld.runStop before they call this. A press swallowed by the question
// therefore stays latched, and the repeat of a Space still held does not start playback once the
// question is gone.
void PluginEditor::pressRunStopButton()
{
    // While the LCD asks yes or no, the Run/Stop key neither answers nor drops the question and
    // plays nothing behind it: the question waits for 9, 7 or Enter.
    if (auto* panel = mMainView != nullptr ? mMainView->programmingPanel() : nullptr;
        panel != nullptr && panel->isConfirmPromptOpen())
        return;
    pressFaceButton(runStopButton());
}

void PluginEditor::pressSongSegmentButton()
{
    pressFaceButton(songSegmentButton());
}

void PluginEditor::pressBankButton()
{
    pressFaceButton(bankButton());
}

void PluginEditor::releaseBankButton()
{
    releaseButton(bankButton());
}

void PluginEditor::pressRecEditButton()
{
    pressFaceButton(recEditButton());
}

void PluginEditor::releaseRecEditButton()
{
    releaseButton(recEditButton());
}

void PluginEditor::pressTapRepeatButton()
{
    pressFaceButton(tapRepeatButton());
}

void PluginEditor::releaseTapRepeatButton()
{
    releaseButton(tapRepeatButton());
}

void PluginEditor::releaseEnterButton()
{
    releaseMasterControlButton(3);
}

void PluginEditor::playPadFromKey(int position)
{
    // The position counts within the bank on show, 0 to 7. A computer key reports no strength, so
    // each press passes the same 1.0. The release names the same source as the press.
    if (mMainView != nullptr)
        mMainView->faceplate().bottom().padGrid().onPadPressed(position, 1.0f, ovra::PadPressSource::key);
}

void PluginEditor::releasePadFromKey(int position)
{
    if (mMainView != nullptr)
        mMainView->faceplate().bottom().padGrid().onPadReleased(position, ovra::PadPressSource::key);
}

bool PluginEditor::toggleSelectedPadMute()
{
    if (mMainView == nullptr)
        return false;
    auto& panel = mMainView->faceplate().top().masterControl();
    // False tells the caller that Escape was not used, so keyOfEscapeOrViewCommand neither latches
    // it nor claims it.
    if (!panel.isAtRestScreen())
        return false;
    panel.requestMutePad(mProcessor.getPadManager().getSelectedPad());
    return true;
}

// Has to cover every field of HeldKeys: the timer lets go of keys under a dialog only when this
// reports one. A new field belongs here and in releaseAllHeldKeys. mReturnDown is left out, as it
// mirrors the keyboard and stands for no pressed button.
bool PluginEditor::anyKeyHeld() const
{
    const auto any = [](const auto& flags)
    { return std::any_of(flags.begin(), flags.end(), [](bool b) { return b; }); };
    return any(mHeld.pads) || any(mHeld.menus) || any(mHeld.programming) || any(mHeld.digits) || mHeld.left ||
           mHeld.right || mHeld.enter || mHeld.runStop || mHeld.turntableSpace || mHeld.tempo ||
           mHeld.escape || mHeld.leftOption || mHeld.rightOption || mHeld.leftShift || mHeld.rightShift;
}

//==============================================================================
// A. Key presses.

bool PluginEditor::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    // Keys heard on the top-level window or through the editor's own listener list take the same
    // path as keys sent to the editor itself, and the latches in mHeld keep a key that arrives
    // twice from pressing twice.
    return keyPressed(key);
}

bool PluginEditor::keyStateChanged(bool isKeyDown, juce::Component*)
{
    return keyStateChanged(isKeyDown);
}

// Each step answers in three ways. No value means the key is not its business and the next step is
// asked; true means the key was used; false ends the search too, but leaves the key to the window
// or host. The order matters: dialogs and text fields come before shortcuts, and shortcuts before
// the machine keys that share their letters.
bool PluginEditor::keyPressed(const juce::KeyPress& key)
{
    mProcessor.getActivityWake().raise();
    if (const auto taken = keyForDialogOrHelp(key))
        return *taken;
    if (const auto taken = keyWithCommand(key))
        return *taken;
    // The turntable's Space is handled in this step because the check for full-window views below
    // would take the key first.
    if (const auto taken = keyOfReturnPadsOrTurntable(key))
        return *taken;
    // A full-window view takes every other key (the machine's keys play nothing under it).
    if (isFullScreenViewOpen() || isMixerDeskVisible())
        return true;
    if (const auto taken = keyOfEscapeOrViewCommand(key))
        return *taken;
    return machineKey(key);
}

std::optional<bool> PluginEditor::keyForDialogOrHelp(const juce::KeyPress& key)
{
    // An open dialog of the main view that lost the focus still gets its keys (Escape closes
    // it and mutes nothing).
    if (mMainView != nullptr && juce::Component::getCurrentlyModalComponent() == nullptr &&
        ovra::ui::editorseam::passKeyToOpenDialog(*mMainView, key))
    {
        // The dialog now has the keyboard, so buttons and pads held down until now are released
        // here.
        releaseAllHeldKeys();
        return true;
    }
    if (isKeyboardInputBlocked())
    {
        releaseAllHeldKeys();
        // Answers false rather than no value: the text field or dialog can still have the key, and
        // no later step may play it on the machine.
        return false;
    }
    if (key.getKeyCode() == juce::KeyPress::escapeKey && noModifiers(key.getModifiers()) &&
        !isForegroundPanelOpen())
    {
        // An Escape that closes the help intro or ends help mode is used up by it.
        if (mOverlays != nullptr && mOverlays->isHelpIntroShowing())
        {
            // One Escape does one thing. With the intro showing in help mode, the first press
            // closes the intro and the next one ends help mode.
            mOverlays->dismissIntro();
            return true;
        }
        if (getHelpModeViewModel().isHelpMode())
        {
            getHelpModeViewModel().setHelpMode(false);
            return true;
        }
    }
    return std::nullopt;
}

std::optional<bool> PluginEditor::keyWithCommand(const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    // JUCE's command modifier is the Command key on macOS and Ctrl elsewhere. Without it the key
    // goes on to the machine steps.
    if (!modifiers.isCommandDown() || mMainView == nullptr)
        return std::nullopt;
    const bool standalone = !isPluginBuild();
    if (standalone && !modifiers.isAltDown())
    {
        // The document verbs, undo, redo and quit are the window's menu shortcuts here; they
        // reach the main view through the window. Their letters are machine keys too (Z plays
        // a pad, Q opens a menu): held with the command key they play nothing.
        if (isKeyCode(key, 'S') || isKeyCode(key, 'Z') ||
            ((isKeyCode(key, 'N') || isKeyCode(key, 'O') || isKeyCode(key, 'Y') || isKeyCode(key, 'Q')) &&
             !modifiers.isShiftDown()))
            return false;
    }
    if (!standalone && !modifiers.isAltDown())
    {
        // A host's window has no menu bar to take the Edit menu's keys: the editor does what
        // Undo (Ctrl+Z) and Redo (Ctrl+Shift+Z, Ctrl+Y) do, through the same main view verbs.
        // Z is a pad's key too: held with the command key it plays nothing.
        if (isKeyCode(key, 'Z') && !modifiers.isShiftDown())
        {
            mMainView->undo();
            return true;
        }
        // An unshifted Z has already returned above, so Z means Ctrl+Shift+Z at this point.
        // Ctrl+Shift+Y matches neither branch and goes on.
        if (isKeyCode(key, 'Z') || (isKeyCode(key, 'Y') && !modifiers.isShiftDown()))
        {
            mMainView->redo();
            return true;
        }
    }
    // A view's letter may be a machine key too (B and M play pads, and Control+M types the
    // Return character): held with the command key it shows its view and plays nothing. It does
    // so from every view, as the View menu's item does: a view that has a use of its own for
    // the key has taken it before it comes here.
    if (standalone && !modifiers.isShiftDown() && !modifiers.isAltDown())
        if (const auto view = viewOfShortcutLetter(key))
        {
            ovra::ui::editorseam::showView(*mMainView, *view);
            return true;
        }
    // Over a full-window view G must be handled now, because keyPressed takes all remaining keys
    // right after the next step. Over the plain face it is left to keyOfEscapeOrViewCommand.
    if (isKeyCode(key, 'G') && (isFullScreenViewOpen() || isMixerDeskVisible()))
    {
        ovra::ui::editorseam::showView(*mMainView, ovra::ui::ViewId::drumGrid);
        return true;
    }
    return std::nullopt;
}

std::optional<bool> PluginEditor::keyOfReturnPadsOrTurntable(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const auto character = key.getTextCharacter();
    // Return can show up as a key code or only as a typed character, 10 or 13, so both are
    // compared.
    if (code == 10 || code == 13 || code == juce::KeyPress::returnKey || character == 10 || character == 13)
    {
        // Presses Enter once: mHeld.enter stops the auto-repeat, and mReturnDown stops a press
        // that keyStateChanged has already seen as down. The key counts as used in any case, also
        // when a full-window view keeps it from pressing.
        if (!(isFullScreenViewOpen() || isMixerDeskVisible()) && !mHeld.enter && !mReturnDown)
        {
            mHeld.enter = true;
            pressMasterControlButton(3);
        }
        return true;
    }

    bool padTaken = false;
    // Pads are found by polling their keys, not from the event's own code, so one event can start
    // several. If pads 0 and 3 have both just gone down, both are latched and played. A pad
    // already held is skipped, and its auto-repeat goes on to machineKey, which takes it at the
    // end.
    for (int pad = 0; pad < 8; ++pad)
    {
        if (mHeld.pads[(size_t)pad] || !ovra::ui::keyboardKeyIsDown(pad))
            continue;
        padTaken = true;
        // With Return down the pad is neither played nor latched, yet the key still counts as
        // used.
        if (mReturnDown)
            continue;
        mHeld.pads[(size_t)pad] = true;
        playPadFromKey(pad);
    }
    if (padTaken)
        return true;

    if (mMainView != nullptr && ovra::ui::editorseam::isTurntableVisible(*mMainView) &&
        (code == juce::KeyPress::spaceKey || ovra::ui::keyboardKeyIsDown(spaceKeyIndex)))
    {
        // Once per press: the latch holds through the key's auto-repeat until it goes up.
        if (!mHeld.turntableSpace)
        {
            mHeld.turntableSpace = true;
            ovra::ui::editorseam::toggleTurntableStartStop(*mMainView);
        }
        return true;
    }
    return std::nullopt;
}

std::optional<bool> PluginEditor::keyOfEscapeOrViewCommand(const juce::KeyPress& key)
{
    if (mMainView == nullptr)
        return std::nullopt;
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        // Auto-repeat of a held Escape toggles nothing more.
        if (mHeld.escape)
            return true;
        // When the display is not at rest nothing is muted, the latch stays open, and the Escape
        // is passed on.
        if (!toggleSelectedPadMute())
            return false;
        mHeld.escape = true;
        return true;
    }
    if (!key.getModifiers().isCommandDown())
        return std::nullopt;
    // Reached with the plain face showing; keyWithCommand deals with G over a full-window view.
    if (isKeyCode(key, 'G'))
    {
        ovra::ui::editorseam::showView(*mMainView, ovra::ui::ViewId::drumGrid);
        return true;
    }
    // Only the standalone build takes this letter; in a host it goes on to the machine keys.
    if (!isPluginBuild() && isKeyCode(key, 'L'))
    {
        ovra::ui::editorseam::toggleMidiAssignMode(*mMainView);
        return true;
    }
    return std::nullopt;
}

// Asks the physical keys first and the key map second. The first key found down takes the event,
// so the order of the checks is the order of precedence.
bool PluginEditor::machineKey(const juce::KeyPress& key)
{
    // The machine keys, in their order of precedence.
    const auto holdAndPress = [](bool& held, auto press)
    {
        // The latch is set before the press and the answer is true either way, so auto-repeat is
        // used up without pressing again.
        if (!held)
        {
            held = true;
            press();
        }
        return true;
    };
    for (int i = 0; i < 4; ++i)
        if (ovra::ui::keyboardKeyIsDown(10 + i))
            return holdAndPress(mHeld.menus[(size_t)i], [this, i] { pressMenuButton(i); });
    for (int i = 0; i < 8; ++i)
        if (ovra::ui::keyboardKeyIsDown(20 + i))
            return holdAndPress(mHeld.programming[(size_t)i], [this, i] { pressProgrammingButton(i); });
    if (ovra::ui::keyboardKeyIsDown(spaceKeyIndex))
        return holdAndPress(mHeld.runStop, [this] { pressRunStopButton(); });
    if (ovra::ui::keyboardKeyIsDown(48))
        return holdAndPress(mHeld.left, [this] { pressMasterControlButton(1); });
    if (ovra::ui::keyboardKeyIsDown(49))
        return holdAndPress(mHeld.right, [this] { pressMasterControlButton(2); });
    if (ovra::ui::keyboardKeyIsDown(41))
        return holdAndPress(mHeld.tempo, [this] { pressMasterControlButton(0); });
    for (int digit = 0; digit <= 9; ++digit)
        if (ovra::ui::keyboardKeyIsDown(digitKeyIndex(digit)))
            return holdAndPress(mHeld.digits[(size_t)digit], [this, digit] { pressNumpadButton(digit); });

    // Comes into play when no polled key was found down. A mapped key counts as used even if its
    // action changes nothing at the moment, for example a fader step in a mode without faders.
    if (const auto action = mKeyboardMap->actionForKeyCode(key))
    {
        triggerKeyAction(*action);
        return true;
    }

    // Uses up the auto-repeat of a pad that is still held; otherwise the repeated letter would go
    // on to the window or host.
    for (int pad = 0; pad < 8; ++pad)
        if (mHeld.pads[(size_t)pad] && ovra::ui::keyboardKeyIsDown(pad))
            return true;
    return false;
}

// Shares its latches with machineKey, so a key seen both by its position and by its code presses
// once. Actions without a branch here are ignored.
void PluginEditor::triggerKeyAction(int keyAction)
{
    const auto once = [](bool& held, auto press)
    {
        if (!held)
        {
            held = true;
            press();
        }
    };
    if (keyAction == 8)
        once(mHeld.left, [this] { pressMasterControlButton(1); });
    else if (keyAction == 9)
        once(mHeld.right, [this] { pressMasterControlButton(2); });
    else if (keyAction == 10 || keyAction == 11)
    {
        if (mMainView == nullptr)
            return;
        auto& top = mMainView->faceplate().top();
        const int mode = top.performanceMode().getMode();
        auto& pads = mProcessor.getPadManager();
        const int pad = pads.getSelectedPad();
        // Pads are numbered across all banks, eight to a bank, while faders count within one.
        // Selected pad 19 lies in bank 2 and has fader 3, so it moves only while bank 2 is active.
        // The step has no latch, which lets a held key go on moving the fader.
        if (mode >= 1 && mode <= 3 && ovra::isValidPadNumber(pad) && pad / 8 == pads.getActiveBank())
            top.performance().nudgeFader(pad % 8, keyAction == 10 ? 1 : -1);
    }
    else if (keyAction == 12)
        once(mHeld.enter, [this] { pressMasterControlButton(3); });
    else if (keyAction >= 14 && keyAction <= 23)
    {
        // Actions 14 to 23 are the digits in order: 14 gives 0, 17 gives 3 and 23 gives 9.
        const int digit = keyAction - 14;
        once(mHeld.digits[(size_t)digit], [this, digit] { pressNumpadButton(digit); });
    }
    else if (keyAction == 24)
        once(mHeld.runStop, [this] { pressRunStopButton(); });
    else if (keyAction == 29 && mMainView != nullptr)
        mMainView->faceplate().top().performanceMode().cycleFaderMode();
}

//==============================================================================
// B. Releases, found from the physical key state.

bool PluginEditor::keyStateChanged(bool isKeyDown)
{
    mProcessor.getActivityWake().raise();
    // Refreshed before the early return, since the press path reads it and so needs the downward
    // change too.
    mReturnDown = juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::returnKey);
    if (isKeyDown)
        return false;

    const auto releaseIfUp = [](bool& held, PhysicalKey key, auto release)
    {
        // The latch is cleared before the release runs, so a release that leads back into
        // releaseAllHeldKeys does not let go a second time. The Alt and Shift latches are missing
        // below because their upward edge comes through handleNativeKeyEvent.
        if (held && !ovra::ui::keyboardKeyIsDown(key))
        {
            held = false;
            release();
        }
    };
    for (int pad = 0; pad < 8; ++pad)
        releaseIfUp(mHeld.pads[(size_t)pad], pad, [this, pad] { releasePadFromKey(pad); });
    for (int i = 0; i < 4; ++i)
        releaseIfUp(mHeld.menus[(size_t)i], 10 + i, [this, i] { releaseButton(menuButton(i)); });
    // Releasing a programming button runs its release action, which tells the face.
    for (int i = 0; i < 8; ++i)
        releaseIfUp(mHeld.programming[(size_t)i], 20 + i, [this, i] { releaseButton(programmingButton(i)); });
    releaseIfUp(mHeld.left, 48, [this] { releaseMasterControlButton(1); });
    releaseIfUp(mHeld.right, 49, [this] { releaseMasterControlButton(2); });
    // Both sources must agree that Return is up. If only one of them still sees the key, Enter
    // stays pressed.
    if (mHeld.enter && !mReturnDown && !ovra::ui::keyboardKeyIsDown(returnKeyIndex))
    {
        mHeld.enter = false;
        releaseEnterButton();
    }
    // Starting or stopping the turntable pressed no button, so only the latch is cleared. Space
    // has a second latch, runStop, for its use on the machine's face.
    if (mHeld.turntableSpace && !ovra::ui::keyboardKeyIsDown(spaceKeyIndex) &&
        !juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::spaceKey))
        mHeld.turntableSpace = false;
    releaseIfUp(mHeld.runStop, spaceKeyIndex, [this] { releaseButton(runStopButton()); });
    releaseIfUp(mHeld.tempo, 41, [this] { releaseMasterControlButton(0); });
    // Escape has nothing to let go of; clearing the latch lets the next press mute or unmute
    // again.
    releaseIfUp(mHeld.escape, escapeKeyIndex, [] {});
    for (int digit = 0; digit <= 9; ++digit)
        releaseIfUp(mHeld.digits[(size_t)digit], digitKeyIndex(digit),
                    [this, digit] { releaseButton(masterControlButton(4 + digit)); });
    return false;
}

// Nothing to do here: the Alt and Shift keys reach the machine through handleNativeKeyEvent.
void PluginEditor::modifierKeysChanged(const juce::ModifierKeys&) {}

void PluginEditor::focusLost(FocusChangeType)
{
    // Once the focus is gone the key's release may go to another window, and keyStateChanged would
    // not run to find it.
    releaseAllHeldKeys();
}

void PluginEditor::focusOfChildComponentChanged(FocusChangeType)
{
    // The true includes the children, so focus moving between parts of the editor keeps held keys
    // down; they are released only when it leaves altogether.
    if (!hasKeyboardFocus(true))
        releaseAllHeldKeys();
}

// Releases all ten digit buttons whether or not their latch is set, unlike the other releases,
// which need a latched press.
void PluginEditor::releaseHeldDigitKeys()
{
    for (int digit = 0; digit <= 9; ++digit)
    {
        mHeld.digits[(size_t)digit] = false;
        releaseButton(masterControlButton(4 + digit));
    }
}

// Can be called at any time and repeatedly, as the timer, focus changes, dialogs and the
// destructor do: apart from the digits, a release runs only where a latch was set, and clears it
// first.
void PluginEditor::releaseAllHeldKeys()
{
    const auto release = [](bool& held, auto action)
    {
        if (held)
        {
            held = false;
            action();
        }
    };
    for (int pad = 0; pad < 8; ++pad)
        release(mHeld.pads[(size_t)pad], [this, pad] { releasePadFromKey(pad); });
    for (int i = 0; i < 4; ++i)
        release(mHeld.menus[(size_t)i], [this, i] { releaseButton(menuButton(i)); });
    for (int i = 0; i < 8; ++i)
        release(mHeld.programming[(size_t)i], [this, i] { releaseButton(programmingButton(i)); });
    release(mHeld.left, [this] { releaseMasterControlButton(1); });
    release(mHeld.right, [this] { releaseMasterControlButton(2); });
    release(mHeld.enter, [this] { releaseEnterButton(); });
    release(mHeld.runStop, [this] { releaseButton(runStopButton()); });
    release(mHeld.tempo, [this] { releaseMasterControlButton(0); });
    release(mHeld.leftOption, [this] { releaseBankButton(); });
    release(mHeld.rightOption, [this] { releaseRecEditButton(); });
    release(mHeld.rightShift, [this] { releaseTapRepeatButton(); });
    // These latches only hold off repeats and have no pressed button behind them, so clearing them
    // is enough.
    mHeld.turntableSpace = false;
    mHeld.escape = false;
    mHeld.leftShift = false;
    releaseHeldDigitKeys();
}

//==============================================================================
// C. The native monitor's keys.

void PluginEditor::handleNativeKeyEvent(PhysicalKey key, bool down)
{
    mProcessor.getActivityWake().raise();
    // A blocked keyboard drops new presses but lets upward edges through, so a key pressed before
    // a dialog opened is still let go. Caps Lock is dropped on both edges, because either one
    // would press its button.
    if (isKeyboardInputBlocked() && (down || key == capsLockKeyIndex))
        return;
    // Over the grid, right Alt starts or stops its transport instead of pressing the record
    // button. This must come before the check for full-screen views, which returns. The latch
    // makes it act once per press.
    if (key == rightOptionKeyIndex && mMainView != nullptr &&
        ovra::ui::editorseam::isDrumGridVisible(*mMainView))
    {
        if (down && !mHeld.rightOption)
        {
            mHeld.rightOption = true;
            ovra::ui::editorseam::toggleDrumGridTransport(*mMainView);
        }
        else if (!down)
            mHeld.rightOption = false;
        return;
    }
    if (isFullScreenViewOpen())
        return;
    // Over the mixer desk only left Alt, the bank button, still works.
    if (isMixerDeskVisible() && key != leftOptionKeyIndex)
        return;
    // A Shift or Alt pressed with the command key belongs to a shortcut (Ctrl+Shift+Z), not
    // to the machine.
    if (down && key >= leftOptionKeyIndex && key <= rightShiftKeyIndex &&
        juce::ModifierKeys::getCurrentModifiersRealtime().isCommandDown())
        return;

    // Acts on changes only. An upward edge without a latched press does nothing, as happens when
    // the press was dropped for a shortcut or releaseAllHeldKeys has already let go.
    const auto holdOrLetGo = [down](bool& held, auto press, auto release)
    {
        if (down && !held)
        {
            held = true;
            press();
        }
        else if (!down && held)
        {
            held = false;
            release();
        }
    };
    switch (key)
    {
        case leftOptionKeyIndex:
            holdOrLetGo(
                mHeld.leftOption, [this] { pressBankButton(); }, [this] { releaseBankButton(); });
            break;
        case capsLockKeyIndex:
        {
            // No latch and no look at the direction: each Caps Lock event, down or up, is a short
            // tap that ends by timer after capsTapMs, 100 ms.
            pressSongSegmentButton();
            // The editor may be closed before the delay is over; the pointer then turns null and
            // the release is skipped.
            juce::Component::SafePointer<PluginEditor> self(this);
            juce::Timer::callAfterDelay(capsTapMs,
                                        [self]
                                        {
                                            if (self != nullptr)
                                                releaseButton(self->songSegmentButton());
                                        });
            break;
        }
        // Return leaves mHeld.enter alone: that latch belongs to the framework's key path, which
        // works the same Enter button.
        case returnKeyIndex:
            if (down)
                pressMasterControlButton(3);
            else
                releaseEnterButton();
            break;
        case rightOptionKeyIndex:
            holdOrLetGo(
                mHeld.rightOption, [this] { pressRecEditButton(); }, [this] { releaseRecEditButton(); });
            break;
        case rightShiftKeyIndex:
            holdOrLetGo(
                mHeld.rightShift, [this] { pressTapRepeatButton(); }, [this] { releaseTapRepeatButton(); });
            break;
        // The press moves the fader mode on by one. Action 29 has no latch of its own, so
        // leftShift is what keeps repeated downward events from moving it further; letting go only
        // clears the latch.
        case leftShiftKeyIndex:
            holdOrLetGo(
                mHeld.leftShift, [this] { triggerKeyAction(29); }, [] {});
            break;
        default:
            break;
    }
}
} // namespace ovra::ui
