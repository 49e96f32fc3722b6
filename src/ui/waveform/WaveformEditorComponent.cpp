/*
 * Builds the waveform editor, wires its child components and copies the selected pad's state into
 * them. Each tool control is tied to a ControlBounds member, and that member pointer is the key by
 * which the control is later styled, placed and asked whether a press may act. Buttons and
 * read-outs get callbacks that fetch their state when asked, while the canvas and the overview
 * hold copies that the refresh methods must renew after a change. Bank, pad and sample changes
 * lead to reloadFromPad. The destructor rolls back open edits first and then leaves the objects
 * the editor registered with.
 */
#include "ui/waveform/WaveformEditorComponent.h"

#include "engine/IEditorPlayback.h"
#include "engine/SampleCache.h"
#include "model/BankMultiMode.h"
#include "model/FaderParamCommand.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/PadAnalysisController.h"
#include "padedit/PadSampleServices.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/WaveformPalette.h"
#include "ui/waveform/WaveformMenus.h"
#include "ui/waveform/WaveformSurfacePainter.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui::waveform
{
namespace wp = ovra::ui::waveformPalette;
} // namespace ovra::ui::waveform

namespace ovra::ui::waveform
{
//==============================================================================
WaveformEditorComponent::WaveformEditorComponent()
{
    setComponentID("waveformEditor");
    setWantsKeyboardFocus(true);
    // The ground covers every pixel: nothing under the editor needs painting.
    setOpaque(true);
    setVisible(false);

    // In JUCE a child added later lies in front. The controls and the badge layer go in first, so
    // the canvas, the dialogs and the text fields lie over them.
    addToolButtons();
    addAndMakeVisible(mDisplay);
    addAndMakeVisible(mOverview);
    mCanvasChrome.mPaintCallback = [this](juce::Graphics& g)
    { WaveformSurfacePainter::paintCanvasFrame(g, mDisplay.getBounds(), mOverview.getBounds()); };
    addAndMakeVisible(mCanvasChrome);
    addAndMakeVisible(mHelpButton);
    wireChildren();
    wireCanvas();

    mHistory.attach();
    refreshUndoState();
    wireChopNameEditor();
}

// Open edits are undone while mPadManager and the history are still connected. Only then are
// listeners, assign targets and the worker let go, so that they do not keep a pointer to a
// destroyed editor.
WaveformEditorComponent::~WaveformEditorComponent()
{
    stopTimer();
    // Destroyed with a button held (a host closing the window): the gesture's values from before
    // go back, as on closing, so nothing stays that no undo step holds.
    if (mGestures != nullptr)
        mGestures->abandon();
    // The dialog writes cents into the pad as they change, without an undo step, so one still open
    // is cancelled rather than just destroyed.
    if (mFinePitchDialog.isVisible())
        mFinePitchDialog.cancel();
    dismissMenus();
    mAssign.registration().clear();
    mAssign.hotspots().attach(nullptr, {});
    mInputGainKnob.setAssignTarget(nullptr, {});
    if (mPadManager != nullptr)
        mPadManager->removeBankSwitchListener(this);
    mHistory.detach();
    if (mAnalysisController != nullptr)
        mAnalysisController->removeChangeListener(this);
    masterReference.clear();
    mAutoChop.stop();
}

// One table row makes one button. The tests capture the editor and are run on demand, so a state
// change needs no update of the buttons themselves. Usable here governs the drawing; whether a
// press acts is decided by mUsable, which addControl sets.
void WaveformEditorComponent::addToolButtons()
{
    using C = ControlBounds;
    using W = MachineAssets::WaveIcon;
    const auto cutCopy = [this] { return canCutOrCopy(); };
    const auto chopTool = [this] { return !selectedBankHasMultiMode(); };
    const auto sampleTools = [this]
    { return mPadManager != nullptr && selectedPad() >= 0 && mSound.length >= 2; };
    const auto editable = [this] { return canEditSelectedPad(); };
    const auto always = [] { return true; };
    const auto inputStage = [this] { return isInputStageOn(); };
    // The buttons, each drawn usable while its entry's test holds (no test: always).
    const struct
    {
        // A member pointer, not a rectangle: the layout fills in mControls later and can change
        // it, and the pointer also serves as the button's key.
        juce::Rectangle<int> C::*bounds;
        std::optional<W> icon;
        const char* label;
        std::function<bool()> usable;
        std::function<bool()> shown;
    } specs[] = {
        {&C::zoomIn, W::Zoom, "", {}, {}},
        {&C::zoomOut, W::Unzoom, "", {}, {}},
        {&C::fit, W::Fit, "", {}, {}},
        {&C::undo, W::Undo, "Undo", [this] { return mHistory.canUndo(); }, {}},
        {&C::redo, W::Redo, "Redo", [this] { return mHistory.canRedo(); }, {}},
        {&C::move, std::nullopt, "Move", cutCopy, {}},
        {&C::cut, W::Cut, "Cut", cutCopy, {}},
        {&C::copy, W::Copy, "Copy", cutCopy, {}},
        {&C::paste, W::Paste, "Paste", [this] { return canPaste(); }, {}},
        {&C::setLoop,
         W::Loop,
         "Set Loop",
         [this] { return mPadManager != nullptr && selectedPad() >= 0 && hasDecodedSample(2); },
         {}},
        {&C::zeroCross, W::Snap, "Zero-X", {}, {}},
        {&C::more, std::nullopt, "More", {}, {}},
        {&C::add, W::Add, "Add", [this] { return canAddChop(); }, chopTool},
        {&C::remove, W::Remove, "Remove", [this] { return mSelectedRegion >= 0; }, chopTool},
        {&C::trim, W::Trim, "Trim", [this] { return hasPlayRangeSelection(); }, chopTool},
        {&C::trimSilence, W::Silence, "Trim Silence", sampleTools, chopTool},
        {&C::autoChop, W::AutoChop, "Auto-Chop", sampleTools, chopTool},
        {&C::exportToBank,
         W::Export,
         "Export to Bank",
         {},
         [this] { return !selectedBankHasMultiMode() && hasMultipleRegions(); }},
        {&C::timeStretch, W::Stretch, "Time Stretch", editable, chopTool},
        {&C::finePitch, W::FinePitch, "Fine Pitch", editable, chopTool},
        // The bottom row's buttons.
        {&C::loop, std::nullopt, "Loop", {}, {}},
        {&C::makeupGain, std::nullopt, "Make-up Gain", {}, inputStage},
        {&C::normalize, W::Normalize, "Normalize", editable, {}},
        {&C::reverse, W::Reverse, "Reverse", editable, {}},
        {&C::gridChop, W::AutoChop, "Grid Chop",
         [this] { return canEditSelectedPad() && mSound.length >= 2; }, chopTool},
    };
    for (const auto& spec : specs)
    {
        auto& button =
            addControl(spec.bounds, std::make_unique<WaveformToolButton>(mArt, spec.icon, spec.label));
        button.mDrawnUsable = spec.usable ? spec.usable : always;
        button.mShown = spec.shown;
    }
    // Comes after the loop, because styling looks the buttons up in mControlParts.
    styleToolButtons();
    addReadouts();

    mBadgeLayer.setComponentID("waveformAssignBadges");
    mBadgeLayer.mPaintCallback = [this](juce::Graphics& g)
    {
        if (mAssign.hotspots().isAssignMode())
            mAssign.hotspots().paintBadges(g);
    };
    addAndMakeVisible(mBadgeLayer);
}

void WaveformEditorComponent::styleToolButtons()
{
    using C = ControlBounds;
    // The mode buttons: latched while their mode is on, with their lamps.
    auto& move = toolButton(&C::move);
    move.mLatched = [this] { return mModes.move(); };
    move.mLampLit = [this] { return mModes.move(); };
    move.mLampInside = true;
    auto& setLoop = toolButton(&C::setLoop);
    setLoop.mLatched = [this] { return mModes.setLoop(); };
    setLoop.mLatchRedrawsIcon = true;
    setLoop.mLampLit = [this] { return mModes.setLoop(); };
    toolButton(&C::zeroCross).mLampLit = [this] { return mModes.zeroCrossingSnap(); };
    toolButton(&C::more).mGlyph = WaveformToolButton::Glyph::dots;
    auto& loop = toolButton(&C::loop);
    loop.mLampLit = [this] { return mFollow.isLooped(); };
    loop.mGlyph = WaveformToolButton::Glyph::circularArrow;
    toolButton(&C::makeupGain).mLampLit = [this] { return mModes.makeupGain(); };
    for (const auto bounds : {&C::normalize, &C::reverse})
    {
        auto& button = toolButton(bounds);
        button.mIconInset = 0.24f;
        button.mIconFades = true;
    }
    // Made here and not in the table of addToolButtons because its icon is a PadIcon, which the
    // table's WaveIcon column cannot hold.
    auto& deletePad =
        addControl(&C::deletePad,
                   std::make_unique<WaveformToolButton>(mArt, MachineAssets::PadIcon::Delete, "Delete Pad"));
    deletePad.mIconInset = 0.24f;
    deletePad.mIconFades = true;
}

void WaveformEditorComponent::addReadouts()
{
    using C = ControlBounds;
    auto& close = addControl(&C::close, std::make_unique<WaveformCloseCross>());
    close.setComponentID("waveformClose");
    addControl(&C::padSelector, std::make_unique<WaveformPadSelectorBox>()).mTitle = [this]
    { return mPadTitle; };
    addControl(&C::play, std::make_unique<WaveformPlayPad>(mArt)).mSounding = [this]
    { return mFollow.isSounding(); };

    auto& grid = addControl(&C::gridDivision, std::make_unique<WaveformReadout>("Grid"));
    grid.mText = [this] { return gridDivisionLabel(mGrid.division()); };
    grid.mApplies = [this] { return canEditSelectedPad(); };
    grid.mShown = [this] { return !selectedBankHasMultiMode(); };
    auto& bpm = addControl(&C::bpmReadout, std::make_unique<WaveformReadout>("BPM"));
    bpm.mText = [this] { return readoutValue(bpmReadoutText()); };
    auto& gain = addControl(&C::inputGainReadout, std::make_unique<WaveformReadout>("SP Input Gain"));
    gain.mText = [this] { return juce::String(juce::roundToInt(mInputGainKnob.getValue())) + "dB"; };
    gain.mApplies = [this] { return mInputGainKnob.isEnabled(); };
    gain.mCaptionAlpha = [this] { return mInputGainKnob.isEnabled() ? 1.0f : 0.5f; };
    gain.mShown = [this] { return isInputStageOn(); };
    // The knob beside it takes the gestures.
    gain.mTakesPointer = [] { return false; };
    addControl(&C::keyReadout, std::make_unique<WaveformKeyReadout>()).mText = [this]
    { return readoutValue(keyReadoutText()); };
}

// Finds a button by its rectangle, which must already have been passed to addControl with a
// WaveformToolButton. A rectangle without an entry, or one such as close whose control has another
// type, trips the assertions in a debug build.
WaveformToolButton& WaveformEditorComponent::toolButton(juce::Rectangle<int> ControlBounds::*bounds)
{
    const auto found = std::find_if(mControlParts.begin(), mControlParts.end(),
                                    [bounds](const auto& entry) { return entry.first == bounds; });
    jassert(found != mControlParts.end());
    auto* button = dynamic_cast<WaveformToolButton*>(found->second.get());
    jassert(button != nullptr);
    return *button;
}

void WaveformEditorComponent::placeToolButtons()
{
    // The lamps beside their controls.
    const auto& c = mControls;
    using C = ControlBounds;
    // Controls whose lamp has a rectangle of its own. Move has a lamp too, but it is marked
    // mLampInside and gets none here.
    const std::pair<juce::Rectangle<int> C::*, juce::Rectangle<int> C::*> lamps[] = {
        {&C::setLoop, &C::setLoopLamp},
        {&C::zeroCross, &C::zeroCrossLamp},
        {&C::loop, &C::loopLamp},
        {&C::makeupGain, &C::makeupLamp},
        {&C::play, &C::playingLamp}};
    for (auto& [bounds, control] : mControlParts)
    {
        // The capture copies bounds under the same name because C++17 lambdas cannot capture a
        // structured binding directly.
        const auto lamp =
            std::find_if(std::begin(lamps), std::end(lamps),
                         [bounds = bounds](const auto& entry) { return entry.first == bounds; });
        // A control without an entry gets an empty lamp area. mControls must already hold the
        // current layout when this runs.
        control->setArea(c.*bounds, lamp == std::end(lamps) ? juce::Rectangle<int>() : c.*(lamp->second));
    }
    mBadgeLayer.setBounds(getLocalBounds());
}

void WaveformEditorComponent::wireChildren()
{
    mInputGainKnob.setRange(0.0, 40.0, 1.0);
    mInputGainKnob.setValue(0.0, juce::dontSendNotification);
    // Turning the knob only repaints its read-out; the sample is edited when the drag ends, so one
    // drag asks for one edit.
    mInputGainKnob.onValueChange = [this] { repaint(mControls.inputGainReadout); };
    mInputGainKnob.onDragEnd = [this] { setInputGain(); };
    addAndMakeVisible(mInputGainKnob);

    mTimestretchDialog.onApply = [this](TimeStretchEngine::Options options) { applyTimestretch(options); };
    mTimestretchDialog.onDismiss = [this] { takeFocus(); };
    addChildComponent(mTimestretchDialog);

    mFinePitchDialog.onCentsChanged = [this](float cents)
    {
        // A live preview: the null undo manager keeps the small movements out of the history.
        // Values are held to a range of 100 cents either way, so 130 is stored as 100.
        if (mPadManager != nullptr && isValidPadNumber(mFinePitchPad))
            mPadManager->padParameters(mFinePitchPad)
                .getTree()
                .setProperty(ids::finePitchCents, static_cast<double>(std::clamp(cents, -100.0f, 100.0f)),
                             nullptr);
    };
    // The whole adjustment becomes one step, from the value before it to the final one.
    mFinePitchDialog.onCommit = [this](float previous, float applied)
    {
        if (mPadManager == nullptr || !isValidPadNumber(mFinePitchPad))
            return;
        performEdit(new FaderParamCommand({}, mPadManager, PadParamTarget::forPad(mFinePitchPad),
                                          FaderParam::finePitch, previous, applied),
                    "Fine Pitch");
    };
    mFinePitchDialog.onPreviewToggled = [this] { togglePlay(); };
    mFinePitchDialog.onClosed = [this]
    {
        mFinePitchPad = -1;
        takeFocus();
    };
    addChildComponent(mFinePitchDialog);

    mChopNameEditor.applyFieldLook();
    mChopNameEditor.setJustification(juce::Justification::centredLeft);
    mChopNameEditor.setIndents(8, mChopNameEditor.getTopIndent());
    mChopNameEditor.setTextToShowWhenEmpty("Chop name",
                                           wp::fieldText.withAlpha(static_cast<juce::uint8>(0x80)));

    mBpmEditor.applyFieldLook();
    mBpmEditor.setJustification(juce::Justification::centred);
    mBpmEditor.setIndents(4, mBpmEditor.getTopIndent());
    // The filter still lets through text such as "1.2.3", so commitBpmEdit has to check the number
    // itself.
    mBpmEditor.setInputRestrictions(8, "0123456789.");
    mBpmEditor.onReturnKey = [this]
    {
        // A refused value keeps the field open, so the focus moves only on success. Losing the
        // focus, below, uses the default and does not hold the field open.
        if (commitBpmEdit(true))
            takeFocus();
    };
    mBpmEditor.onFocusLost = [this] { commitBpmEdit(); };
    mBpmEditor.onEscapeKey = [this]
    {
        if (mBpmEditor.isOpen())
        {
            // Closed before the focus moves, since losing the focus runs commitBpmEdit.
            mBpmEditor.close();
            repaint();
        }
        takeFocus();
    };
    addChildComponent(mBpmEditor);
}

//==============================================================================
void WaveformEditorComponent::setPadManager(IPadManager* padManager)
{
    listenToBankSwitches(mPadManager, padManager, this);
}

void WaveformEditorComponent::setAnalysisController(PadAnalysisController* controller)
{
    if (controller == mAnalysisController)
        return;
    if (mAnalysisController != nullptr)
        mAnalysisController->removeChangeListener(this);
    mAnalysisController = controller;
    if (mAnalysisController != nullptr)
        mAnalysisController->addChangeListener(this);
}

// The sample services' ledger comes first and the chop export's is the fallback. The fallback is
// returned untested, so callers have to expect null.
DerivedSampleLedger* WaveformEditorComponent::derivedLedger() const
{
    if (services.sampleServices != nullptr && services.sampleServices->derived != nullptr)
        return services.sampleServices->derived;
    return services.chopExport.derived;
}

//==============================================================================
bool WaveformEditorComponent::selectedBankInMultiMode() const
{
    // True when the selected pad has multi-mode instance parameters, in which case the pad's own
    // regions are neither shown nor offered for renaming.
    const int pad = selectedPad();
    return pad >= 0 && WaveformMenus::multiInstanceParameters(mPadManager, pad) != nullptr;
}

// Asks the bank for its active mode, not the pad for an instance. The chop tools and the grid
// read-out hide on this test, so it is not interchangeable with the one above.
bool WaveformEditorComponent::selectedBankHasMultiMode() const
{
    const int pad = selectedPad();
    if (pad < 0)
        return false;
    const auto* multi = mPadManager->bankMultiMode(bankOfPad(pad));
    return multi != nullptr && multi->getActiveMode() != 0;
}

bool WaveformEditorComponent::hasDecodedSample(int minimumFrames) const
{
    return mSound.buffer != nullptr && mSound.length >= minimumFrames;
}

// In multi mode the target carries the bank and the pad's position in it; otherwise the pad number
// alone identifies it and the other fields stay zero.
PadPointTarget WaveformEditorComponent::targetOfSelectedPad(int pad) const
{
    if (WaveformMenus::multiInstanceParameters(mPadManager, pad) != nullptr)
        return {pad, 1, bankOfPad(pad), positionOfPad(pad)};
    return {pad, 0, 0, 0};
}

//==============================================================================
void WaveformEditorComponent::showViewOnCanvas()
{
    const auto& view = mView.range();
    mDisplay.mViewStart = view.start;
    mDisplay.mViewEnd = view.end;
    mDisplay.repaint();
    mOverview.setViewRange(view.start, view.end);
    mView.remember(mPad);
}

void WaveformEditorComponent::applyViewRange()
{
    showViewOnCanvas();
    repaint();
}

void WaveformEditorComponent::setCursor(int64_t position)
{
    mEdit.setCursor(position);
    // Read back from the model, so the display follows what the model kept and not what was asked
    // for. A negative position means no cursor, which is how callers hide it.
    const int64_t cursor = mEdit.cursor();
    const bool visible = cursor >= 0;
    if (mDisplay.mCursorPosition != cursor || mDisplay.mCursorVisible != visible)
    {
        mDisplay.mCursorPosition = cursor;
        mDisplay.mCursorVisible = visible;
        mDisplay.repaint();
    }
    repaint();
}

void WaveformEditorComponent::refreshPlayRangeMarkers()
{
    const int pad = selectedPad();
    if (pad < 0 || mSound.buffer == nullptr || mSound.length <= 0)
    {
        mDisplay.mSelectionStart = 0;
        mDisplay.mSelectionEnd = 0;
        mDisplay.mSelectionVisible = false;
        mDisplay.mLoopPosition = -1;
        mDisplay.mLoopVisible = false;
        mDisplay.repaint();
        rebuildGridLines();
        return;
    }
    const auto& params = WaveformCanvasGestures::editableParameters(*mPadManager, pad);
    // The mirror holds fractions of the sample and the display wants frames: with 48000 frames, a
    // start of 0.25 becomes frame 12000.
    mDisplay.mSelectionStart = positionOf(params.mirror().getFloat(PadMirrorField::startPoint));
    mDisplay.mSelectionEnd = positionOf(params.mirror().getFloat(PadMirrorField::endPoint));
    mDisplay.mSelectionVisible = true;
    mDisplay.repaint();
    updateLoopMarker();
    // A partial selection and the cursor exclude each other. A play range over the whole sample
    // does not count, so the cursor stays.
    if (hasPlayRangeSelection() && !isWholeSample(pad))
        setCursor(-1);
    rebuildGridLines();
}

void WaveformEditorComponent::refreshRegionsOnDisplay()
{
    const int pad = selectedPad();
    // Emptied first, so that a missing pad, an empty sample or multi mode leaves no chops on the
    // canvas. The display holds copies, so a change to a region shows only after this method has
    // run.
    mDisplay.mRegions.clear();
    mDisplay.mSelectedRegion = -1;
    if (pad >= 0 && mSound.length >= 1 && !selectedBankInMultiMode())
    {
        const auto regions = mPadManager->padParameters(pad).getRegions();
        for (const auto& region : regions)
            mDisplay.mRegions.push_back(
                {positionOf(region.start), positionOf(region.end), region.colorIndex, region.label});
        // A stale index is not shown: with three regions, an mSelectedRegion of 3 leaves the
        // display at -1.
        if (mSelectedRegion >= 0 && mSelectedRegion < static_cast<int>(regions.size()))
            mDisplay.mSelectedRegion = mSelectedRegion;
    }
    mDisplay.repaint();
}

void WaveformEditorComponent::syncFinePitchDialog()
{
    if (!mFinePitchDialog.isVisible())
        return;
    const int pad = selectedPad();
    // The dialog may only follow a pad that is both selected and shown, outside multi mode;
    // anything else gives -1 and closes it.
    const int target = pad >= 0 && !selectedBankInMultiMode() && pad == mPad ? pad : -1;
    // An unchanged target returns here, so a value being dialled in is not reset.
    if (target == mFinePitchPad)
        return;
    if (target < 0)
    {
        mFinePitchDialog.setVisible(false);
        mFinePitchPad = -1;
        takeFocus();
        return;
    }
    // Set before onCentsChanged is called below, because that callback writes to mFinePitchPad.
    mFinePitchPad = target;
    const float cents = mPadManager->padParameters(target).mirror().getFloat(PadMirrorField::finePitchCents);
    // Fractions are cut towards zero, so 12.7 becomes 12 and -12.7 becomes -12; a value that is
    // not finite becomes 0.
    mFinePitchDialog.setCents(static_cast<float>(std::isfinite(cents) ? static_cast<int>(cents) : 0));
    if (mFinePitchDialog.onCentsChanged)
        mFinePitchDialog.onCentsChanged(mFinePitchDialog.baselineCents());
}

void WaveformEditorComponent::refreshUndoState()
{
    if (mHistory.refresh())
        repaint();
}

void WaveformEditorComponent::setStatus(const juce::String& text, int ticks)
{
    mStatus.show(text, ticks);
    repaint();
}

void WaveformEditorComponent::cancelPendingGridChop()
{
    if (!mGrid.pending().isPending())
        return;
    mGrid.pending().clear();
    if (mStatus.clearWaiting())
        repaint();
}

void WaveformEditorComponent::takeFocus()
{
    // JUCE expects a component to be on screen when it asks for the keyboard focus.
    if (isShowing())
        grabKeyboardFocus();
}

// The menu is anchored to a strip one pixel high at the control's lower edge: an area at y 10 with
// height 30 gives a strip at y 40. It runs asynchronously, so the weak reference drops the result
// when the editor has gone. A dismissed menu reports 0, which onResult has to expect.
void WaveformEditorComponent::showMenuUnder(juce::PopupMenu menu, juce::Rectangle<int> area,
                                            std::function<void(WaveformEditorComponent&, int)> onResult)
{
    // A control standing in the overflow menu has no area: its menu opens under the menu's button.
    const auto screen = localAreaToGlobal(area.isEmpty() ? mControls.more : area);
    juce::WeakReference<WaveformEditorComponent> self(this);
    // The target component first: it also sets the target area (to the whole editor).
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this).withTargetScreenArea(
                           screen.withY(screen.getBottom()).withHeight(1)),
                       [self, looks = mLooks, onResult = std::move(onResult)](int result)
                       {
                           if (auto* editor = self.get())
                               onResult(*editor, result);
                       });
}

void WaveformEditorComponent::dismissMenus()
{
    // This closes every open JUCE menu, not just those the editor opened.
    juce::PopupMenu::dismissAllActiveMenus();
    mPadMenuOpen = false;
}

//==============================================================================
void WaveformEditorComponent::bankChanged(int)
{
    reloadFromPad();
}

void WaveformEditorComponent::selectedPadChanged(int)
{
    reloadFromPad();
}

void WaveformEditorComponent::padResampled(int pad)
{
    if (isVisible() && pad == mPad)
        reloadFromPad();
}

// Does nothing during a selection or region gesture, because a reload would end it. The change is
// not lost: the comparison is made afresh on the next call.
void WaveformEditorComponent::followSampleChanges()
{
    // The shown sound changed under the editor (converted to a new engine rate, replaced): the
    // editor keeps no buffer of the cache's and shows what the id holds now.
    if (!isVisible() || !isValidPadNumber(mPad) || services.sampleCache == nullptr || mSound.id.isEmpty() ||
        isBusy())
        return;
    if (mSound.changedIn(*services.sampleCache))
        reloadFromPad();
}

} // namespace ovra::ui::waveform
