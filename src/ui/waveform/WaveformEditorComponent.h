#pragma once

#include "model/BankSwitchListener.h"
#include "model/EditHistory.h"
#include "model/PadRegion.h"
#include "padedit/ChopExport.h"
#include "padedit/PadContentState.h"
#include "padedit/PadEditCommand.h"
#include "padedit/PadPointCommands.h"
#include "padedit/ResampleService.h"
#include "ui/help/HelpToggleButton.h"
#include "ui/kit/HelpTargetProvider.h"
#include "ui/kit/KnobComponent.h"
#include "ui/kit/PadMenuLookAndFeel.h"
#include "ui/kit/WaveformDisplayComponent.h"
#include "ui/kit/WaveformPadSelectorLookAndFeel.h"
#include "ui/waveform/FinePitchDialog.h"
#include "ui/waveform/InputGainSweep.h"
#include "ui/waveform/PlayRangeMath.h"
#include "ui/waveform/RegionRanges.h"
#include "ui/waveform/ScaledArtSet.h"
#include "ui/waveform/ShownSound.h"
#include "ui/waveform/TimedStatus.h"
#include "ui/waveform/TimestretchDialog.h"
#include "ui/waveform/WaveformAssignTargets.h"
#include "ui/waveform/WaveformAutoChopWorker.h"
#include "ui/waveform/WaveformCanvasChrome.h"
#include "ui/waveform/WaveformCanvasGestures.h"
#include "ui/waveform/WaveformChopCommands.h"
#include "ui/waveform/WaveformChopEdits.h"
#include "ui/waveform/WaveformConfirmation.h"
#include "ui/waveform/WaveformEditModel.h"
#include "ui/waveform/WaveformEditorServices.h"
#include "ui/waveform/WaveformEditorTuning.h"
#include "ui/waveform/WaveformGridModel.h"
#include "ui/waveform/WaveformGround.h"
#include "ui/waveform/WaveformHistoryLink.h"
#include "ui/waveform/WaveformKeyModel.h"
#include "ui/waveform/WaveformMenus.h"
#include "ui/waveform/WaveformOverviewComponent.h"
#include "ui/waveform/WaveformPlaybackFollow.h"
#include "ui/waveform/WaveformReadout.h"
#include "ui/waveform/WaveformReadoutTexts.h"
#include "ui/waveform/WaveformSampleEdits.h"
#include "ui/waveform/WaveformSurfaceLayout.h"
#include "ui/waveform/WaveformTempoField.h"
#include "ui/waveform/WaveformToolButton.h"
#include "ui/waveform/WaveformToolModes.h"
#include "ui/waveform/WaveformViewport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ovra
{
class ControlRegistry;
class DerivedSampleLedger;
class MidiAssignController;
class IEditorPlayback;
class IPadManager;
class ISampleCommitter;
class PadAnalysisController;
class PadParameters;
class SampleCache;
struct PadSampleServices;
} // namespace ovra

namespace ovra::ui::waveform
{
// The full-window sample editor of one pad: the selected pad's sample (the sample cache's own
// buffer, never copied for display) in a canvas with an overview strip under it, its play
// range as the selection, its regions as chops, its loop point and tempo grid; cut, copy,
// paste, trim and chops made by hand, by transients or by the grid, each one undo step through
// the edit history in use, tagged with the shown pad. The main view creates one, hidden, fills
// in its services and hooks and shows it for a pad; every hook may be absent.
//
// The layout keeps one rectangle per control (mControls); help targets and the assign hotspots
// read them. Every control of the header, the toolbar and the bottom row is a child component
// over its rectangle (WaveformControl: the buttons, the read-outs, the pad selector, the play pad,
// the close cross) that paints itself, its label and lamp, takes the pointer and reports its
// presses, which controlActions turns into the operations below. The editor's own mouseDown
// serves the confirmation and assign mode.
//
// What a key does is the key model's to say (WaveformKeyModel); the edits of the pad's sound
// (WaveformSampleEdits) and the commands that make chops (WaveformChopCommands) are made for each
// use over what the editor shows, and report back the steps it records and what it shows again.
//
// Message thread only, except the auto-chop worker (WaveformAutoChopWorker), which sees only its own copy
// of the sample and comes back through the message loop (dropped when the editor has gone or a
// newer request, reload or close came since).
class WaveformEditorComponent : public juce::Component,
                                public BankSwitchListener,
                                public juce::ChangeListener,
                                public juce::Timer,
                                public IResampleEditor,
                                public HelpTargetProvider
{
public:
    // The frame of the canvas: a component over the whole editor that takes no clicks and only
    // runs its paint callback.
    using CanvasChrome = WaveformCanvasChrome;

    // The rectangles of the drawn controls, written by the layout, and the tools that can stand
    // without room of their own, in the order of the surface.
    using ControlBounds = WaveformControlBounds;
    using OverflowTool = WaveformOverflowTool;
    static const std::vector<OverflowTool>& overflowTools() { return WaveformSurface::overflowTools(); }

    // The confirmation's answers that light up under the pointer (the controls, children of the
    // editor, light up by themselves).
    using Hover = WaveformConfirmation::Hover;
    using HoverFlags = WaveformConfirmation::HoverFlags;

    // The actions a controller or a host macro can drive, by their key.
    using AssignAction = WaveformAssignTargets::Action;
    // The font of the drawn controls' labels and captions, which the layout measures them in: the
    // machine's regular font at 14.72 px, set at 0.8 of its width, so that the default window
    // holds the toolbar's labels in the machine's condensed face (assets loaded only).
    static juce::Font labelFont();

    using LoopState = WaveformCanvasGestures::LoopState;

    // The title and the fixed numbers: the tick, the status line's ticks, the canvas's gesture
    // tolerance and the input gain's rest.
    using Tuning = WaveformEditorTuning;

    WaveformEditorComponent();
    ~WaveformEditorComponent() override;

    //==============================================================================
    // Services and hooks (the owner sets them; each may be absent).
    // Registers the editor as the pad manager's listener (leaving an earlier one).
    void setPadManager(IPadManager* padManager);
    // Listens to the analysis controller's results (leaving an earlier one).
    void setAnalysisController(PadAnalysisController* controller);
    IPadManager* getPadManager() const noexcept { return mPadManager; }

    // What the owner gives the editor to work with.
    WaveformEditorServices services;

    //==============================================================================
    // Opening, reloading, closing.
    void showForPad(int pad);
    void reloadFromPad();
    void closeEditor();
    // Ends BPM typing. A value outside 30..400 (or no number) is refused with a status; with
    // keepOpenWhenRefused the field then stays open, its text selected. False when refused.
    bool commitBpmEdit(bool keepOpenWhenRefused = false);

    // The history the edits go through (the editor's own until another is given; null: own).
    void setEditHistory(EditHistory* history);
    void performEdit(juce::UndoableAction* action, const juce::String& undoName);
    void afterHistoryStep(int selectedPadBefore, const juce::String& sampleIdBefore);
    void announceHistoryStep(const juce::String& verb, const juce::String& name);
    // Undo (forward: redo) one step, when no gesture is under way, keeping the part in view.
    void stepHistory(bool forward);

    // IResampleEditor
    EditHistory* editHistory() override { return &mHistory.history(); }
    void padResampled(int pad) override;

    //==============================================================================
    // Quick actions on the shown pad, the tempo field and the key menu.
    bool canEditSelectedPad() const { return shownSampleEdits().canEditSelectedPad(); }
    bool canDeletePad() const;
    void normalize()
    {
        if (sampleEdits().normalize())
            repaint();
    }
    void reverse() { sampleEdits().reverse(); }
    void toggleMakeupGain();
    void openTimeStretchDialog();
    void prepareFinePitchDialog();
    // Fine Pitch: prepares the dialog and shows it on the pad's value.
    void openFinePitchDialog();
    void beginBpmEdit();
    juce::PopupMenu buildKeyMenu();
    void showKeyMenu();
    // What the key menu does with its result (0 or less: dismissed).
    void applyKeyMenuResult(int result);
    // The SP input gain knob applied to the shown pad as a derived sample (one step).
    void setInputGain();
    // The edits of the selected pad's sound over what the editor shows, reporting to the editor;
    // without hooks, shownSampleEdits only says what they can do.
    WaveformSampleEdits sampleEdits();
    WaveformSampleEdits shownSampleEdits(WaveformSampleEdits::Hooks hooks = {}) const;

    // The confirmations, the bank menu of Export to Bank and the overlay's buttons.
    void confirmDeletePad();
    juce::PopupMenu buildExportBankMenu();
    void showExportBankMenu();
    void applyExportBankResult(int result);
    void layoutConfirmation();
    // What the open confirmation asks ("Delete pad C2?\n..."); empty while none is open.
    juce::String confirmationText() const;

    // The view: zoom by a factor around a pixel of the canvas, the wheel, the overview's request.
    void zoomAround(int width, double x, double factor);
    void wheelMoved(float x, const juce::MouseWheelDetails& wheel);
    void overviewRequested(int64_t start, int64_t end);

    // Assign targets: the hotspots (built once), the descriptors, the controller and the
    // registration while the editor is shown.
    void setMidiAssignController(MidiAssignController* controller);
    void refreshAssignHotspots();
    void buildAssignHotspots();
    std::vector<ControlDescriptor> buildAssignDescriptors();
    const AssignableHotspots& assignHotspots() const noexcept { return mAssign.hotspots(); }
    const assignTargets::Registration& assignRegistration() const noexcept { return mAssign.registration(); }
    void runAssignAction(AssignAction action);
    // What the assign targets reach: the actions and the input gain's knob.
    WaveformAssignTargets::Hooks assignHooks();

    // The texts of the read-outs ("BPM 120.0", "KEY Am*", "BPM --").
    // The pad's tempo as the BPM read-out and the stretch dialog show it (0 without one).
    double shownPadTempo() const;
    juce::String bpmReadoutText() const;
    juce::String keyReadoutText() const;

    //==============================================================================
    // Selection edits and clipboard.
    bool canEditSample() const { return shownSampleEdits().canEditSample(); }
    bool hasPlayRangeSelection() const { return shownSampleEdits().hasPlayRangeSelection(); }
    bool canCutOrCopy() const { return shownSampleEdits().canCutOrCopy(); }
    bool canPaste() const { return shownSampleEdits().canPaste(); }
    void cutSelection() { sampleEdits().removeSelection(true); }
    // Takes the selection out of the sample as one undo step, leaving the clipboard as it is.
    void deleteSelection() { sampleEdits().removeSelection(false); }
    void copySelection() { sampleEdits().copySelection(); }
    void pasteAtCursor() { sampleEdits().pasteAtCursor(); }
    void trimToPlayRange() { sampleEdits().trimToPlayRange(); }
    void trimSilence() { sampleEdits().trimSilence(); }

    // Chops.
    bool canAddChop() const { return WaveformChopCommands::canAddChop(mPadManager, mPad, mSound.length); }
    void addChop();
    void deleteSelectedChop();
    void selectChop(int index);
    void syncChopNameEditor();
    void commitChopRename();
    // The confirmation overlay: opened for a pad deletion or a chop export to a bank, answered
    // by acceptConfirmation (YES, Return) or dismissConfirmation (NO, Escape, reload, close).
    void openConfirmation(bool isDelete, int pad, int bank);
    void acceptConfirmation();
    void dismissConfirmation();
    bool isConfirmationOpen() const noexcept { return mConfirm.isOpen(); }

    // Auto-chop, grid chop, beat grid.
    bool currentPadBuffer(int& pad, const juce::AudioBuffer<float>*& buffer) const
    {
        return shownSampleEdits().currentPadBuffer(pad, buffer);
    }
    void requestAutoChopAsync();
    void requestBpmDetection();
    static juce::String gridDivisionLabel(int index) { return WaveformGridModel::divisionLabel(index); }
    static double gridDivisionBeats(int index) { return WaveformGridModel::divisionBeats(index); }
    void showGridMenu();
    void setGridDivision(int index);
    void rebuildGridLines();
    // Where the grid of the pad's sound starts.
    int64_t gridAnchor(PadParameters& pad) { return chopCommands().gridAnchor(pad); }
    void cancelPendingGridChop();

    // Play range and loop point.
    void writePlayRange(PadParameters& pad, int64_t start, int64_t end, int64_t length = -1);
    bool isWholeSample(int pad) const { return shownSampleEdits().isWholeSample(pad); }
    void writeLoopPoint(PadParameters& pad, int64_t position);
    void updateLoopMarker();

    // Regions.
    std::vector<SampleRange> regionSampleRanges(const PadParameters& pad) const;
    void applySelectedRegion();
    int regionMatchingPlayRange() const;
    static int firstFreeRegionColour(const PadParameters& pad);
    bool hasMultipleRegions() const;

    // Keeps frames [start, end) of the pad's sound as its new sound (one step).
    void cropToSelection(int pad, const juce::AudioBuffer<float>& source, int64_t start, int64_t end,
                         const juce::String& undoName)
    {
        sampleEdits().cropToSelection(pad, source, start, end, undoName);
    }

    // Mouse, keys, undo, pad menu, view and mode buttons.
    void undo() { stepHistory(false); }
    void redo() { stepHistory(true); }
    void showPadMenu();
    void togglePlay();
    void zoomIn();
    void zoomOut();
    void showWholeSample();
    void toggleZeroCrossingSnap();
    void toggleMoveMode();
    void toggleSetLoopMode();
    void toggleLoopPlayback();
    // The input stage (SP input gain and make-up gain) is in use.
    bool isInputStageOn() const;
    bool hasSelectedChop() const noexcept { return mSelectedRegion >= 0; }
    // The pad menu the pad selector opens: one submenu per bank of the pads with a sample.
    juce::PopupMenu buildPadMenu() { return WaveformMenus::pads(mPadManager, mLooks->padSelector); }

    //==============================================================================
    // Read-outs of the editor's state.
    int shownPad() const noexcept { return mPad; }
    const ViewRange& view() const noexcept { return mView.range(); }
    int64_t sampleLength() const noexcept { return mSound.length; }
    double sampleRate() const noexcept { return mSound.rate; }
    const juce::String& shownSampleId() const noexcept { return mSound.id; }
    int64_t cursor() const noexcept { return mEdit.cursor(); }
    int selectedRegion() const noexcept { return mSelectedRegion; }
    const juce::String& statusText() const noexcept { return mStatus.text(); }
    int statusTicksLeft() const noexcept { return mStatus.ticksLeft(); }
    const juce::String& padTitle() const noexcept { return mPadTitle; }
    bool canUndoNow() const noexcept { return mHistory.canUndo(); }
    bool canRedoNow() const noexcept { return mHistory.canRedo(); }
    bool isMoveMode() const noexcept { return mModes.move(); }
    bool isSetLoopMode() const noexcept { return mModes.setLoop(); }
    bool isPlaying() const noexcept { return mFollow.isPlaying(); }
    bool isLoopPlayback() const noexcept { return mFollow.isLooped(); }
    bool isBusy() const noexcept
    {
        return mEdit.selecting() || mEdit.regionDragMode() != 0 || mEdit.creatingRegion();
    }
    bool isGridChopPending() const noexcept { return mGrid.pending().isPending(); }
    int gridDivision() const noexcept { return mGrid.division(); }
    bool isExportSameChannel() const noexcept { return mConfirm.sameChannel(); }
    bool isConfirmDelete() const noexcept { return mConfirm.isDelete(); }
    int confirmBank() const noexcept { return mConfirm.bank(); }
    bool isPadSounding() const noexcept { return mFollow.isSounding(); }
    bool isMakeupGain() const noexcept { return mModes.makeupGain(); }
    bool isZeroCrossingSnap() const noexcept { return mModes.zeroCrossingSnap(); }
    bool isBpmEditing() const noexcept { return mBpmEditor.isOpen(); }
    int finePitchPad() const noexcept { return mFinePitchPad; }
    float shownPitch() const noexcept { return mFollow.shownPitch(); }
    // How often the timer repainted the two read-outs for a pitch change.
    int readoutRefreshes() const noexcept { return mFollow.readoutRefreshes(); }
    bool isHovered(Hover item) const noexcept { return mConfirm.isHovered(item); }
    bool isInputGainPending() const noexcept { return mInputGainSweep.isPending(); }
    // Auto-chop jobs on the editor's worker, running or waiting.
    int autoChopJobs() const { return mAutoChop.jobs(); }

    // The edit state the canvas gestures go through.
    const WaveformEditModel& editModel() const noexcept { return mEdit; }
    // The part of the sample the canvas shows.
    const WaveformViewport& viewport() const noexcept { return mView; }
    WaveformDisplayComponent& display() noexcept { return mDisplay; }
    WaveformOverviewComponent& overview() noexcept { return mOverview; }
    juce::TextEditor& chopNameEditor() noexcept { return mChopNameEditor; }
    juce::TextEditor& bpmEditor() noexcept { return mBpmEditor; }
    FinePitchDialog& finePitchDialog() noexcept { return mFinePitchDialog; }
    TimestretchDialog& timestretchDialog() noexcept { return mTimestretchDialog; }
    KnobComponent& inputGainKnob() noexcept { return mInputGainKnob; }
    help::HelpToggleButton& helpButton() noexcept { return mHelpButton; }
    WaveformPadSelectorLookAndFeel& padSelectorLook() noexcept { return mLooks->padSelector; }

    // Written by the layout.
    ControlBounds mControls;

    //==============================================================================
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    bool keyStateChanged(bool isKeyDown) override;
    void focusLost(FocusChangeType cause) override;
    void resized() override;

    HelpTarget helpTargetAt(juce::Point<int> point) const override;

    void bankChanged(int bank) override;
    void selectedPadChanged(int pad) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void timerCallback() override;

private:
    struct PendingSlices;

    // Refreshes.
    // Shows the view on the canvas and the overview and keeps it as the pad's; applyViewRange
    // repaints the editor too.
    void showViewOnCanvas();
    void applyViewRange();
    void setCursor(int64_t position);
    void refreshPlayRangeMarkers();
    void refreshRegionsOnDisplay();
    void syncFinePitchDialog();
    void refreshUndoState();
    void setStatus(const juce::String& text, int ticks = Tuning::statusTicks);
    // The selected pad while its selected chop exists and a sample is shown, else null.
    PadParameters* padOfSelectedRegion() const;
    void refreshInputGainKnob();
    void followSampleChanges();
    void historyChanged();
    void refreshInPlace();
    // The timer's steps: a looped playback follows edits of its range and starts again from
    // the editor's play button (returns the voice's position then), and the play cursor.
    int64_t followLoopedPlayback(int pad, bool shown, int64_t position);
    void showPlayCursor(int64_t position);
    // After the pad's sound was replaced: the remembered part stays in view.
    void keepZoom(const std::optional<std::pair<int64_t, int64_t>>& view, int pad);
    void dismissMenus();
    // The keyboard focus, when the editor is on the screen.
    void takeFocus();
    // Does what the key model says a key does; false when the key is not the editor's.
    bool performKey(const WaveformKeyModel::Action& action, const juce::KeyPress& key);
    // Help sees the selected bank's multi mode (the chop tools are absent then).
    bool helpSeesMultiMode() const;
    // The controls' actions by their rectangles: what a press on each does while it can.
    struct ControlAction
    {
        const juce::Rectangle<int>* bounds;
        std::function<bool()> usable;
        std::function<void()> action;
    };
    std::vector<ControlAction> controlActions();
    // A press on a child control, reported by it: assign mode's hotspots take it first (a
    // secondary click clears the control's bindings there), else the control acts while it can.
    void controlPressed(juce::Rectangle<int> ControlBounds::*bounds, bool secondary);
    bool controlUsable(juce::Rectangle<int> ControlBounds::*bounds);
    // Whether assign mode takes a press at a point of the editor.
    bool assignModeTakesPress(juce::Point<int> at, bool secondary);
    void showOverflowMenu();
    void runOverflowTool(int index);
    // Shows a menu of the editor's looks under one of its areas; its result reaches the editor
    // while it exists.
    void showMenuUnder(juce::PopupMenu menu, juce::Rectangle<int> area,
                       std::function<void(WaveformEditorComponent&, int)> onResult);
    // The hover flags for a pointer position (all off outside the editor).
    HoverFlags hoverFlagsAt(juce::Point<int> at) const;
    void setHoverFlags(const HoverFlags& flags);
    // A controller's input gain waiting for the knob to rest, applied when it has.
    void applyRestedInputGain(bool now);
    // The shown pad's pitch as the read-outs count it (pitch and clean turntable pitch; a value
    // that is not a number counts as 0).
    float readoutPitch() const;
    // What the read-outs show of the shown pad.
    WaveformReadoutTexts::Pad readoutPad() const;

    // Tests on the selected pad.
    int selectedPad() const { return WaveformSampleEdits::selectedPadOf(mPadManager); }
    bool selectedBankInMultiMode() const;
    bool selectedBankHasMultiMode() const;
    bool hasDecodedSample(int minimumFrames) const;
    int64_t positionOf(double fraction) const { return positionOfFraction(fraction, mSound.length); }
    DerivedSampleLedger* derivedLedger() const;
    PadPointTarget targetOfSelectedPad(int pad) const;

    // The canvas gestures and what they ask of the editor.
    class CanvasGestureHost final : public WaveformCanvasGestures::Host
    {
    public:
        explicit CanvasGestureHost(WaveformEditorComponent& editor)
            : mEditor(editor)
        {
        }
        IPadManager* pads() override;
        int selectedPad() override;
        bool confirmationOpen() override;
        bool selectedBankInMultiMode() override;
        int64_t sampleAt(double x) override;
        WaveformEditModel::Canvas canvas(int pad, const PadParameters& target, bool onInstance) override;
        const juce::AudioBuffer<float>* loopSnapAudio() override;
        const juce::AudioBuffer<float>* chopSnapAudio(const PadParameters& pad) override;
        void writePlayRange(PadParameters& pad, int64_t start, int64_t end) override;
        EndSetting wholeRangeEnd(int pad) override;
        PadPointTarget targetOf(int pad) override;
        int regionMatchingPlayRange() override;
        void takeSelectedRegionsRange() override;
        void show(unsigned shows) override;
        void showSelection(int64_t start, int64_t end) override;
        void placeCursor(int64_t position) override;
        void commit(juce::UndoableAction* action, const juce::String& undoName) override;

    private:
        WaveformEditorComponent& mEditor;
    };
    void wireCanvas();
    WaveformEditModel::Canvas editCanvas(int pad, const PadParameters& target, bool onInstance) const;
    // The chop commands over the shown sound and the grid, reporting to the editor.
    WaveformChopCommands chopCommands();
    // The audio the loop point snaps in (null: no snap).
    const juce::AudioBuffer<float>* loopSnapAudio() const;
    // A reload first ends what is open: the input gain waiting, the overlay, the dialogs, a grid
    // chop waiting, the chop's name and the tempo field, the gestures.
    void endEditsForReload();
    // Shows the selected pad's sound (its multi mode source's in a multi-mode bank) and title.
    void loadShownSample(int selected);
    void clearShownCanvas();

    // Construction.
    // The controls as child components over their rectangles, and their places.
    void addToolButtons();
    // The mode buttons' latches and lamps, Loop's lamp and arrow, the bottom row's icons.
    void styleToolButtons();
    void addReadouts();
    void placeToolButtons();
    WaveformToolButton& toolButton(juce::Rectangle<int> ControlBounds::*bounds);
    // Adds a control over a rectangle: it takes the pointer while the confirmation is closed and
    // reports its presses to controlPressed; shown and usable as controlActions says.
    template <typename Control>
    Control& addControl(juce::Rectangle<int> ControlBounds::*bounds, std::unique_ptr<Control> control)
    {
        auto& added = *control;
        added.mUsable = [this, bounds] { return controlUsable(bounds); };
        // The confirmation over the editor takes every click.
        added.mTakesPointer = [this] { return !mConfirm.isOpen(); };
        added.onPress = [this, bounds](bool secondary) { controlPressed(bounds, secondary); };
        addChildComponent(added);
        mControlParts.emplace_back(bounds, std::move(control));
        return added;
    }
    void wireChildren();
    void wireChopNameEditor();
    void applyTimestretch(TimeStretchEngine::Options options) { sampleEdits().timestretch(options); }
    void deliverAutoChop(int generation, std::vector<SampleRange> segments);

    //==============================================================================
    IPadManager* mPadManager = nullptr;
    PadAnalysisController* mAnalysisController = nullptr;

    WaveformDisplayComponent mDisplay;
    WaveformOverviewComponent mOverview;
    CanvasChrome mCanvasChrome;
    // The controls by their rectangles, and the assign badges over them (under the other
    // children, as the editor's own drawing is).
    std::vector<std::pair<juce::Rectangle<int> ControlBounds::*, std::unique_ptr<WaveformControl>>>
        mControlParts;
    CanvasChrome mBadgeLayer;
    help::HelpToggleButton mHelpButton;
    WaveformTextField mChopNameEditor;
    KnobComponent mInputGainKnob;
    TimestretchDialog mTimestretchDialog;
    FinePitchDialog mFinePitchDialog;
    // The history in use and what the undo buttons show.
    WaveformHistoryLink mHistory{*this};
    WaveformTempoField mBpmEditor;
    WaveformAutoChopWorker mAutoChop;
    // The looks of the pad and export-bank menus and of the grid and key menus. Every open menu's
    // callback holds them too, so they outlive a menu window that goes after the editor.
    struct MenuLooks
    {
        WaveformPadSelectorLookAndFeel padSelector;
        PadMenuLookAndFeel menu{false};
    };
    std::shared_ptr<MenuLooks> mLooks = std::make_shared<MenuLooks>();
    ScaledArtSet mArt;
    WaveformGround mGround;
    WaveformAssignTargets mAssign{assignHooks()};

    juce::String mPadTitle{"--"};

    int mPad = -1;
    WaveformViewport mView;
    ShownSound mSound;
    int mSelectedRegion = -1;
    WaveformToolModes mModes;
    bool mPadMenuOpen = false;
    int mFinePitchPad = -1;
    // What the keys do, and which are held.
    WaveformKeyModel mKeys;
    TimedStatus mStatus;
    WaveformConfirmation mConfirm;

    // The play button's playback, what the tick follows of it and the read-outs' pitch.
    WaveformPlaybackFollow mFollow;

    // A controller's input gain waiting for the knob to rest.
    InputGainSweep mInputGainSweep;

    // Canvas gestures: a selection gesture, a loop drag, a region gesture and the pad of every
    // gesture.
    WaveformEditModel mEdit;
    CanvasGestureHost mCanvasHost{*this};
    std::unique_ptr<WaveformCanvasGestures> mGestures;

    // A chop being renamed.
    ChopRenameGesture mRename;

    // The grid and a grid chop waiting for the pad's tempo.
    WaveformGridModel mGrid;

    JUCE_DECLARE_WEAK_REFERENCEABLE(WaveformEditorComponent)
};
} // namespace ovra::ui::waveform
