/*
 * Follows one pointer gesture on the grid from press to release and works out what it means for
 * the notes. The press methods store the point and copies of the notes, the start methods pick the
 * gesture once the pointer has passed the drag threshold, and the drag methods derive changed
 * notes from those copies. At the end releaseAt names the outcome, and either a step method builds
 * the undo step or rollBack lists what to restore; reset then clears the gesture. Changed notes
 * are returned for the caller to write. Erasing and the drags on tempo, row header and row edge
 * have their own state and their own ending calls.
 */
#include "ui/drumgrid/DrumGridGestureModel.h"

#include "sequencer/SequenceEditCommand.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ovra::ui::drumgrid
{
double PianoLanes::basePitchOf(const EventRecord& event) const noexcept
{
    // A finite pitch captured with the note wins over the pad's present pitch, unless the pad
    // hosts an instrument.
    if (event.capturedBasePitch.has_value() && std::isfinite(*event.capturedBasePitch) && !hostsInstrument)
        return *event.capturedBasePitch;
    return padPitch;
}

int PianoLanes::laneOf(const EventRecord& event) const noexcept
{
    return laneOfPitch(static_cast<double>(event.pitchOffset) + basePitchOf(event));
}

LaneRange PianoLanes::range() const noexcept
{
    return limited ? sp1200PlayableLanes(padPitch) : LaneRange{0, laneCount - 1};
}

bool PianoLanes::isPlayable(int lane) const noexcept
{
    return !limited || range().contains(lane);
}

int PianoLanes::clampToPlayable(int lane, int keep) const noexcept
{
    int l = std::clamp(lane, 0, laneCount - 1);
    if (limited)
    {
        const auto r = range();
        // The range is widened to include keep, so a note that already lies outside may stay
        // there: with 41..56 and keep 60, lane 62 becomes 60 and lane 30 becomes 41.
        l = std::clamp(l, std::min(keep, r.lo), std::max(keep, r.hi));
    }
    return l;
}

// Finds the largest part of the shift that every note can follow, so that the group keeps its
// shape. Over all 88 lanes, notes on lanes 2 and 10 turn a shift of -5 into -2.
int PianoLanes::clampShift(int delta, const std::vector<EventRecord>& events) const noexcept
{
    const auto r = range();
    for (const auto& event : events)
    {
        const int lane = laneOf(event);
        // A note already outside the range is not forced back, only kept from going further.
        const int lowest = std::min(lane, r.lo);
        const int highest = std::max(lane, r.hi);
        // Each note's limits include 0, so a later note can only bring the shift nearer to 0 and
        // never breaks an earlier note's limit.
        delta = std::clamp(delta, lowest - lane, highest - lane);
    }
    return delta;
}

NoteEdge noteEdgeAt(double x, float left, float width, bool gated, bool gridView, bool hasLength) noexcept
{
    const float right = left + width;
    // The grip is 0.3 of the width within 6..12 px: a 10 px note gets 6, a 30 px note 9, a 100 px
    // note 12.
    const double w = std::clamp(0.3 * width, 6.0, 12.0);
    if (!gated)
        return std::abs(x - right) <= w ? NoteEdge::oneShotEnd : NoteEdge::body;
    // Tested before the start edge, so the end wins on a note so narrow that both grips overlap.
    if (std::abs(x - right) <= w)
        return NoteEdge::gateEnd;
    if (gridView && hasLength && std::abs(x - left) <= w)
        return NoteEdge::start;
    return NoteEdge::body;
}

std::vector<juce::Point<float>> sweepPoints(juce::Point<float> from, juce::Point<float> to, double step)
{
    // At least one point, and a spacing no wider than the step, so a fast pointer skips no cell:
    // 10 px at step 4 gives 3 points. The starting point is left out, the end is included.
    const int n = std::max(1, static_cast<int>(std::ceil(from.getDistanceFrom(to) / step)));
    std::vector<juce::Point<float>> points;
    points.reserve(static_cast<size_t>(n));
    for (int i = 1; i <= n; ++i)
        points.push_back(from + (to - from) * (static_cast<float>(i) / static_cast<float>(n)));
    return points;
}

GridPressRule gridPressRule(bool erase, bool selectTool, bool shift, bool onNote, bool noteSelected,
                            bool anySelected) noexcept
{
    // Erasing comes before every other rule and leaves the selection alone.
    if (erase)
        return {GridPress::eraseSweep, false};
    GridPressRule rule;
    // Without the select tool a press drops the selection, except on a note that belongs to it and
    // without Shift; that press takes hold of the group.
    rule.clearsSelection = !selectTool && anySelected && (!onNote || !noteSelected || shift);
    // What starts depends on the selection that remains after the clearing, not on the one before
    // the press.
    const bool selection = anySelected && !rule.clearsSelection;
    if (selectTool && onNote && shift)
        rule.starts = GridPress::toggleSelection;
    else if (selectTool && !onNote)
        rule.starts = GridPress::marquee;
    else if (!selectTool && !selection)
        rule.starts = onNote ? GridPress::note : GridPress::cell;
    else
        rule.starts = onNote ? GridPress::group : GridPress::nothing;
    return rule;
}

//==============================================================================
void GestureModel::beginPress(bool shift) noexcept
{
    mPressShift = shift;
    // Until a press method names a segment, the gesture belongs to none.
    mSegment = -1;
}

// Records where the press fell but leaves the selection gesture as it is, so reset has to have
// cleared the previous one.
void GestureModel::pressGrid(int segment, int row, juce::Point<float> position, int64_t timeScroll, int rowScroll,
                             int noteId, bool erase, bool onPrimaryNoteDelete) noexcept
{
    mSegment = segment;
    mPressRow = row;
    mPressPosition = position;
    // Both scroll positions are kept so that marqueeTo can hold its starting corner on the content
    // while the view scrolls.
    mPressTimeScroll = timeScroll;
    mPressRowScroll = rowScroll;
    mEventGesture = EventGesture::None;
    mOnGateEndEdge = mOnStartEdge = false;
    mPressedEventId = noteId;
    mPressIsErase = erase;
    // An erasing press on the delete mark counts as erasing, not as a click on the mark.
    mPressOnNoteDelete = onPrimaryNoteDelete && !erase;
}

void GestureModel::startErase() noexcept
{
    mErasing = true;
    mPressedEventId = -1;
    mErased.clear();
    mErasedIndices.clear();
    // The sweep starts at the press position, so pressGrid has to come first.
    mLastSweepPoint = mPressPosition;
}

void GestureModel::consumePress() noexcept
{
    // Uses up the press: dragRoute then gives none and releaseAt gives nothing.
    mSelectionGesture = SelectionGesture::Consumed;
}

void GestureModel::startMarquee(bool additive, std::vector<int> selection, std::vector<int> selectedRows,
                                juce::Point<int> point)
{
    mSelectionGesture = SelectionGesture::MarqueePending;
    mMarqueeAdditive = additive;
    mSelectionAtMarqueeStart = std::move(selection);
    mRowsAtMarqueeStart = std::move(selectedRows);
    mMarqueeRect = {};
    mLastMarqueePoint = point;
}

void GestureModel::pressCell(int64_t snappedTick) noexcept
{
    mPressTick = snappedTick;
}

void GestureModel::pressNote(const EventRecord& note, int64_t pointerTick, NoteEdge edge) noexcept
{
    // The copy stays as it was at the press. draggedNote measures from it, noteStep takes it as
    // the state before, and rollBack restores it.
    mPressedNote = note;
    // Where in the note it was grabbed: a press at tick 100 on a note at 96 keeps 4, and the move
    // subtracts it so that the note does not jump to the pointer.
    mGrabOffset = pointerTick - note.tick;
    mPressOnOneShotEnd = edge == NoteEdge::oneShotEnd;
    mHoldsStill = false;
    mOnGateEndEdge = edge == NoteEdge::gateEnd;
    mOnStartEdge = edge == NoteEdge::start;
}

// With neither a note nor a row left, an ordinary press no longer drags or adds anything.
void GestureModel::dropPress() noexcept
{
    mPressedEventId = -1;
    mPressRow = -1;
}

void GestureModel::pressGroup(std::vector<EventRecord> notes, std::vector<int> positions, const EventRecord& pressed,
                              int64_t pointerTick, int lane, int pad)
{
    mSelectionGesture = SelectionGesture::GroupPending;
    mGroup = std::move(notes);
    // Runs parallel to mGroup by index; groupPosition answers -1 where it is shorter.
    mGroupPositions = std::move(positions);
    mGroupPressTick = pressed.tick;
    // Tick shifts of the whole group are measured from the pressed note alone.
    mGroupGrabOffset = pointerTick - pressed.tick;
    mGroupPressLane = lane;
    mGroupPressPad = pad;
    mGroupTickDelta = 0;
    mGroupLaneDelta = 0;
}

void GestureModel::pressVelocityStrip(int segment, int noteId, juce::Point<float> position) noexcept
{
    mSegment = segment;
    mPressedEventId = noteId;
    mPressPosition = position;
    mEventGesture = EventGesture::VelocityStrip;
    // Filled by noteSwept as the drag reaches notes, not at the press.
    mStripSnapshot.clear();
    mLastStripX = position.x;
}

//==============================================================================
DragRoute GestureModel::dragRoute() const noexcept
{
    // Comes first because startErase leaves no pressed note, which the next test would take for a
    // press on an empty cell.
    if (mErasing)
        return DragRoute::eraseSweep;
    if (mSelectionGesture == SelectionGesture::None && mPressedEventId < 0)
        return mPressIsErase || mPressRow < 0 ? DragRoute::none : DragRoute::draw;
    if (mEventGesture == EventGesture::VelocityStrip)
        return DragRoute::velocityStrip;
    if (mSelectionGesture == SelectionGesture::None)
        return DragRoute::note;
    if (mSelectionGesture == SelectionGesture::MarqueePending || mSelectionGesture == SelectionGesture::GroupPending)
        return DragRoute::selection;
    return DragRoute::none;
}

bool GestureModel::beyondThreshold(juce::Point<float> pointer) const noexcept
{
    // The larger of the two axis distances counts, not the diagonal, so a slanted move has to
    // reach the threshold along one axis.
    const float moved = std::max(std::abs(pointer.x - mPressPosition.x), std::abs(pointer.y - mPressPosition.y));
    return moved >= dragThresholdPx;
}

bool GestureModel::startNoteDrag(juce::Point<float> pointer, bool pianoRoll) noexcept
{
    // The kind is chosen once and kept, even if the pointer later changes direction.
    if (mEventGesture != EventGesture::None)
        return true;
    if (!beyondThreshold(pointer))
        return false;
    const float dx = pointer.x - mPressPosition.x;
    const float dy = pointer.y - mPressPosition.y;
    // A grabbed edge wins over the direction. Otherwise the piano roll moves in both axes, while
    // the grid moves on a mostly sideways pull and changes velocity on a mostly vertical one: 10
    // across and 4 down is a move, 4 across and 10 down is velocity.
    if (mOnGateEndEdge)
        mEventGesture = EventGesture::GateLength;
    else if (mOnStartEdge)
        mEventGesture = EventGesture::TrimStart;
    else if (pianoRoll)
        mEventGesture = EventGesture::Move;
    else
        mEventGesture = std::abs(dy) <= std::abs(dx) ? EventGesture::Move : EventGesture::Velocity;
    // A sideways pull at the end of a note without length is no move: there is no end to pull.
    mHoldsStill = mPressOnOneShotEnd && mEventGesture == EventGesture::Move && std::abs(dy) <= std::abs(dx);
    return true;
}

bool GestureModel::pullsOneShotEnd(juce::Point<float> pointer) const noexcept
{
    const float dx = pointer.x - mPressPosition.x;
    const float dy = pointer.y - mPressPosition.y;
    // Looks at the pointer's present position, whereas mHoldsStill is settled when the drag
    // starts.
    return mPressOnOneShotEnd && mEventGesture == EventGesture::Move && std::abs(dy) <= std::abs(dx);
}

// Meant for opening the drawing only: a second call past the threshold would forget the notes
// drawn so far.
bool GestureModel::startDraw(juce::Point<float> pointer) noexcept
{
    if (!beyondThreshold(pointer))
        return false;
    mEventGesture = EventGesture::Draw;
    mDrawn.clear();
    // No real cell has these values, so the first cell counts as new in drawsNewCell.
    mLastDrawRow = -1;
    mLastDrawTick = -1;
    // Sweeping from the press, not from the pointer, also covers the cells crossed before the
    // threshold was reached.
    mLastSweepPoint = mPressPosition;
    return true;
}

bool GestureModel::startSelectionDrag(juce::Point<float> pointer) noexcept
{
    if (mEventGesture != EventGesture::None)
        return true;
    if (!beyondThreshold(pointer))
        return false;
    mEventGesture =
        mSelectionGesture == SelectionGesture::MarqueePending ? EventGesture::Marquee : EventGesture::GroupMove;
    return true;
}

std::optional<EventRecord> GestureModel::draggedNote(const EventRecord& current, juce::Point<float> pointer,
                                                     const NotePointer& at) const
{
    if (mHoldsStill)
        return std::nullopt;
    // The change is made on a copy of the current note, and an unchanged result comes back empty,
    // so the caller writes only when a value differs.
    auto event = current;
    switch (mEventGesture)
    {
        case EventGesture::GateLength:
            event.gateLength = snappedGateLength(at.tick, event.tick, at.length, at.step);
            break;
        case EventGesture::TrimStart:
            // Works from the pressed note, so repeated trims in one drag do not add up.
            trimEventStartTo(event, mPressedNote, snapNearest(at.tick, at.length, at.step), at.step, at.sound);
            break;
        case EventGesture::Move:
            // With a grab offset of 4 and a step of 24, a pointer at tick 130 gives 126, which
            // snaps to 120.
            event.tick = static_cast<int>(snapNearest(at.tick - mGrabOffset, at.length, at.step));
            if (at.pianoRoll)
            {
                // The lane at the press is passed as the one to keep, so a note that began outside
                // the playable lanes is not pulled in by a sideways move.
                const int lane = at.lanes.clampToPlayable(at.lane, at.lanes.laneOf(mPressedNote));
                event.pitchOffset = pitchOffsetForLane(lane, at.lanes.basePitchOf(event));
            }
            break;
        case EventGesture::Velocity:
        {
            const float dy = pointer.y - mPressPosition.y;
            // Measured from the velocity at the press, with upwards as louder: 0.5, pulled up 30
            // px at a unit of 100, gives 0.8.
            event.velocity = static_cast<float>(std::clamp(mPressedNote.velocity - dy / at.velocityUnit, 0.0, 1.0));
            break;
        }
        default: return std::nullopt;
    }
    const bool same = event.tick == current.tick && event.gateLength == current.gateLength &&
                      event.pitchOffset == current.pitchOffset && event.startOverride == current.startOverride &&
                      !velocitiesDiffer(event.velocity, current.velocity);
    if (same)
        return std::nullopt;
    return event;
}

bool GestureModel::shiftGroup(int64_t pointerTick, int lane, int64_t length, int step, bool pianoRoll,
                              const PianoLanes& lanes)
{
    // Only the pressed note is snapped and the others take the same shift, which keeps their
    // distances. Pressed at tick 100 with offset 4, a pointer at 130 and step 24 gives 120, so a
    // note at 40 goes to 60.
    const int64_t tickDelta = clampShiftToSegment(
        snapNearest(pointerTick - mGroupGrabOffset, length, step) - mGroupPressTick, mGroup, length);
    const int laneDelta = pianoRoll ? lanes.clampShift(lane - mGroupPressLane, mGroup) : 0;
    if (tickDelta == mGroupTickDelta && laneDelta == mGroupLaneDelta)
        return false;
    // The shifts are totals since the press and mGroup itself stays unchanged, which lets rollBack
    // and groupStep use it as the state before.
    mGroupTickDelta = tickDelta;
    mGroupLaneDelta = laneDelta;
    return true;
}

EventRecord GestureModel::shiftedNote(size_t index, bool pianoRoll, const PianoLanes& lanes) const
{
    auto event = mGroup[index];
    event.tick = static_cast<int>(event.tick + mGroupTickDelta);
    // Without a lane shift the pitch is left alone, since going through a lane would round a
    // fractional offset away.
    if (pianoRoll && mGroupLaneDelta != 0)
    {
        const int lane = std::clamp(lanes.laneOf(event) + mGroupLaneDelta, 0, laneCount - 1);
        event.pitchOffset = pitchOffsetForLane(lane, lanes.basePitchOf(event));
    }
    return event;
}

int GestureModel::groupPosition(size_t index) const noexcept
{
    return index < mGroupPositions.size() ? mGroupPositions[index] : -1;
}

std::vector<juce::Point<float>> GestureModel::sweepTo(juce::Point<float> pointer, double step)
{
    auto points = sweepPoints(mLastSweepPoint, pointer, step);
    // The next sweep goes on from here, so the path between two pointer events has no gap.
    mLastSweepPoint = pointer;
    return points;
}

bool GestureModel::drawsNewCell(int row, int64_t tick) noexcept
{
    // Several sweep points can fall into one cell; only the first is reported as new. Coming back
    // to an earlier cell after another one counts as new again.
    if (row == mLastDrawRow && tick == mLastDrawTick)
        return false;
    mLastDrawRow = row;
    mLastDrawTick = tick;
    return true;
}

void GestureModel::noteDrawn(const EventRecord& note)
{
    mDrawn.push_back(note);
}

std::optional<EventRecord> GestureModel::drawnOntoLane(const EventRecord& note, int lane, const PianoLanes& lanes)
{
    const auto drawn =
        std::find_if(mDrawn.begin(), mDrawn.end(), [&note](const EventRecord& d) { return d.eventId == note.eventId; });
    // Only a note drawn in this gesture follows the pointer to another lane; an older note in its
    // way stays put.
    if (drawn == mDrawn.end() || lanes.laneOf(note) == lane)
        return std::nullopt;
    auto moved = note;
    moved.pitchOffset = pitchOffsetForLane(lane, lanes.basePitchOf(note));
    // The kept copy follows too, because drawStep builds its command from mDrawn.
    drawn->pitchOffset = moved.pitchOffset;
    return moved;
}

void GestureModel::noteErased(const EventRecord& note, int index)
{
    mErased.push_back(note);
    mErasedIndices.push_back(index);
}

// Hands out the erased notes with the last one first, the reverse of their removal, and empties
// the lists; eraseStep has to be called before it.
std::vector<std::pair<EventRecord, int>> GestureModel::takeErased()
{
    std::vector<std::pair<EventRecord, int>> erased;
    // Counts down without passing below 0: the test is made before the decrement, so an empty list
    // ends at once.
    for (size_t i = mErased.size(); i-- > 0;)
        erased.emplace_back(mErased[i], i < mErasedIndices.size() ? mErasedIndices[i] : -1);
    mErased.clear();
    mErasedIndices.clear();
    return erased;
}

void GestureModel::noteSwept(const EventRecord& note)
{
    // Only the first pass over a note is recorded, so the snapshot keeps its velocity from before
    // the drag.
    if (std::none_of(mStripSnapshot.begin(), mStripSnapshot.end(),
                     [&note](const EventRecord& s) { return s.eventId == note.eventId; }))
        mStripSnapshot.push_back(note);
}

juce::Rectangle<float> GestureModel::marqueeTo(juce::Point<int> point, int64_t timeScroll, int rowScroll,
                                               juce::Rectangle<int> grid) noexcept
{
    mLastMarqueePoint = point;
    // The starting corner moves with the content: a time scroll that grows from 100 to 140 puts it
    // 40 px further left, possibly outside the grid.
    const auto start = mPressPosition + juce::Point<float>(static_cast<float>(mPressTimeScroll - timeScroll),
                                                           static_cast<float>(mPressRowScroll - rowScroll));
    const auto end = juce::Point<float>(static_cast<float>(std::clamp(point.x, grid.getX(), grid.getRight())),
                                        static_cast<float>(std::clamp(point.y, grid.getY(), grid.getBottom())));
    // Adds one pixel at the left and the top: 10..20 becomes 9..20. A marquee without extent is
    // thus still one pixel in size.
    mMarqueeRect = juce::Rectangle<float>(start, end).expanded(0.5f, 0.5f).translated(-0.5f, -0.5f);
    return mMarqueeRect;
}

//==============================================================================
bool GestureModel::isClick(juce::Point<float> release) const noexcept
{
    // The distance is rounded before the comparison, so a release less than half a pixel beyond
    // the tolerance still counts as a click.
    return static_cast<int>(std::lround(release.getDistanceFrom(mPressPosition))) <= clickTolerancePx;
}

bool GestureModel::isNoteDeleteClick(juce::Point<float> release) const noexcept
{
    // A press on a note of the selection waits as GroupPending, and its delete mark has to work
    // there as well.
    return mPressOnNoteDelete && mEventGesture == EventGesture::None &&
           (mSelectionGesture == SelectionGesture::None || mSelectionGesture == SelectionGesture::GroupPending) &&
           isClick(release);
}

// Names the outcome without changing anything, so it has to be asked before reset. The tests go
// from the pending selection gestures to the finished drags and then to plain presses; the last
// ones rely on the earlier cases being gone.
Release GestureModel::releaseAt(juce::Point<float> release) const noexcept
{
    const bool none = mEventGesture == EventGesture::None;
    const bool noSelection = mSelectionGesture == SelectionGesture::None;
    // A press on empty ground that never became a marquee drops the selection, unless Shift was
    // held at the press.
    if (mSelectionGesture == SelectionGesture::MarqueePending && none)
        return mPressShift ? Release::nothing : Release::clearSelection;
    if (mEventGesture == EventGesture::Marquee)
        return Release::settleMarquee;
    if (mSelectionGesture == SelectionGesture::GroupPending && none)
        return Release::selectPressed;
    // A group brought back to where it started has both shifts at 0 and commits nothing.
    if ((mEventGesture == EventGesture::GroupMove && (mGroupTickDelta != 0 || mGroupLaneDelta != 0)) ||
        mEventGesture == EventGesture::VelocityStrip)
        return Release::commitGroup;
    if (mEventGesture == EventGesture::Draw && !mDrawn.empty())
        return Release::commitDraw;
    if (none && noSelection && mPressedEventId < 0 && mPressRow >= 0 && isClick(release))
        return Release::addAtCell;
    // No distance test here: a pointer that went far enough would have started a drag.
    if (none && noSelection && mPressedEventId >= 0)
        return Release::makePrimary;
    // Reached only with a drag under way, as the case without one has returned above.
    if (noSelection && mPressedEventId >= 0)
        return Release::commitNote;
    return Release::nothing;
}

UndoStep GestureModel::noteStep(const EventRecord& now, bool pianoRoll, SequencerState* state) const
{
    const auto drag = mEventGesture == EventGesture::Move         ? std::optional(NoteDrag::move)
                      : mEventGesture == EventGesture::Velocity   ? std::optional(NoteDrag::velocity)
                      : mEventGesture == EventGesture::GateLength ? std::optional(NoteDrag::gateLength)
                      : mEventGesture == EventGesture::TrimStart  ? std::optional(NoteDrag::trimStart)
                                                                  : std::nullopt;
    // Any other gesture has no single note to record, so the step stays empty.
    if (!drag)
        return {};
    return noteDragStep(*drag, pianoRoll, mPressedNote, now, state, mSegment);
}

UndoStep GestureModel::groupStep(const std::function<std::optional<EventRecord>(int)>& now,
                                    SequencerState* state) const
{
    const bool strip = mEventGesture == EventGesture::VelocityStrip;
    // The strip records the notes it passed over, a move the whole group; the present state of
    // each is fetched by its id through now.
    return groupDragStep(strip ? GroupDrag::velocities : GroupDrag::move, strip ? mStripSnapshot : mGroup, now, state,
                         mSegment);
}

UndoStep GestureModel::drawStep(SequencerState* state) const
{
    if (mDrawn.empty())
        return {};
    // The command gets a copy, since the model needs mDrawn until reset, for rollBack among
    // others.
    auto drawn = mDrawn;
    return commandStep(SequenceEditCommand::createDrawNotes(state, mSegment, std::move(drawn)), true);
}

UndoStep GestureModel::eraseStep(SequencerState* state) const
{
    if (mErased.empty())
        return {};
    auto command = std::make_unique<SequenceEditCommand>();
    command->type = SequenceEditCommand::erase;
    command->state = state;
    command->segment = mSegment;
    // The erase command carries the removed notes in this field, so the step has to be built
    // before takeErased or stopErasing empties the list.
    command->afterEvents = mErased;
    return commandStep(std::move(command), true);
}

// Lists what a cancelled drag has to undo: notes to write back as they were at the press, and ids
// of drawn notes to remove. Erased notes are not included; they come from takeErased.
GestureModel::RollBack GestureModel::rollBack() const
{
    RollBack back;
    switch (mEventGesture)
    {
        case EventGesture::Move:
        case EventGesture::Velocity:
        case EventGesture::GateLength:
        case EventGesture::TrimStart: back.rewrite.push_back(mPressedNote); break;
        case EventGesture::GroupMove: back.rewrite = mGroup; break;
        case EventGesture::VelocityStrip: back.rewrite = mStripSnapshot; break;
        case EventGesture::Draw:
            for (const auto& event : mDrawn)
                back.remove.push_back(event.eventId);
            break;
        default: break;
    }
    return back;
}

std::vector<int> GestureModel::movingEventIds() const
{
    std::vector<int> ids;
    const auto addAll = [&ids](const std::vector<EventRecord>& events)
    {
        for (const auto& event : events)
            ids.push_back(event.eventId);
    };
    switch (mEventGesture)
    {
        case EventGesture::GroupMove: addAll(mGroup); break;
        case EventGesture::VelocityStrip: addAll(mStripSnapshot); break;
        case EventGesture::Draw: addAll(mDrawn); break;
        case EventGesture::Move:
        case EventGesture::Velocity:
        case EventGesture::GateLength:
        case EventGesture::TrimStart: ids.push_back(mPressedEventId); break;
        case EventGesture::None:
        case EventGesture::Marquee: break;
    }
    // Drops ids below 0, then sorts, because unique removes only neighbouring duplicates: 7, -1,
    // 3, 7 becomes 3, 7.
    ids.erase(std::remove_if(ids.begin(), ids.end(), [](int id) { return id < 0; }), ids.end());
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// Ends the grid gesture alone. The erasing state needs stopErasing, and the tempo, row header and
// row edge drags need endHeaderDrags.
void GestureModel::reset()
{
    mSelectionGesture = SelectionGesture::None;
    mEventGesture = EventGesture::None;
    mMarqueeRect = {};
    mSelectionAtMarqueeStart.clear();
    mRowsAtMarqueeStart.clear();
    mGroup.clear();
    mGroupPositions.clear();
    mGroupTickDelta = 0;
    mGroupLaneDelta = 0;
    mStripSnapshot.clear();
    mDrawn.clear();
    mLastDrawRow = -1;
    mLastDrawTick = -1;
    mPressedEventId = -1;
    mPressRow = -1;
    mOnGateEndEdge = mOnStartEdge = false;
    mPressIsErase = false;
    mPressOnNoteDelete = false;
    mPressOnOneShotEnd = false;
    mHoldsStill = false;
    mSegment = -1;
}

void GestureModel::stopErasing() noexcept
{
    mErasing = false;
    mErased.clear();
    mErasedIndices.clear();
}

// True only when nothing is pressed, dragged, erased or selected on the grid; drags in the header
// are not looked at.
bool GestureModel::idle() const noexcept
{
    return mPressedEventId == -1 && mEventGesture == EventGesture::None && !mErasing &&
           mSelectionGesture == SelectionGesture::None;
}

void GestureModel::pressTempo(double tempoAtPress, juce::Point<float> position) noexcept
{
    mTempoPressed = true;
    mTempoAtPress = tempoAtPress;
    mTempoPress = position;
}

std::optional<double> GestureModel::draggedTempo(juce::Point<float> pointer) const noexcept
{
    const double d = mTempoPress.y - pointer.y;
    // Within the threshold there is no new tempo, even if the pointer went further before and came
    // back.
    if (!mTempoPressed || std::abs(d) < dragThresholdPx)
        return std::nullopt;
    // A quarter of a beat a minute for each pixel upwards: 120 pulled up by 8 px gives 122. No
    // limits are applied here.
    return mTempoAtPress + 0.25 * d;
}

bool GestureModel::releaseTempo(juce::Point<float> position) noexcept
{
    // Judged before the flag is cleared, so a release without a press is no click.
    const bool click = mTempoPressed && std::lround(position.getDistanceFrom(mTempoPress)) <= clickTolerancePx;
    mTempoPressed = false;
    return click;
}

void GestureModel::pressRowHeader(int y, int rowScroll, int row, int modifierFlags, bool erase) noexcept
{
    mRowHeaderPressed = true;
    mRowHeaderPressY = y;
    mRowHeaderScrollAtPress = rowScroll;
    mRowHeaderRow = row;
    mRowHeaderModifiers = modifierFlags;
    mRowHeaderErase = erase;
}

std::optional<GestureModel::RowClick> GestureModel::releaseRowHeader(int y) noexcept
{
    // Only the vertical distance counts. A press that erases or lies on no row gives no click.
    const bool click = mRowHeaderPressed && std::abs(y - mRowHeaderPressY) <= clickTolerancePx && !mRowHeaderErase &&
                       mRowHeaderRow >= 0;
    mRowHeaderPressed = false;
    if (!click)
        return std::nullopt;
    // Row and modifiers are those of the press, so letting go of Shift before the button changes
    // nothing.
    return RowClick{mRowHeaderRow, mRowHeaderModifiers};
}

void GestureModel::pressRowEdge(int row, int y, int heightAtPress, bool rowSelected) noexcept
{
    mResizedRow = row;
    mResizePressY = y;
    // The drag is measured from the height at the press, so repeated calls do not add up.
    mHeightAtPress = heightAtPress;
    mResizesSelection = rowSelected;
}

float GestureModel::rowHeightFactor(int y, int baseHeight, int highest) const noexcept
{
    // A base of 0 or below would make the division meaningless, so it counts as 1.
    const int base = std::max(1, baseHeight);
    // At least 8 px; the inner maximum keeps the limits in order when highest is smaller. A row of
    // 20 px pulled down by 10 is 30, a factor of 1.5 for a base of 20.
    const int height = std::clamp(mHeightAtPress + (y - mResizePressY), 8, std::max(8, highest));
    const float factor = static_cast<float>(height) / static_cast<float>(base);
    // Catches near the normal height: 101 px over a base of 100 gives exactly 1.
    return std::abs(factor - 1.0f) <= 0.02f ? 1.0f : factor;
}

void GestureModel::endHeaderDrags() noexcept
{
    mTempoPressed = false;
    mRowHeaderPressed = false;
    // A row of -1 means that no row is being resized.
    mResizedRow = -1;
}
} // namespace ovra::ui::drumgrid
