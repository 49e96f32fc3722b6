// The behaviour the upper face plants into the rest of the machine: the hooks that let MIDI
// bindings and host macros press its buttons, the callbacks of its sections and managers, and
// the programming keys with Erase and live erase.

#include "ui/mainview/FaceTopComponent.h"

#include "engine/AudioEngine.h"
#include "model/EditHistory.h"
#include "model/PadManager.h"
#include "processor/IMachineFaceHost.h"
#include "processor/Recorder.h"

namespace ovra::ui::mainview
{
namespace
{
// Clicks a button as the mouse would and shows it pressed for a moment.
void clickButton(ButtonComponent& button)
{
    if (button.onPress)
        button.onPress();
    button.flashPressed(90);
}

void clickLedButton(LedButtonComponent& button)
{
    if (button.onClick)
        button.onClick();
    button.button.flashPressed(90);
}

// Hook slots 9 to 18 are the digits 0 to 9, and the programming keys count up from 21. The slots
// below 9 and slot 20 are written as plain numbers where they are filled.
constexpr int firstNumpadButton = 9;
constexpr int firstProgrammingButton = 21;
} // namespace

void FaceTopComponent::pressDigitOrKey(ButtonComponent* key, bool down)
{
    if (key == nullptr)
        return;
    // The light stands for the key being held: numpadZeroOrOneHeld and the run/stop override read
    // it, so a press needs its release to clear it.
    if (down)
        key->setLit(true, true);
    else
        key->setLit(false, false);
}

ovra::MachineActionHooks FaceTopComponent::makeMachineActionHooks()
{
    // The bank and mode buttons, the knobs and the faders drive sound: their targets are the
    // processor's, which act with the editor closed too (PluginProcessorFaceTargets.cpp). The
    // face lends only what acts on the face itself.
    ovra::MachineActionHooks hooks;
    auto& pressed = hooks.press;
    auto& released = hooks.release;
    for (int menu = 0; menu < 4; ++menu)
        pressed[static_cast<size_t>(1 + menu)] = [this, menu] { clickLedButton(mMenus->menuKey(menu)); };

    // Finds the key when a hook fires, not when the hook is made. Slot 13 falls through to the
    // default and gives digit 13 - 9 = 4.
    const auto panelKey = [this](int n) -> ButtonComponent*
    {
        switch (n)
        {
            case 5:
                return &mMasterControl->tempoKey();
            case 6:
                return &mMasterControl->leftKey();
            case 7:
                return &mMasterControl->rightKey();
            case 8:
                return &mMasterControl->enterKey();
            default:
                return &mMasterControl->numpadButton(n - firstNumpadButton);
        }
    };
    // These keys need a press and a release hook, unlike the menu keys above, which click once and
    // flash.
    for (int n = 5; n < firstNumpadButton + 10; ++n)
    {
        pressed[static_cast<size_t>(n)] = [this, panelKey, n] { pressDigitOrKey(panelKey(n), true); };
        released[static_cast<size_t>(n)] = [this, panelKey, n] { pressDigitOrKey(panelKey(n), false); };
    }
    pressed[20] = [this] { clickButton(mProgramming->songSegmentButton()); };
    hooks.songSegmentActive = [this] { return mScreenMode->mode == frontpanel::ScreenModeManager::songMode; };
    for (int key = 0; key < ProgrammingComponent::numButtons; ++key)
    {
        const auto n = static_cast<size_t>(firstProgrammingButton + key);
        pressed[n] = [this, key] { pressDigitOrKey(&mProgramming->button(key), true); };
        released[n] = [this, key] { pressDigitOrKey(&mProgramming->button(key), false); };
    }

    // With a tap button the press lights it and the release clears it. Without one the press goes
    // straight to the panel's tap tempo and the release does nothing.
    hooks.tapTempoPress = [this]
    {
        if (tapButton != nullptr)
            tapButton->setLit(true, true);
        else
            mMasterControl->tapTempo();
    };
    hooks.tapTempoRelease = [this]
    {
        if (tapButton != nullptr)
            tapButton->setLit(false, false);
    };
    return hooks;
}

void FaceTopComponent::attachMachineActionRegistrar()
{
    // The hooks capture this face, so the destructor has to detach them.
    mMachineActions.attach(mServices.controls, makeMachineActionHooks());
}

void FaceTopComponent::syncKnobsFromModel()
{
    mMasterControl->setMixVolumeKnobFromGain(mServices.engine.getMasterOutputGain());
    mMasterControl->syncMetronomeKnobFromState();
    // The knob runs at 64 per unit of gain: gain 1.0 sits at 64 and gain 2.0 at 128. No
    // notification is sent, or the knob would write the gain it has just read back to the sampler.
    mMenus->sampleGainKnob().setValue(mServices.engine.getLiveSampler().getSampleGain() * 64.0f,
                                      juce::dontSendNotification);
}

void FaceTopComponent::installCallbacks()
{
    // The callbacks handed to the host capture this face; the destructor replaces them with empty
    // ones.
    mServices.host.setFaceRunStopOverride([this] { return mMasterControl->enterKey().isLit(); });
    mServices.host.setFaceSwingChanged(
        [this]
        {
            // A swing change redraws the LCD just while the swing screen is the current mode.
            if (mPerformanceMode->getMode() == frontpanel::PerformanceModeState::swingScreen)
                mMasterControl->refreshLcd();
        });
    mServices.host.setFaceKnobsChanged([this] { syncKnobsFromModel(); });
    auto& performanceMode = *mPerformanceMode;
    // Shared by both callbacks below. In filter mode the caps get their defaults first, and the
    // ranges are refreshed after that.
    const auto refreshFaders = [this]
    {
        if (mPerformanceMode->getMode() == frontpanel::PerformanceModeState::filterMode)
            mPerformance->applyFaderCapDefaults();
        mPerformance->refreshFaderRanges();
    };
    performanceMode.onPadSampleChanged = refreshFaders;
    performanceMode.onFaderStateChanged = refreshFaders;
}

//==============================================================================
void FaceTopComponent::togglePerformancePage(int mode)
{
    // Pressing the key of the open page goes back to mode 0: with mode 15 open, key 0 gives 0,
    // while from mode 14 it gives 15.
    auto& manager = *mPerformanceMode;
    // Leaving the channel-assign page commits its edit inside setFaderMode.
    manager.setFaderMode(manager.getMode() == mode ? 0 : mode);
}

void FaceTopComponent::programmingKeyPressed(int key)
{
    // Song Edit takes the whole key row. Keys without a case here do nothing, and key 5 deletes a
    // step without setting erasePressed, so its release is ignored later.
    if (mScreenMode->mode == frontpanel::ScreenModeManager::songMode && mSongEditor->active)
    {
        switch (key)
        {
            case 1:
                mSongEditor->toggleRepeatPrompt();
                break;
            case 4:
                mSongEditor->insertStep();
                break;
            case 5:
                mSongEditor->deleteStep();
                break;
            case 6:
                mSongEditor->toggleTempoPrompt();
                break;
            case 7:
                mSongEditor->toggleMixPrompt();
                break;
            default:
                break;
        }
        return;
    }
    switch (key)
    {
        case 0:
            togglePerformancePage(15);
            return;
        case 1:
            togglePerformancePage(14);
            return;
        case 3:
            togglePerformancePage(13);
            return;
        case 4:
            togglePerformancePage(12);
            return;
        case 6:
            togglePerformancePage(11);
            return;
        case 2:
            if (mLiveErase->isActive())
                return;
            return mMasterControl->toggleCopySegmentPrompt();
        case 5:
            // A second press without a release between must not restart the long press timer. The
            // press itself decides nothing: either the timer or the release acts.
            if (erasePressed)
                return;
            erasePressed = true;
            eraseLongPressFired = false;
            mEraseLongPressTimer.startTimer(eraseLongPressMs);
            return;
        case 7:
        {
            auto& history = mServices.history;
            // One key serves both ways, undo first. With a single step in the history, repeated
            // presses undo and redo it in turn.
            if (history.getUndoManager().canUndo())
                history.undo();
            else if (history.getUndoManager().canRedo())
                history.redo();
            return;
        }
        default:
            return;
    }
}

void FaceTopComponent::programmingKeyReleased(int key)
{
    // Ignores a release whose press did not arm Erase, such as one that deleted a song step.
    if (key != 5 || !erasePressed)
        return;
    erasePressed = false;
    mEraseLongPressTimer.stopTimer();
    // The long press has already acted, so the release just clears the flag; going on would toggle
    // the prompt or stop the live erase that was just started.
    if (eraseLongPressFired)
    {
        eraseLongPressFired = false;
        return;
    }
    if (mLiveErase->isActive())
        mLiveErase->stop();
    else
        mMasterControl->toggleErasePrompt();
}

// Runs when Erase has been held for eraseLongPressMs. The timer is stopped first so that one hold
// acts once, and the flag tells the release to stay quiet. A running live erase ends before
// anything else is considered; an open erase prompt closes; only then does recording choose
// between live erase and the prompt.
void FaceTopComponent::eraseLongPress()
{
    mEraseLongPressTimer.stopTimer();
    eraseLongPressFired = true;
    if (mLiveErase->isActive())
        mLiveErase->stop();
    else if (mMasterControl->closeSegmentPrompt(MasterControlComponent::Page::erase))
        return;
    else if (mServices.recorder.isRecording())
        mLiveErase->start();
    else
        mMasterControl->beginErasePrompt();
}
} // namespace ovra::ui::mainview
