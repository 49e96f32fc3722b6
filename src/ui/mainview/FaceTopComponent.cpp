/*
 * Builds the upper face, wires its sections to the machine's services, lays them out in landscape
 * or portrait, and keeps them in step with the song. The face owns the sections and managers and
 * passes raw pointers between them, while the performance model belongs to the processor and
 * outlives it. Two follow steps, for the song and for the portrait numpad, sleep on the shared
 * wake when nothing runs; LCD changes wake them. In portrait the panel's digit keys are lent to a
 * floating numpad and must be handed back before either component is destroyed.
 */
#include "ui/mainview/FaceTopComponent.h"

#include "controls/ControlSurfaceBinder.h"
#include "engine/AudioEngine.h"
#include "model/PadManager.h"
#include "model/PadNumbering.h"
#include "model/SongState.h"
#include "processor/IMachineFaceHost.h"
#include "processor/Recorder.h"
#include "project/ProjectDocument.h"

namespace ovra::ui::mainview
{
FaceTopComponent::FaceTopComponent(const FaceServices& services)
    : mServices(services)
    , mPerformanceMode(&services.performance)
{
    setComponentID("faceTop");
    // The sections and the navigation manager exist before any wiring, because the calls below
    // pass plain pointers to them.
    mMenus = std::make_unique<MainMenusComponent>();
    mProgramming = std::make_unique<ProgrammingComponent>();
    mPerformance = std::make_unique<PerformanceComponent>();
    mMasterControl = std::make_unique<MasterControlComponent>();
    mMenuNavigation = std::make_unique<frontpanel::MenuNavigationManager>();

    auto& engine = services.engine;
    auto& pads = services.pads;
    mMenus->setMenuNavigationManager(mMenuNavigation.get());
    mMenus->onSampleGainChanged = [this](float gain)
    { mServices.engine.getLiveSampler().setSampleGain(juce::jlimit(0.0f, 2.0f, gain)); };
    // The knob shows the sampler's gain: opening the face changes nothing.
    mMenus->sampleGainKnob().setValue(engine.getLiveSampler().getSampleGain() * 64.0f, juce::dontSendNotification);

    mMasterControl->setMenuNavigationManager(mMenuNavigation.get());
    mMasterControl->setPadManager(&pads);

    mScreenMode = std::make_unique<frontpanel::ScreenModeManager>();
    // The face opens in the mode the machine plays in (an editor opened again finds it so).
    if (services.host.isSongModeOn())
        mScreenMode->mode = frontpanel::ScreenModeManager::songMode;
    // The first of the mode's listeners: the machine plays the mode's sequence before the
    // panel draws it (the song's length is the published song's).
    mSongModeActivator =
        std::make_unique<frontpanel::SongModeActivator>(*mScreenMode,
                                                        [this](bool song)
                                                        {
                                                            // The project keeps the mode: it is saved
                                                            // and opened with it.
                                                            mServices.song.storeSongMode(song);
                                                            // The song has stored the mode by now, but a host
                                                            // already in that mode needs no new sequence.
                                                            // Otherwise the mode is set before publishing, so
                                                            // that the sequence published is the new mode's.
                                                            if (mServices.host.isSongModeOn() == song)
                                                                return;
                                                            mServices.host.setSongModeOn(song);
                                                            mServices.host.publishSequence();
                                                        });
    mMasterControl->setScreenModeManager(mScreenMode.get());
    mProgramming->setScreenModeManager(mScreenMode.get());

    mSongEditor = std::make_unique<ovra::SongEditViewModel>();
    mSongEditor->songState = &services.song;
    mSongEditor->sequencerState = &services.sequencer;
    mSongEditor->mixes = &services.mixes;
    mSongEditor->setEditHistory(&services.history);
    mSongEditor->tempoSource = [this] { return mServices.host.getProjectBpm(); };
    mSongEditor->machineModeSource = [this] { return mServices.engine.getMachineMode(); };
    mSongEditor->tempoEditable = services.tempoEditable;
    mMasterControl->setSongState(&services.song);
    mMasterControl->setSongEditViewModel(mSongEditor.get());

    mProgramming->onButtonPressed = [this](int key) { programmingKeyPressed(key); };
    mProgramming->onButtonReleased = [this](int key) { programmingKeyReleased(key); };

    mPerformance->setPerformanceModeManager(mPerformanceMode);
    mPerformance->setPadManager(&pads);
    mMasterControl->setPerformanceModeManager(mPerformanceMode);
    if (services.attachPanel)
        services.attachPanel(*mMasterControl);

    const auto checkpoint = [this](const juce::String& name) -> std::optional<int>
    { return mServices.document.createCheckpoint(name, true); };

    // The binder gets pointers to managers this face owns; the destructor attaches it again with
    // null for those two.
    services.surfaceBinder.attach(mPerformanceMode, mMenuNavigation.get(), mScreenMode.get());
    attachMachineActionRegistrar();
    installCallbacks();

    // Made after the key callbacks that use it are installed; they read mLiveErase when a key is
    // pressed, not while the face is being built.
    mLiveErase = std::make_unique<LiveEraseController>(services.recorder, engine, services.history,
                                                       services.sequencer, pads);
    mLiveErase->onStarted = [this] { mMasterControl->showLiveEraseHint(); };
    mLiveErase->onStopped = [this] { mMasterControl->hideLiveEraseHint(); };
    mMasterControl->services.sequence.liveEraseStopCallback = [this] { mLiveErase->stop(); };

    // The pads exist before the face and may already be on another bank, so the section is told
    // the active one by hand.
    mPerformance->bankChanged(pads.getActiveBank());

    mPadEditContext = std::make_unique<PadSampleEditContext>();
    mPadEditContext->createCheckpoint = checkpoint;
    mPadEditContext->padManager = &pads;
    mPadEditContext->sampleCache = &engine.getSampleCache();
    mPadEditContext->sampleCommitter = &engine;
    mMasterControl->setPadEditContext(mPadEditContext.get());

    addAndMakeVisible(*mMenus);
    addAndMakeVisible(*mProgramming);
    addAndMakeVisible(*mPerformance);
    addAndMakeVisible(*mMasterControl);

    mPortraitNumpad = std::make_unique<PortraitNumpadComponent>();
    // Added without being made visible: the numpad appears when portrait mode or a tap on the LCD
    // asks for it.
    addChildComponent(*mPortraitNumpad);
    mPortraitNumpad->onClose = [this]
    {
        if (mPortraitNumpad->isVisible())
            mPortraitNumpad->setVisible(false);
    };
    mMasterControl->setOnLcdTapped([this] { toggleNumpadByHand(); });
    // A page that opens or closes shows on the LCD: what the follow steps look at may have moved.
    mMasterControl->lcd().onContentChanged = [this] { wakeFollowers(); };

    mSongFollowTimer.startTimer(songFollowMs);
    mSongFollowTick.attach(&mServices.wake);
    // The numpad step has work in portrait alone; setPortraitLayout enables it.
    mNumpadFollowTick.setEnabled(false);
    mNumpadFollowTick.attach(&mServices.wake);
}

FaceTopComponent::~FaceTopComponent()
{
    // The follow steps leave the wake and the LCD hook is cleared first, so nothing can call back
    // into the face while the rest is taken down.
    mSongFollowTick.attach(nullptr);
    mNumpadFollowTick.attach(nullptr);
    mMasterControl->lcd().onContentChanged = nullptr;
    // The processor's performance model stays: the surface keeps following its fader mode, and
    // nothing the face holds or lent it outlasts the face (a prompt's lock, a drag, a callback).
    mServices.surfaceBinder.attach(mPerformanceMode, nullptr, nullptr);
    mMachineActions.detach();
    auto& performance = *mPerformanceMode;
    performance.setFaderInputLocked(false);
    // An open drag and a pending channel edit are finished while the model's callbacks still stand
    // and the sections still exist. The callbacks go next, since the model lives on and they
    // capture this face.
    performance.endOpenGesture();
    performance.commitPendingChannelEdit();
    performance.onPadSampleChanged = nullptr;
    performance.onFaderStateChanged = nullptr;
    performance.onMultiModeChanged = nullptr;
    performance.onTruncateMessage = nullptr;
    mServices.host.setFaceKnobsChanged({});
    mServices.host.setFaceSwingChanged({});
    mServices.host.setFaceRunStopOverride({});
    mPortraitNumpadTimer.stopTimer();
    mSongFollowTimer.stopTimer();
    mEraseLongPressTimer.stopTimer();
    // The portrait numpad may hold the panel's digit keys: they go back before either goes.
    if (portrait)
        mMasterControl->reclaimNumpadButtons();
}

void FaceTopComponent::toggleNumpadByHand()
{
    // Closing works in either layout, but opening needs portrait, where the numpad has the digit
    // keys.
    if (mPortraitNumpad->isVisible())
        mPortraitNumpad->setVisible(false);
    else if (portrait)
    {
        mPortraitNumpad->setVisible(true);
        mPortraitNumpad->toFront(false);
    }
}

//==============================================================================
void FaceTopComponent::setLabelScale(bool large)
{
    if (large == largeLabels)
        return;
    largeLabels = large;
    mMenus->setLabelScale(large);
    mPerformance->setLabelScale(large);
    mMasterControl->setLabelScale(large);
    mProgramming->setLabelScale(large);
    resized();
}

void FaceTopComponent::setPortraitLayout(bool newPortrait, int gap)
{
    // The gap is kept even when the orientation stays the same, and the layout at the end runs in
    // both cases, so a new gap alone takes effect.
    portraitGap = gap;
    if (newPortrait != portrait)
    {
        portrait = newPortrait;
        mMenus->setPortraitLayout(portrait);
        mProgramming->setPortraitLayout(portrait);
        mPerformance->setPortraitLayout(portrait);
        mMasterControl->setPortraitLayout(portrait);
        if (portrait)
        {
            std::array<juce::Component*, 9> digits{};
            for (int digit = 0; digit <= 9; ++digit)
            {
                auto& key = mMasterControl->numpadButton(digit);
                key.setVisible(true);
                // A JUCE component has one parent, so adding the key here takes it away from the
                // panel until reclaimNumpadButtons.
                mPortraitNumpad->addAndMakeVisible(key);
                // Digits 1 to 9 fill places 0 to 8, so digit 7 lands at 6; digit 0 is passed on
                // its own.
                if (digit > 0)
                    digits[static_cast<size_t>(digit - 1)] = &key;
            }
            mPortraitNumpad->setLentKeys(&mMasterControl->numpadButton(0), digits);
            // Records the present wish, so that followNumpadWish reacts to later changes and not
            // to this one again.
            lastWantsNumpad = mMasterControl->wantsNumpad();
            if (lastWantsNumpad && !mPortraitNumpad->isVisible())
            {
                mPortraitNumpad->setVisible(true);
                mPortraitNumpad->toFront(false);
            }
            else if (!lastWantsNumpad)
                mPortraitNumpad->setVisible(false);
            mNumpadFollowTick.setEnabled(true);
            mPortraitNumpadTimer.startTimer(portraitNumpadMs);
        }
        else
        {
            // The way back runs in reverse: following stops and the numpad is hidden before the
            // panel takes its keys back.
            mNumpadFollowTick.setEnabled(false);
            mPortraitNumpadTimer.stopTimer();
            mPortraitNumpad->setVisible(false);
            mMasterControl->reclaimNumpadButtons();
        }
    }
    resized();
}

void FaceTopComponent::resized()
{
    if (portrait)
        layOutPortrait();
    else
        layOutLandscape();
}

// Puts the panel to the right of the three stacked sections. Heights are cut from the top down, so
// a short face never gets a negative one: at h = 300 with small labels the menus take 223,
// programming the remaining 77 and performance 0.
void FaceTopComponent::layOutLandscape()
{
    const int w = getWidth();
    const int h = getHeight();
    int left = 782;
    int menuHeight = 223;
    if (largeLabels)
    {
        menuHeight = 118;
        // With large labels the panel gets a quarter of the width beyond 1053, up to 40, and the
        // left side gets the rest. At w = 1153 left is 782 + 100 - 25 = 857; at w = 1253 it is 782
        // + 200 - 40 = 942.
        if (w >= 1054)
            left = 782 + (w - 1053) - juce::jmin((w - 1053) / 4, 40);
    }
    left = juce::jmin(left, w);
    menuHeight = juce::jmin(menuHeight, h);
    mMenus->setBounds(0, 0, left, menuHeight);
    const int programmingHeight = juce::jmin(130 + (largeLabels ? 8 : 0), h - menuHeight);
    mProgramming->setBounds(0, menuHeight, left, programmingHeight);
    mPerformance->setBounds(0, menuHeight + programmingHeight, left, h - menuHeight - programmingHeight);
    mMasterControl->setBounds(left, 0, w - left, h);
}

// Stacks the sections down the face, each taking what it can from the rest. With h = 600 and a gap
// of 10 the menus end at 306, programming runs from 316 to 450, and performance gets the last 140
// from 460.
void FaceTopComponent::layOutPortrait()
{
    const int w = getWidth();
    const int h = getHeight();
    const int menuHeight = juce::jmin(h, 306);
    mMenus->setBounds(0, 0, w, menuHeight);
    int rest = h - menuHeight;
    int gap = juce::jmin(rest, portraitGap);
    int y = menuHeight + gap;
    rest -= gap;
    const int programmingHeight = juce::jmin(rest, 134);
    mProgramming->setBounds(0, y, w, programmingHeight);
    y += programmingHeight;
    rest -= programmingHeight;
    gap = juce::jmin(rest, portraitGap);
    y += gap;
    rest -= gap;
    mPerformance->setBounds(0, y, w, rest);

    const auto titleFrame = mProgramming->title().getBounds();
    // The panel lies over the menus and reaches down to 3 above the bottom of the programming
    // title. The title's frame is relative to its section, so the section's own y is added, and
    // the section must have its bounds by now. A negative e gives the panel no height.
    const int e = mProgramming->getY() + titleFrame.getY() + titleFrame.getHeight() - 3;
    mMasterControl->setBounds(102, juce::jmin(e, 0), juce::jmax(w - 204, 0), juce::jmax(e, 0));

    // The main view may keep the numpad in a place of its own beside the machine.
    if (mPortraitNumpad->getParentComponent() != this)
        return;
    // The numpad is centred on both lower sections together, leaving out an empty one.
    auto sections = mProgramming->getBounds();
    if (sections.isEmpty())
        sections = mPerformance->getBounds();
    else if (!mPerformance->getBounds().isEmpty())
        sections = sections.getUnion(mPerformance->getBounds());
    // Half of 264 by 396 is 132 by 198. Sections from y = 316 to 600 would put the top at 458 -
    // 198 = 260, but with h = 600 it is held at 204 so that the bottom stays inside the face.
    mPortraitNumpad->setBounds(sections.getX() + sections.getWidth() / 2 - 132,
                               juce::jmin(sections.getY() + sections.getHeight() / 2 - 198, h - 396), 264,
                               396);
}

//==============================================================================
void FaceTopComponent::wakeFollowers()
{
    mSongFollowTick.wake();
    mNumpadFollowTick.wake();
}

bool FaceTopComponent::followsSomething()
{
    // While one of these holds, both follow steps are told to stay awake; otherwise they may sleep
    // until the wake or wakeFollowers.
    return mServices.engine.getInternalTransport().playing.load() || mServices.recorder.isRecording() ||
           mLiveErase->isActive();
}

void FaceTopComponent::followNumpadWish()
{
    const bool wants = mMasterControl->wantsNumpad();
    mNumpadFollowTick.tickEnded(followsSomething());
    // Acts on a change of the wish alone. A numpad opened or closed by hand therefore stays that
    // way until the panel changes its mind.
    if (wants == lastWantsNumpad)
        return;
    lastWantsNumpad = wants;
    if (wants && mPortraitNumpad->isVisible() != portrait)
    {
        mPortraitNumpad->setVisible(portrait);
        if (portrait)
            mPortraitNumpad->toFront(false);
    }
    else if (!wants && mPortraitNumpad->isVisible())
        mPortraitNumpad->setVisible(false);
}

void FaceTopComponent::setShown(bool shown)
{
    if (shown == mShown)
        return;
    mShown = shown;
    mSongFollowTick.setEnabled(shown);
    if (!shown)
    {
        mSongFollowTimer.stopTimer();
        return;
    }
    // Catches up at once when the face is shown again, instead of waiting for the next step.
    followSong();
    mSongFollowTick.wake();
}

void FaceTopComponent::followSong()
{
    ++mSongFollowSteps;
    // The guard runs at every way out, the early returns included, so the step reports in each
    // time whether there is still something to follow. It runs last and so sees a live erase that
    // was stopped just below.
    const juce::ScopeGuard sleep{[this] { mSongFollowTick.tickEnded(followsSomething()); }};
    mLiveErase->stopWhenNotRecording();
    if (mMasterControl->canFollowSong())
    {
        mMasterControl->followSongPosition();
        mMasterControl->drawSongTime();
    }
    auto& engine = mServices.engine;
    const int step = engine.getSequencerEngine().getCurrentStepIndex();
    // The selection follows playback just in Song Edit, while the transport plays and the
    // sequencer has a step; a negative index means none.
    if (mScreenMode->mode != frontpanel::ScreenModeManager::songMode || !mSongEditor->active ||
        !engine.getInternalTransport().playing.load() || step < 0)
        return;
    const int count = mSongEditor->stepCount();
    // Selected steps count from 1, and the place after the last step may be selected too, up to
    // 99. With 4 steps the limit is 5: index 2 selects step 3, and index 10 is held at 5.
    const int limit = count >= 98 ? 99 : juce::jmax(count, 0) + 1;
    const int target = juce::jmin(limit, step + 1);
    // While the same step plays on, open prompts and half-typed digits are left alone.
    if (target == mSongEditor->selectedStep)
        return;
    mSongEditor->selectedStep = target;
    // Prompts, typed digits and the tempo notice belonged to the step just left, so they are
    // cleared before the listeners hear of the change.
    mSongEditor->closePrompts();
    mSongEditor->typedDigitCount = 0;
    mSongEditor->hostTempoNotice = false;
    mSongEditor->notify();
}

bool FaceTopComponent::numpadZeroOrOneHeld()
{
    // Reads the lights, so a digit held through a machine action hook counts like one held on the
    // face.
    return mMasterControl->numpadButton(0).isLit() || mMasterControl->numpadButton(1).isLit();
}

bool FaceTopComponent::muteOrSoloPad(int pad)
{
    // Refuses before changing anything, so a press that is not a mute or solo pick leaves the
    // panel and the selection as they were.
    if (!mMasterControl->isAtRestScreen() || !numpadZeroOrOneHeld() || !ovra::isValidPadNumber(pad))
        return false;
    // The number entry on the home page is dropped and the page redrawn before the mute or solo is
    // requested.
    mMasterControl->dropHomeNumberEntry();
    mMasterControl->refreshHomePage();
    // With both keys held, 0 wins: mute.
    if (mMasterControl->numpadButton(0).isLit())
        mMasterControl->requestMutePad(pad);
    else
        mMasterControl->requestSoloPad(pad);
    mServices.pads.setSelectedPad(pad);
    return true;
}
} // namespace ovra::ui::mainview
