#pragma once

#include "controls/AssignTargetsRegistration.h"
#include "controls/ControlDescriptor.h"
#include "model/BankSwitchListener.h"
#include "model/EventRecord.h"
#include "processor/ActivityWake.h"
#include "ui/assign/AssignableHotspots.h"
#include "ui/drumgrid/DrumGridAssignTargets.h"
#include "ui/drumgrid/DrumGridAudition.h"
#include "ui/drumgrid/DrumGridChromePainter.h"
#include "ui/drumgrid/DrumGridEditWriter.h"
#include "ui/drumgrid/DrumGridEditorLayout.h"
#include "ui/drumgrid/DrumGridEditorServices.h"
#include "ui/drumgrid/DrumGridEntryField.h"
#include "ui/drumgrid/DrumGridGeometry.h"
#include "ui/drumgrid/DrumGridGestureModel.h"
#include "ui/drumgrid/DrumGridUndoSteps.h"
#include "ui/drumgrid/DrumGridHeaderControls.h"
#include "ui/drumgrid/DrumGridKeyMapModel.h"
#include "ui/drumgrid/DrumGridLaneLights.h"
#include "ui/drumgrid/DrumGridLaneZoomSlider.h"
#include "ui/drumgrid/DrumGridMenuKeyHold.h"
#include "ui/drumgrid/DrumGridNoteStepMaker.h"
#include "ui/drumgrid/DrumGridRowHeaderPlaces.h"
#include "ui/drumgrid/DrumGridRowHeights.h"
#include "ui/drumgrid/DrumGridRowLayout.h"
#include "ui/drumgrid/DrumGridRowsPainter.h"
#include "ui/drumgrid/DrumGridNoteSelection.h"
#include "ui/drumgrid/DrumGridNotesPainter.h"
#include "ui/drumgrid/DrumGridPadReads.h"
#include "ui/drumgrid/DrumGridPlayheadModel.h"
#include "ui/drumgrid/DrumGridSongFollowModel.h"
#include "ui/drumgrid/DrumGridPointerHost.h"
#include "ui/drumgrid/DrumGridPointerModel.h"
#include "ui/drumgrid/DrumGridRowSelection.h"
#include "ui/drumgrid/DrumGridSegmentOperations.h"
#include "ui/drumgrid/DrumGridSegmentReader.h"
#include "ui/drumgrid/DrumGridTickPace.h"
#include "ui/drumgrid/DrumGridTransport.h"
#include "ui/drumgrid/DrumGridTreeReader.h"
#include "ui/drumgrid/DrumGridTuning.h"
#include "ui/drumgrid/DrumGridViewState.h"
#include "ui/help/HelpToggleButton.h"
#include "ui/kit/HelpTargetProvider.h"
#include "ui/kit/PadMenuLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ovra
{
class IPadManager;
class MidiAssignController;
class SegmentEvents;
class SequenceEditCommand;
} // namespace ovra

namespace ovra::ui::drumgrid
{
// The full-window editor of the sequencer's active segment, in two views: "Sequencer Grid", one
// row per pad (a bank of eight or all 32), and "Piano Roll", 88 pitch lanes of one pad. Notes are
// added, drawn, erased, moved, re-pitched, re-timed and trimmed with the mouse and the keys; the
// header steps, lengthens, clears, copies and appends segments, mutes and solos pads and sets
// swing, tempo and the grid division.
//
// Every change to the project is one undoable command through the edit history: a click commits
// at once; a drag writes its changes live into the tree (republishing through services.onSequenceEdited)
// and commits one command at the release; closing the editor mid-gesture rolls the live writes
// back without a step. A gesture keeps the segment it was pressed in, whatever becomes active
// meanwhile. What a mouse event does is drumgrid::PointerModel's, which hit-tests, writes through
// drumgrid::EditWriter and keeps the running gesture in drumgrid::GestureModel (no window);
// this class converts the events, paints, and does for it what only a view can.
//
// The owner (the main view) makes one editor, sets its services and hooks (each may stay unset)
// and calls open, openPianoRoll and close. Each of the header's controls is a child component
// (drumgrid::HeaderControls) that paints what it shows and reports its presses; the layout keeps
// one rectangle per control, places the controls there, and help and the assign hotspots read
// them. Message thread only; the engine is read through the hooks.
class DrumGridEditorComponent : public juce::Component,
                                public BankSwitchListener,
                                public juce::Timer,
                                public juce::ScrollBar::Listener,
                                public HelpTargetProvider,
                                private drumgrid::PointerHost
{
public:
    using ViewMode = drumgrid::ViewMode;

    using EventGesture = drumgrid::EventGesture;
    using Rows = drumgrid::RowSelection::Rows;
    using SelectionGesture = drumgrid::SelectionGesture;

    // The assignable actions, by value.
    using GridAction = drumgrid::GridAction;

    // The header's controls' places, laid out by resized.
    using Areas = drumgrid::HeaderAreas;

    using Playhead = drumgrid::Playhead;

    DrumGridEditorComponent();
    ~DrumGridEditorComponent() override;

    //==============================================================================
    // Services and hooks (not owned; each may stay unset: every use tolerates null or empty).
    DrumGridEditorServices services;
    // Registers the editor as the pad manager's bank-switch listener, leaving an earlier one.
    void setPadManager(IPadManager* padManager);
    // What starts the tick again at rest (null: the tick only slows down).
    void setActivityWake(ActivityWake* wake);

    void setMinimumHeights(int row, int lane);
    void setMidiAssignController(MidiAssignController* controller);
    void refreshAssignHotspots();
    help::HelpToggleButton& helpButton() noexcept { return mHelpButton; }

    //==============================================================================
    // Life cycle and view.
    void open();
    void openPianoRoll();
    void close();
    void setView(ViewMode view);
    void toggleView();
    void setDivisionFromQuantize(int quantize);

    //==============================================================================
    // Geometry (pure reads of the members).
    int ppq() const;
    int gridPpq() const;
    int divisionStep() const;
    int64_t segmentLengthTicks() const;
    double currentTempo() const { return transport().tempo(); }
    // The tempo of the project or transport, whether or not an outside clock leads.
    double ownTempo() const { return transport().ownTempo(); }
    double ticksPerSecond() const;
    // The rows the view shows and where each lies, as the view is now.
    drumgrid::RowLayout rowLayout() const noexcept;
    int rowCount() const noexcept { return rowLayout().count(); }
    int baseRowHeight() const { return rowLayout().baseHeight(); }
    int rowHeight(int row) const { return rowLayout().height(row); }
    int rowTop(int row) const { return rowLayout().top(row); }
    bool uniformLanes() const { return rowLayout().uniformLanes(); }
    int rowAtOffset(int offset) const { return rowLayout().atOffset(offset); }
    int rowAt(int y) const { return rowLayout().at(y); }
    juce::Rectangle<int> rowBounds(int row) const { return rowLayout().bounds(row); }
    int maxRowScroll() const { return rowLayout().maxScroll(); }
    void setRowScroll(int value) override;
    void centreRow(int row);
    // Centres the row waiting to be shown once the grid has a height; false while none waits or
    // the grid has none.
    bool revealPendingRow();
    void updateRowScrollBar();
    int padOfRow(int row) const noexcept { return rowLayout().padOf(row); }

    drumgrid::TimeAxis timeAxis() const;
    double xOf(int64_t tick) const;
    int64_t tickAt(double x) const;
    int64_t snapTick(int64_t tick) const;
    void setTimeScroll(int64_t value);
    void stepTimeZoom(int direction);
    void clampTimeView();
    void updateTimeScrollBar();

    // What the grid reads of the pads (see drumgrid::PadReads).
    int pianoRollPad() const { return pads().pianoRollPad(); }
    float pianoRollPadPitch() const { return padPitch(pianoRollPad()); }
    bool pianoRollPadHasInstrument() const;
    bool lanesLimited() const;
    bool isLanePlayable(int lane) const;
    int clampLaneToPlayable(int lane, int keep) const;
    int rowOfEvent(const EventRecord& event) const;
    double basePitchOfEvent(const EventRecord& event) const;
    bool padHostsInstrument(int pad) const { return pads().hostsInstrument(pad); }
    bool padIsGated(int pad) const { return pads().isGated(pad); }
    float padPitch(int pad) const { return pads().pitch(pad); }

    juce::Rectangle<float> noteRect(const EventRecord& event, int row) const;
    // A grid row's pad tile and buttons (none in the piano roll; see drumgrid::rowHeaderPlaces).
    juce::Rectangle<int> rowClearButtonArea(int row) const { return rowHeader(row).clear; }
    juce::Rectangle<int> rowSoloButtonArea(int row) const { return rowHeader(row).solo; }
    juce::Rectangle<int> rowMuteButtonArea(int row) const { return rowHeader(row).mute; }
    juce::Rectangle<int> padTileArea(int row) const { return rowHeader(row).tile; }
    juce::Rectangle<int> noteDeleteButtonArea() const;
    int sliderColumnWidth() const noexcept { return drumgrid::sliderColumnWidth(mRowHeights); }

    void scrollBarMoved(juce::ScrollBar* bar, double newRangeStart) override;
    void resized() override;

    //==============================================================================
    // Sequence edits (committed through drumgrid::EditWriter, built by drumgrid::NoteStepMaker).
    // Names the step (its type's name unless one is given), files it under its first pad and commits it.
    void commitEdit(std::unique_ptr<SequenceEditCommand> command, const juce::String& name = {});
    EventRecord newEventAt(int row, int64_t tick) override;
    int addHit(int row, int64_t tick);
    void deleteHit(int eventId);
    void deleteSelection();
    void clearPadRow(int row);
    void nudgeHit(int deltaTicks);
    void nudgeSelection(int deltaTicks);
    void shiftHitPitch(int semitones);
    void shiftSelectionPitch(int semitones);
    void pruneSelection()
    {
        mNotes.prune([this](int id) { return findEvent(id).has_value(); });
    }
    void undoEdit() { stepHistory(false); }
    void redoEdit() { stepHistory(true); }
    // One step back (or forward) through the history, named in the toast.
    void stepHistory(bool redo);

    // Segment operations (see drumgrid::SegmentOperations).
    void stepSegment(int delta);
    void stepLength(int delta);
    void clearSegment();
    void copySegment() { segmentOperations().copySegment(); }
    void pasteSegment();
    void writeActiveSegment(int segment) { mEdits.writeActiveSegment(segment); }
    int activeSegment() const;

    // Mute, solo, swing and tempo.
    void toggleMute(int pad) { toggleMuteOrSolo(pad, false); }
    void toggleSolo(int pad) { toggleMuteOrSolo(pad, true); }
    // Mute or solo of one pad flipped as one undo step, passed on to the engine.
    void toggleMuteOrSolo(int pad, bool solo) override { segmentOperations().toggleMuteOrSolo(pad, solo); }
    double activeSegmentSwing() const
    {
        return drumgrid::SegmentOperations::swingOf(services.sequencerState, mTree.segments(), editSegment());
    }
    void setSwingFromUi(double percent);
    void openSwingMenu();
    // Return keeps a field open on a value it refuses; a loss of focus closes it either way.
    void commitSwingEntry(bool onReturn = false);
    void beginTempoEntry() override;
    void commitTempoEntry(bool onReturn = false);
    void setTempoFromUi(double bpm) override;

    // Header menus.
    void openBankMenu();
    void openPadMenu();
    void openDivisionMenu();
    juce::PopupMenu buildBankMenu() const;
    juce::PopupMenu buildPadMenu() const;
    juce::PopupMenu buildDivisionMenu() const;
    juce::PopupMenu buildSwingMenu() const;
    void applyBankMenuResult(int result);
    void applyPadMenuResult(int result);
    void applyDivisionMenuResult(int result);
    void applySwingMenuResult(int result);
    juce::String padDisplayName(int pad) const { return pads().displayName(pad); }

    // Assignable actions and help.
    void buildAssignHotspots();
    std::vector<ControlDescriptor> buildAssignDescriptors();
    void runGridAction(GridAction action);
    const AssignableHotspots& assignHotspots() const noexcept { return mAssignHotspots; }
    const assignTargets::Registration& assignRegistration() const noexcept { return mAssignRegistration; }
    HelpTarget helpTargetAt(juce::Point<int> point) const override;

    //==============================================================================
    // Mouse, wheel, keys, focus.
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed(const juce::KeyPress& key) override;
    bool keyStateChanged(bool isKeyDown) override;
    // A key without modifiers: the transport's space, deleting, nudging and re-pitching notes.
    bool plainKeyPressed(int keyCode);
    // What a key's command does here (false: the key is not the grid's).
    bool runKeyCommand(drumgrid::KeyCommand command);
    // Escape: leaves help, then drops the row selection, then closes the editor.
    void pressEscape();
    // Every row and every note the view shows selected.
    void selectEverything();
    void focusLost(FocusChangeType cause) override;
    void focusGained(FocusChangeType cause) override;
    // After one of the grid's menus: the keyboard comes back to the grid (or its open field).
    void takeKeysBackAfterMenu();
    // From the moment one of the grid's menus shows until its choice has been applied, keys
    // that reach the grid wait: a busy program reads those typed straight after the click on
    // an item together with the click, before the choice comes through (Manual... has not yet
    // opened its field). Once applied, they go where they would have gone had they come later.
    void holdKeysUntilMenuChoice(const juce::PopupMenu& menu);
    void passOnKeysHeldForMenu();
    void bankChanged(int newActiveBank) override;
    void selectedPadChanged(int selectedPad) override;
    void banksWillRebuild() override;
    bool isIdle() const noexcept;
    // The machine plays its song: Run/Stop and Rec play the song, and the grid turns to each
    // step's segment as it plays (the song lamp is lit).
    bool songModeOn() const { return services.songMode(); }
    void pressPlay();
    void pressRecord();

    // Timer and painting.
    void timerCallback() override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    // The playhead is placed again at the next tick (the owner's recording key calls it).
    void resetPlayhead() noexcept;

    //==============================================================================
    // Read-outs for the owner and the tests.
    ViewMode view() const noexcept { return mShown.view; }
    int division() const noexcept { return mShown.division; }
    double timeZoom() const noexcept { return mScroll.timeZoom; }
    int64_t timeScroll() const noexcept { return mScroll.time; }
    int rowScroll() const noexcept { return mScroll.rows; }
    bool showsAllPads() const noexcept { return mShown.allPads; }
    int shownBank() const noexcept { return mShown.bank; }
    const Areas& areas() const noexcept { return mLayout.header; }
    juce::Rectangle<int> gridArea() const noexcept { return mLayout.grid; }
    juce::Rectangle<int> rowHeaderArea() const noexcept { return mLayout.rowHeaders; }
    juce::Rectangle<int> velocityStripArea() const noexcept { return mLayout.velocityStrip; }
    const std::vector<int>& selectedEventIds() const noexcept { return mNotes.ids(); }
    int primaryEventId() const noexcept { return mNotes.primary(); }
    bool isSelectTool() const noexcept { return mNotes.selectTool(); }
    // The velocity a vertical note drag has reached, as shown beside the note ("45%"); empty
    // while no such drag runs.
    juce::String velocityDragReadout() const;
    // The type size of the label in a pad tile.
    static float padLabelFontHeight(juce::Rectangle<int> tile) noexcept { return drumgrid::padLabelFontHeight(tile); }
    // The pad's lane shows its trigger light.
    bool isLaneLit(int pad) const noexcept { return mLaneLights.isLit(pad); }
    const Playhead& playhead() const noexcept { return mPlayhead.playhead(); }
    int copiedSegment() const noexcept { return mEdits.copiedSegment(); }
    EventGesture eventGesture() const noexcept { return mGesture.eventGesture(); }
    int pendingWaveformRequests() const noexcept { return mNotesPainter.waveforms().waiting(); }
    int builtWaveforms() const noexcept { return mNotesPainter.waveforms().size(); }
    bool hasWaveformFor(const juce::String& sampleId) const;
    bool isLaneSelected(int lane) const noexcept { return mRowSelection.isSelected(Rows::lanes, lane); }
    juce::TextEditor& tempoEditor() noexcept { return mTempoEditor; }
    juce::TextEditor& swingEditor() noexcept { return mSwingEditor; }
    juce::Slider& laneZoomSlider() noexcept { return mLaneZoomSlider; }
    juce::ScrollBar& timeScrollBar() noexcept { return mTimeScrollBar; }
    juce::ScrollBar& rowScrollBar() noexcept { return mRowScrollBar; }
    float rowHeightFactor(int pad) const noexcept { return mRowHeights.factor(false, pad); }
    void setSelection(std::vector<int> eventIds, int primary);

private:
    drumgrid::PadReads pads() const noexcept { return drumgrid::PadReads(mPadManager); }
    // The transport as the grid reads and presses it (see drumgrid::Transport).
    drumgrid::Transport transport() const noexcept { return drumgrid::Transport(services); }
    drumgrid::RowHeaderPlaces rowHeader(int row) const;
    drumgrid::NoteLayout noteLayout() const;
    // Which row each note lies in, for the view as it is.
    drumgrid::NoteRows noteRows() const;

    // The notes of a segment as records (see drumgrid::SegmentReader).
    const std::vector<EventRecord>& currentEvents(int segment) const { return mTree.notes(segment); }

    // Layout (see drumgrid::layOutEditor).
    int closeCornerInset() const;

    // Where a zoom step keeps the selected note: its x right of the time axis's left while it shows.
    std::optional<double> primaryNoteAnchor() const;

    // Segment and events of the gesture (the press's segment while one runs).
    int editSegment() const;
    // The edits of the edited segment's notes over the selection.
    drumgrid::NoteStepMaker noteSteps();
    juce::ValueTree segmentTree(int segment) const { return mTree.segmentTree(segment); }
    // The segment to read: never creates one.
    const SegmentEvents& readSegment(int segment) const { return mTree.read(segment); }
    std::vector<EventRecord> segmentEvents(int segment) const { return mTree.notes(segment); }
    std::optional<EventRecord> findEvent(int eventId) const { return mTree.find(editSegment(), eventId); }
    bool segmentHoldsNotes(int segment) const { return mTree.holdsNotes(segment); }
    int lengthBarsOf(int segment) const { return mTree.lengthBarsOf(segment); }
    // A drag's live writes into the edited segment.
    void writeLive(const EventRecord& event) { mEdits.write(editSegment(), event); }
    void addLive(const EventRecord& event) { mEdits.add(editSegment(), event); }
    void removeLive(int eventId) { mEdits.remove(editSegment(), eventId); }
    void insertLive(const EventRecord& event, int index) { mEdits.insert(editSegment(), event, index); }
    void afterLiveWrite() { mEdits.afterLiveWrite(); }
    void republish() { mEdits.republish(); }
    bool recording() const { return mEdits.recording(); }
    void toast(const juce::String& text) const { mEdits.toast(text); }
    void applyPrimaryRule(int requested) { mNotes.applyPrimaryRule(requested); }
    // The segment commands over the edited segment (see drumgrid::SegmentOperations).
    drumgrid::SegmentOperations segmentOperations();
    drumgrid::SegmentHooks makeSegmentHooks();
    // The tempo and swing fields: what Return, Escape and a loss of focus do.
    void wireEntryFields();
    void afterSegmentChange();

    // Mouse helpers.
    int noteAt(int row, double x) const;
    bool pressed(juce::Rectangle<int> area) const;
    // The view and a mouse event as the pointer model reads them, and what only the view does for it.
    drumgrid::PointerModel::View pointerView() const;
    drumgrid::PointerModel::Pointer pointerAt(const juce::MouseEvent& e) const;
    void repaintGrid() override { repaint(); }
    void rowsResized() override;
    void hintOneShot() override;
    void selectPad(int pad) override;
    TrimSound trimSound(const EventRecord& event) override;
    // The view's rows as the row selection knows them: pads or lanes, the key of a row, of each row.
    Rows shownRows() const noexcept;
    void startAudition(int row) override;
    void releaseAudition() override;
    void updateMarquee(juce::Point<int> point);
    // Commits a finished gesture's step, showing its name when the step asks for it.
    void commitStep(drumgrid::UndoStep step);
    void lightTriggeredLanes();
    void repaintLaneOfPad(int pad);
    void rollBackGesture();
    // What every press does first (the keyboard to the grid, assign mode's clicks); false when
    // assign mode took the press.
    bool takePress(const juce::MouseEvent& e);
    // The header's controls: what they show and what their presses do.
    void wireHeader();
    void wireHeaderButtons();
    void wireHeaderReadouts();
    void onHeaderPress(drumgrid::HeaderControl& control, std::function<void()> action);
    drumgrid::PianoLanes pianoLanes() const;

    // Timer parts.
    class RestWake final : public ActivityWake::Watcher
    {
    public:
        explicit RestWake(DrumGridEditorComponent& grid)
            : mGrid(grid)
        {
        }
        void activityRaised() override { mGrid.wakeTimer(); }

    private:
        DrumGridEditorComponent& mGrid;
    };
    // Starts the 16 ms tick of a shown grid whose tick stopped at rest.
    void wakeTimer();
    void paceTimer();
    void buildWaveforms();
    void autoscrollMarquee();
    void followSong();
    void placePlayhead();
    // The band the playhead's line crosses: the grid's rows and the piano roll's velocity strip.
    juce::Rectangle<int> playheadBand() const;
    void dropWaveforms();

    // Painting parts.
    void paintChrome(juce::Graphics& g);
    // Everything the window, header, rows and grid lines show, to know when their image is stale.
    juce::MemoryBlock chromeKey(float scale) const;
    // The part of that key the header's controls and read-outs show.
    void writeHeaderKey(juce::MemoryOutputStream& key) const;
    void paintRows(juce::Graphics& g);
    void paintGridLines(juce::Graphics& g);
    // The notes as the painter draws them, from the view as it is.
    void paintNotes(juce::Graphics& g);
    void paintVelocityStrip(juce::Graphics& g);
    void paintOverlays(juce::Graphics& g);

    // Services.
    IPadManager* mPadManager = nullptr;
    MidiAssignController* mAssignController = nullptr;

    // View state.
    drumgrid::ShownRows mShown;
    // The rows' and lanes' heights: minimums, own factors, the lanes' zoom.
    drumgrid::RowHeights mRowHeights;
    drumgrid::ScrollState mScroll;
    drumgrid::EditorLayout mLayout;

    // Selection and gestures.
    // The selected notes, the primary note and the select tool.
    drumgrid::NoteSelection mNotes;
    // The selected pads of the grid and lanes of the piano roll.
    drumgrid::RowSelection mRowSelection;
    // The sound a press on a row's header or a piano key holds.
    drumgrid::Audition mAudition;
    // The running gesture's rules and what it met at the press (the notes, the tempo read-out, the rows).
    drumgrid::GestureModel mGesture;
    // The lanes' trigger lights, from the pads' hit counts at each tick.
    drumgrid::LaneLights mLaneLights;
    // Whether this opening told why a one-shot pad's note does not stretch.
    bool mOneShotHintShown = false;
    bool mSpaceHeld = false;

    // Timer and waveforms.
    // Where the playhead lies and whether the view follows it.
    drumgrid::PlayheadModel mPlayhead;
    // Which segment the grid shows while a song plays (not the song's while a take records).
    drumgrid::SongFollowModel mSongFollow;
    drumgrid::TickPace mPace;
    ActivityWake* mActivityWake = nullptr;
    RestWake mRestWake{*this};
    double mShownTempo = 0.0;
    bool mShownSongMode = false;
    // The window, header, rows and grid lines as one image.
    drumgrid::ChromeLayer mChromeLayer;
    // The notes, their waveforms and the image they are painted from.
    drumgrid::NotesPainter mNotesPainter{[this] { wakeTimer(); }};
    int mGestureSerial = 0;

    // The segments as read from the sequencer's tree.
    drumgrid::TreeReader mTree{services};
    // The live writes and the commits through the edit history, the name of the last one and the
    // copied segment.
    drumgrid::EditWriter mEdits{services, [this] { repaint(); }};
    // What each mouse event does: hit-tests, drives the gesture above, writes through mEdits.
    drumgrid::PointerModel mPointer{mGesture, mNotes, mRowSelection, mRowHeights, mAudition, mEdits,
                                    mTree.segments(), *this};

    // Children.
    drumgrid::HeaderControls mHeader;
    help::HelpToggleButton mHelpButton;
    drumgrid::EntryField mTempoEditor{6};
    drumgrid::EntryField mSwingEditor{5};
    drumgrid::MenuKeyHold mMenuKeys;
    juce::ScrollBar mRowScrollBar{true};
    juce::ScrollBar mTimeScrollBar{false};
    mutable PadMenuLookAndFeel mMenuLook{false};
    drumgrid::LaneZoomSlider mLaneZoomSlider;

    // Assign targets.
    bool mHotspotsBuilt = false;
    assignTargets::Registration mAssignRegistration;
    AssignableHotspots mAssignHotspots;

    JUCE_DECLARE_WEAK_REFERENCEABLE(DrumGridEditorComponent)
    JUCE_DECLARE_NON_COPYABLE(DrumGridEditorComponent)
};
} // namespace ovra::ui::drumgrid
