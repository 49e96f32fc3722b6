// The main view's assembly, layout, views and notifications.
#include "ui/mainview/MachineView.h"

#include "engine/AudioEngine.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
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
#include "ui/face/BilinearRescale.h"
#include "ui/mainview/MachineViewWiring.h"
#include "ui/mainview/ViewIds.h"
#include "ui/library/LibraryBrowserComponent.h"
#include "ui/plugins/PluginBrowserComponent.h"
#include "ui/waveform/WaveformEditorComponent.h"

#include <array>
#include <cmath>

namespace ovra::ui
{
namespace
{
constexpr juce::uint32 viewBackground = 0xFF1A1A1A;
constexpr juce::uint32 machineBacking = 0xFF121212;
} // namespace

MachineView::MachineView(ovra::PluginProcessor& processor, juce::File texturesFolder)
    : mProcessor(processor)
    , mEditHistory(&processor.getEditHistory())
    , mStripEdits(ovra::ui::mainview::MachineViewWiring::mixStepServices(processor))
    , mMixCompare(ovra::ui::mainview::MachineViewWiring::mixStepServices(processor))
    , mDialogs(ovra::ui::ShellDialogs::makeNative())
    , mRecentOptions(ovra::settingsFileOptions())
{
    setComponentID("machineView");
    setLookAndFeel(&mQuietCaretLook);
    // The view paints every pixel of its bounds (its machine covers what it leaves out).
    setOpaque(true);
    // The view itself takes the keyboard when the face is clicked or a dialog closes: its keys
    // go on to the editor, and no face button (help) is left holding it to turn Return into a
    // click.
    setWantsKeyboardFocus(true);
    ovra::ui::mainview::MachineViewWiring::connect(*this, processor, std::move(texturesFolder));
}

MachineView::~MachineView()
{
    ovra::ui::mainview::MachineViewWiring::disconnect(*this, mProcessor);
}

void MachineView::setShellDialogs(std::unique_ptr<ovra::ui::ShellDialogs> dialogs)
{
    if (dialogs == nullptr)
        return;
    mDialogs = std::move(dialogs);
    if (mSettingsView != nullptr)
        mSettingsView->setShellDialogs(mDialogs.get());
}

ovra::project::ProjectDocument& MachineView::document()
{
    return mProcessor.getProjectDocument();
}

MasterControlComponent* MachineView::programmingPanel()
{
    return mFaceplate != nullptr ? &mFaceplate->top().masterControl() : nullptr;
}

juce::Component* MachineView::pluginBrowser() const
{
    return mPluginBrowser.get();
}

void MachineView::modeChanged(int mode)
{
    mHeader->setSongModeLamps(mode == frontpanel::ScreenModeManager::songMode);
}

//==============================================================================
void MachineView::refreshUndoRedoButtons()
{
    const auto& undo = mEditHistory->getUndoManager();
    mHeader->setUndoRedoEnabled(undo.canUndo(), undo.canRedo());
}

void MachineView::assignStatus(const juce::String& text, bool)
{
    mToast->show(text);
}

bool MachineView::isUndoOutOfSight() const
{
    return isSettingsViewVisible() || (mPluginBrowser != nullptr && mPluginBrowser->isVisible()) ||
           (mLibraryBrowser != nullptr && mLibraryBrowser->isVisible());
}

void MachineView::undo()
{
    // The drum grid names its steps and keeps its selection in step while it shows.
    if (isDrumGridShowing())
        return mDrumGridEditor->undoEdit();
    if (mWaveformEditor != nullptr)
        mWaveformEditor->undo();
}

void MachineView::redo()
{
    if (isDrumGridShowing())
        return mDrumGridEditor->redoEdit();
    if (mWaveformEditor != nullptr)
        mWaveformEditor->redo();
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
    if (isSongViewShowing())
        repaintSongViews();
    // Edits that live recording makes are published by the recorder itself; an undo or redo
    // during the pass is published here.
    if (!mProcessor.getRecorder().isRecording() || mEditHistory->isReplaying())
        mProcessor.publishSequence();
    if (isDrumGridShowing())
        mDrumGridEditor->repaint();
}

void MachineView::toggleMidiAssign()
{
    auto& assign = mProcessor.getMidiAssignController();
    assign.setAssignMode(!assign.isAssignMode());
}

void MachineView::timerCallback()
{
    // A tick after a sleep looks at the controllers at once: a device change may have woken it.
    const double now = juce::Time::getMillisecondCounterHiRes();
    if (now - mLastDutyMs > 4.0 * timerMs)
        mMidiPollCountdown = 0;
    mLastDutyMs = now;
    runTimerDuties();
    auto& engine = mProcessor.getEngine();
    mDutyTick.tickEnded(sp1200ModeInForce() != 0 || mTurntableActiveMark ||
                        engine.getInternalTransport().playing.load() || engine.isTransportExternal());
}

void MachineView::runTimerDuties()
{
    pollMidiDevicesOnSchedule();
    updateRemReadout();
    followPlayedPad();
    markTurntableActivity();
    followCountIn();
}

//==============================================================================
bool MachineView::isFullScreenViewShowing() const
{
    // The other full-screen views join the view with their own subsystems.
    return (mMixerDesk != nullptr && mMixerDesk->isVisible()) || isSettingsViewVisible() ||
           (mWaveformEditor != nullptr && mWaveformEditor->isVisible()) ||
           (mPluginEditorOverlay != nullptr && mPluginEditorOverlay->isOpen()) ||
           isTurntableShowing() || isDrumGridShowing() || isSongViewShowing() ||
           (mEffectsRack != nullptr && mEffectsRack->isVisible());
}

bool MachineView::isModalDialogShowing() const
{
    return mRenamePadDialog->isVisible() || mConfirmDialog->isVisible() || mCopySwapDialog->isVisible() ||
           mProjectLoadDialog->isVisible() || mPadMidiDialog->isVisible() ||
           (mEffectPicker != nullptr && mEffectPicker->isVisible());
}

bool MachineView::passKeyToOpenDialog(const juce::KeyPress& key)
{
    if (mRenamePadDialog->isShowing())
    {
        auto& field = mRenamePadDialog->nameField();
        if (mRenamePadDialog->hasKeyboardFocus(true))
            return false;
        field.grabKeyboardFocus();
        return field.keyPressed(key) || mRenamePadDialog->keyPressed(key);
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
    if (mEffectPicker != nullptr && mEffectPicker->isShowing())
    {
        if (mEffectPicker->hasKeyboardFocus(true))
            return false;
        auto& search = mEffectPicker->getSearchBox();
        search.grabKeyboardFocus();
        return search.keyPressed(key) || mEffectPicker->keyPressed(key);
    }
    for (juce::Component* dialog : {static_cast<juce::Component*>(mConfirmDialog.get()),
                                    static_cast<juce::Component*>(mCopySwapDialog.get()),
                                    static_cast<juce::Component*>(mProjectLoadDialog.get())})
        if (dialog->isShowing())
        {
            if (dialog->hasKeyboardFocus(true))
                return false;
            dialog->grabKeyboardFocus();
            return dialog->keyPressed(key);
        }
    const auto modifiers = key.getModifiers();
    const bool escape = key.getKeyCode() == juce::KeyPress::escapeKey && !modifiers.isAnyModifierKeyDown();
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
    if (escape && mLibraryBrowser != nullptr && mLibraryBrowser->isVisible())
    {
        hideLibraryBrowser();
        grabFocusIfShowing();
        return true;
    }
    if (escape && mPluginBrowser != nullptr && mPluginBrowser->isVisible())
    {
        hidePluginBrowser();
        grabFocusIfShowing();
        return true;
    }
    // The mixer desk likewise, when the focus left it (help mode, a menu, the window).
    if (mMixerDesk != nullptr && mMixerDesk->isShowing() && !mMixerDesk->hasKeyboardFocus(true))
    {
        mMixerDesk->grabKeyboardFocus();
        return mMixerDesk->keyPressed(key);
    }
    // The drum grid likewise (a menu of its own or the window took the focus), an entry field
    // of its that is open first.
    if (mDrumGridEditor != nullptr && mDrumGridEditor->isShowing() && !mDrumGridEditor->hasKeyboardFocus(true))
    {
        mDrumGridEditor->grabKeyboardFocus();
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        if (focused != nullptr && mDrumGridEditor->isParentOf(focused))
            return focused->keyPressed(key);
        return mDrumGridEditor->keyPressed(key);
    }
    // The effects rack likewise, its picker's search box first.
    if (mEffectsRack != nullptr && mEffectsRack->isShowing() && !mEffectsRack->hasKeyboardFocus(true))
    {
        if (auto* picker = mEffectsRack->picker(); picker != nullptr && picker->isShowing())
        {
            auto& search = picker->getSearchBox();
            search.grabKeyboardFocus();
            return search.keyPressed(key) || picker->keyPressed(key);
        }
        mEffectsRack->grabKeyboardFocus();
        return mEffectsRack->keyPressed(key);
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
    // MIDI assign mode, over every view, ends before the machine hears Escape.
    if (escape && mProcessor.getMidiAssignController().isAssignMode())
    {
        mProcessor.getMidiAssignController().setAssignMode(false);
        return true;
    }
    return false;
}

void MachineView::grabFocusIfShowing()
{
    // A dialog closed over the mixer desk gives the keys back to the desk.
    if (mMixerDesk != nullptr && mMixerDesk->isShowing())
        mMixerDesk->grabKeyboardFocus();
    else if (isShowing())
        grabKeyboardFocus();
}

void MachineView::updateSidePanelVisibility()
{
    const int mode =
        ovra::ui::mainview::sidePanelMode(isFullScreenViewShowing(), mLibraryShown, mPluginBrowserShown);
    mEditorLauncher->setVisible(mode == 1);
    mPluginBrowser->setVisible(mode == 2);
    if (mLibraryBrowser != nullptr)
        mLibraryBrowser->setVisible(mode == 3);
    mNumpadSlot.setVisible(mPortrait && mode != 0);
}

void MachineView::refreshSidePanels()
{
    using Editor = ovra::ui::EditorLauncherComponent::Editor;
    // The library is a screen of the standalone program; without it the side bar shows its
    // button unlit.
    const bool standalone = mProcessor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
    if (mEditorLauncher->isEditorShown(Editor::library) != standalone)
    {
        mEditorLauncher->setEditorShown(Editor::library, standalone);
        mEditorLauncher->refreshSidebarArt();
    }
    for (int entry = 0; entry < ovra::ui::EditorLauncherComponent::entryCount; ++entry)
        mEditorLauncher->setEditorEnabled(static_cast<Editor>(entry),
                                          ovra::ui::mainview::isLauncherEntry(entry));
    updateSidePanelVisibility();
    resized();
    repaint();
}

void MachineView::componentVisibilityChanged(juce::Component& component)
{
    // The numpad takes the top of the upright column while it shows; the launcher the rest.
    if (&component == &mFaceplate->top().portraitNumpad())
    {
        if (mPortrait)
            layOutPortraitColumn(mPortraitFit.column, mPortraitFit.scale);
        return;
    }
    const bool covered = isFullScreenViewShowing();
    mMachineArea.setVisible(!covered);
    updateSidePanelVisibility();
    repaint(mMachineBounds.getSmallestIntegerContainer().expanded(2).getIntersection(getLocalBounds()));
    // Values changed while a view covered the machine show when it returns.
    if (!covered)
        setMixKnobFromEngineGain();
    // The keys come back to the machine when the settings screen or the effects rack closes.
    if ((&component == mSettingsView.get() || &component == mEffectsRack.get()) && !component.isVisible())
        grabFocusIfShowing();
}

int MachineView::footerTopInView() const
{
    if (mFooter->isVisible() && mFooter->getWidth() > 0 && mFooter->getHeight() > 0)
        return juce::roundToInt(getLocalPoint(mFooter.get(), juce::Point<float>()).y);
    return juce::roundToInt(mMachineBounds.getBottom());
}

void MachineView::setPortraitLayout(bool portrait)
{
    if (portrait == mPortrait)
        return;
    mPortrait = portrait;
    mHeader->setPortraitLayout(portrait);
    mFaceplate->setPortraitLayout(portrait);
    updateSidePanelVisibility();
    resized();
}

//==============================================================================
void MachineView::resized()
{
    using namespace ovra::ui::mainview;
    const int w = getWidth();
    const int h = getHeight();
    if (w <= 0 || h <= 0)
        return;
    const StripRatios noStrips;

    int panel = 0;
    // A browser opens at a bounded share of the view; once its handle set a width, that width holds
    // within the browser's own limits.
    const auto panelWidth = [&](juce::Component& browser, int requested)
    {
        return browser.getProperties()[widthChosenProperty] ? browserPanelWidth(requested, w)
                                                            : sidePanelWidth(requested, w, h, mPortrait);
    };
    if (mLibraryShown)
        panel = mLibraryBrowser != nullptr ? panelWidth(*mLibraryBrowser, mLibraryWidth)
                                           : browserPanelWidth(mLibraryWidth, w);
    else if (mPluginBrowserShown)
        panel = panelWidth(*mPluginBrowser, mPluginBrowserWidth);
    const auto previous = mMachineBounds;
    if (mPortrait)
    {
        // Upright, the sections lay themselves out at the portrait design size, scaled; a browser
        // takes the column beside them.
        mPortraitFit = fitPortrait(w, h, panel);
        const int dw = mPortraitFit.designWidth;
        const int dh = mPortraitFit.designHeight;
        mMachineArea.setBounds(0, 0, dw, dh);
        mMachineArea.setTransform(
            juce::AffineTransform::scale(mPortraitFit.scale).translated(mPortraitFit.origin));
        mMachineBounds = mPortraitFit.machineBounds;
        mHeader->setBounds(0, 0, dw, headerHeight);
        mFaceplate->setBounds(0, headerHeight, dw, dh - headerHeight - footerHeight);
        mFooter->setBounds(0, dh - footerHeight, dw, footerHeight);
    }
    else
    {
        const auto fit = fitMachine(noStrips, w, h, panel);
        mMachineArea.setBounds(0, 0, machineWidth, machineHeight);
        mMachineArea.setTransform(juce::AffineTransform::scale(fit.scale).translated(fit.origin));
        mMachineBounds = fit.machineBounds;
        mHeader->setBounds(0, 0, machineWidth, headerHeight);
        mFaceplate->setBounds(0, headerHeight, machineWidth, machineHeight - headerHeight - footerHeight);
        mFooter->setBounds(0, machineHeight - footerHeight, machineWidth, footerHeight);
    }
    if (previous != mMachineBounds)
    {
        auto area = previous.isEmpty() ? mMachineBounds : previous.getUnion(mMachineBounds);
        repaint(area.getSmallestIntegerContainer().expanded(2).getIntersection(getLocalBounds()));
    }

    if (mPortrait)
        layOutPortraitColumn(mPortraitFit.column, mPortraitFit.scale);
    else
    {
        mEditorLauncher->setBounds(0, 0, launcherWidth, machineHeight);
        mEditorLauncher->setTransform(juce::AffineTransform::scale(static_cast<float>(h) / machineHeight));
        const int sideWidth =
            panel > 0 ? panel : juce::roundToInt(launcherReserve * static_cast<float>(h) / machineHeight);
        mPluginBrowser->setBounds(0, 0, sideWidth, h);
        if (mLibraryBrowser != nullptr)
            mLibraryBrowser->setBounds(0, 0, sideWidth, h);
    }
    // The grid is laid out when it opens (its layout reads the project's rows); a shown one follows
    // the window.
    if (mDrumGridEditor != nullptr && mDrumGridEditor->isVisible())
        layoutFullScreenView(mDrumGridEditor.get());
    // The desk, the waveform editor, the deck, the rack and the song views are laid out once when
    // the view is built and again when they open (each open lays its view out first); a shown one
    // follows the window, a hidden one is not laid out again for a size it may never show at.
    for (juce::Component* view : {static_cast<juce::Component*>(mMixerDesk.get()),
                                  static_cast<juce::Component*>(mWaveformEditor.get()),
                                  static_cast<juce::Component*>(mTurntable.get()),
                                  static_cast<juce::Component*>(mEffectsRack.get()),
                                  static_cast<juce::Component*>(mSongTimeline.get()),
                                  static_cast<juce::Component*>(mSongTracker.get())})
        if (view != nullptr && (view->isVisible() || view->getBounds().isEmpty()))
            layoutFullScreenView(view);
    layoutFullScreenView(mSettingsView.get());
    layoutFullScreenView(mPluginEditorOverlay.get());
    if (mEffectPicker != nullptr)
        mEffectPicker->setBounds(getLocalBounds());

    mRenamePadDialog->setBounds(getLocalBounds());
    mConfirmDialog->setBounds(getLocalBounds());
    mCopySwapDialog->setBounds(getLocalBounds());
    mProjectLoadDialog->setBounds(getLocalBounds());
    mMidiConnectPrompt->setBounds(getLocalBounds());
    mPadMidiDialog->setBounds(getLocalBounds());
    raiseAssignOverlay();

    if (!mFirstLayoutDone)
    {
        mFirstLayoutDone = true;
        showPendingNotice();
    }
}

void MachineView::layOutPortraitColumn(const juce::Rectangle<float>& column, float scale)
{
    using namespace ovra::ui::mainview;
    auto& numpad = mFaceplate->top().portraitNumpad();
    mNumpadSlot.setBounds(0, 0, portraitColumnWidth, portraitNumpadHeight);
    mNumpadSlot.setTransform(juce::AffineTransform::scale(scale).translated(column.getPosition()));
    numpad.setBounds(mNumpadSlot.getLocalBounds());
    auto rest = column;
    if (numpad.isVisible())
        rest.removeFromTop(static_cast<float>(portraitNumpadHeight + portraitGap) * scale);
    const auto k = juce::jmax(
        juce::jmin(rest.getWidth() / static_cast<float>(launcherWidth), rest.getHeight() / machineHeight),
        0.01f);
    mEditorLauncher->setBounds(0, 0, launcherWidth, machineHeight);
    mEditorLauncher->setTransform(juce::AffineTransform::scale(k).translated(
        rest.getX() + (rest.getWidth() - static_cast<float>(launcherWidth) * k) / 2.0f, rest.getY()));
    // A browser takes the launcher's place, unscaled.
    const auto side = rest.toNearestInt();
    mPluginBrowser->setBounds(side);
    if (mLibraryBrowser != nullptr)
        mLibraryBrowser->setBounds(side);
    repaint(column.getSmallestIntegerContainer().expanded(2).getIntersection(getLocalBounds()));
}

void MachineView::paint(juce::Graphics& g)
{
    const auto m = mMachineBounds;
    // A full view covers the machine: the bands beside a scaled-down view show the background
    // alone, not the machine's backing.
    const bool machineShown = m.getWidth() > 0.0f && m.getHeight() > 0.0f && !isFullScreenViewShowing();
    // The machine's plates cover all of its bounds but their rounded corners: what lies two
    // pixels inside that outline is painted by them alone.
    const bool machineCovers = machineShown && mMachineArea.isVisible();
    // The two rectangles inside the machine's outline, `inset` further in, that its plates alone
    // paint.
    const auto machineInside = [m](float inset)
    {
        const auto inside = [](juce::Rectangle<float> r)
        {
            const int left = (int)std::ceil(r.getX());
            const int top = (int)std::ceil(r.getY());
            return juce::Rectangle<int>::leftTopRightBottom(left, top,
                                                            juce::jmax(left, (int)std::floor(r.getRight())),
                                                            juce::jmax(top, (int)std::floor(r.getBottom())));
        };
        const auto c = 16.0f * m.getWidth() / ovra::ui::mainview::machineFitWidth + 2.0f;
        return std::array<juce::Rectangle<int>, 2>{inside(m.reduced(c + inset, 2.0f + inset)),
                                                   inside(m.reduced(2.0f + inset, c + inset))};
    };
    const auto excludeMachine = [&machineInside](juce::Graphics& target, float inset)
    {
        for (const auto& inside : machineInside(inset))
            target.excludeClipRegion(inside);
    };
    if (machineCovers)
        excludeMachine(g, 0.0f);
    // The chosen background covers the view (cropped to keep its proportions); none is chosen
    // while the setting is empty. The ground and the picture are one layer, drawn again only
    // when the size, the scale or the picture change.
    const auto backgroundId = mProcessor.getSettingsStore().get(ovra::ids::machineBackground).toString();
    const juce::Image* picture = nullptr;
    if (mBackgrounds != nullptr && backgroundId.isNotEmpty() && getWidth() > 0 && getHeight() > 0)
        if (const auto& image = mBackgrounds->imageForId(backgroundId);
            image.isValid() && image.getWidth() > 0 && image.getHeight() > 0)
            picture = &image;
    if (picture == nullptr)
        g.fillAll(juce::Colour(viewBackground));
    else
    {
        const auto scale = ovra::ui::physicalScaleOf(*this);
        const float pictureScale = scale > 0.0f ? scale : 1.0f;
        // What the machine covers is left out of the layer too, but for a margin of two pixels
        // inside the clip (so the layer's pixels along the clip's edge are whole ones); the layer
        // is made again when the machine moves.
        auto key = ovra::ui::mixLayerKey(ovra::ui::layerKeySeed, ovra::ui::layerKeyOf(*picture));
        key = ovra::ui::mixLayerKey(key, ovra::ui::layerKeyBits(pictureScale));
        key = ovra::ui::mixLayerKey(key, machineCovers ? 1u : 0u);
        for (const float edge : {m.getX(), m.getY(), m.getWidth(), m.getHeight()})
            key = ovra::ui::mixLayerKey(key, ovra::ui::layerKeyBits(machineCovers ? edge : 0.0f));
        mBackgroundLayer.draw(
            g, this, getLocalBounds(), key,
            [this, picture, pictureScale, machineCovers, &excludeMachine, &machineInside](juce::Graphics&)
            {
                const auto W = static_cast<float>(getWidth());
                const auto H = static_cast<float>(getHeight());
                const auto iw = static_cast<float>(picture->getWidth());
                const auto ih = static_cast<float>(picture->getHeight());
                const auto c = juce::jmax(W / iw, H / ih);
                const juce::Rectangle<float> area(W / 2.0f - iw * c / 2.0f, H / 2.0f - ih * c / 2.0f, iw * c,
                                                  ih * c);
                // The picture is rescaled first (in bands of its own), then the ground and the
                // stretch of it land in bands of the layer's rows side by side, each band leaving
                // out what the machine covers. Without a rotation the stretch goes straight into
                // the rows, in the framework's own steps and weights.
                const auto& scaled = mBackgroundImageCache.scaledFor(*picture, area, pictureScale);
                const auto toLayer = mBackgroundLayer.renderTransform();
                const auto stretch = scaled.isValid()
                                         ? juce::RectanglePlacement(juce::RectanglePlacement::stretchToFit)
                                               .getTransformToFit(scaled.getBounds().toFloat(), area)
                                               .followedBy(toLayer)
                                         : juce::AffineTransform();
                const bool intoRows = scaled.isValid() && toLayer.mat01 == 0.0f && toLayer.mat10 == 0.0f &&
                                      ovra::ui::drawsBilinearRows(mBackgroundLayer.image().getFormat(), scaled, stretch);
                mBackgroundLayer.drawInBands(
                    [&scaled, area, machineCovers, intoRows, &excludeMachine](juce::Graphics& band)
                    {
                        if (machineCovers)
                            excludeMachine(band, 2.0f);
                        band.fillAll(juce::Colour(viewBackground));
                        if (scaled.isValid() && !intoRows)
                            band.drawImage(scaled, area, juce::RectanglePlacement::stretchToFit, false);
                    });
                if (!intoRows)
                    return;
                ++mBackgroundRowDraws;
                mBackgroundLayer.fillRowsInBands(
                    [&scaled, &stretch, &toLayer, machineCovers, &machineInside](const juce::Image::BitmapData& rows,
                                                                                 int top, int bottom)
                    {
                        // The band's clip as its context would hold it: its rows but the whole
                        // device pixels inside what the machine covers.
                        juce::RectangleList<int> clip(juce::Rectangle<int>(0, top, rows.width, bottom - top));
                        if (machineCovers)
                            for (const auto& inside : machineInside(2.0f))
                            {
                                const auto r = inside.toFloat().transformedBy(toLayer);
                                const int x1 = (int)std::ceil(r.getX());
                                const int y1 = (int)std::ceil(r.getY());
                                clip.subtract(juce::Rectangle<int>(x1, y1, (int)std::floor(r.getRight()) - x1,
                                                                   (int)std::floor(r.getBottom()) - y1));
                            }
                        ovra::ui::drawBilinearRows(rows, clip, scaled, stretch);
                    });
            },
            true);
    }
    if (!machineShown)
        return;
    g.setColour(juce::Colour(machineBacking));
    g.fillRect(m.expanded(1.0f));
    juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(m.getSmallestIntegerContainer());
    const auto s = 16.0f * m.getWidth() / ovra::ui::mainview::machineFitWidth;
    for (const auto& corner : {juce::Point<float>(m.getX() - 2.0f, m.getY() - 2.0f),
                               juce::Point<float>(m.getRight() - s, m.getY() - 2.0f),
                               juce::Point<float>(m.getX() - 2.0f, m.getBottom() - s),
                               juce::Point<float>(m.getRight() - s, m.getBottom() - s)})
        g.fillRect(corner.x, corner.y, 2.0f + s, 2.0f + s);
}
} // namespace ovra::ui
