/*
 * Turns mouse presses, control presses and keys into the editor's operations. Controls are
 * described by one table, controlActions, which pairs the bounds of each with a test of whether it
 * can be used and an action; controlPressed and controlUsable both look things up in it, so the
 * two cannot disagree. Keys take another path: keyPressed collects the editor's state, mKeys
 * decides on a verb, and performKey carries it out. Both paths call followSampleChanges first, so
 * that decisions are made on the pad's current sound. The later methods are the simpler operations
 * that the table and the verbs call.
 */
#include "ui/waveform/WaveformEditorComponent.h"

#include "engine/IEditorPlayback.h"
#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "ui/help/HelpModeSearch.h"
#include "ui/kit/FaceAssignState.h"
#include "ui/kit/NativeKeyboardHelper.h"
#include "ui/waveform/WaveformMenus.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ovra::ui::waveform
{
namespace
{
// Key k + 1 of the row has index 30 + k, so k = 0 gives 30 for the key 1 and k = 7 gives 37 for
// the key 8.
constexpr int firstDigitKeyIndex = 30; // the keys 1..8 of the digit row are key indexes 30..37
} // namespace

void WaveformEditorComponent::mouseDown(const juce::MouseEvent& event)
{
    followSampleChanges();
    repaint();
    const auto at = event.getPosition();
    // An open confirmation takes the whole press, including one that misses its answers, so
    // nothing reaches assign mode behind it.
    if (mConfirm.isOpen())
    {
        if (mControls.confirmYes.contains(at))
            acceptConfirmation();
        else if (mControls.confirmNo.contains(at))
        {
            dismissConfirmation();
            repaint();
        }
        else if (mControls.sameChannel.contains(at))
            mConfirm.toggleSameChannel();
        return;
    }

    // The controls take their own presses; assign mode takes the rest of the surface's.
    assignModeTakesPress(at, FaceAssignState::isSecondaryClick(event));
}

// Returns true when the press has been used up. In assign mode a secondary click clears the
// assignment at the point and counts as taken; other presses are left to the hotspots to judge.
bool WaveformEditorComponent::assignModeTakesPress(juce::Point<int> at, bool secondary)
{
    if (mAssign.hotspots().isAssignMode() && secondary)
    {
        mAssign.hotspots().clearAt(at);
        return true;
    }
    return mAssign.hotspots().handleMouseDown(at);
}

// The member pointer says which rectangle of mControls was pressed. Assign mode is asked first, at
// the centre of that rectangle, so a press used for assigning does not also run the control's
// action.
void WaveformEditorComponent::controlPressed(juce::Rectangle<int> ControlBounds::*bounds, bool secondary)
{
    followSampleChanges();
    repaint();
    const auto& area = mControls.*bounds;
    if (assignModeTakesPress(area.getCentre(), secondary))
        return;
    // Entries are matched by the address of their rectangle inside mControls, not by its value, so
    // two controls with equal or empty bounds are not confused. A match that is not usable ends
    // the search without acting.
    for (const auto& control : controlActions())
        if (control.bounds == &area)
        {
            if (control.usable())
                control.action();
            return;
        }
}

// Asks the same test that controlPressed applies before acting. A rectangle without an entry in
// the table is reported as not usable.
bool WaveformEditorComponent::controlUsable(juce::Rectangle<int> ControlBounds::*bounds)
{
    const auto& area = mControls.*bounds;
    for (const auto& control : controlActions())
        if (control.bounds == &area)
            return control.usable();
    return false;
}

// Built anew on each call. The entries point into mControls and the lambdas hold this, so the list
// must not outlive the editor. The selected pad is captured when the list is built, while the
// other conditions are read when the test runs; use the list at once instead of keeping it.
std::vector<WaveformEditorComponent::ControlAction> WaveformEditorComponent::controlActions()
{
    const auto& c = mControls;
    const int pad = selectedPad();
    const auto always = [] { return true; };
    // Play, tempo and key act on the pad on the canvas, so they need the selected pad to be the
    // one loaded there.
    const auto shownSelected = [this, pad] { return pad >= 0 && pad == mPad; };
    return {
        {&c.close, always, [this] { closeEditor(); }},
        {&c.padSelector, always,
         [this]
         {
             if (mPadMenuOpen)
                 dismissMenus();
             else
                 showPadMenu();
         }},
        {&c.more, always, [this] { showOverflowMenu(); }},
        {&c.zoomIn, [this] { return mView.length() > 0; }, [this] { zoomIn(); }},
        {&c.zoomOut, always, [this] { zoomOut(); }},
        {&c.fit, always, [this] { showWholeSample(); }},
        {&c.undo, [this] { return mHistory.canUndo(); }, [this] { undo(); }},
        {&c.redo, [this] { return mHistory.canRedo(); }, [this] { redo(); }},
        {&c.move, [this] { return canCutOrCopy(); }, [this] { toggleMoveMode(); }},
        {&c.cut, [this] { return canCutOrCopy(); }, [this] { cutSelection(); }},
        {&c.copy, [this] { return canCutOrCopy(); }, [this] { copySelection(); }},
        {&c.paste, [this] { return canPaste(); }, [this] { pasteAtCursor(); }},
        {&c.zeroCross, always, [this] { toggleZeroCrossingSnap(); }},
        {&c.add, [this] { return canAddChop(); }, [this] { addChop(); }},
        {&c.remove, [this] { return mSelectedRegion >= 0; }, [this] { deleteSelectedChop(); }},
        {&c.trim, [this] { return hasPlayRangeSelection(); }, [this] { trimToPlayRange(); }},
        {&c.trimSilence, [this] { return canEditSample(); }, [this] { trimSilence(); }},
        {&c.setLoop, [this, pad] { return pad >= 0 && hasDecodedSample(2); },
         [this] { toggleSetLoopMode(); }},
        {&c.autoChop, [this] { return canEditSample(); }, [this] { requestAutoChopAsync(); }},
        {&c.exportToBank, [this] { return hasMultipleRegions(); }, [this] { showExportBankMenu(); }},
        {&c.timeStretch, [this] { return canEditSelectedPad(); }, [this] { openTimeStretchDialog(); }},
        {&c.finePitch, [this] { return canEditSelectedPad(); }, [this] { openFinePitchDialog(); }},
        {&c.gridDivision, [this] { return canEditSample(); }, [this] { showGridMenu(); }},
        {&c.gridChop, [this] { return canEditSample(); }, [this] { requestBpmDetection(); }},
        {&c.loop, always, [this] { toggleLoopPlayback(); }},
        {&c.makeupGain, [this] { return isInputStageOn(); }, [this] { toggleMakeupGain(); }},
        {&c.normalize, [this] { return canEditSelectedPad(); }, [this] { normalize(); }},
        {&c.reverse, [this] { return canEditSelectedPad(); }, [this] { reverse(); }},
        {&c.deletePad, [this] { return canDeletePad(); }, [this] { confirmDeletePad(); }},
        {&c.play, shownSelected, [this] { togglePlay(); }},
        {&c.bpmReadout, shownSelected, [this] { beginBpmEdit(); }},
        {&c.keyReadout, shownSelected, [this] { showKeyMenu(); }},
    };
}

// The state is a snapshot handed to the key model, which therefore needs no access to the editor.
// Every condition a key depends on has to be filled in here before press is called.
bool WaveformEditorComponent::keyPressed(const juce::KeyPress& key)
{
    followSampleChanges();
    const auto* helpMode = help::nearestHelpMode(getParentComponent());
    WaveformKeyModel::State state;
    state.helpMode = helpMode != nullptr && helpMode->isHelpMode();
    state.confirmationOpen = mConfirm.isOpen();
    state.timestretchOpen = mTimestretchDialog.isVisible();
    state.finePitchOpen = mFinePitchDialog.isVisible();
    state.chopSelected = mSelectedRegion >= 0;
    state.canCutOrCopy = canCutOrCopy();
    state.canPaste = canPaste();
    state.canSetLoop = selectedPad() >= 0 && hasDecodedSample(2);
    std::array<bool, 8> down{};
    for (int k = 0; k < 8; ++k)
        down[static_cast<size_t>(k)] = keyboardKeyIsDown(firstDigitKeyIndex + k);
    return performKey(mKeys.press(key, state, down), key);
}

// Returns false just for notTaken, which leaves the key to other components. Any other verb counts
// as used, even if its operation finds nothing to do.
bool WaveformEditorComponent::performKey(const WaveformKeyModel::Action& action, const juce::KeyPress& key)
{
    using V = WaveformKeyModel::Verb;
    using C = WaveformEditorComponent;
    // The verbs that are one operation of the editor's.
    static constexpr std::pair<V, void (C::*)()> operations[] = {
        {V::acceptConfirmation, &C::acceptConfirmation},
        {V::close, &C::closeEditor},
        {V::togglePlay, &C::togglePlay},
        {V::undo, &C::undo},
        {V::redo, &C::redo},
        {V::deleteChop, &C::deleteSelectedChop},
        {V::deleteSelection, &C::deleteSelection},
        {V::cut, &C::cutSelection},
        {V::copy, &C::copySelection},
        {V::paste, &C::pasteAtCursor},
        {V::toggleMove, &C::toggleMoveMode},
        {V::toggleSetLoop, &C::toggleSetLoopMode},
    };
    // Verbs that map to a single method without arguments are settled by the table. Those that
    // need the key, a direction or a chop number fall through to the chain below.
    for (const auto& [verb, operation] : operations)
        if (verb == action.verb)
        {
            (this->*operation)();
            return true;
        }
    if (action.verb == V::notTaken)
        return false;
    if (action.verb == V::leaveHelp)
        help::leaveHelpMode(getParentComponent());
    else if (action.verb == V::dismissConfirmation)
    {
        dismissConfirmation();
        repaint();
    }
    else if (action.verb == V::toTimestretch)
        mTimestretchDialog.keyPressed(key);
    else if (action.verb == V::toFinePitch)
        mFinePitchDialog.keyPressed(key);
    else if ((action.verb == V::scrollBack || action.verb == V::scrollForward) &&
             mView.scrollByStep(action.verb == V::scrollBack ? -1 : 1))
        applyViewRange();
    else if (action.verb == V::selectChop)
        selectChop(action.chop);
    return true;
}

// A digit counts as held if either its key index or its character is reported down, so it is
// released only when both say it is up. Returning false lets the change travel on to other
// components.
bool WaveformEditorComponent::keyStateChanged(bool)
{
    std::array<bool, 8> down{};
    for (int k = 0; k < 8; ++k)
        down[static_cast<size_t>(k)] =
            keyboardKeyIsDown(firstDigitKeyIndex + k) || juce::KeyPress::isKeyCurrentlyDown('1' + k);
    mKeys.keysReleased(juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::spaceKey), down);
    return false;
}

// Once the focus is gone, releases may no longer reach the editor, so the keys remembered as held
// are forgotten here. Otherwise one could seem held when the focus returns.
void WaveformEditorComponent::focusLost(FocusChangeType)
{
    mKeys.clear();
}

//==============================================================================
void WaveformEditorComponent::showPadMenu()
{
    if (mPadManager == nullptr)
        return;
    // Set before the menu appears so that a second press on the pad selector dismisses it instead
    // of opening another. The callback clears it whether or not a pad was chosen.
    mPadMenuOpen = true;
    auto menu = buildPadMenu();
    juce::Component::SafePointer<WaveformEditorComponent> self(this);
    // The target component first: it also sets the target area (to the whole editor).
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this).withTargetScreenArea(
                           localAreaToGlobal(mControls.padSelector)),
                       [self, looks = mLooks](int result)
                       {
                           // The menu answers later, when the editor may already be deleted; the
                           // safe pointer is then null and the answer is dropped.
                           auto* editor = self.getComponent();
                           if (editor == nullptr)
                               return;
                           editor->mPadMenuOpen = false;
                           // Menu results start at 1 and pads at 0, so result 5 selects pad 4. A
                           // menu closed without a choice gives 0 and changes nothing.
                           if (result >= 1 && result <= numPads && editor->mPadManager != nullptr)
                           {
                               editor->mPadManager->setSelectedPad(result - 1);
                               editor->mPadManager->setActiveBank(bankOfPad(result - 1));
                           }
                       });
}

void WaveformEditorComponent::togglePlay()
{
    const int pad = selectedPad();
    if (services.playback == nullptr || pad < 0 || pad != mPad)
        return;
    // A position of 0 or more means a voice of the pad is sounding, so the button stops it; a
    // negative one means silence, and the pad is started. mFollow is told either way so that it
    // keeps in step with the playback.
    if (services.playback->newestVoicePosition(pad) >= 0)
    {
        services.playback->cutPad(pad);
        mFollow.setPlaying(false);
    }
    else
    {
        services.playback->playPad(pad);
        mFollow.setPlaying(true);
    }
}

void WaveformEditorComponent::zoomIn()
{
    if (mView.zoomIn())
        applyViewRange();
}

void WaveformEditorComponent::zoomOut()
{
    if (mView.zoomOut())
        applyViewRange();
}

void WaveformEditorComponent::showWholeSample()
{
    if (mView.fit())
        applyViewRange();
}

void WaveformEditorComponent::toggleZeroCrossingSnap()
{
    if (mPadManager == nullptr)
        return;
    // The manager holds the setting. The mode is read back from it after the change, so the editor
    // shows what the manager has actually kept.
    mPadManager->setZeroCrossingSnapEnabled(!mPadManager->isZeroCrossingSnapEnabled());
    mModes.setZeroCrossingSnap(mPadManager->isZeroCrossingSnapEnabled());
    repaint();
}

void WaveformEditorComponent::toggleMoveMode()
{
    // Moving needs a selection that is a part of the sample. With no play range, or one covering
    // the whole sample, the mode stays as it is.
    if (hasPlayRangeSelection() && !isWholeSample(selectedPad()))
        mModes.toggleMove();
    repaint();
}

void WaveformEditorComponent::toggleLoopPlayback()
{
    mFollow.toggleLoop();
    repaint();
}

void WaveformEditorComponent::toggleSetLoopMode()
{
    // The same condition decides whether the control is usable and whether the key model may set a
    // loop, so a change here belongs in controlActions and keyPressed too.
    if (selectedPad() < 0 || !hasDecodedSample(2))
        return;
    mModes.toggleSetLoop();
    // The display's secondary flag is kept as the opposite of set loop mode. showForPad turns it
    // on again when the editor opens.
    mDisplay.mSecondaryEnabled = !mModes.setLoop();
    repaint();
}
} // namespace ovra::ui::waveform
