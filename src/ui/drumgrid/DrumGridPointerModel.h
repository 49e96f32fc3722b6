#pragma once

#include "model/EventRecord.h"
#include "sequencer/EventDragRules.h"
#include "ui/drumgrid/DrumGridUndoSteps.h"
#include "ui/drumgrid/DrumGridNotesPainter.h"
#include "ui/drumgrid/DrumGridRowLayout.h"
#include "ui/drumgrid/DrumGridRowSelection.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <vector>

namespace ovra
{
class SequencerState;
} // namespace ovra

namespace ovra::ui::drumgrid
{
class Audition;
class EditWriter;
class GestureModel;
class NoteSelection;
class PointerHost;
class RowHeights;
class SegmentReader;

// Where on a pad row's header a press lands.
enum class HeaderPart
{
    none,
    tile,
    mute,
    solo,
    clear,
};

// Where a press lands, and so what it starts.
enum class PressArea
{
    nothing,
    rowEdge,       // a row's lower edge: a drag sets its height
    velocityStrip, // the piano roll's velocity strip: a sweep sets the notes' velocities
    padHeader,     // a pad row's header: its tile, buttons or a scroll of tall rows
    pianoKey,      // a piano key: it sounds or selects its lane
    notes,         // the notes area: a draw, an erase, a note's drag, a marquee or a group move
};

// The pointer's shape over the grid.
enum class PointerCursor
{
    normal,
    rowEdge,  // up and down, over a row's resize edge
    noteEdge, // sideways, over the edge of a Gate pad's note that a drag stretches
};

// What each mouse event on the drum grid does, without a window: the view converts the event
// into a pointer (its position, buttons and modifiers, the header part and button under it) and
// a read of itself as it is now (rows, time axis, areas); this class hit-tests the notes and the
// rows, drives the GestureModel that holds the running gesture's rules, writes what a drag shows
// live and commits what a release finishes through EditWriter, and edits the note and row
// selections and the row heights. What only the view can do (draw, lay out, scroll, reach the
// pads and the transport) it asks of its PointerHost.
class PointerModel
{
public:
    // The view as one pointer event finds it.
    struct View
    {
        explicit View(RowLayout layout) noexcept
            : rows(layout)
        {
        }

        SequencerState* state = nullptr; // null: no notes to read or edit
        int segment = 0;                 // the edited segment
        RowLayout rows;
        NoteLayout notes;  // the time axis and a note's width
        NoteRows noteRows; // which row each note lies in
        PianoLanes lanes;  // the piano roll's pad's lanes, as it may play them
        int pianoPad = 0;
        int step = 1; // the division's step in ticks
        juce::Rectangle<int> grid, header, strip;
        int64_t timeScroll = 0;
        int rowScroll = 0;
        // The pixels of a note's whole velocity range in a vertical drag.
        double velocityRangePx = 128.0;
        std::array<bool, RowSelection::padKeys> gated{};

        bool pianoRoll() const noexcept { return noteRows.pianoRoll; }
        RowSelection::Rows shownRows() const noexcept;
        std::vector<int> rowKeys() const;
        bool isGated(int pad) const noexcept;
        int64_t tickAt(double x) const noexcept { return notes.axis.tickAt(x); }
        double xOf(int64_t tick) const noexcept { return notes.axis.xOf(tick); }
        int64_t snap(int64_t tick) const noexcept;
        int rowOf(const EventRecord& event) const noexcept { return noteRows.rowOf(event); }
        juce::Rectangle<float> noteRect(const EventRecord& event, int row) const;
        // The pixels of one step of the division.
        double stepPixels() const noexcept;
    };

    // One mouse event as the view saw it.
    struct Pointer
    {
        juce::Point<float> position;
        juce::Point<int> point; // the position in whole pixels
        bool shift = false;
        bool command = false;
        bool erase = false; // the right button or Ctrl
        bool left = true;
        HeaderPart part = HeaderPart::none; // on the header of the row under it (grid view)
        bool onNoteDelete = false;          // on the primary note's delete button
    };

    // edits: what the model writes a drag's live changes and a release's steps through; segments:
    // the notes it reads; host: what only the view can do.
    PointerModel(GestureModel& gesture, NoteSelection& notes, RowSelection& rows, RowHeights& heights,
                 const Audition& audition, EditWriter& edits, SegmentReader& segments, PointerHost& host);

    // Where a press at the pointer lands.
    PressArea pressArea(const View& view, const Pointer& pointer) const;
    void press(const View& view, const Pointer& pointer);
    void drag(const View& view, const Pointer& pointer);
    void release(const View& view, const Pointer& pointer);
    // A double click on a row's edge sets its height (and the selected rows' with it) back.
    void doubleClick(const View& view, juce::Point<int> point);
    PointerCursor cursorAt(const View& view, const Pointer& pointer) const;
    // A running gesture's live writes taken back, with no step (closing mid-gesture).
    void rollBack(const View& view);
    // The marquee drawn to the point again: the notes and rows it covers selected.
    void updateMarquee(const View& view, juce::Point<int> point);

    // The note of a row under an x (within 4 px of it): the primary note, else the first selected,
    // else the nearest; -1 for none.
    int noteAt(const View& view, int row, double x) const;
    // The row whose lower edge lies within 3 px of the point over the row headers; -1 for none.
    int resizeEdgeRow(const View& view, juce::Point<int> point) const;

    // A click's note added at the row and tick as one step; its id (-1: none).
    int addNote(const View& view, int row, int64_t tick);
    // Every note of the pad cleared as one step, or the view told there was none.
    void clearRow(const View& view, int pad);

private:
    // The row-header click a release selects carries the press's Shift and Command in these bits.
    static constexpr int rowClickShift = 1;
    static constexpr int rowClickCommand = 2;

    void applyRowSelection(const View& view, int row, bool shift, bool command);
    bool isRowSelected(const View& view, int row) const;
    std::vector<int> selectedRows(const View& view) const;

    void pressVelocityStrip(const View& view, const Pointer& pointer);
    void pressPadHeader(const View& view, const Pointer& pointer);
    void pressPianoKey(const View& view, const Pointer& pointer);
    void pressNotes(const View& view, const Pointer& pointer, int row);
    void pressGroup(const View& view, const Pointer& pointer, int pressedId);

    float stripValueAt(const View& view, int y) const;
    void stripSweep(const View& view, double x1, double x2, float value);
    void eraseAt(const View& view, int row, double x);
    void drawAt(const View& view, int row, int64_t tick);
    void dragDraw(const View& view, const Pointer& pointer, double sweepStep);
    void dragNote(const View& view, const Pointer& pointer);
    void dragGroup(const View& view, const Pointer& pointer);
    void dragRowEdge(const View& view, int y);

    void releaseErase(const View& view);
    bool finishNoteDeleteClick(const View& view, const Pointer& pointer);
    void finish(const View& view, const Pointer& pointer);
    void addAtPressedCell(const View& view);
    void restoreErased(const View& view);
    // A finished gesture's step committed, its name told when the step asks for it.
    void commit(UndoStep step);
    // The edited segment's live writes republished unless recording.
    void republish();

    GestureModel& mGesture;
    NoteSelection& mNotes;
    RowSelection& mRows;
    RowHeights& mHeights;
    const Audition& mAudition;
    EditWriter& mEdits;
    SegmentReader& mSegments;
    PointerHost& mHost;
};
} // namespace ovra::ui::drumgrid
