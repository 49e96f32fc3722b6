#include "ui/waveform/WaveformEditorComponent.h"

#include "engine/IEditorPlayback.h"
#include "model/BankMultiMode.h"
#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/SampleSourceLabels.h"
#include "ui/editor/NativeKeyboardHelper.h"
#include "ui/face/FaceAssignState.h"
#include "ui/help/HelpModeViewModel.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui
{
namespace
{
constexpr int firstDigitKeyIndex = 30; // the keys 1..8 of the digit row are key indexes 30..37

bool withoutModifiers(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    return !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown() && !mods.isCommandDown();
}
} // namespace

void WaveformEditorComponent::mouseDown(const juce::MouseEvent& event)
{
    followSampleChanges();
    repaint();
    const auto at = event.getPosition();
    if (mConfirmOpen)
    {
        if (mControls.confirmYes.contains(at))
            acceptConfirmation();
        else if (mControls.confirmNo.contains(at))
        {
            dismissConfirmation();
            repaint();
        }
        else if (mControls.sameChannel.contains(at))
            mExportSameChannel = !mExportSameChannel;
        return;
    }

    if (mAssignHotspots.isAssignMode() && FaceAssignState::isSecondaryClick(event))
    {
        mAssignHotspots.clearAt(at);
        return;
    }
    if (mAssignHotspots.handleMouseDown(at))
        return;

    for (const auto& control : controlActions())
        if (control.bounds->contains(at))
        {
            if (control.usable())
                control.action();
            else if (control.passesWhenUnusable)
                continue;
            return;
        }
}

std::vector<WaveformEditorComponent::ControlAction> WaveformEditorComponent::controlActions()
{
    const auto& c = mControls;
    const int pad = selectedPad();
    const auto always = [] { return true; };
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
        {&c.undo, [this] { return mCanUndo; }, [this] { undo(); }},
        {&c.redo, [this] { return mCanRedo; }, [this] { redo(); }},
        {&c.move, [this] { return canCutOrCopy(); }, [this] { toggleMoveMode(); }},
        {&c.cut, [this] { return canCutOrCopy(); }, [this] { cutSelection(); }},
        {&c.copy, [this] { return canCutOrCopy(); }, [this] { copySelection(); }},
        {&c.paste, [this] { return canPaste(); }, [this] { pasteAtCursor(); }},
        {&c.zeroCross, always, [this] { toggleZeroCrossingSnap(); }},
        {&c.add, [this] { return canAddChop(); }, [this] { addChop(); }},
        {&c.remove, [this] { return mSelectedRegion >= 0; }, [this] { deleteSelectedChop(); }},
        {&c.trim, [this] { return hasPlayRangeSelection(); }, [this] { trimToPlayRange(); }},
        {&c.trimSilence, [this] { return canEditSample(); }, [this] { trimSilence(); }},
        {&c.setLoop, [this, pad] { return pad >= 0 && hasDecodedSample(2); }, [this] { toggleSetLoopMode(); }},
        {&c.autoChop, [this] { return canEditSample(); }, [this] { requestAutoChopAsync(); }},
        {&c.exportToBank, [this] { return hasMultipleRegions(); }, [this] { showExportBankMenu(); }},
        {&c.timeStretch, [this] { return canEditSelectedPad(); }, [this] { openTimeStretchDialog(); }},
        {&c.finePitch, [this] { return canEditSelectedPad(); }, [this] { openFinePitchDialog(); }},
        {&c.gridDivision, [this] { return canEditSample(); }, [this] { showGridMenu(); }},
        {&c.gridChop, [this] { return canEditSample(); }, [this] { requestBpmDetection(); }},
        {&c.loop, always,
         [this]
         {
             mLoopPlayback = !mLoopPlayback;
             repaint();
         }},
        {&c.makeupGain, [this] { return !mIsInputStageEnabled || mIsInputStageEnabled(); },
         [this] { toggleMakeupGain(); }, true},
        {&c.normalize, [this] { return canEditSelectedPad(); }, [this] { normalize(); }},
        {&c.reverse, [this] { return canEditSelectedPad(); }, [this] { reverse(); }},
        {&c.deletePad, [this] { return canDeletePad(); }, [this] { confirmDeletePad(); }},
        {&c.play, shownSelected, [this] { togglePlay(); }},
        {&c.bpmReadout, shownSelected, [this] { beginBpmEdit(); }},
        {&c.keyReadout, shownSelected, [this] { showKeyMenu(); }},
    };
}

bool WaveformEditorComponent::keyPressed(const juce::KeyPress& key)
{
    followSampleChanges();
    const int code = key.getKeyCode();
    const bool plain = withoutModifiers(key);
    if (plain && code == juce::KeyPress::escapeKey)
        for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
            if (auto* host = dynamic_cast<help::HelpModeHost*>(parent))
            {
                auto& helpMode = host->getHelpModeViewModel();
                if (helpMode.isHelpMode())
                {
                    helpMode.setHelpMode(false);
                    return true;
                }
                break;
            }

    if (mConfirmOpen)
    {
        if (plain && code == juce::KeyPress::escapeKey)
        {
            dismissConfirmation();
            repaint();
        }
        else if (plain && code == juce::KeyPress::returnKey)
            acceptConfirmation();
        return true;
    }
    if (mTimestretchDialog.isVisible())
    {
        mTimestretchDialog.keyPressed(key);
        return true;
    }
    if (mFinePitchDialog.isVisible() && mFinePitchDialog.keyPressed(key))
        return true;

    if (plain)
    {
        if (code == juce::KeyPress::escapeKey)
        {
            closeEditor();
            return true;
        }
        if (code == juce::KeyPress::spaceKey)
        {
            if (!mSpaceHeld)
            {
                mSpaceHeld = true;
                togglePlay();
            }
            return true;
        }
        if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey)
        {
            // A selected chop goes first; else the selected part of the sample.
            if (mSelectedRegion >= 0)
                deleteSelectedChop();
            else if (canCutOrCopy())
                deleteSelection();
            return true;
        }
        if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
        {
            if (mView.scrollByStep(code == juce::KeyPress::leftKey ? -1 : 1))
                applyViewRange();
            return true;
        }
    }

    if (!key.getModifiers().isCommandDown())
    {
        std::array<bool, 8> down{};
        bool anyDown = false;
        for (int k = 0; k < 8; ++k)
            anyDown |= down[static_cast<size_t>(k)] = keyboardKeyIsDown(firstDigitKeyIndex + k);
        if (anyDown)
        {
            int choice = 0;
            for (int k = 8; k >= 1; --k)
                if (down[static_cast<size_t>(k - 1)] && !mDigitHeld[static_cast<size_t>(k - 1)])
                {
                    choice = k;
                    break;
                }
            mDigitHeld = down;
            if (choice > 0)
                selectChop(choice - 1);
            return true;
        }
        const auto typed = key.getTextCharacter();
        if (typed >= '1' && typed <= '8' && !mDigitHeld[static_cast<size_t>(typed - '1')])
        {
            mDigitHeld[static_cast<size_t>(typed - '1')] = true;
            selectChop(static_cast<int>(typed - '1'));
            return true;
        }
        return false;
    }

    if (code == 'Y' || code == 'y')
    {
        redo();
        return true;
    }
    if (code == 'Z' || code == 'z')
    {
        if (key.getModifiers().isShiftDown())
            redo();
        else
            undo();
        return true;
    }
    switch (juce::CharacterFunctions::toUpperCase(static_cast<juce::juce_wchar>(code)))
    {
    case 'C':
        if (canCutOrCopy())
            copySelection();
        return true;
    case 'L':
        if (selectedPad() >= 0 && hasDecodedSample(2))
            toggleSetLoopMode();
        return true;
    case 'M':
        if (canCutOrCopy())
            toggleMoveMode();
        return true;
    case 'V':
        if (canPaste())
            pasteAtCursor();
        return true;
    case 'X':
        if (canCutOrCopy())
            cutSelection();
        return true;
    default:
        return false;
    }
}

bool WaveformEditorComponent::keyStateChanged(bool)
{
    if (!juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::spaceKey))
        mSpaceHeld = false;
    for (int k = 0; k < 8; ++k)
        if (!keyboardKeyIsDown(firstDigitKeyIndex + k) && !juce::KeyPress::isKeyCurrentlyDown('1' + k))
            mDigitHeld[static_cast<size_t>(k)] = false;
    return false;
}

void WaveformEditorComponent::focusLost(FocusChangeType)
{
    mSpaceHeld = false;
    mDigitHeld.fill(false);
}

//==============================================================================
juce::PopupMenu WaveformEditorComponent::buildPadMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&mLooks->padSelector);
    if (mPadManager == nullptr)
        return menu;
    const int selected = mPadManager->getSelectedPad();
    for (int bank = 0; bank < numBanks; ++bank)
    {
        const auto* multi = mPadManager->bankMultiMode(bank);
        const bool active = multi != nullptr && multi->getActiveMode() != 0;
        const bool built = active && multiInstanceParameters(mPadManager, padNumber(bank, 0)) != nullptr;
        juce::PopupMenu submenu;
        submenu.setLookAndFeel(&mLooks->padSelector);
        int items = 0;
        for (int k = 0; k < padsPerBank; ++k)
        {
            const int pad = padNumber(bank, k);
            if (displayedSampleId(mPadManager, pad).isEmpty())
                continue;
            const auto& named = mPadManager->padParameters(built ? multi->getSourcePadNumber() : pad);
            auto name = named.getPadName();
            if (name.isEmpty())
                name = padSourceLabel(named);
            auto text = padDisplayName(pad);
            if (name.isNotEmpty())
                text << " - " << name;
            if (built)
                text << " (Multi)";
            submenu.addItem(pad + 1, text, true, pad == selected);
            ++items;
        }
        if (items > 0)
            menu.addSubMenu("Bank " + juce::String::charToString(static_cast<juce::juce_wchar>('A' + bank)), submenu);
    }
    return menu;
}

void WaveformEditorComponent::showPadMenu()
{
    if (mPadManager == nullptr)
        return;
    mPadMenuOpen = true;
    auto menu = buildPadMenu();
    juce::Component::SafePointer<WaveformEditorComponent> self(this);
    // The target component first: it also sets the target area (to the whole editor).
    menu.showMenuAsync(juce::PopupMenu::Options()
                           .withTargetComponent(this)
                           .withTargetScreenArea(localAreaToGlobal(mControls.padSelector)),
                       [self, looks = mLooks](int result)
                       {
                           auto* editor = self.getComponent();
                           if (editor == nullptr)
                               return;
                           editor->mPadMenuOpen = false;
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
    if (mPlayback == nullptr || pad < 0 || pad != mPad)
        return;
    if (mPlayback->newestVoicePosition(pad) >= 0)
    {
        mPlayback->cutPad(pad);
        mPlaying = false;
    }
    else
    {
        mPlayback->playPad(pad);
        mPlaying = true;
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
    mPadManager->setZeroCrossingSnapEnabled(!mPadManager->isZeroCrossingSnapEnabled());
    mZeroCrossingSnap = mPadManager->isZeroCrossingSnapEnabled();
    repaint();
}

void WaveformEditorComponent::toggleMoveMode()
{
    if (hasPlayRangeSelection() && !isWholeSample(selectedPad()))
        mMoveMode = !mMoveMode;
    repaint();
}

void WaveformEditorComponent::toggleSetLoopMode()
{
    if (selectedPad() < 0 || !hasDecodedSample(2))
        return;
    mSetLoopMode = !mSetLoopMode;
    mDisplay.mSecondaryEnabled = !mSetLoopMode;
    repaint();
}
} // namespace ovra::ui
