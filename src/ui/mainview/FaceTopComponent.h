#pragma once

#include "controls/MachineActionHooks.h"
#include "controls/MachineActionRegistrar.h"
#include "processor/ActivityWake.h"
#include "sequencer/SongEditViewModel.h"
#include "ui/face/LiveEraseController.h"
#include "ui/face/PerformanceComponent.h"
#include "ui/face/PortraitNumpadComponent.h"
#include "ui/face/ProgrammingComponent.h"
#include "ui/frontpanel/MainMenusComponent.h"
#include "ui/frontpanel/MasterControlComponent.h"
#include "ui/frontpanel/PadSampleEditContext.h"
#include "ui/mainview/FaceServices.h"

#include "frontpanel/MenuNavigationManager.h"
#include "frontpanel/ScreenModeManager.h"
#include "frontpanel/SongModeActivator.h"
#include "ui/kit/FrameClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ovra::ui::mainview
{
// The upper half of the drawn machine: the menus, the programming keys, the performance
// section with its faders and the master control panel with the LCD and numpad; it creates the
// models that drive them, wires them to each other and to the processor, lends the machine's
// buttons, knobs and faders to MIDI bindings and host macros, owns live erase and the portrait
// numpad and lays the sections out in landscape and portrait. It paints nothing itself. Its
// song follow (and in portrait its numpad follow) ticks while the transport runs or records,
// and for a while after the machine is woken or the LCD changes; at rest in the standalone
// program it sleeps. Message thread only.
class FaceTopComponent : public juce::Component
{
public:
    static constexpr int eraseLongPressMs = 800;
    static constexpr int songFollowMs = 33;
    static constexpr int portraitNumpadMs = 100;

    explicit FaceTopComponent(const FaceServices& services);
    ~FaceTopComponent() override;

    void setLabelScale(bool large);
    void setPortraitLayout(bool portrait, int gap);

    // The panel's mute or solo pick of a pad (0..31), at rest with its 0 or 1 key held: true
    // when it took the pad (the press must not sound).
    bool muteOrSoloPad(int pad);
    // Whether the panel's 0 or 1 key is held (the pick's keys).
    bool numpadZeroOrOneHeld();

    // The programming keys (0..7) as the programming section reports them.
    void programmingKeyPressed(int key);
    void programmingKeyReleased(int key);
    // The Erase key held for 800 ms.
    void eraseLongPress();
    // One step of the song follow timer.
    void followSong();
    // One step of the portrait numpad timer.
    void followNumpadWish();
    // While something covers the face the song follow stops; shown again it takes its step at
    // once and follows as before.
    void setShown(bool shown);
    // Whether the song follow runs, and how many steps it took (for tests).
    bool followsSong() const noexcept { return mSongFollowTimer.isTimerRunning(); }
    int songFollowSteps() const noexcept { return mSongFollowSteps; }
    // The hooks the registrar drives (exposed for the tests).
    ovra::MachineActionHooks makeMachineActionHooks();

    bool largeLabels = false;
    bool portrait = false;
    int portraitGap = 0;
    bool lastWantsNumpad = false;
    bool erasePressed = false;
    bool eraseLongPressFired = false;
    // The lower face's Tap/Repeat key, set by the faceplate once both faces exist.
    ButtonComponent* tapButton = nullptr;

    MainMenusComponent& menus() noexcept { return *mMenus; }
    ProgrammingComponent& programming() noexcept { return *mProgramming; }
    PerformanceComponent& performance() noexcept { return *mPerformance; }
    MasterControlComponent& masterControl() noexcept { return *mMasterControl; }
    PortraitNumpadComponent& portraitNumpad() noexcept { return *mPortraitNumpad; }
    performance::PerformanceModeManager& performanceMode() noexcept { return *mPerformanceMode; }
    frontpanel::ScreenModeManager& screenMode() noexcept { return *mScreenMode; }
    frontpanel::MenuNavigationManager& menuNavigation() noexcept { return *mMenuNavigation; }
    ovra::SongEditViewModel& songEditor() noexcept { return *mSongEditor; }
    LiveEraseController& liveErase() noexcept { return *mLiveErase; }
    const ovra::MachineActionRegistrar& machineActions() const noexcept { return mMachineActions; }
    bool isEraseLongPressPending() const { return mEraseLongPressTimer.isTimerRunning(); }

    void paint(juce::Graphics&) override {}
    void resized() override;

private:
    // Runs one step of its face; nothing else.
    class FaceTimer : public FrameTimer
    {
    public:
        FaceTimer(FaceTopComponent& face, void (FaceTopComponent::*step)())
            : mFace(face)
            , mStep(step)
        {
        }
        void timerCallback() override { (mFace.*mStep)(); }

    private:
        FaceTopComponent& mFace;
        void (FaceTopComponent::*mStep)();
    };

    // Whether the transport runs, records or live erase is on: the follow steps go on.
    bool followsSomething();
    void wakeFollowers();
    void installCallbacks();
    void attachMachineActionRegistrar();
    void layOutLandscape();
    void layOutPortrait();
    void toggleNumpadByHand();
    void togglePerformancePage(int mode);
    void pressDigitOrKey(ButtonComponent* key, bool down);
    // The knobs show what the processor's knob targets set.
    void syncKnobsFromModel();

    FaceServices mServices;
    std::unique_ptr<frontpanel::MenuNavigationManager> mMenuNavigation;
    std::unique_ptr<frontpanel::ScreenModeManager> mScreenMode;
    std::unique_ptr<frontpanel::SongModeActivator> mSongModeActivator;
    // The processor's: it outlives the face, which only shows it and drives it by hand.
    performance::PerformanceModeManager* mPerformanceMode;
    std::unique_ptr<ovra::SongEditViewModel> mSongEditor;
    std::unique_ptr<PadSampleEditContext> mPadEditContext;
    std::unique_ptr<MainMenusComponent> mMenus;
    std::unique_ptr<ProgrammingComponent> mProgramming;
    std::unique_ptr<PerformanceComponent> mPerformance;
    std::unique_ptr<MasterControlComponent> mMasterControl;
    std::unique_ptr<PortraitNumpadComponent> mPortraitNumpad;
    ovra::MachineActionRegistrar mMachineActions;
    std::unique_ptr<LiveEraseController> mLiveErase;
    FaceTimer mEraseLongPressTimer{*this, &FaceTopComponent::eraseLongPress};
    FaceTimer mSongFollowTimer{*this, &FaceTopComponent::followSong};
    FaceTimer mPortraitNumpadTimer{*this, &FaceTopComponent::followNumpadWish};
    ovra::ActivityTick mSongFollowTick{mSongFollowTimer, songFollowMs, 1500.0};
    ovra::ActivityTick mNumpadFollowTick{mPortraitNumpadTimer, portraitNumpadMs, 1500.0};
    bool mShown = true;
    int mSongFollowSteps = 0;
};
} // namespace ovra::ui::mainview
