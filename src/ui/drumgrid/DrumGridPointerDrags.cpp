// The drum grid's pointer from the press on: what each drag shows written live (a draw, an erase
// sweep, a note's drag, a group move, a marquee, a velocity sweep, a row's height), what each
// release commits, and a running gesture taken back.
#include "ui/drumgrid/DrumGridPointerModel.h"

#include "model/Identifiers.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "sequencer/SequenceEditCommand.h"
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
#include <iterator>
#include <utility>

namespace ovra::ui::drumgrid
{
//==============================================================================
// Drag.
void PointerModel::drag(const View& view, const Pointer& pointer)
{
    // The order of the tests is the order of precedence. A row edge being pulled and a held
    // audition take the pointer before the gesture's route counts, and an erase sweep, the tempo
    // and a row header go before the routes of the switch.
    if (mGesture.resizedRow() >= 0)
        return dragRowEdge(view, pointer.point.y);
    if (mAudition.held())
        return;
    // Half a step wide, so that a fast pointer does not jump over a cell: steps of 24 px give a
    // spacing of 12 px. The floor of 1 keeps the spacing positive when the view is zoomed far out.
    const double sweepStep = std::max(1.0, view.stepPixels() / 2.0);
    const auto route = mGesture.dragRoute();
    if (route == DragRoute::eraseSweep)
    {
        // Points that lie on no row are passed over and the sweep goes on after them.
        for (const auto point : mGesture.sweepTo(pointer.position, sweepStep))
            if (const int row = view.rows.at(static_cast<int>(std::floor(point.y))); row >= 0)
                eraseAt(view, row, point.x);
        return;
    }
    if (mGesture.tempoPressed())
    {
        if (const auto tempo = mGesture.draggedTempo(pointer.position))
            mHost.setTempoFromUi(*tempo);
        return;
    }
    if (mGesture.rowHeaderPressed())
        return mHost.setRowScroll(mGesture.rowHeaderScroll(pointer.point.y));
    switch (route)
    {
        case DragRoute::draw:
            return dragDraw(view, pointer, sweepStep);
        case DragRoute::velocityStrip:
            stripSweep(view, mGesture.lastStripX(), pointer.position.x, stripValueAt(view, pointer.point.y));
            // Moved on only after the sweep has used the old value, so that successive drags join
            // up and no note between two pointer positions is missed.
            mGesture.setLastStripX(pointer.position.x);
            return;
        case DragRoute::note:
            return dragNote(view, pointer);
        case DragRoute::selection:
            // Nothing shows until the gesture accepts the movement as a drag. From then on its
            // event gesture tells a marquee from a group move.
            if (!mGesture.startSelectionDrag(pointer.position))
                return;
            if (mGesture.eventGesture() == EventGesture::Marquee)
                updateMarquee(view, pointer.point);
            else if (mGesture.eventGesture() == EventGesture::GroupMove)
                dragGroup(view, pointer);
            return;
        // An erase sweep has already returned above and does not get here.
        case DragRoute::eraseSweep:
        case DragRoute::none:
            return;
    }
}

// The first movement that counts as a drag also draws the pressed cell, which the sweep alone
// might not touch. After that each call draws along the pointer's path, and drawAt turns down the
// cells that need no new note.
void PointerModel::dragDraw(const View& view, const Pointer& pointer, double sweepStep)
{
    if (mGesture.eventGesture() == EventGesture::None)
    {
        if (!mGesture.startDraw(pointer.position))
            return;
        drawAt(view, mGesture.pressRow(), mGesture.pressTick());
    }
    if (mGesture.eventGesture() != EventGesture::Draw)
        return;
    for (const auto point : mGesture.sweepTo(pointer.position, sweepStep))
    {
        // In the grid view a draw stays on the pressed row, so a hand that drifts up or down does
        // not write to other pads. In the piano roll it follows the pointer from lane to lane.
        const int row =
            view.pianoRoll() ? view.rows.at(static_cast<int>(std::floor(point.y))) : mGesture.pressRow();
        if (row >= 0)
            drawAt(view, row, view.snap(view.tickAt(point.x)));
    }
}

// The top of the strip is 1 and the bottom 0: in a strip at y 400 that is 50 high, y 410 gives
// 0.8. A pointer above or below the strip gets the nearest end, and max keeps a strip without
// height from dividing by zero.
float PointerModel::stripValueAt(const View& view, int y) const
{
    const double v = 1.0 - static_cast<double>(y - view.strip.getY()) / std::max(1, view.strip.getHeight());
    return static_cast<float>(std::clamp(v, 0.0, 1.0));
}

void PointerModel::stripSweep(const View& view, double x1, double x2, float value)
{
    // The reach on either side of the sweep, which lets a press without movement catch notes too.
    // With steps of 40 px a press at x 100 takes the notes that start between 80 and 120; narrow
    // steps still reach 12 px.
    const double m = std::max(12.0, view.stepPixels() / 2.0);
    const double lo = std::min(x1, x2) - m;
    const double hi = std::max(x1, x2) + m;
    bool changed = false;
    const auto events = mSegments.notes(view.state, view.segment);
    for (auto event : events)
    {
        if (event.eventPad != view.pianoPad)
            continue;
        const double x = view.xOf(event.tick);
        if (x < view.grid.getX() || x > view.grid.getRight() || x < lo || x > hi)
            continue;
        // Called before the velocity is changed, so the gesture sees the note as it was. Notes
        // that already have the value are passed on as well.
        mGesture.noteSwept(event);
        if (velocitiesDiffer(event.velocity, value))
        {
            event.velocity = value;
            mEdits.write(view.segment, event);
            changed = true;
        }
    }
    // One call after the loop covers all the notes written, and a sweep that changed nothing makes
    // none.
    if (changed)
        mEdits.afterLiveWrite();
}

// A note is hit when x lies within its drawn rectangle or when its start snaps to the pointer's
// cell, so a very short note can be erased from anywhere in its cell.
void PointerModel::eraseAt(const View& view, int row, double x)
{
    const auto tick = view.snap(view.tickAt(x));
    const auto events = mSegments.notes(view.state, view.segment);
    bool removed = false;
    // Walks from the back so that a removal does not shift the positions of the notes still to be
    // tested. The index recorded below is thus the note's place at the moment it goes.
    for (auto it = events.rbegin(); it != events.rend(); ++it)
    {
        if (view.rowOf(*it) != row)
            continue;
        const auto r = view.noteRect(*it, row);
        if ((x >= r.getX() && x <= r.getRight()) || view.snap(it->tick) == tick)
        {
            mNotes.deselect(it->eventId);
            // The base of a reverse iterator points one past its element, hence the - 1: for the
            // last of 5 notes the distance is 5 and the index 4.
            mGesture.noteErased(*it, static_cast<int>(std::distance(events.begin(), it.base()) - 1));
            mEdits.remove(view.segment, it->eventId);
            removed = true;
        }
    }
    if (removed)
        mEdits.afterLiveWrite();
}

void PointerModel::drawAt(const View& view, int row, int64_t tick)
{
    if (view.state == nullptr)
        return;
    const bool piano = view.pianoRoll();
    if (piano && !view.lanes.isPlayable(row))
        return;
    if (!mGesture.drawsNewCell(row, tick))
        return;
    const auto events = mSegments.notes(view.state, view.segment);
    // A pad without an instrument holds one note per step in the piano roll. Drawing where it
    // already has one moves that note to the new lane and adds none, and the return stands even
    // when the note needs no move.
    if (piano && !view.lanes.hostsInstrument)
        for (const auto& event : events)
            if (event.eventPad == view.pianoPad && view.snap(event.tick) == tick)
            {
                if (const auto moved = mGesture.drawnOntoLane(event, row, view.lanes))
                {
                    mEdits.write(view.segment, *moved);
                    mEdits.afterLiveWrite();
                }
                return;
            }
    // An occupied cell stays as it is, so drawing across existing notes neither doubles nor
    // changes them.
    for (const auto& event : events)
        if (view.rowOf(event) == row && view.snap(event.tick) == tick)
            return;
    const auto event = mHost.newEventAt(row, tick);
    mEdits.add(view.segment, event);
    // The gesture remembers the note because it is only written live so far. The release takes it
    // out again and commits the whole draw as one step.
    mGesture.noteDrawn(event);
    mEdits.afterLiveWrite();
}

void PointerModel::dragNote(const View& view, const Pointer& pointer)
{
    const bool piano = view.pianoRoll();
    if (mGesture.eventGesture() == EventGesture::None)
    {
        if (!mGesture.startNoteDrag(pointer.position, piano))
            return;
        // A sideways pull on a one-shot pad's note end would stretch it on a Gate pad: here the
        // note stays where it is, and the view says why.
        if (mGesture.pullsOneShotEnd(pointer.position))
            mHost.hintOneShot();
    }
    // Looked up anew on each movement, since the note may have gone since the press. The drag then
    // writes nothing and does not bring it back.
    const auto current = mSegments.read(view.state, view.segment).findEvent(mGesture.pressedEventId());
    if (!current)
        return;
    GestureModel::NotePointer at;
    at.tick = view.tickAt(pointer.position.x);
    at.length = view.notes.axis.length;
    at.step = view.step;
    at.pianoRoll = piano;
    if (mGesture.eventGesture() == EventGesture::Move && piano)
    {
        // Clamped, so that a pointer above or below the rows holds the note on the outermost lane.
        at.lane = view.rows.atClamped(pointer.point.y);
        at.lanes = view.lanes;
    }
    else if (mGesture.eventGesture() == EventGesture::Velocity)
        at.velocityUnit = view.velocityRangePx;
    else if (mGesture.eventGesture() == EventGesture::TrimStart)
        at.sound = mHost.trimSound(*current);
    if (const auto event = mGesture.draggedNote(*current, pointer.position, at))
    {
        mEdits.write(view.segment, *event);
        mEdits.afterLiveWrite();
    }
}

// Rebuilds the selection on each movement from its state at the start of the marquee, or from
// nothing when the marquee does not add. Notes and rows that a shrinking marquee leaves are
// therefore dropped again, which adding to the current selection would not do.
void PointerModel::updateMarquee(const View& view, juce::Point<int> point)
{
    const auto marquee = mGesture.marqueeTo(point, view.timeScroll, view.rowScroll, view.grid);
    mNotes.setIds(mGesture.marqueeAdditive() ? mGesture.selectionAtMarqueeStart() : std::vector<int>{});
    // The test against the selection matters for an additive marquee: a note selected before it
    // began would otherwise be listed twice.
    for (const auto& event : mSegments.notes(view.state, view.segment))
        if (const int row = view.rowOf(event); row >= 0 && view.noteRect(event, row).intersects(marquee))
            if (!mNotes.contains(event.eventId))
                mNotes.append(event.eventId);
    mNotes.applyPrimaryRule(mNotes.primary());
    const auto rows = view.shownRows();
    mRows.clear(rows);
    auto select = [this, &view, rows](int r) { mRows.select(rows, view.rows.keyOf(r)); };
    if (mGesture.marqueeAdditive())
        for (const int r : mGesture.rowsAtMarqueeStart())
            select(r);
    // Rows are selected whether or not they hold notes. Clamping keeps both ends on real rows when
    // the marquee extends past the first or last one.
    const int top = view.rows.atClamped(static_cast<int>(marquee.getY()));
    const int bottom = view.rows.atClamped(static_cast<int>(marquee.getBottom()));
    for (int r = std::min(top, bottom); r <= std::max(top, bottom); ++r)
        select(r);
    mHost.repaintGrid();
}

void PointerModel::dragGroup(const View& view, const Pointer& pointer)
{
    const bool piano = view.pianoRoll();
    const auto lanes = piano ? view.lanes : PianoLanes{};
    // The grid view passes row 0 each time, so its group moves in time only. When the shift is the
    // same as before, nothing is written.
    if (!mGesture.shiftGroup(view.tickAt(pointer.position.x),
                             piano ? view.rows.atClamped(pointer.point.y) : 0, view.notes.axis.length,
                             view.step, piano, lanes))
        return;
    juce::ValueTree events = view.state->segment(view.segment).getEventsTree();
    const auto& segment = mSegments.read(view.state, view.segment);
    for (size_t i = 0; i < mGesture.group().size(); ++i)
    {
        const auto event = mGesture.shiftedNote(i, piano, lanes);
        // The place found at the press, unless something else moved the note meanwhile.
        const int position = mGesture.groupPosition(i);
        auto node = position >= 0 ? events.getChild(position) : juce::ValueTree();
        // The id is checked because the position may by now belong to another note. An index past
        // the end gives an invalid node, which also leads to the search by id, and a note found
        // neither way is skipped.
        if (node.isValid() && static_cast<int>(node.getProperty(ids::eventId)) == event.eventId)
            SegmentEvents::writeEvent(node, event);
        else if (segment.findEvent(event.eventId))
            mEdits.write(view.segment, event);
    }
    // The direct writes into the tree bypass the edit writer, so this one call has to cover them
    // too.
    mEdits.afterLiveWrite();
}

void PointerModel::dragRowEdge(const View& view, int y)
{
    // The height of a row at the current zoom before its own factor: 32 at zoom 1.5 gives 48. The
    // tallest row allowed is the grid's height or four such rows, whichever is more, so 192 in a
    // grid of 150.
    const int base = std::max(1, static_cast<int>(std::nearbyint(view.rows.baseHeight() * mHeights.zoom())));
    const float factor = mGesture.rowHeightFactor(y, base, std::max(view.grid.getHeight(), 4 * base));
    const bool piano = view.pianoRoll();
    auto apply = [this, &view, piano, factor](int row)
    { mHeights.setFactor(piano, view.rows.keyOf(row), factor); };
    apply(mGesture.resizedRow());
    // Selected rows take the same factor as the pulled one, not the same change in pixels, so they
    // end up equally high.
    if (mGesture.resizesSelection())
        for (const int r : selectedRows(view))
            apply(r);
    mHost.rowsResized();
}

//==============================================================================
// Release.
void PointerModel::release(const View& view, const Pointer& pointer)
{
    // Tests in the same order as drag, so that a gesture is ended by the branch that ran it.
    // Whatever is left belongs to the notes and goes to finish.
    if (mGesture.resizedRow() >= 0)
    {
        mGesture.releaseRowEdge();
        mHost.repaintGrid();
        return;
    }
    if (mAudition.held())
        return mHost.releaseAudition();
    if (mGesture.erasing())
        return releaseErase(view);
    if (mGesture.tempoPressed())
    {
        if (mGesture.releaseTempo(pointer.position))
            mHost.beginTempoEntry();
        return;
    }
    if (mGesture.rowHeaderPressed())
    {
        if (const auto click = mGesture.releaseRowHeader(pointer.point.y))
            applyRowSelection(view, click->row, (click->modifierFlags & rowClickShift) != 0,
                              (click->modifierFlags & rowClickCommand) != 0);
        return;
    }
    finish(view, pointer);
}

void PointerModel::releaseErase(const View& view)
{
    // The erased notes go back first: the command removes them again as one step.
    auto step = mGesture.eraseStep(view.state);
    // Has to follow eraseStep, because restoring takes the erased notes out of the gesture that
    // the step is built from.
    restoreErased(view);
    commit(std::move(step));
    mGesture.stopErasing();
    mGesture.reset();
    mHost.repaintGrid();
}

bool PointerModel::finishNoteDeleteClick(const View& view, const Pointer& pointer)
{
    // Both the press and the release must lie on the delete button; sliding off it before letting
    // go deletes nothing.
    if (!mGesture.isNoteDeleteClick(pointer.position) || !pointer.onNoteDelete)
        return false;
    const int primary = mNotes.primary();
    const bool primarySelected = mNotes.contains(primary);
    mGesture.reset();
    NoteStepMaker edits{view.state, mSegments, view.segment, mNotes};
    // The whole selection goes only when it has at least two notes and the primary is one of them.
    // With 3 and 7 selected, primary 7 deletes both, while primary 9 deletes 9 alone.
    commit(mNotes.ids().size() >= 2 && primarySelected ? edits.deleteSelected()
                                                                 : edits.deleteNote(primary));
    mHost.repaintGrid();
    return true;
}

void PointerModel::addAtPressedCell(const View& view)
{
    const bool piano = view.pianoRoll();
    const int row = mGesture.pressRow();
    const auto tick = mGesture.pressTick();
    int existing = -1;
    // Follows drawAt: without an instrument a note of the pad at this step fills the step whatever
    // its lane, so a click selects that note and adds none.
    const bool anyLane = piano && !view.lanes.hostsInstrument;
    const auto events = mSegments.notes(view.state, view.segment);
    for (const auto& event : events)
        if (view.snap(event.tick) == tick &&
            (anyLane ? event.eventPad == view.pianoPad : view.rowOf(event) == row))
            existing = event.eventId;
    if (existing >= 0)
        mNotes.setPrimary(existing);
    else if (const int id = addNote(view, row, tick); id >= 0)
    {
        // In the grid view the new note's pad becomes the selected one. A cell that addNote
        // refuses changes neither the pad nor the primary note.
        if (const int rowPad = view.rows.padOf(row); !piano && rowPad >= 0)
            mHost.selectPad(rowPad);
        mNotes.setPrimary(id);
    }
}

void PointerModel::finish(const View& view, const Pointer& pointer)
{
    if (finishNoteDeleteClick(view, pointer))
        return;
    const bool piano = view.pianoRoll();
    // These are read now because the release and the reset below change the gesture, and the last
    // test still needs them.
    const int groupPad = mGesture.groupPressPad();
    const bool groupPress = mGesture.selectionGesture() == SelectionGesture::GroupPending;
    const int pressed = mGesture.pressedEventId();
    if (view.state != nullptr)
        switch (mGesture.releaseAt(pointer.position))
        {
            case Release::clearSelection:
                mNotes.clear();
                break;
            case Release::settleMarquee:
                // Lanes of one height let the scroll settle on a whole lane: with 20 px lanes a
                // scroll of 47 becomes 40. Rows of differing heights have no such common step.
                if (view.rows.uniformLanes())
                {
                    const int base = std::max(1, view.rows.baseHeight());
                    mHost.setRowScroll(
                        static_cast<int>(std::lround(static_cast<double>(view.rowScroll) / base)) * base);
                }
                break;
            case Release::selectPressed:
                // With the select tool the clicked note becomes the whole selection. Otherwise the
                // selection is emptied and the note is only the primary one.
                if (mNotes.selectTool())
                {
                    mNotes.setIds({pressed});
                    mNotes.applyPrimaryRule(pressed);
                }
                else
                {
                    mNotes.setIds({});
                    mNotes.setPrimary(pressed);
                }
                break;
            case Release::commitGroup:
            {
                const auto& segment = mSegments.read(view.state, view.segment);
                // The drag has already written its changes, so the lookup supplies the notes as
                // they stand now for the step to record.
                commit(
                    mGesture.groupStep([&segment](int id) { return segment.findEvent(id); }, view.state));
                // A click in the velocity strip, besides setting the value, also picks the pressed
                // note.
                if (mGesture.eventGesture() == EventGesture::VelocityStrip &&
                    mGesture.isClick(pointer.position))
                {
                    mNotes.setPrimary(pressed);
                    if (mNotes.selectTool())
                        mNotes.setIds({pressed});
                }
                break;
            }
            case Release::commitDraw:
            {
                const int firstPad = mGesture.drawnFirstPad();
                // The drawn notes are already in the segment. They come out first so that the
                // command can add them as a single step and not a second time.
                for (const auto& event : mGesture.drawn())
                    mEdits.remove(view.segment, event.eventId);
                commit(mGesture.drawStep(view.state));
                if (!piano && firstPad >= 0 && firstPad < RowSelection::padKeys)
                    mHost.selectPad(firstPad);
                mNotes.setPrimary(-1);
                break;
            }
            case Release::addAtCell:
                addAtPressedCell(view);
                break;
            case Release::makePrimary:
                mNotes.setPrimary(pressed);
                break;
            case Release::commitNote:
                if (const auto now = mSegments.read(view.state, view.segment).findEvent(pressed))
                    commit(mGesture.noteStep(*now, piano, view.state));
                break;
            case Release::nothing:
                break;
        }
    mGesture.reset();
    // A group press can change the pad the piano roll shows. The selection would then hold notes
    // of a pad no longer in view.
    if (piano && groupPress && view.pianoPad != groupPad)
        mNotes.clear();
    mHost.repaintGrid();
}

//==============================================================================
// The erased notes back where they stood, the last erased first, so that the events read as
// before the sweep.
void PointerModel::restoreErased(const View& view)
{
    // Example: erasing C and then B from A, B, C records the places 2 and 1. B goes back to 1
    // first and C then to 2; the other way round, place 2 would not exist yet when C returns.
    for (const auto& [event, index] : mGesture.takeErased())
        mEdits.insert(view.segment, event, index);
}

void PointerModel::rollBack(const View& view)
{
    bool wrote = false;
    if (mGesture.erasing())
    {
        // Asked before the restore, which empties the list it depends on.
        wrote = mGesture.erasedAny();
        restoreErased(view);
        mGesture.stopErasing();
    }
    const auto back = mGesture.rollBack();
    const auto& segment = mSegments.read(view.state, view.segment);
    // Puts back the earlier values, but only for notes that still exist, so a note deleted
    // meanwhile does not return.
    for (const auto& event : back.rewrite)
        if (view.state != nullptr && segment.findEvent(event.eventId))
        {
            mEdits.write(view.segment, event);
            wrote = true;
        }
    // Notes drawn in this gesture have no undo step yet, so they are removed directly and the
    // history stays untouched.
    for (const int id : back.remove)
        mEdits.remove(view.segment, id);
    wrote = wrote || !back.remove.empty();
    if (wrote)
        republish();
}

//==============================================================================
// What the model writes through the edits.
int PointerModel::addNote(const View& view, int row, int64_t tick)
{
    if (view.state == nullptr)
        return -1;
    // In the piano roll the lane must be playable, in the grid view the row must belong to a pad.
    // Either refusal returns -1, which callers test before they use the id.
    if (view.pianoRoll() ? !view.lanes.isPlayable(row) : view.rows.padOf(row) < 0)
        return -1;
    const auto event = mHost.newEventAt(row, tick);
    commit(addNoteStep(event, view.state, view.segment));
    return event.eventId;
}

void PointerModel::clearRow(const View& view, int pad)
{
    if (view.state == nullptr || pad < 0)
        return;
    // Either way the view says what the clear did.
    auto step = NoteStepMaker{view.state, mSegments, view.segment, mNotes}.clearPad(pad);
    if (step.command == nullptr)
        return mEdits.toast("Nothing to clear");
    commit(std::move(step));
}

void PointerModel::commit(UndoStep step)
{
    // A gesture that changed nothing arrives without a command and leaves no empty step in the
    // undo history.
    if (step.command == nullptr)
        return;
    mEdits.commitEdit(std::move(step.command), step.name);
    // Comes after the commit because the message shows the name of the edit just made.
    if (step.announce)
        mEdits.toast(mEdits.lastName());
}

void PointerModel::republish()
{
    if (!mEdits.recording())
        mEdits.republish();
}
} // namespace ovra::ui::drumgrid
