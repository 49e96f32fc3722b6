// The drum grid's pointer: what a press lands on and starts, the notes and row edges under the
// pointer, the cursor and the double click on a row's edge.
#include "ui/drumgrid/DrumGridPointerModel.h"

#include "model/Identifiers.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "ui/drumgrid/DrumGridAudition.h"
#include "ui/drumgrid/DrumGridEditWriter.h"
#include "ui/drumgrid/DrumGridGeometry.h"
#include "ui/drumgrid/DrumGridGestureModel.h"
#include "ui/drumgrid/DrumGridNoteStepMaker.h"
#include "ui/drumgrid/DrumGridNoteSelection.h"
#include "ui/drumgrid/DrumGridPointerHost.h"
#include "ui/drumgrid/DrumGridRowHeights.h"
#include "ui/drumgrid/DrumGridSegmentReader.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_map>
#include <utility>

namespace ovra::ui::drumgrid
{
//==============================================================================
RowSelection::Rows PointerModel::View::shownRows() const noexcept
{
    return pianoRoll() ? RowSelection::Rows::lanes : RowSelection::Rows::pads;
}

// The list runs in row order, so index r holds row r's key. A click or a selection query is handed
// this list because the selection works with keys, while hit-testing yields row indexes.
std::vector<int> PointerModel::View::rowKeys() const
{
    std::vector<int> keys;
    for (int r = 0; r < rows.count(); ++r)
        keys.push_back(rows.keyOf(r));
    return keys;
}

// The range check comes before the array read, so a pad number of -1 or one past the array answers
// false instead of reading outside it.
bool PointerModel::View::isGated(int pad) const noexcept
{
    return pad >= 0 && pad < static_cast<int>(gated.size()) && gated[static_cast<size_t>(pad)];
}

int64_t PointerModel::View::snap(int64_t tick) const noexcept
{
    return snapFloor(tick, notes.axis.length, step);
}

juce::Rectangle<float> PointerModel::View::noteRect(const EventRecord& event, int row) const
{
    // The gate flag needs both a length on the note and a Gate pad: a note with a gate length of
    // 480 on a pad that isn't gated still passes false.
    return noteRectIn(notes, event, rows.bounds(row), event.gateLength > 0 && isGated(event.eventPad));
}

double PointerModel::View::stepPixels() const noexcept
{
    // With a step of 120 ticks in a length of 1920 on an 800 px timeline this gives 50 px. The
    // length is held to at least 1 so an empty axis can't divide by zero, and the casts keep
    // fractions of a pixel.
    return static_cast<double>(step) * static_cast<double>(notes.axis.timelineWidth) /
           static_cast<double>(std::max<int64_t>(notes.axis.length, 1));
}

//==============================================================================
PointerModel::PointerModel(GestureModel& gesture, NoteSelection& notes, RowSelection& rows,
                           RowHeights& heights, const Audition& audition, EditWriter& edits,
                           SegmentReader& segments, PointerHost& host)
    : mGesture(gesture)
    , mNotes(notes)
    , mRows(rows)
    , mHeights(heights)
    , mAudition(audition)
    , mEdits(edits)
    , mSegments(segments)
    , mHost(host)
{
}

// One pass gathers three candidates, ranked after the loop: the primary note, the first selected
// one and the nearest one. The result is an id, not a position in the segment.
int PointerModel::noteAt(const View& view, int row, double x) const
{
    if (row < 0 || view.state == nullptr)
        return -1;
    int best = -1;
    double bestDistance = 0.0;
    int firstSelected = -1;
    bool primaryHit = false;
    for (const auto& event : mSegments.notes(view.state, view.segment))
    {
        if (view.rowOf(event) != row)
            continue;
        const auto r = view.noteRect(event, row);
        const double left = r.getX();
        const double right = static_cast<double>(r.getX()) + r.getWidth();
        // A note drawn from 100 to 120 is reachable from 96 to 124, so a very narrow note can
        // still be caught.
        if (x < left - 4.0 || x > right + 4.0)
            continue;
        if (event.eventId == mNotes.primary())
            primaryHit = true;
        // First here means first in the order the reader lists the notes, whatever the distance to
        // x.
        if (firstSelected < 0 && mNotes.contains(event.eventId))
            firstSelected = event.eventId;
        // Inside a note the distance is 0, so a note under the pointer beats one reached only
        // through the 4 px margin.
        const double distance =
            (x >= left && x <= right) ? 0.0 : std::min(std::abs(x - left), std::abs(x - right));
        // The strict comparison keeps the earlier note on a tie: of two overlapping notes both at
        // distance 0, the one listed first stays.
        if (best < 0 || distance < bestDistance)
        {
            best = event.eventId;
            bestDistance = distance;
        }
    }
    // The primary note wins even when another is closer. With the primary ending at 120 and
    // another note starting at 121, a pointer at 122 still gets the primary.
    if (primaryHit)
        return mNotes.primary();
    return firstSelected >= 0 ? firstSelected : best;
}

int PointerModel::resizeEdgeRow(const View& view, juce::Point<int> p) const
{
    // The vertical range reaches 3 px past the grid on both sides, so the edge of a row that ends
    // exactly at the grid's bottom can be caught from below as well.
    if (p.x < view.header.getX() || p.x >= view.header.getRight() || p.y < view.grid.getY() - 3 ||
        p.y > view.grid.getBottom() + 3)
        return -1;
    for (int row = 0; row < view.rows.count(); ++row)
    {
        const auto bounds = view.rows.bounds(row);
        // A row without height can't be grabbed by its edge.
        if (bounds.getHeight() <= 0)
            continue;
        // Rows are tried from the top and the first match wins: with edges at 100 and 104, a
        // pointer at 102 takes the upper row.
        if (std::abs(p.y - bounds.getBottom()) <= 3)
            return row;
    }
    return -1;
}

void PointerModel::applyRowSelection(const View& view, int row, bool shift, bool command)
{
    // The two views select over different key ranges, lanes or pads, so the limit has to match the
    // kind that shownRows names.
    const int keyLimit = view.pianoRoll() ? laneCount : RowSelection::padKeys;
    if (mRows.click(view.shownRows(), view.rowKeys(), row, keyLimit, shift, command))
        mHost.repaintGrid();
}

bool PointerModel::isRowSelected(const View& view, int row) const
{
    return mRows.isSelected(view.shownRows(), view.rows.keyOf(row));
}

std::vector<int> PointerModel::selectedRows(const View& view) const
{
    return mRows.selectedRows(view.shownRows(), view.rowKeys());
}

//==============================================================================
PressArea PointerModel::pressArea(const View& view, const Pointer& pointer) const
{
    // The order of the tests decides where areas overlap. The row edge comes first because its
    // band lies over the headers; an erase press skips it and so reaches the header beneath.
    const auto p = pointer.point;
    if (!pointer.erase && resizeEdgeRow(view, p) >= 0)
        return PressArea::rowEdge;
    if (view.pianoRoll() && !view.strip.isEmpty() && view.strip.contains(p))
        return PressArea::velocityStrip;
    // Only x is tested here, so a header press may lie on no row at all; the header and key
    // handlers look the row up themselves and stop at -1.
    if (p.x >= view.header.getX() && p.x < view.grid.getX())
        return view.pianoRoll() ? PressArea::pianoKey : PressArea::padHeader;
    // This test lets the notes handler rely on a non-null state and a valid row.
    if (!view.grid.contains(p) || view.state == nullptr || view.rows.at(p.y) < 0)
        return PressArea::nothing;
    return PressArea::notes;
}

void PointerModel::press(const View& view, const Pointer& pointer)
{
    const auto area = pressArea(view, pointer);
    // A row edge press is handed over and returns before beginPress, so that call runs only for
    // the other areas.
    if (area == PressArea::rowEdge)
    {
        const int row = resizeEdgeRow(view, pointer.point);
        mGesture.pressRowEdge(row, pointer.point.y, view.rows.height(row), isRowSelected(view, row));
        return;
    }
    // This comes before the area's handler, whose own gesture calls build on the press begun here.
    mGesture.beginPress(pointer.shift);
    switch (area)
    {
        case PressArea::velocityStrip:
            return pressVelocityStrip(view, pointer);
        case PressArea::padHeader:
            return pressPadHeader(view, pointer);
        case PressArea::pianoKey:
            return pressPianoKey(view, pointer);
        case PressArea::notes:
            return pressNotes(view, pointer, view.rows.at(pointer.point.y));
        case PressArea::rowEdge:
        case PressArea::nothing:
            return;
    }
}

void PointerModel::pressVelocityStrip(const View& view, const Pointer& pointer)
{
    if (view.state == nullptr)
        return;
    // The reach is half a step but no less than 12 px: steps of 50 px give 25, steps of 10 px give
    // 12.
    const double limit = std::max(12.0, view.stepPixels() / 2.0);
    int best = -1;
    double bestDistance = 0.0;
    for (const auto& event : mSegments.notes(view.state, view.segment))
    {
        if (event.eventPad != view.pianoPad)
            continue;
        const double x = view.xOf(event.tick);
        if (x < view.grid.getX() || x > view.grid.getRight())
            continue;
        // Distance is measured to the note's start alone; its length plays no part.
        const double d = std::abs(x - pointer.position.x);
        if (best < 0 || d < bestDistance)
        {
            best = event.eventId;
            bestDistance = d;
        }
    }
    if (best < 0 || bestDistance > limit)
        return;
    mGesture.pressVelocityStrip(view.segment, best, pointer.position);
    // Both ends of the sweep are the same x, so the press itself acts at that point without
    // waiting for a drag.
    stripSweep(view, pointer.position.x, pointer.position.x, stripValueAt(view, pointer.point.y));
}

void PointerModel::pressPadHeader(const View& view, const Pointer& pointer)
{
    const int row = view.rows.at(pointer.point.y);
    if (row < 0)
        return;
    const int pad = view.rows.padOf(row);
    switch (pointer.part)
    {
        case HeaderPart::tile:
            // With Shift or Command the tile only changes the selection; a plain press selects the
            // row and sounds it too.
            if (pointer.shift || pointer.command)
                applyRowSelection(view, row, pointer.shift, pointer.command);
            else
            {
                applyRowSelection(view, row, false, false);
                mHost.startAudition(row);
            }
            return;
        case HeaderPart::mute:
            return mHost.toggleMuteOrSolo(pad, false);
        case HeaderPart::solo:
            return mHost.toggleMuteOrSolo(pad, true);
        case HeaderPart::clear:
            return clearRow(view, pad);
        case HeaderPart::none:
            break;
    }
    // When the rows together are taller than the grid, the press may become a scroll, so the
    // gesture keeps the row and modifier bits and nothing is selected yet. Shift and Command
    // together are stored as 1 | 2 = 3. When the rows fit, selection happens at once.
    if (view.rows.top(view.rows.count()) > view.grid.getHeight())
        mGesture.pressRowHeader(pointer.point.y, view.rowScroll, row,
                                (pointer.shift ? rowClickShift : 0) | (pointer.command ? rowClickCommand : 0),
                                pointer.erase);
    else if (!pointer.erase)
        applyRowSelection(view, row, pointer.shift, pointer.command);
}

void PointerModel::pressPianoKey(const View& view, const Pointer& pointer)
{
    if (pointer.erase || !pointer.left)
        return;
    const int lane = view.rows.at(pointer.point.y);
    if (lane < 0)
        return;
    // Unlike a pad's tile, a plain press on a key sounds the lane without selecting it.
    if (pointer.shift || pointer.command)
        applyRowSelection(view, lane, pointer.shift, pointer.command);
    else
        mHost.startAudition(lane);
}

void PointerModel::pressNotes(const View& view, const Pointer& pointer, int row)
{
    // The note-delete button lies on the primary note: the press is the note's (a drag moves or
    // shapes it); only a click that starts and ends on the button deletes.
    const int pressedId = noteAt(view, row, pointer.position.x);
    // The press is recorded before the rule is applied, since the cases below refine it, consume
    // it or drop it.
    mGesture.pressGrid(view.segment, row, pointer.position, view.timeScroll, view.rowScroll, pressedId,
                       pointer.erase, pointer.onNoteDelete && pressedId == mNotes.primary());

    // The rule sees the selection as it was before the press; clearing follows only once the rule
    // has answered.
    const auto rule = gridPressRule(pointer.erase, mNotes.selectTool(), pointer.shift, pressedId >= 0,
                                    pressedId >= 0 && mNotes.contains(pressedId), !mNotes.ids().empty());
    if (rule.clearsSelection)
        mNotes.clear();
    switch (rule.starts)
    {
        case GridPress::eraseSweep:
            mGesture.startErase();
            // Erasing starts with the note under the press, so a click without any drag erases
            // too.
            eraseAt(view, row, pointer.position.x);
            return;
        case GridPress::toggleSelection:
            if (mNotes.contains(pressedId))
                mNotes.remove(pressedId);
            else
                mNotes.append(pressedId);
            mNotes.applyPrimaryRule(pressedId);
            mGesture.consumePress();
            return;
        case GridPress::marquee:
            // The ids and rows passed are those left after a possible clear above, so a marquee
            // that clears starts from no notes.
            mGesture.startMarquee(pointer.shift, mNotes.ids(), selectedRows(view), pointer.point);
            return;
        case GridPress::cell:
            mGesture.pressCell(view.snap(view.tickAt(pointer.position.x)));
            return;
        case GridPress::note:
        {
            // The id is looked up again because the gesture needs the whole event; if it can't be
            // found, the press is dropped so that no drag runs on a missing note.
            const auto event = mSegments.read(view.state, view.segment).findEvent(pressedId);
            if (!event)
            {
                mGesture.dropPress();
                return;
            }
            const auto r = view.noteRect(*event, row);
            mGesture.pressNote(*event, view.tickAt(pointer.position.x),
                               noteEdgeAt(pointer.position.x, r.getX(), r.getWidth(),
                                          view.isGated(event->eventPad), !view.pianoRoll(),
                                          event->gateLength > 0));
            return;
        }
        // An unselected note, or one the clear above just deselected, becomes the whole selection
        // first, so the group includes the pressed note.
        case GridPress::group:
            // The selected notes move together.
            if (!mNotes.contains(pressedId))
                mNotes.setIds({pressedId});
            mNotes.applyPrimaryRule(pressedId);
            pressGroup(view, pointer, pressedId);
            return;
        case GridPress::nothing:
            return;
    }
}

void PointerModel::pressGroup(const View& view, const Pointer& pointer, int pressedId)
{
    auto group = NoteStepMaker::selectedIn(view.state, mSegments, view.segment, mNotes);
    const auto& segment = mSegments.read(view.state, view.segment);
    const auto event = segment.findEvent(pressedId);
    // Without the pressed note or with nothing selected there is nothing to move, so the press is
    // both dropped and consumed.
    if (!event || group.empty())
    {
        mGesture.dropPress();
        mGesture.consumePress();
        return;
    }
    // One walk of the events finds every grouped note's place for the drag's rewrites.
    std::unordered_map<int, int> positionOf;
    const auto& tree = segment.getEventsTree();
    positionOf.reserve(static_cast<size_t>(tree.getNumChildren()));
    // emplace keeps the first entry for an id: children with ids 7, 9, 7 give 7 at place 0 and 9
    // at place 1.
    for (int i = 0; i < tree.getNumChildren(); ++i)
        positionOf.emplace(static_cast<int>(tree.getChild(i).getProperty(ids::eventId)), i);
    // This list runs parallel to the group, with -1 standing for a note not found among the
    // children, so the two must keep the same order and size.
    std::vector<int> positions;
    for (const auto& grouped : group)
    {
        const auto found = positionOf.find(grouped.eventId);
        positions.push_back(found != positionOf.end() ? found->second : -1);
    }
    mGesture.pressGroup(std::move(group), std::move(positions), *event, view.tickAt(pointer.position.x),
                        view.rows.atClamped(pointer.point.y), view.pianoPad);
}

//==============================================================================
void PointerModel::doubleClick(const View& view, juce::Point<int> point)
{
    const int row = resizeEdgeRow(view, point);
    if (row < 0)
        return;
    const bool piano = view.pianoRoll();
    const bool selected = isRowSelected(view, row);
    mHeights.setFactor(piano, piano ? row : view.rows.padOf(row), 1.0f);
    // If the clicked row is part of the selection, the other selected rows go back to factor 1
    // with it; otherwise only the clicked one does. The piano flag in the loop conditions lets
    // just one of the two loops run.
    if (selected)
    {
        for (int lane = 0; lane < RowHeights::keys && piano; ++lane)
            if (mRows.isSelected(RowSelection::Rows::lanes, lane))
                mHeights.setFactor(true, lane, 1.0f);
        for (int p = 0; p < RowHeights::pads && !piano; ++p)
            if (mRows.isSelected(RowSelection::Rows::pads, p))
                mHeights.setFactor(false, p, 1.0f);
    }
    // The layout is told once, after all factors are set, rather than per row.
    mHost.rowsResized();
}

PointerCursor PointerModel::cursorAt(const View& view, const Pointer& pointer) const
{
    // The edge is tested before the state and the grid, as its band lies over the headers, outside
    // the notes area.
    if (resizeEdgeRow(view, pointer.point) >= 0)
        return PointerCursor::rowEdge;
    const auto position = pointer.position;
    const auto p = position.toInt();
    if (view.state == nullptr || !view.grid.contains(p))
        return PointerCursor::normal;
    const int row = view.rows.at(p.y);
    if (row < 0)
        return PointerCursor::normal;
    // The same hit test as a press is used, so the cursor speaks for the note a press there would
    // pick.
    const auto event = mSegments.read(view.state, view.segment).findEvent(noteAt(view, row, position.x));
    if (!event || !view.isGated(event->eventPad))
        return PointerCursor::normal;
    const auto r = view.noteRect(*event, row);
    // The gated argument can be a plain true because pads that aren't gated have already returned.
    const auto edge =
        noteEdgeAt(position.x, r.getX(), r.getWidth(), true, !view.pianoRoll(), event->gateLength > 0);
    return edge == NoteEdge::gateEnd || edge == NoteEdge::start ? PointerCursor::noteEdge
                                                                : PointerCursor::normal;
}
} // namespace ovra::ui::drumgrid
