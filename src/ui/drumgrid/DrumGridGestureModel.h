#pragma once

#include "model/EventRecord.h"
#include "sequencer/EventDragRules.h"
#include "ui/drumgrid/DrumGridGeometry.h"
#include "ui/drumgrid/DrumGridUndoSteps.h"

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace ovra
{
class SequencerState;
} // namespace ovra

namespace ovra::ui::drumgrid
{
// A press becomes a drag once the pointer is this far from it; a release this near is a click.
inline constexpr int dragThresholdPx = 4;
inline constexpr int clickTolerancePx = 3;

enum class EventGesture : int
{
    None = 0,
    Move,
    Velocity,
    GateLength,
    TrimStart,
    VelocityStrip,
    Draw,
    Marquee,
    GroupMove
};

enum class SelectionGesture : int
{
    None = 0,
    MarqueePending,
    GroupPending,
    Consumed
};

// The lanes of the piano roll's pad: where a note sits and which lanes the pad may play.
struct PianoLanes
{
    float padPitch = 0.0f;
    bool hostsInstrument = false;
    // An SP-1200 pad without an instrument plays only its sixteen lanes.
    bool limited = false;

    // The pitch a note plays at before its own offset: the pad pitch captured with it, unless
    // an instrument plays the pad.
    double basePitchOf(const EventRecord& event) const noexcept;
    int laneOf(const EventRecord& event) const noexcept;
    bool isPlayable(int lane) const noexcept;
    // lane brought inside the playable lanes, or no further out than keep.
    int clampToPlayable(int lane, int keep) const noexcept;
    LaneRange range() const noexcept;
    // delta limited so that no note moves further outside the playable lanes than it stands.
    int clampShift(int delta, const std::vector<EventRecord>& events) const noexcept;
};

// Where on its note a press lands: a Gate pad's note stretches at its end and, in the grid,
// trims at the start of a note with a length; a one-shot pad's note has no edge to pull.
enum class NoteEdge
{
    body,
    gateEnd,
    start,
    oneShotEnd,
};
// x against a note drawn width pixels from left; each edge reaches 0.3 of its width, 6 to 12 px.
NoteEdge noteEdgeAt(double x, float left, float width, bool gated, bool gridView, bool hasLength) noexcept;

// The points a sweep from `from` to `to` passes, at most step pixels apart, `to` the last.
std::vector<juce::Point<float>> sweepPoints(juce::Point<float> from, juce::Point<float> to, double step);

// What a left or erase press on the grid's notes area starts.
enum class GridPress
{
    eraseSweep,      // the erase button or Ctrl: notes under the pointer go
    toggleSelection, // select tool with Shift on a note
    marquee,         // select tool on no note
    cell,            // no selection, no note: a click adds, a drag draws
    note,            // no selection, on a note: a drag moves or shapes it
    group,           // a selection: a drag moves it as one
    nothing,         // a selection, the press on no note
};
struct GridPressRule
{
    GridPress starts = GridPress::nothing;
    bool clearsSelection = false; // the selection is dropped before it starts
};
GridPressRule gridPressRule(bool erase, bool selectTool, bool shift, bool onNote, bool noteSelected,
                            bool anySelected) noexcept;

// What a release ends the gesture with.
enum class Release
{
    nothing,
    clearSelection, // a marquee click without Shift
    settleMarquee,  // a marquee drawn: the rows settle on whole lanes
    selectPressed,  // a click on a note of a selection
    commitGroup,    // a group moved or a velocity sweep
    commitDraw,     // notes drawn
    addAtCell,      // a click on an empty cell: a note there, or the one already there chosen
    makePrimary,    // a click on a note
    commitNote,     // a drag on a note
};

// Where a drag on the notes goes, by what its press started.
enum class DragRoute
{
    none,
    eraseSweep,
    draw,
    velocityStrip,
    note,
    selection, // a marquee or a group move
};

// The rules and the memory of the one gesture that runs, over plain values: told what a press
// met and where the pointer is (PointerModel hit-tests), it says what the press starts, what the
// drag shows at each step (the note moved, the group's shift, the marquee) and which step, under
// which undo name, the release commits. It keeps the notes as they were at the press to build
// that step and to roll a drag back; it reads no tree, writes nothing and knows no view.
class GestureModel
{
public:
    // Press. Every press past the header starts here; a press on the notes area then names the
    // segment, row and note it met.
    void beginPress(bool shift) noexcept;
    // Edits go to the active segment until the next press names one.
    void clearSegment() noexcept { mSegment = -1; }
    void pressGrid(int segment, int row, juce::Point<float> position, int64_t timeScroll, int rowScroll, int noteId,
                   bool erase, bool onPrimaryNoteDelete) noexcept;
    void startErase() noexcept;
    void consumePress() noexcept;
    void startMarquee(bool additive, std::vector<int> selection, std::vector<int> selectedRows, juce::Point<int> point);
    void pressCell(int64_t snappedTick) noexcept;
    void pressNote(const EventRecord& note, int64_t pointerTick, NoteEdge edge) noexcept;
    // The pressed note is gone: the press starts nothing.
    void dropPress() noexcept;
    // The selection as it stands, with each note's place in the segment's events (-1: not found).
    void pressGroup(std::vector<EventRecord> notes, std::vector<int> positions, const EventRecord& pressed,
                    int64_t pointerTick, int lane, int pad);
    void pressVelocityStrip(int segment, int noteId, juce::Point<float> position) noexcept;

    // Drag.
    DragRoute dragRoute() const noexcept;
    bool beyondThreshold(juce::Point<float> pointer) const noexcept;
    // The first move past the threshold picks the note drag; false until then.
    bool startNoteDrag(juce::Point<float> pointer, bool pianoRoll) noexcept;
    // The drag pulls a one-shot pad's note end sideways (the note stays where it is).
    bool pullsOneShotEnd(juce::Point<float> pointer) const noexcept;
    bool startDraw(juce::Point<float> pointer) noexcept;
    bool startSelectionDrag(juce::Point<float> pointer) noexcept;

    struct NotePointer
    {
        int64_t tick = 0;        // the tick under the pointer, unsnapped
        int lane = 0;            // the lane under it, limited to the lanes
        double velocityUnit = 1; // pixels of the whole velocity range
        int64_t length = 0;      // the segment's length in ticks
        int step = 1;            // the division's step in ticks
        bool pianoRoll = false;
        PianoLanes lanes;
        TrimSound sound; // the sound under the note, for a start trim
    };
    // The pressed note as the drag shows it now; nullopt when that is how it stands.
    std::optional<EventRecord> draggedNote(const EventRecord& current, juce::Point<float> pointer,
                                           const NotePointer& at) const;

    // The group's shift for a pointer tick and lane; false when it did not change.
    bool shiftGroup(int64_t pointerTick, int lane, int64_t length, int step, bool pianoRoll, const PianoLanes& lanes);
    // The group's note i shifted as the drag shows it.
    EventRecord shiftedNote(size_t index, bool pianoRoll, const PianoLanes& lanes) const;
    int groupPosition(size_t index) const noexcept;

    // The points the sweep passes since the last step, now ended at pointer.
    std::vector<juce::Point<float>> sweepTo(juce::Point<float> pointer, double step);
    // A draw at row and tick when the last one was elsewhere.
    bool drawsNewCell(int row, int64_t tick) noexcept;
    void noteDrawn(const EventRecord& note);
    // A note this draw made, moved to another lane: the note as moved (nullopt when not drawn here or on it).
    std::optional<EventRecord> drawnOntoLane(const EventRecord& note, int lane, const PianoLanes& lanes);
    void noteErased(const EventRecord& note, int index);
    // The erased notes, last first, with their places; cleared.
    std::vector<std::pair<EventRecord, int>> takeErased();
    void noteSwept(const EventRecord& note);
    double lastStripX() const noexcept { return mLastStripX; }
    void setLastStripX(double x) noexcept { mLastStripX = x; }

    // The marquee from the press to point, following the scroll since the press.
    juce::Rectangle<float> marqueeTo(juce::Point<int> point, int64_t timeScroll, int rowScroll,
                                     juce::Rectangle<int> grid) noexcept;

    // Release.
    // A click started and ended on the primary note's delete button (the view checks the button).
    bool isNoteDeleteClick(juce::Point<float> release) const noexcept;
    bool isClick(juce::Point<float> release) const noexcept;
    Release releaseAt(juce::Point<float> release) const noexcept;
    UndoStep noteStep(const EventRecord& now, bool pianoRoll, SequencerState* state) const;
    UndoStep groupStep(const std::function<std::optional<EventRecord>(int)>& now, SequencerState* state) const;
    UndoStep drawStep(SequencerState* state) const;
    UndoStep eraseStep(SequencerState* state) const;

    // Closing mid-gesture: the notes to write back as they were and those to remove.
    struct RollBack
    {
        std::vector<EventRecord> rewrite;
        std::vector<int> remove;
    };
    RollBack rollBack() const;

    // The drags of the header and the row headers, each from its press to its release (apart
    // from the notes' gestures above, and not ended by reset).
    // The tempo read-out: a drag up raises the tempo a quarter per pixel, down lowers it; a
    // release where it was pressed is a click that opens its entry.
    void pressTempo(double tempoAtPress, juce::Point<float> position) noexcept;
    bool tempoPressed() const noexcept { return mTempoPressed; }
    // The tempo the drag sets now; nullopt while the pointer is within the drag threshold.
    std::optional<double> draggedTempo(juce::Point<float> pointer) const noexcept;
    // Ends the drag: true when it was a click.
    bool releaseTempo(juce::Point<float> position) noexcept;

    // The row headers of rows taller than the view: a drag scrolls them; a release where it was
    // pressed selects the pressed row with the press's modifiers, unless the press erased.
    void pressRowHeader(int y, int rowScroll, int row, int modifierFlags, bool erase) noexcept;
    bool rowHeaderPressed() const noexcept { return mRowHeaderPressed; }
    int rowHeaderScroll(int y) const noexcept { return mRowHeaderScrollAtPress + mRowHeaderPressY - y; }
    struct RowClick
    {
        int row = -1;
        int modifierFlags = 0;
    };
    // Ends the drag: the row a click selects (nullopt: a drag, an erase or no row).
    std::optional<RowClick> releaseRowHeader(int y) noexcept;

    // A row's lower edge: a drag sets the row's height (and that of the selected rows when the
    // row is one of them) as a factor of the base height, from 8 px to the highest given.
    void pressRowEdge(int row, int y, int heightAtPress, bool rowSelected) noexcept;
    int resizedRow() const noexcept { return mResizedRow; }
    bool resizesSelection() const noexcept { return mResizesSelection; }
    // 1 within two per cent of the base height.
    float rowHeightFactor(int y, int baseHeight, int highest) const noexcept;
    void releaseRowEdge() noexcept { mResizedRow = -1; }
    // Closing: every one of these drags ends.
    void endHeaderDrags() noexcept;
    // The ids of the notes the gesture rewrites live, sorted (empty when none).
    std::vector<int> movingEventIds() const;
    void reset();
    void stopErasing() noexcept;

    // Read-outs.
    bool idle() const noexcept;
    EventGesture eventGesture() const noexcept { return mEventGesture; }
    SelectionGesture selectionGesture() const noexcept { return mSelectionGesture; }
    int segment() const noexcept { return mSegment; }
    int pressRow() const noexcept { return mPressRow; }
    int64_t pressTick() const noexcept { return mPressTick; }
    int pressedEventId() const noexcept { return mPressedEventId; }
    const EventRecord& pressedNote() const noexcept { return mPressedNote; }
    juce::Point<float> pressPosition() const noexcept { return mPressPosition; }
    bool pressShift() const noexcept { return mPressShift; }
    bool pressIsErase() const noexcept { return mPressIsErase; }
    bool erasing() const noexcept { return mErasing; }
    bool erasedAny() const noexcept { return !mErased.empty(); }
    bool drewAny() const noexcept { return !mDrawn.empty(); }
    int drawnFirstPad() const noexcept { return mDrawn.empty() ? -1 : mDrawn.front().eventPad; }
    const std::vector<EventRecord>& drawn() const noexcept { return mDrawn; }
    bool marqueeAdditive() const noexcept { return mMarqueeAdditive; }
    const std::vector<int>& selectionAtMarqueeStart() const noexcept { return mSelectionAtMarqueeStart; }
    const std::vector<int>& rowsAtMarqueeStart() const noexcept { return mRowsAtMarqueeStart; }
    juce::Rectangle<float> marquee() const noexcept { return mMarqueeRect; }
    juce::Point<int> lastMarqueePoint() const noexcept { return mLastMarqueePoint; }
    const std::vector<EventRecord>& group() const noexcept { return mGroup; }
    int groupPressPad() const noexcept { return mGroupPressPad; }
    int64_t groupTickShift() const noexcept { return mGroupTickDelta; }
    int groupLaneShift() const noexcept { return mGroupLaneDelta; }

private:
    int mSegment = -1;
    int mPressRow = -1;
    int64_t mPressTick = 0;
    juce::Point<float> mPressPosition;
    int64_t mPressTimeScroll = 0;
    int mPressRowScroll = 0;
    bool mPressShift = false;
    bool mPressIsErase = false;
    bool mPressOnNoteDelete = false;
    bool mPressOnOneShotEnd = false;
    bool mHoldsStill = false; // a sideways pull on a one-shot note's end: the note stays
    int mPressedEventId = -1;
    EventRecord mPressedNote;
    int64_t mGrabOffset = 0;
    bool mOnGateEndEdge = false;
    bool mOnStartEdge = false;
    EventGesture mEventGesture = EventGesture::None;
    SelectionGesture mSelectionGesture = SelectionGesture::None;

    bool mMarqueeAdditive = false;
    std::vector<int> mSelectionAtMarqueeStart;
    std::vector<int> mRowsAtMarqueeStart;
    juce::Rectangle<float> mMarqueeRect;
    juce::Point<int> mLastMarqueePoint;

    std::vector<EventRecord> mGroup;
    // Where each note of the group stood in the events when the group was pressed (a group move
    // rewrites in place, so the positions hold while it runs).
    std::vector<int> mGroupPositions;
    int64_t mGroupPressTick = 0;
    int64_t mGroupGrabOffset = 0;
    int mGroupPressLane = 0;
    int mGroupPressPad = -1;
    int64_t mGroupTickDelta = 0;
    int mGroupLaneDelta = 0;

    std::vector<EventRecord> mDrawn;
    int mLastDrawRow = -1;
    int64_t mLastDrawTick = -1;
    juce::Point<float> mLastSweepPoint;
    bool mErasing = false;
    std::vector<EventRecord> mErased;
    // Where each erased note stood in the segment's events when it was removed.
    std::vector<int> mErasedIndices;
    std::vector<EventRecord> mStripSnapshot;
    double mLastStripX = 0.0;

    bool mTempoPressed = false;
    double mTempoAtPress = 90.0;
    juce::Point<float> mTempoPress;
    bool mRowHeaderPressed = false;
    int mRowHeaderPressY = 0;
    int mRowHeaderScrollAtPress = 0;
    int mRowHeaderRow = -1;
    int mRowHeaderModifiers = 0;
    bool mRowHeaderErase = false;
    int mResizedRow = -1;
    int mResizePressY = 0;
    int mHeightAtPress = 0;
    bool mResizesSelection = false;
};
} // namespace ovra::ui::drumgrid
