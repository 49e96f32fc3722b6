// The drum grid's mouse: presses on the rows and notes hit-tested and passed to the gesture
// model, the notes its drags show written live, and the steps its releases give committed.
#include "ui/drumgrid/DrumGridEditorComponent.h"

#include "engine/IPadTrigger.h"
#include "engine/SampleCache.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadParameters.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "sequencer/InternalTransportSource.h"
#include "sequencer/EventDragRules.h"
#include "sequencer/SequenceEditCommand.h"
#include "ui/drumgrid/DrumGridGestureSteps.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace ovra::ui
{
namespace
{
using Command = SequenceEditCommand;

bool isEraseClick(const juce::ModifierKeys& m)
{
    return m.isRightButtonDown() || m.isCtrlDown();
}

using drumgrid::velocitiesDiffer;
} // namespace

bool DrumGridEditorComponent::isIdle() const noexcept
{
    return mGesture.idle() && !mGesture.tempoPressed() && !mGesture.rowHeaderPressed();
}

double DrumGridEditorComponent::divisionStepPixels() const
{
    const auto axis = timeAxis();
    return static_cast<double>(divisionStep()) * static_cast<double>(axis.timelineWidth) /
           static_cast<double>(std::max<int64_t>(axis.length, 1));
}

int DrumGridEditorComponent::noteAt(int row, double x) const
{
    if (row < 0 || services.sequencerState == nullptr)
        return -1;
    int best = -1;
    double bestDistance = 0.0;
    int firstSelected = -1;
    bool primaryHit = false;
    for (const auto& event : currentEvents(editSegment()))
    {
        if (rowOfEvent(event) != row)
            continue;
        const auto r = noteRect(event, row);
        const double left = r.getX();
        const double right = static_cast<double>(r.getX()) + r.getWidth();
        if (x < left - 4.0 || x > right + 4.0)
            continue;
        if (event.eventId == mNotes.primary())
            primaryHit = true;
        if (firstSelected < 0 &&
            mNotes.contains(event.eventId))
            firstSelected = event.eventId;
        const double distance = (x >= left && x <= right) ? 0.0 : std::min(std::abs(x - left), std::abs(x - right));
        if (best < 0 || distance < bestDistance)
        {
            best = event.eventId;
            bestDistance = distance;
        }
    }
    if (primaryHit)
        return mNotes.primary();
    return firstSelected >= 0 ? firstSelected : best;
}

bool DrumGridEditorComponent::pressed(juce::Rectangle<int> area) const
{
    if (area.getWidth() <= 0 || area.getHeight() <= 0 || !isMouseButtonDown(true))
        return false;
    return area.contains(getMouseXYRelative());
}

int DrumGridEditorComponent::resizeEdgeRow(juce::Point<int> p) const
{
    if (p.x < mLayout.rowHeaders.getX() || p.x >= mLayout.rowHeaders.getRight() || p.y < mLayout.grid.getY() - 3 ||
        p.y > mLayout.grid.getBottom() + 3)
        return -1;
    for (int row = 0; row < rowCount(); ++row)
    {
        const auto bounds = rowBounds(row);
        if (bounds.getHeight() <= 0)
            continue;
        if (std::abs(p.y - bounds.getBottom()) <= 3)
            return row;
    }
    return -1;
}

void DrumGridEditorComponent::applyRowSelection(int row, juce::ModifierKeys modifiers)
{
    const int keyLimit = mShown.view == ViewMode::PianoRoll ? drumgrid::laneCount : drumgrid::RowSelection::padKeys;
    if (mRowSelection.click(shownRows(), rowKeys(), row, keyLimit, modifiers.isShiftDown(), modifiers.isCommandDown()))
        repaint();
}

DrumGridEditorComponent::Rows DrumGridEditorComponent::shownRows() const noexcept
{
    return mShown.view == ViewMode::PianoRoll ? Rows::lanes : Rows::pads;
}

std::vector<int> DrumGridEditorComponent::rowKeys() const
{
    std::vector<int> keys;
    for (int r = 0; r < rowCount(); ++r)
        keys.push_back(keyOfRow(r));
    return keys;
}

bool DrumGridEditorComponent::isRowSelected(int row) const noexcept
{
    return mRowSelection.isSelected(shownRows(), keyOfRow(row));
}

void DrumGridEditorComponent::releaseAudition()
{
    if (mAudition.release(services.padTrigger))
        repaint();
}

void DrumGridEditorComponent::startAudition(int row)
{
    releaseAudition();
    if (mShown.view == ViewMode::Grid)
    {
        const int pad = padOfRow(row);
        if (pad < 0)
            return;
        if (mPadManager != nullptr)
            mPadManager->setSelectedPad(pad);
        mAudition.holdPad(services.padTrigger, row, pad);
    }
    else
    {
        if (!isLanePlayable(row))
            return;
        const int pad = pianoRollPad();
        mAudition.holdLane(services.padTrigger, row, pad, static_cast<float>(drumgrid::rootLane - row) - padPitch(pad));
    }
    repaint();
}

void DrumGridEditorComponent::pressPlay()
{
    if (services.transport != nullptr)
    {
        if (services.transport->playing.load())
        {
            if (recording() && services.onStopRecording)
                services.onStopRecording();
            services.transport->playing.store(false);
        }
        else
        {
            services.transport->position.store(0.0);
            services.transport->playing.store(true);
        }
    }
    resetPlayhead();
    repaint();
}

void DrumGridEditorComponent::pressRecord()
{
    if (recording())
    {
        if (services.onStopRecording)
            services.onStopRecording();
    }
    else if (services.onStartRecording)
        services.onStartRecording();
    resetPlayhead();
    repaint();
}

bool DrumGridEditorComponent::takePress(const juce::MouseEvent& e)
{
    ++mGestureSerial;
    if (isShowing())
        grabKeyboardFocus();
    repaint();
    if (!mAssignHotspots.isAssignMode())
        return true;
    const auto p = e.getPosition();
    if (isEraseClick(e.mods))
    {
        mAssignHotspots.clearAt(p);
        return false;
    }
    return !mAssignHotspots.handleMouseDown(p);
}

//==============================================================================
void DrumGridEditorComponent::mouseDown(const juce::MouseEvent& e)
{
    if (!takePress(e))
        return;
    const auto p = e.getPosition();
    const bool eraseClick = isEraseClick(e.mods);

    if (!eraseClick)
        if (const int row = resizeEdgeRow(p); row >= 0)
        {
            mGesture.pressRowEdge(row, p.y, rowHeight(row), isRowSelected(row));
            return;
        }

    mGesture.beginPress(e.mods.isShiftDown());

    if (mShown.view == ViewMode::PianoRoll && !mLayout.velocityStrip.isEmpty() && mLayout.velocityStrip.contains(p))
        return pressVelocityStrip(e);
    if (p.x >= mLayout.rowHeaders.getX() && p.x < mLayout.grid.getX())
        return mShown.view == ViewMode::Grid ? pressPadRowHeader(e, eraseClick) : pressPianoKey(e, eraseClick);
    if (!mLayout.grid.contains(p) || services.sequencerState == nullptr)
        return;
    if (const int row = rowAt(p.y); row >= 0)
        pressNotes(e, row, eraseClick);
}

void DrumGridEditorComponent::pressVelocityStrip(const juce::MouseEvent& e)
{
    if (services.sequencerState == nullptr)
        return;
    const int pad = pianoRollPad();
    const double limit = std::max(12.0, divisionStepPixels() / 2.0);
    int best = -1;
    double bestDistance = 0.0;
    for (const auto& event : segmentEvents(editSegment()))
    {
        if (event.eventPad != pad)
            continue;
        const double x = xOf(event.tick);
        if (x < mLayout.grid.getX() || x > mLayout.grid.getRight())
            continue;
        const double d = std::abs(x - e.position.x);
        if (best < 0 || d < bestDistance)
        {
            best = event.eventId;
            bestDistance = d;
        }
    }
    if (best < 0 || bestDistance > limit)
        return;
    mGesture.pressVelocityStrip(editSegment(), best, e.position);
    stripSweep(e.position.x, e.position.x, stripValueAt(e.getPosition().y));
}

void DrumGridEditorComponent::pressPadRowHeader(const juce::MouseEvent& e, bool eraseClick)
{
    const auto p = e.getPosition();
    const int row = rowAt(p.y);
    if (row < 0)
        return;
    const int pad = padOfRow(row);
    if (padTileArea(row).contains(p))
    {
        if (e.mods.isShiftDown() || e.mods.isCommandDown())
            applyRowSelection(row, e.mods);
        else
        {
            applyRowSelection(row, {});
            startAudition(row);
        }
        return;
    }
    if (rowMuteButtonArea(row).contains(p))
        return toggleMute(pad);
    if (rowSoloButtonArea(row).contains(p))
        return toggleSolo(pad);
    if (rowClearButtonArea(row).contains(p))
        return clearPadRow(row);
    if (rowTop(rowCount()) > mLayout.grid.getHeight())
        mGesture.pressRowHeader(p.y, mScroll.rows, row, e.mods.getRawFlags(), eraseClick);
    else if (!eraseClick)
        applyRowSelection(row, e.mods);
}

void DrumGridEditorComponent::pressPianoKey(const juce::MouseEvent& e, bool eraseClick)
{
    if (eraseClick || !e.mods.isLeftButtonDown())
        return;
    const int lane = rowAt(e.getPosition().y);
    if (lane < 0)
        return;
    if (e.mods.isShiftDown() || e.mods.isCommandDown())
        applyRowSelection(lane, e.mods);
    else
        startAudition(lane);
}

std::vector<int> DrumGridEditorComponent::selectedRows() const
{
    return mRowSelection.selectedRows(shownRows(), rowKeys());
}

void DrumGridEditorComponent::pressNotes(const juce::MouseEvent& e, int row, bool eraseClick)
{
    // The note-delete button lies on the primary note: the press is the note's (a drag moves or
    // shapes it); only a click that starts and ends on the button deletes.
    const bool onNoteDelete = noteDeleteButtonArea().contains(e.getPosition());
    const int pressedId = noteAt(row, e.position.x);
    mGesture.pressGrid(editSegment(), row, e.position, mScroll.time, mScroll.rows, pressedId, eraseClick,
                       onNoteDelete && pressedId == mNotes.primary());

    const bool shift = e.mods.isShiftDown();
    const auto isSelected = [this](int id)
    { return mNotes.contains(id); };
    const auto rule = drumgrid::gridPressRule(eraseClick, mNotes.selectTool(), shift, pressedId >= 0,
                                              pressedId >= 0 && isSelected(pressedId), !mNotes.ids().empty());
    if (rule.clearsSelection)
    {
        mNotes.clear();
    }
    switch (rule.starts)
    {
        case drumgrid::GridPress::eraseSweep:
            mGesture.startErase();
            eraseAt(row, e.position.x);
            return;
        case drumgrid::GridPress::toggleSelection:
            if (isSelected(pressedId))
                mNotes.remove(pressedId);
            else
                mNotes.append(pressedId);
            applyPrimaryRule(pressedId);
            mGesture.consumePress();
            return;
        case drumgrid::GridPress::marquee:
            mGesture.startMarquee(shift, mNotes.ids(), selectedRows(), e.getPosition());
            return;
        case drumgrid::GridPress::cell: mGesture.pressCell(snapTick(tickAt(e.position.x))); return;
        case drumgrid::GridPress::note:
        {
            const auto event = findEvent(pressedId);
            if (!event)
            {
                mGesture.dropPress();
                return;
            }
            const auto r = noteRect(*event, row);
            mGesture.pressNote(*event, tickAt(e.position.x),
                               drumgrid::noteEdgeAt(e.position.x, r.getX(), r.getWidth(), padIsGated(event->eventPad),
                                                    mShown.view == ViewMode::Grid, event->gateLength > 0));
            return;
        }
        case drumgrid::GridPress::group:
            // The selected notes move together.
            if (!isSelected(pressedId))
                mNotes.setIds({pressedId});
            applyPrimaryRule(pressedId);
            pressGroup(e, pressedId);
            return;
        case drumgrid::GridPress::nothing: return;
    }
}

void DrumGridEditorComponent::pressGroup(const juce::MouseEvent& e, int pressedId)
{
    auto group = selectedEvents();
    const auto event = findEvent(pressedId);
    if (!event || group.empty())
    {
        mGesture.dropPress();
        mGesture.consumePress();
        return;
    }
    // One walk of the events finds every grouped note's place for the drag's rewrites.
    std::unordered_map<int, int> positionOf;
    const auto& tree = readSegment(editSegment()).getEventsTree();
    positionOf.reserve(static_cast<size_t>(tree.getNumChildren()));
    for (int i = 0; i < tree.getNumChildren(); ++i)
        positionOf.emplace(static_cast<int>(tree.getChild(i).getProperty(ids::eventId)), i);
    std::vector<int> positions;
    for (const auto& grouped : group)
    {
        const auto found = positionOf.find(grouped.eventId);
        positions.push_back(found != positionOf.end() ? found->second : -1);
    }
    mGesture.pressGroup(std::move(group), std::move(positions), *event, tickAt(e.position.x),
                        rowAtClamped(e.getPosition().y), pianoRollPad());
}

//==============================================================================
float DrumGridEditorComponent::stripValueAt(int y) const
{
    const double v = 1.0 - static_cast<double>(y - mLayout.velocityStrip.getY()) /
                               std::max(1, mLayout.velocityStrip.getHeight());
    return static_cast<float>(std::clamp(v, 0.0, 1.0));
}

void DrumGridEditorComponent::stripSweep(double x1, double x2, float value)
{
    const double m = std::max(12.0, divisionStepPixels() / 2.0);
    const double lo = std::min(x1, x2) - m;
    const double hi = std::max(x1, x2) + m;
    const int pad = pianoRollPad();
    bool changed = false;
    for (auto event : segmentEvents(editSegment()))
    {
        if (event.eventPad != pad)
            continue;
        const double x = xOf(event.tick);
        if (x < mLayout.grid.getX() || x > mLayout.grid.getRight() || x < lo || x > hi)
            continue;
        mGesture.noteSwept(event);
        if (velocitiesDiffer(event.velocity, value))
        {
            event.velocity = value;
            writeLive(event);
            changed = true;
        }
    }
    if (changed)
        afterLiveWrite();
}

void DrumGridEditorComponent::eraseAt(int row, double x)
{
    const auto tick = snapTick(tickAt(x));
    auto events = segmentEvents(editSegment());
    bool removed = false;
    for (auto it = events.rbegin(); it != events.rend(); ++it)
    {
        if (rowOfEvent(*it) != row)
            continue;
        const auto r = noteRect(*it, row);
        if ((x >= r.getX() && x <= r.getRight()) || snapTick(it->tick) == tick)
        {
            deselectEvent(it->eventId);
            mGesture.noteErased(*it, static_cast<int>(std::distance(events.begin(), it.base()) - 1));
            removeLive(it->eventId);
            removed = true;
        }
    }
    if (removed)
        afterLiveWrite();
}

void DrumGridEditorComponent::drawAt(int row, int64_t tick)
{
    if (services.sequencerState == nullptr)
        return;
    const bool piano = mShown.view == ViewMode::PianoRoll;
    if (piano && !isLanePlayable(row))
        return;
    if (!mGesture.drawsNewCell(row, tick))
        return;
    const auto events = segmentEvents(editSegment());
    if (piano)
    {
        const int pad = pianoRollPad();
        if (!padHostsInstrument(pad))
            for (const auto& event : events)
                if (event.eventPad == pad && snapTick(event.tick) == tick)
                {
                    if (const auto moved = mGesture.drawnOntoLane(event, row, pianoLanes()))
                    {
                        writeLive(*moved);
                        afterLiveWrite();
                    }
                    return;
                }
    }
    for (const auto& event : events)
        if (rowOfEvent(event) == row && snapTick(event.tick) == tick)
            return;
    const auto event = newEventAt(row, tick);
    addLive(event);
    mGesture.noteDrawn(event);
    afterLiveWrite();
}

TrimSound DrumGridEditorComponent::trimSound(const EventRecord& event) const
{
    TrimSound sound;
    const int pad = event.eventPad;
    if (mPadManager != nullptr && pad >= 0 && pad < 32)
    {
        const auto& params = mPadManager->padParameters(pad);
        sound.startPoint = params.mirror().getFloat(PadMirrorField::startPoint);
        sound.endPoint =
            event.endOverride.has_value() ? *event.endOverride : params.mirror().getFloat(PadMirrorField::endPoint);
        if (services.sampleCache != nullptr)
        {
            const auto id = params.sampleIdSnapshot();
            if (const auto* buffer = services.sampleCache->getBuffer(id))
                sound.frames = buffer->getNumSamples();
            sound.sampleRate = services.sampleCache->getRate(id).value_or(0.0);
        }
    }
    sound.basePitch = mShown.view == ViewMode::PianoRoll ? basePitchOfEvent(event) : padPitch(pad);
    sound.ticksPerSecond = ticksPerSecond();
    return sound;
}

void DrumGridEditorComponent::dragPressedEvent(const juce::MouseEvent& e)
{
    const bool piano = mShown.view == ViewMode::PianoRoll;
    if (mGesture.eventGesture() == EventGesture::None)
    {
        if (!mGesture.startNoteDrag(e.position, piano))
            return;
        // A sideways pull on a one-shot pad's note end would stretch it on a Gate pad: here the
        // note stays where it is, and the first time the view says why.
        if (mGesture.pullsOneShotEnd(e.position) && !mOneShotHintShown)
        {
            mOneShotHintShown = true;
            toast(drumgrid::Tuning::oneShotLengthHint);
        }
    }
    const auto current = findEvent(mGesture.pressedEventId());
    if (!current)
        return;
    drumgrid::GestureModel::NotePointer at;
    at.tick = tickAt(e.position.x);
    at.length = segmentLengthTicks();
    at.step = divisionStep();
    at.pianoRoll = piano;
    if (mGesture.eventGesture() == EventGesture::Move && piano)
    {
        at.lane = rowAtClamped(e.getPosition().y);
        at.lanes = pianoLanes();
    }
    else if (mGesture.eventGesture() == EventGesture::Velocity)
        at.velocityUnit = drumgrid::Tuning::velocityDragRangePx;
    else if (mGesture.eventGesture() == EventGesture::TrimStart)
        at.sound = trimSound(*current);
    if (const auto event = mGesture.draggedNote(*current, e.position, at))
    {
        writeLive(*event);
        afterLiveWrite();
    }
}

void DrumGridEditorComponent::updateMarquee(juce::Point<int> point)
{
    const auto marquee = mGesture.marqueeTo(point, mScroll.time, mScroll.rows, mLayout.grid);
    mNotes.setIds(mGesture.marqueeAdditive() ? mGesture.selectionAtMarqueeStart() : std::vector<int>{});
    for (const auto& event : currentEvents(editSegment()))
        if (const int row = rowOfEvent(event); row >= 0 && noteRect(event, row).intersects(marquee))
            if (!mNotes.contains(event.eventId))
                mNotes.append(event.eventId);
    applyPrimaryRule(mNotes.primary());
    mRowSelection.clear(shownRows());
    auto select = [this](int r) { mRowSelection.select(shownRows(), keyOfRow(r)); };
    if (mGesture.marqueeAdditive())
        for (const int r : mGesture.rowsAtMarqueeStart())
            select(r);
    const int top = rowAtClamped(static_cast<int>(marquee.getY()));
    const int bottom = rowAtClamped(static_cast<int>(marquee.getBottom()));
    for (int r = std::min(top, bottom); r <= std::max(top, bottom); ++r)
        select(r);
    repaint();
}

void DrumGridEditorComponent::dragGroup(const juce::MouseEvent& e)
{
    const bool piano = mShown.view == ViewMode::PianoRoll;
    const auto lanes = piano ? pianoLanes() : drumgrid::PianoLanes{};
    if (!mGesture.shiftGroup(tickAt(e.position.x), piano ? rowAtClamped(e.getPosition().y) : 0, segmentLengthTicks(),
                             divisionStep(), piano, lanes))
        return;
    juce::ValueTree events = services.sequencerState->segment(editSegment()).getEventsTree();
    for (size_t i = 0; i < mGesture.group().size(); ++i)
    {
        const auto event = mGesture.shiftedNote(i, piano, lanes);
        // The place found at the press, unless something else moved the note meanwhile.
        const int position = mGesture.groupPosition(i);
        auto node = position >= 0 ? events.getChild(position) : juce::ValueTree();
        if (node.isValid() && static_cast<int>(node.getProperty(ids::eventId)) == event.eventId)
            SegmentEvents::writeEvent(node, event);
        else if (findEvent(event.eventId))
            writeLive(event);
    }
    afterLiveWrite();
}

void DrumGridEditorComponent::dragRowResize(int y)
{
    const int base = std::max(1, static_cast<int>(std::nearbyint(baseRowHeight() * mRowHeights.zoom())));
    const float factor = mGesture.rowHeightFactor(y, base, std::max(mLayout.grid.getHeight(), 4 * base));
    const bool piano = mShown.view == ViewMode::PianoRoll;
    auto apply = [this, piano, factor](int row) { mRowHeights.setFactor(piano, keyOfRow(row), factor); };
    apply(mGesture.resizedRow());
    if (mGesture.resizesSelection())
        for (const int r : selectedRows())
            apply(r);
    resized();
    mPlayhead.x = -2;
    repaint();
}

void DrumGridEditorComponent::mouseDrag(const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    if (mGesture.resizedRow() >= 0)
        return dragRowResize(p.y);
    if (mAudition.held())
        return;
    const double sweepStep = std::max(1.0, divisionStepPixels() / 2.0);
    const auto route = mGesture.dragRoute();
    if (route == drumgrid::DragRoute::eraseSweep)
    {
        for (const auto point : mGesture.sweepTo(e.position, sweepStep))
            if (const int row = rowAt(static_cast<int>(std::floor(point.y))); row >= 0)
                eraseAt(row, point.x);
        return;
    }
    if (mGesture.tempoPressed())
    {
        if (const auto tempo = mGesture.draggedTempo(e.position))
            setTempoFromUi(*tempo);
        return;
    }
    if (mGesture.rowHeaderPressed())
        return setRowScroll(mGesture.rowHeaderScroll(p.y));
    switch (route)
    {
        case drumgrid::DragRoute::draw:
            if (mGesture.eventGesture() == EventGesture::None)
            {
                if (!mGesture.startDraw(e.position))
                    return;
                drawAt(mGesture.pressRow(), mGesture.pressTick());
            }
            if (mGesture.eventGesture() != EventGesture::Draw)
                return;
            for (const auto point : mGesture.sweepTo(e.position, sweepStep))
            {
                const int row =
                    mShown.view == ViewMode::Grid ? mGesture.pressRow() : rowAt(static_cast<int>(std::floor(point.y)));
                if (row >= 0)
                    drawAt(row, snapTick(tickAt(point.x)));
            }
            return;
        case drumgrid::DragRoute::velocityStrip:
            stripSweep(mGesture.lastStripX(), e.position.x, stripValueAt(p.y));
            mGesture.setLastStripX(e.position.x);
            return;
        case drumgrid::DragRoute::note: return dragPressedEvent(e);
        case drumgrid::DragRoute::selection:
            if (!mGesture.startSelectionDrag(e.position))
                return;
            if (mGesture.eventGesture() == EventGesture::Marquee)
                updateMarquee(p);
            else if (mGesture.eventGesture() == EventGesture::GroupMove)
                dragGroup(e);
            return;
        case drumgrid::DragRoute::eraseSweep:
        case drumgrid::DragRoute::none: return;
    }
}

//==============================================================================
void DrumGridEditorComponent::commitStep(drumgrid::GestureStep step)
{
    if (step.command == nullptr)
        return;
    commitEdit(std::move(step.command), step.name);
    if (step.announce)
        toast(mEdits.lastName());
}

bool DrumGridEditorComponent::finishNoteDeleteClick(const juce::MouseEvent& e)
{
    if (!mGesture.isNoteDeleteClick(e.position) || !noteDeleteButtonArea().contains(e.getPosition()))
        return false;
    const int primary = mNotes.primary();
    const bool primarySelected =
        mNotes.contains(primary);
    mGesture.reset();
    if (mNotes.ids().size() >= 2 && primarySelected)
        deleteSelection();
    else
        deleteHit(primary);
    repaint();
    return true;
}

void DrumGridEditorComponent::addAtPressedCell()
{
    const bool piano = mShown.view == ViewMode::PianoRoll;
    const int row = mGesture.pressRow();
    const auto tick = mGesture.pressTick();
    int existing = -1;
    const int pad = pianoRollPad();
    const bool anyLane = piano && !padHostsInstrument(pad);
    for (const auto& event : segmentEvents(editSegment()))
        if (snapTick(event.tick) == tick && (anyLane ? event.eventPad == pad : rowOfEvent(event) == row))
            existing = event.eventId;
    if (existing >= 0)
        mNotes.setPrimary(existing);
    else if (const int id = addHit(row, tick); id >= 0)
    {
        if (!piano && mPadManager != nullptr)
            if (const int rowPad = padOfRow(row); rowPad >= 0)
                mPadManager->setSelectedPad(rowPad);
        mNotes.setPrimary(id);
    }
}

void DrumGridEditorComponent::finishGesture(const juce::MouseEvent& e)
{
    if (finishNoteDeleteClick(e))
        return;
    const bool piano = mShown.view == ViewMode::PianoRoll;
    const int groupPad = mGesture.groupPressPad();
    const bool groupPress = mGesture.selectionGesture() == SelectionGesture::GroupPending;
    const int pressed = mGesture.pressedEventId();
    if (services.sequencerState != nullptr)
        switch (mGesture.releaseAt(e.position))
        {
            case drumgrid::Release::clearSelection:
                mNotes.clear();
                break;
            case drumgrid::Release::settleMarquee:
                if (uniformLanes())
                {
                    const int base = std::max(1, baseRowHeight());
                    setRowScroll(static_cast<int>(std::lround(static_cast<double>(mScroll.rows) / base)) * base);
                }
                break;
            case drumgrid::Release::selectPressed:
                if (mNotes.selectTool())
                {
                    mNotes.setIds({pressed});
                    applyPrimaryRule(pressed);
                }
                else
                {
                    mNotes.setIds({});
                    mNotes.setPrimary(pressed);
                }
                break;
            case drumgrid::Release::commitGroup:
                commitStep(mGesture.groupStep([this](int id) { return findEvent(id); }, services.sequencerState));
                if (mGesture.eventGesture() == EventGesture::VelocityStrip && mGesture.isClick(e.position))
                {
                    mNotes.setPrimary(pressed);
                    if (mNotes.selectTool())
                        mNotes.setIds({pressed});
                }
                break;
            case drumgrid::Release::commitDraw:
            {
                const int firstPad = mGesture.drawnFirstPad();
                for (const auto& event : mGesture.drawn())
                    removeLive(event.eventId);
                commitStep(mGesture.drawStep(services.sequencerState));
                if (!piano && mPadManager != nullptr && firstPad >= 0 && firstPad < 32)
                    mPadManager->setSelectedPad(firstPad);
                mNotes.setPrimary(-1);
                break;
            }
            case drumgrid::Release::addAtCell: addAtPressedCell(); break;
            case drumgrid::Release::makePrimary: mNotes.setPrimary(pressed); break;
            case drumgrid::Release::commitNote:
                if (const auto now = findEvent(pressed))
                    commitStep(mGesture.noteStep(*now, piano, services.sequencerState));
                break;
            case drumgrid::Release::nothing: break;
        }
    mGesture.reset();
    if (piano && groupPress && pianoRollPad() != groupPad)
    {
        mNotes.clear();
    }
    repaint();
}

void DrumGridEditorComponent::mouseUp(const juce::MouseEvent& e)
{
    if (mGesture.resizedRow() >= 0)
    {
        mGesture.releaseRowEdge();
        repaint();
        return;
    }
    if (mAudition.held())
    {
        releaseAudition();
        return;
    }
    if (mGesture.erasing())
    {
        // The erased notes go back first: the command removes them again as one step.
        auto step = mGesture.eraseStep(services.sequencerState);
        restoreErased();
        commitStep(std::move(step));
        mGesture.stopErasing();
        mGesture.reset();
        repaint();
        return;
    }
    if (mGesture.tempoPressed())
    {
        if (mGesture.releaseTempo(e.position))
            beginTempoEntry();
        return;
    }
    if (mGesture.rowHeaderPressed())
    {
        if (const auto click = mGesture.releaseRowHeader(e.getPosition().y))
            applyRowSelection(click->row, juce::ModifierKeys(click->modifierFlags));
        return;
    }
    finishGesture(e);
}

void DrumGridEditorComponent::mouseDoubleClick(const juce::MouseEvent& e)
{
    const int row = resizeEdgeRow(e.getPosition());
    if (row < 0)
        return;
    const bool piano = mShown.view == ViewMode::PianoRoll;
    const int pad = padOfRow(row);
    const bool selected = isRowSelected(row);
    mRowHeights.setFactor(piano, piano ? row : pad, 1.0f);
    if (selected)
    {
        for (int lane = 0; lane < drumgrid::RowHeights::keys && piano; ++lane)
            if (mRowSelection.isSelected(Rows::lanes, lane))
                mRowHeights.setFactor(true, lane, 1.0f);
        for (int p = 0; p < drumgrid::RowHeights::pads && !piano; ++p)
            if (mRowSelection.isSelected(Rows::pads, p))
                mRowHeights.setFactor(false, p, 1.0f);
    }
    resized();
    mPlayhead.x = -2;
    repaint();
}

bool DrumGridEditorComponent::overGateEdge(juce::Point<float> p) const
{
    if (services.sequencerState == nullptr || !mLayout.grid.contains(p.toInt()))
        return false;
    const int row = rowAt(p.toInt().y);
    if (row < 0)
        return false;
    const auto event = findEvent(noteAt(row, p.x));
    if (!event || !padIsGated(event->eventPad))
        return false;
    const auto r = noteRect(*event, row);
    const auto edge =
        drumgrid::noteEdgeAt(p.x, r.getX(), r.getWidth(), true, mShown.view == ViewMode::Grid, event->gateLength > 0);
    return edge == drumgrid::NoteEdge::gateEnd || edge == drumgrid::NoteEdge::start;
}

// The up-down cursor on a row's resize edge, the sideways one on a Gate pad's note edge (only
// there does a note's length follow the pointer), the plain one elsewhere.
void DrumGridEditorComponent::mouseMove(const juce::MouseEvent& e)
{
    if (resizeEdgeRow(e.getPosition()) >= 0)
        setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    else if (overGateEdge(e.position))
        setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
    else
        setMouseCursor(juce::MouseCursor::NormalCursor);
}

void DrumGridEditorComponent::mouseExit(const juce::MouseEvent&)
{
    if (mGesture.resizedRow() < 0)
        setMouseCursor(juce::MouseCursor::NormalCursor);
}

// The erased notes back where they stood, the last erased first, so that the events read as
// before the sweep.
void DrumGridEditorComponent::restoreErased()
{
    for (const auto& [event, index] : mGesture.takeErased())
        insertLive(event, index);
}

//==============================================================================
// A running gesture's live writes undone, with no command (closing mid-gesture).
void DrumGridEditorComponent::rollBackGesture()
{
    bool wrote = false;
    if (mGesture.erasing())
    {
        wrote = mGesture.erasedAny();
        restoreErased();
        mGesture.stopErasing();
    }
    const auto back = mGesture.rollBack();
    for (const auto& event : back.rewrite)
        if (findEvent(event.eventId))
        {
            writeLive(event);
            wrote = true;
        }
    for (const int id : back.remove)
        removeLive(id);
    wrote = wrote || !back.remove.empty();
    if (wrote && !recording())
        republish();
}
} // namespace ovra::ui
