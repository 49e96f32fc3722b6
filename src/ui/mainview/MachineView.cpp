// The main view's assembly, layout, views and notifications.
#include "ui/mainview/MachineView.h"

#include "controls/assign/MidiAssignController.h"
#include "controls/assign/PadAssignAddress.h"
#include "engine/AudioEngine.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "padedit/PadSampleServices.h"
#include "padedit/UndoableSampleLoader.h"
#include "platform/SettingsFolder.h"
#include "processor/PluginProcessor.h"
#include "processor/Recorder.h"
#include "processor/settings/SettingsStore.h"
#include "ui/drumgrid/DrumGridEditorComponent.h"
#include "ui/effects/EffectPickerComponent.h"
#include "ui/effects/EmbeddedPluginEditorOverlay.h"
#include "ui/effects/HostedEditorWindowManager.h"
#include "ui/effects/rack/EffectsRackComponent.h"
#include "ui/effects/rack/RackMenusAndPicker.h"
#include "ui/kit/BoxKind.h"
#include "ui/kit/ViewIds.h"
#include "ui/library/LibraryBrowserComponent.h"
#include "ui/mainview/ControllerWatch.h"
#include "ui/mainview/DocumentController.h"
#include "ui/mainview/MachineViewWiring.h"
#include "ui/mainview/PanelSampling.h"
#include "ui/mainview/PluginScanFollow.h"
#include "ui/plugins/PluginBrowserComponent.h"
#include "ui/waveform/WaveformEditorComponent.h"

#include <cmath>
#include <optional>

namespace ovra::ui::mainview
{
namespace
{
bool isBareEscapeKey(const juce::KeyPress& key)
{
    return key.getKeyCode() == juce::KeyPress::escapeKey && !key.getModifiers().isAnyModifierKeyDown();
}
} // namespace

MachineView::MachineView(ovra::PluginProcessor& processor, juce::File texturesFolder)
    : mProcessor(processor)
    , mEditHistory(&processor.getEditHistory())
    , mStripEdits(ovra::ui::mainview::MachineViewWiring::mixStepServices(processor))
    , mMixCompare(ovra::ui::mainview::MachineViewWiring::mixStepServices(processor))
{
    setComponentID("machineView");
    setLookAndFeel(&mQuietCaretLook);
    // The view paints every pixel of its bounds (its machine covers what it leaves out).
    setOpaque(true);
    // The view itself takes the keyboard when the face is clicked or a dialog closes: its keys
    // go on to the editor, and no face button (help) is left holding it to turn Return into a
    // click.
    setWantsKeyboardFocus(true);
    mParts.dialogs = ovra::ui::ShellDialogs::makeNative(*this);
    assemble(std::move(texturesFolder));
}

// The wiring builds the parts into mParts step by step; between its steps the view registers
// itself as a listener and runs its own steps, in the order they depend on each other.
void MachineView::assemble(juce::File texturesFolder)
{
    using Wiring = ovra::ui::mainview::MachineViewWiring;
    auto& processor = mProcessor;
    Wiring::connectMixCompare(*this, mParts);
    // The machine colours come first: every image the face draws is tinted by then.
    applyColourOverrides();
    Wiring::buildCatalogues(mParts, std::move(texturesFolder));
    Wiring::buildMachine(*this, mParts, processor);
    Wiring::connectHeader(*this, mParts);
    mEditHistory->addChangeListener(this);
    processor.getEngine().addChangeListener(this);
    refreshUndoRedoButtons();
    auto& top = mParts.faceplate->top();
    top.screenMode().addListener(this);
    modeChanged(top.screenMode().mode);
    Wiring::buildLauncher(*this, mParts);
    Wiring::buildSidePanels(*this, mParts, processor);
    Wiring::buildDialogs(*this, mParts, processor);
    Wiring::buildPads(*this, mParts, processor);
    Wiring::bindLcdLook(*this, mParts, processor);
    auto& panel = top.masterControl();
    wireProgrammingPanel(panel);
    buildEffectsRack();
    buildPluginViews();
    // The pads' context menu is served by the programming panel: its questions on the LCD, its
    // pad verbs reaching this view's dialogs and services.
    mParts.faceplate->bottom().padGrid().attachContextActions(&panel);
    buildDocumentController();
    Wiring::connectProcessorHooks(mParts, processor);
    Wiring::buildNotices(*this, mParts);
    buildMidiDialogs();
    buildControllerWatch();
    Wiring::buildMixerDesk(*this, mParts, processor);
    Wiring::buildTurntable(*this, mParts, processor);
    Wiring::buildSongViews(*this, mParts, processor);
    // The assign controller's results show as notices.
    processor.getMidiAssignController().addListener(this);
    Wiring::connectAssign(mParts, processor);
    attachTurntableTargets();
    attachSongViewTargets();
    attachDeskTargets();
    Wiring::buildWaveformEditor(*this, mParts, processor);
    Wiring::buildDrumGridEditor(*this, mParts, processor);
    Wiring::buildResampleService(*this, mParts, processor);
    buildSettingsView();
    // The settings gears offer the settings screen only once it exists.
    mParts.header->onSettingsClicked = [this] { showSettings(); };
    raiseAssignOverlay();
    setMixKnobFromEngineGain();
    // Pads played before the view existed do not move the selection.
    mEngineCounterSnapshot = livePressSerial();
    startTimer(timerMs);
    mDutyTick.attach(&processor.getActivityWake());
    refreshSidePanels();
}

// The hooks the view left on objects that outlive it (the engine, the document, the loaders)
// are emptied before its parts go.
MachineView::~MachineView()
{
    auto& processor = mProcessor;
    setLookAndFeel(nullptr);
    mDutyTick.attach(nullptr);
    stopTimer();
    // The desk's targets keep the strips it showed last.
    processor.setDeskView({}, {});
    // The engine outlives the view: its release notice must not reach it.
    processor.getEngine().setReleaseHook({});
    processor.getMidiAssignController().removeListener(this);
    // Assign mode is the screen's: with the view gone no message binds a control unseen. The real
    // mouse is asked through the windows' display, which may close with the editor: a Macro's
    // close check after the view goes counts no button held.
    processor.getMidiAssignController().setAssignMode(false);
    processor.getMidiAssignController().setPlatformMouseQuery({});
    mDocuments.reset();
    mEditHistory->setVeto({});
    mEditHistory->removeChangeListener(this);
    processor.getEngine().removeChangeListener(this);
    processor.onMachineModeConformed = nullptr;
    processor.getSampleLoader().hooks.onMemoryFull = nullptr;
    processor.getRecorder().onMemoryFull = nullptr;
    mParts.faceplate->top().screenMode().removeListener(this);
    mParts.faceplate->top().portraitNumpad().removeComponentListener(this);
    mParts.faceplate->backgroundPainter = nullptr;
    mParts.faceplate->backgroundKey = nullptr;
    mParts.mixerDesk->removeComponentListener(this);
    mSettingsView->removeComponentListener(this);
    mParts.waveformEditor->removeComponentListener(this);
    mParts.resampleService->editor = nullptr;
    mPluginViews.editorOverlay->removeComponentListener(this);
    mPluginViews.instrumentPicker->removeComponentListener(this);
    mRack.view->removeComponentListener(this);
    tearDownTurntable();
    tearDownSongViews();
}

void MachineView::setShellDialogs(std::unique_ptr<ovra::ui::ShellDialogs> dialogs)
{
    if (dialogs == nullptr)
        return;
    mParts.dialogs = std::move(dialogs);
    if (mSettingsView != nullptr)
        mSettingsView->setShellDialogs(mParts.dialogs.get());
}

void MachineView::buildDocumentController()
{
    ovra::ui::mainview::DocumentServices services;
    services.panel = [this] { return programmingPanel(); };
    services.restoreFocus = [this] { grabFocusIfShowing(); };
    services.area = [this] { return getLocalBounds(); };
    services.owner = this;
    services.prepareRenameDialog = [this](const juce::String& buttonText)
    { prepareRenameDialog(buttonText); };
    services.shellSave = [this](bool saveAs)
    {
        if (!onShellSave)
            return false;
        onShellSave(saveAs);
        return true;
    };
    services.shellNewProject = [this]
    {
        if (!onShellNewProject)
            return false;
        onShellNewProject();
        return true;
    };
    services.afterRead = [this] { followTurntableAfterRead(); };
    mDocuments =
        std::make_unique<ovra::ui::mainview::DocumentController>(mProcessor, mParts, std::move(services));
}

ovra::project::ProjectDocument& MachineView::document()
{
    return mProcessor.getProjectDocument();
}

MasterControlComponent* MachineView::programmingPanel()
{
    return mParts.faceplate != nullptr ? &mParts.faceplate->top().masterControl() : nullptr;
}

juce::Component* MachineView::pluginBrowser() const
{
    return mParts.pluginBrowser.get();
}

void MachineView::modeChanged(int mode)
{
    mParts.header->setSongModeLamps(mode == frontpanel::ScreenModeManager::songMode);
}

//==============================================================================
void MachineView::refreshUndoRedoButtons()
{
    const auto& undo = mEditHistory->getUndoManager();
    mParts.header->setUndoRedoEnabled(undo.canUndo(), undo.canRedo());
}

void MachineView::assignStatus(const juce::String& text, bool)
{
    mParts.toast->show(text);
}

bool MachineView::isUndoOutOfSight() const
{
    return isSettingsViewVisible() || (mParts.pluginBrowser != nullptr && mParts.pluginBrowser->isVisible()) ||
           (mParts.libraryBrowser != nullptr && mParts.libraryBrowser->isVisible());
}

void MachineView::undo()
{
    // The drum grid names its steps and keeps its selection in step while it shows.
    if (isDrumGridShowing())
        return mParts.drumGridEditor->undoEdit();
    if (mParts.waveformEditor != nullptr)
        mParts.waveformEditor->undo();
}

void MachineView::redo()
{
    if (isDrumGridShowing())
        return mParts.drumGridEditor->redoEdit();
    if (mParts.waveformEditor != nullptr)
        mParts.waveformEditor->redo();
}

void MachineView::setMixKnobFromEngineGain()
{
    if (auto* panel = programmingPanel())
        panel->mixVolumeKnob().setValue(
            ovra::ui::mainview::mixKnobFromGain(mProcessor.getEngine().getMasterOutputGain()),
            juce::dontSendNotification);
}

void MachineView::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source == &mProcessor.getEngine())
        return setMixKnobFromEngineGain();
    if (source != mEditHistory)
        return;
    refreshUndoRedoButtons();
    // A step may have changed what the panel's faders show (a mix loaded on the desk, an
    // undo): they follow it, unless a hand is on one.
    refreshPanelFaders();
    if (isSongViewShowing())
        repaintSongViews();
    if (isDrumGridShowing())
        mParts.drumGridEditor->repaint();
}

void MachineView::followPluginScan()
{
    if (mScanFollow == nullptr)
        mScanFollow = std::make_unique<ovra::ui::mainview::PluginScanFollow>(
            mProcessor.getScanController(), mProcessor.getPluginSettings(),
            [this](const juce::String& text, int ticks) { mParts.toast->show(text, ticks); });
    mScanFollow->follow();
}

void MachineView::toggleMidiAssign()
{
    auto& assign = mProcessor.getMidiAssignController();
    assign.setAssignMode(!assign.isAssignMode());
}

void MachineView::assignPadMidi(int pad)
{
    if (!ovra::isValidPadNumber(pad))
        return;
    auto& assign = mProcessor.getMidiAssignController();
    assign.endMacroAssign();
    assign.setAssignMode(true);
    assign.armTarget(ovra::assignTargets::describeDeskTarget(&assign, ovra::positionOfPad(pad), pad));
}

void MachineView::timerCallback()
{
    // A tick after a sleep looks at the controllers at once: a device change may have woken it.
    const double now = juce::Time::getMillisecondCounterHiRes();
    if (now - mLastDutyMs > 4.0 * timerMs)
        mControllerWatch->pollAtNextTick();
    mLastDutyMs = now;
    runTimerDuties();
    auto& engine = mProcessor.getEngine();
    mDutyTick.tickEnded(sp1200ModeInForce() != 0 || mTurntableActiveMark ||
                        engine.getInternalTransport().playing.load() || engine.isTransportExternal());
}

void MachineView::runTimerDuties()
{
    mControllerWatch->pollOnSchedule();
    updateRemReadout();
    followPlayedPad();
    markTurntableActivity();
    followCountIn();
}

//==============================================================================
bool MachineView::isFullScreenViewShowing() const
{
    // The other full-screen views join the view with their own subsystems.
    return (mParts.mixerDesk != nullptr && mParts.mixerDesk->isVisible()) || isSettingsViewVisible() ||
           (mParts.waveformEditor != nullptr && mParts.waveformEditor->isVisible()) ||
           (mPluginViews.editorOverlay != nullptr && mPluginViews.editorOverlay->isOpen()) ||
           isTurntableShowing() || isDrumGridShowing() || isSongViewShowing() ||
           (mRack.view != nullptr && mRack.view->isVisible());
}

bool MachineView::isModalDialogShowing() const
{
    // Every box of the view and of the views it holds (the list of boxes names them all).
    return ovra::ui::boxes::anyShowingIn(*this);
}

bool MachineView::passKeyToOpenDialog(const juce::KeyPress& key)
{
    if (const auto used = passKeyToShownDialog(key))
        return *used;
    if (const auto used = takeKeyOfEveryView(key))
        return *used;
    if (const auto used = passKeyBackToShownView(key))
        return *used;
    // MIDI assign mode, over every view, ends before the machine hears Escape.
    if (isBareEscapeKey(key) && mProcessor.getMidiAssignController().isAssignMode())
    {
        mProcessor.getMidiAssignController().setAssignMode(false);
        return true;
    }
    return false;
}

std::optional<bool> MachineView::passKeyToShownDialog(const juce::KeyPress& key)
{
    if (mParts.renamePadDialog->isShowing())
    {
        auto& field = mParts.renamePadDialog->nameField();
        if (mParts.renamePadDialog->hasKeyboardFocus(true))
            return false;
        field.grabKeyboardFocus();
        return field.keyPressed(key) || mParts.renamePadDialog->keyPressed(key);
    }
    if (mPadMidiDialog->isShowing())
    {
        if (mPadMidiDialog->hasKeyboardFocus(true))
            return false;
        auto& field = mPadMidiDialog->noteEditor();
        field.grabKeyboardFocus();
        return field.keyPressed(key) || mPadMidiDialog->keyPressed(key);
    }
    // The instrument picker opened from a menu: the window may take its focus back only after the
    // picker asked for it, so its search box takes the keys that reach the view.
    if (mPluginViews.instrumentPicker != nullptr && mPluginViews.instrumentPicker->isShowing())
    {
        if (mPluginViews.instrumentPicker->hasKeyboardFocus(true))
            return false;
        auto& search = mPluginViews.instrumentPicker->getSearchBox();
        search.grabKeyboardFocus();
        return search.keyPressed(key) || mPluginViews.instrumentPicker->keyPressed(key);
    }
    for (juce::Component* dialog : {static_cast<juce::Component*>(mParts.confirmDialog.get()),
                                    static_cast<juce::Component*>(mParts.copySwapDialog.get()),
                                    static_cast<juce::Component*>(mParts.projectLoadDialog.get())})
        if (dialog->isShowing())
        {
            if (dialog->hasKeyboardFocus(true))
                return false;
            dialog->grabKeyboardFocus();
            return dialog->keyPressed(key);
        }
    return std::nullopt;
}

std::optional<bool> MachineView::takeKeyOfEveryView(const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    const bool escape = isBareEscapeKey(key);
    // Ctrl+L is MIDI assign in every view of the standalone program.
    if (mProcessor.wrapperType == juce::AudioProcessor::wrapperType_Standalone && modifiers.isCommandDown() &&
        !modifiers.isShiftDown() && !modifiers.isAltDown() &&
        (key.getKeyCode() == 'L' || key.getKeyCode() == 'l'))
    {
        toggleMidiAssign();
        return true;
    }
    // Undo and redo keys do nothing where the view records no steps of its own and hides the
    // edits they would undo (the Edit menu's items still name and undo them).
    if (modifiers.isCommandDown() && !modifiers.isAltDown() && isUndoOutOfSight() &&
        (key.getKeyCode() == 'Z' || key.getKeyCode() == 'z' ||
         ((key.getKeyCode() == 'Y' || key.getKeyCode() == 'y') && !modifiers.isShiftDown())))
        return true;
    // A side panel beside the machine closes before the machine hears Escape.
    if (escape && mParts.libraryBrowser != nullptr && mParts.libraryBrowser->isVisible())
    {
        hideLibraryBrowser();
        grabFocusIfShowing();
        return true;
    }
    if (escape && mParts.pluginBrowser != nullptr && mParts.pluginBrowser->isVisible())
    {
        hidePluginBrowser();
        grabFocusIfShowing();
        return true;
    }
    return std::nullopt;
}

std::optional<bool> MachineView::passKeyBackToShownView(const juce::KeyPress& key)
{
    // The mixer desk, when the focus left it (help mode, a menu, the window).
    if (mParts.mixerDesk != nullptr && mParts.mixerDesk->isShowing() && !mParts.mixerDesk->hasKeyboardFocus(true))
    {
        mParts.mixerDesk->grabKeyboardFocus();
        return mParts.mixerDesk->keyPressed(key);
    }
    // The drum grid likewise (a menu of its own or the window took the focus), an entry field
    // of its that is open first.
    if (mParts.drumGridEditor != nullptr && mParts.drumGridEditor->isShowing() && !mParts.drumGridEditor->hasKeyboardFocus(true))
    {
        mParts.drumGridEditor->grabKeyboardFocus();
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        if (focused != nullptr && mParts.drumGridEditor->isParentOf(focused))
            return focused->keyPressed(key);
        return mParts.drumGridEditor->keyPressed(key);
    }
    // The effects rack likewise, its picker's search box first.
    if (mRack.view != nullptr && mRack.view->isShowing() && !mRack.view->hasKeyboardFocus(true))
    {
        if (auto* picker = mRack.view->picker(); picker != nullptr && picker->isShowing())
        {
            auto& search = picker->getSearchBox();
            search.grabKeyboardFocus();
            return search.keyPressed(key) || picker->keyPressed(key);
        }
        mRack.view->grabKeyboardFocus();
        return mRack.view->keyPressed(key);
    }
    // The settings screen that lost the keys (a colour call-out closed, the menu bar was used)
    // takes them back, its own dialogs first.
    if (mSettingsView != nullptr && mSettingsView->isShowing() && !mSettingsView->hasKeyboardFocus(true))
    {
        auto& name = mSettingsView->nameDialog();
        if (name.isShowing())
        {
            name.nameField().grabKeyboardFocus();
            return name.nameField().keyPressed(key) || name.keyPressed(key);
        }
        auto& confirm = mSettingsView->confirmDialog();
        juce::Component& target = confirm.isShowing() ? static_cast<juce::Component&>(confirm) : *mSettingsView;
        target.grabKeyboardFocus();
        return target.keyPressed(key);
    }
    return std::nullopt;
}

void MachineView::grabFocusIfShowing()
{
    // A dialog closed over the mixer desk gives the keys back to the desk.
    if (mParts.mixerDesk != nullptr && mParts.mixerDesk->isShowing())
        mParts.mixerDesk->grabKeyboardFocus();
    else if (isShowing())
        grabKeyboardFocus();
}

void MachineView::updateSidePanelVisibility()
{
    const int mode =
        ovra::ui::mainview::sidePanelMode(isFullScreenViewShowing(), mSidePanelsShown.library, mSidePanelsShown.pluginBrowser);
    mParts.editorLauncher->setVisible(mode == 1);
    mParts.pluginBrowser->setVisible(mode == 2);
    if (mParts.libraryBrowser != nullptr)
        mParts.libraryBrowser->setVisible(mode == 3);
    mParts.numpadSlot.setVisible(mLayout.portrait && mode != 0);
}

void MachineView::refreshSidePanels()
{
    using ovra::ui::ViewId;
    // The library is a screen of the standalone program; without it the side bar shows its
    // button unlit.
    const bool standalone = mProcessor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
    if (mParts.editorLauncher->isEditorShown(ViewId::libraryBrowser) != standalone)
    {
        mParts.editorLauncher->setEditorShown(ViewId::libraryBrowser, standalone);
        mParts.editorLauncher->refreshSidebarArt();
    }
    for (const auto& entry : ovra::ui::launcherEntries)
        mParts.editorLauncher->setEditorEnabled(entry.view, true);
    updateSidePanelVisibility();
    resized();
    repaint();
}

void MachineView::componentVisibilityChanged(juce::Component& component)
{
    // The numpad takes the top of the upright column while it shows; the launcher the rest.
    if (&component == &mParts.faceplate->top().portraitNumpad())
    {
        if (mLayout.portrait)
            layOutPortraitColumn(mPortraitFit.column, mPortraitFit.scale);
        return;
    }
    const bool covered = isFullScreenViewShowing();
    mParts.machineArea.setVisible(!covered);
    updateSidePanelVisibility();
    repaint(mLayout.machineBounds.getSmallestIntegerContainer().expanded(2).getIntersection(getLocalBounds()));
    // Values changed while a view covered the machine show when it returns.
    if (!covered)
        setMixKnobFromEngineGain();
    // The keys come back to the machine when the settings screen or the effects rack closes.
    if ((&component == mSettingsView.get() || &component == mRack.view.get()) && !component.isVisible())
        grabFocusIfShowing();
}

int MachineView::footerTopInView() const
{
    if (mParts.footer->isVisible() && mParts.footer->getWidth() > 0 && mParts.footer->getHeight() > 0)
        return juce::roundToInt(getLocalPoint(mParts.footer.get(), juce::Point<float>()).y);
    return juce::roundToInt(mLayout.machineBounds.getBottom());
}

void MachineView::setPortraitLayout(bool portrait)
{
    if (portrait == mLayout.portrait)
        return;
    mLayout.portrait = portrait;
    mParts.header->setPortraitLayout(portrait);
    mParts.faceplate->setPortraitLayout(portrait);
    updateSidePanelVisibility();
    resized();
}

//==============================================================================
void MachineView::resized()
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    const int panel = shownSidePanelWidth();
    layOutMachine(panel);
    layOutSideColumn(panel);
    layOutCoveringViews();

    if (!mLayout.firstLayoutDone)
    {
        mLayout.firstLayoutDone = true;
        mDocuments->showPendingNotice();
    }
}

int MachineView::shownSidePanelWidth() const
{
    const int w = getWidth();
    const int h = getHeight();
    int panel = 0;
    // A browser opens at a bounded share of the view; once its handle set a width, that width holds
    // within the browser's own limits.
    const auto panelWidth = [&](juce::Component& browser, int requested)
    {
        return browser.getProperties()[widthChosenProperty] ? browserPanelWidth(requested, w)
                                                            : sidePanelWidth(requested, w, h, mLayout.portrait);
    };
    if (mSidePanelsShown.library)
        panel = mParts.libraryBrowser != nullptr ? panelWidth(*mParts.libraryBrowser, mParts.libraryWidth)
                                           : browserPanelWidth(mParts.libraryWidth, w);
    else if (mSidePanelsShown.pluginBrowser)
        panel = panelWidth(*mParts.pluginBrowser, mParts.pluginBrowserWidth);
    return panel;
}

void MachineView::layOutMachine(int panel)
{
    const int w = getWidth();
    const int h = getHeight();
    const StripRatios noStrips;
    const auto previous = mLayout.machineBounds;
    if (mLayout.portrait)
    {
        // Upright, the sections lay themselves out at the portrait design size, scaled; a browser
        // takes the column beside them.
        mPortraitFit = fitPortrait(w, h, panel);
        const int dw = mPortraitFit.designWidth;
        const int dh = mPortraitFit.designHeight;
        mParts.machineArea.setBounds(0, 0, dw, dh);
        mParts.machineArea.setTransform(
            juce::AffineTransform::scale(mPortraitFit.scale).translated(mPortraitFit.origin));
        mLayout.machineBounds = mPortraitFit.machineBounds;
        mParts.header->setBounds(0, 0, dw, headerHeight);
        mParts.faceplate->setBounds(0, headerHeight, dw, dh - headerHeight - footerHeight);
        mParts.footer->setBounds(0, dh - footerHeight, dw, footerHeight);
    }
    else
    {
        const auto fit = fitMachine(noStrips, w, h, panel);
        mParts.machineArea.setBounds(0, 0, machineWidth, machineHeight);
        mParts.machineArea.setTransform(juce::AffineTransform::scale(fit.scale).translated(fit.origin));
        mLayout.machineBounds = fit.machineBounds;
        mParts.header->setBounds(0, 0, machineWidth, headerHeight);
        mParts.faceplate->setBounds(0, headerHeight, machineWidth, machineHeight - headerHeight - footerHeight);
        mParts.footer->setBounds(0, machineHeight - footerHeight, machineWidth, footerHeight);
    }
    if (previous != mLayout.machineBounds)
    {
        auto area = previous.isEmpty() ? mLayout.machineBounds : previous.getUnion(mLayout.machineBounds);
        repaint(area.getSmallestIntegerContainer().expanded(2).getIntersection(getLocalBounds()));
    }
}

void MachineView::layOutSideColumn(int panel)
{
    const int h = getHeight();
    if (mLayout.portrait)
        layOutPortraitColumn(mPortraitFit.column, mPortraitFit.scale);
    else
    {
        mParts.editorLauncher->setBounds(0, 0, launcherWidth, machineHeight);
        mParts.editorLauncher->setTransform(juce::AffineTransform::scale(static_cast<float>(h) / machineHeight));
        const int sideWidth =
            panel > 0 ? panel : juce::roundToInt(launcherReserve * static_cast<float>(h) / machineHeight);
        mParts.pluginBrowser->setBounds(0, 0, sideWidth, h);
        if (mParts.libraryBrowser != nullptr)
            mParts.libraryBrowser->setBounds(0, 0, sideWidth, h);
    }
}

void MachineView::layOutCoveringViews()
{
    // The grid is laid out when it opens (its layout reads the project's rows); a shown one follows
    // the window.
    if (mParts.drumGridEditor != nullptr && mParts.drumGridEditor->isVisible())
        layoutFullScreenView(mParts.drumGridEditor.get());
    // The desk, the waveform editor, the deck, the rack and the song views are laid out once when
    // the view is built and again when they open (each open lays its view out first); a shown one
    // follows the window, a hidden one is not laid out again for a size it may never show at.
    for (juce::Component* view : {static_cast<juce::Component*>(mParts.mixerDesk.get()),
                                  static_cast<juce::Component*>(mParts.waveformEditor.get()),
                                  static_cast<juce::Component*>(mParts.turntable.get()),
                                  static_cast<juce::Component*>(mRack.view.get()),
                                  static_cast<juce::Component*>(mParts.songTimeline.get()),
                                  static_cast<juce::Component*>(mParts.songTracker.get())})
        if (view != nullptr && (view->isVisible() || view->getBounds().isEmpty()))
            layoutFullScreenView(view);
    layoutFullScreenView(mSettingsView.get());
    layoutFullScreenView(mPluginViews.editorOverlay.get());
    if (mPluginViews.instrumentPicker != nullptr)
        mPluginViews.instrumentPicker->setBounds(getLocalBounds());

    mParts.renamePadDialog->setBounds(getLocalBounds());
    mParts.confirmDialog->setBounds(getLocalBounds());
    mParts.copySwapDialog->setBounds(getLocalBounds());
    mParts.projectLoadDialog->setBounds(getLocalBounds());
    mParts.midiConnectPrompt->setBounds(getLocalBounds());
    mPadMidiDialog->setBounds(getLocalBounds());
    raiseAssignOverlay();
}

void MachineView::layOutPortraitColumn(const juce::Rectangle<float>& column, float scale)
{
    auto& numpad = mParts.faceplate->top().portraitNumpad();
    mParts.numpadSlot.setBounds(0, 0, portraitColumnWidth, portraitNumpadHeight);
    mParts.numpadSlot.setTransform(juce::AffineTransform::scale(scale).translated(column.getPosition()));
    numpad.setBounds(mParts.numpadSlot.getLocalBounds());
    auto rest = column;
    if (numpad.isVisible())
        rest.removeFromTop(static_cast<float>(portraitNumpadHeight + portraitGap) * scale);
    const auto k = juce::jmax(
        juce::jmin(rest.getWidth() / static_cast<float>(launcherWidth), rest.getHeight() / machineHeight),
        0.01f);
    mParts.editorLauncher->setBounds(0, 0, launcherWidth, machineHeight);
    mParts.editorLauncher->setTransform(juce::AffineTransform::scale(k).translated(
        rest.getX() + (rest.getWidth() - static_cast<float>(launcherWidth) * k) / 2.0f, rest.getY()));
    // A browser takes the launcher's place, unscaled.
    const auto side = rest.toNearestInt();
    mParts.pluginBrowser->setBounds(side);
    if (mParts.libraryBrowser != nullptr)
        mParts.libraryBrowser->setBounds(side);
    repaint(column.getSmallestIntegerContainer().expanded(2).getIntersection(getLocalBounds()));
}

void MachineView::paint(juce::Graphics& g)
{
    ovra::ui::mainview::MachineBackdrop::State state;
    state.machine = mLayout.machineBounds;
    // A full view covers the machine: the bands beside a scaled-down view show the background
    // alone, not the machine's backing.
    state.machineShown =
        state.machine.getWidth() > 0.0f && state.machine.getHeight() > 0.0f && !isFullScreenViewShowing();
    state.machineCovers = state.machineShown && mParts.machineArea.isVisible();
    // None is chosen while the setting is empty.
    const auto backgroundId = mProcessor.getSettingsStore().get(ovra::ids::machineBackground).toString();
    if (mParts.backgrounds != nullptr && backgroundId.isNotEmpty() && getWidth() > 0 && getHeight() > 0)
        if (const auto& image = mParts.backgrounds->imageForId(backgroundId);
            image.isValid() && image.getWidth() > 0 && image.getHeight() > 0)
        {
            state.picture = &image;
            const auto scale = ovra::ui::physicalScaleOf(*this);
            state.pictureScale = scale > 0.0f ? scale : 1.0f;
        }
    mBackdrop.paint(g, *this, state);
}
} // namespace ovra::ui::mainview
