// The drum grid's mouse: presses on the header and the rows, the drags that add, draw, erase,
// move, re-time and re-shape notes, and the releases that commit each gesture as one command.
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

namespace ovra
{
namespace
{
using Command = SequenceEditCommand;

bool isEraseClick(const juce::ModifierKeys& m)
{
    return m.isRightButtonDown() || m.isCtrlDown();
}

int pointDistance(juce::Point<float> a, juce::Point<float> b)
{
    return static_cast<int>(std::lround(a.getDistanceFrom(b)));
}

using drumgrid::velocitiesDiffer;
} // namespace

bool DrumGridEditorComponent::isIdle() const noexcept
{
    return mPressedEventId == -1 && mEventGesture == EventGesture::None && !mTempoDrag.on && !mRowHeaderDrag.on &&
           !mErasing && mSelectionGesture == SelectionGesture::None;
}

double DrumGridEditorComponent::divisionStepPixels() const
{
    const auto axis = timeAxis();
    return static_cast<double>(divisionStep()) * static_cast<double>(axis.timelineWidth) /
           static_cast<double>(std::max<int64_t>(axis.length, 1));
}

int DrumGridEditorComponent::noteAt(int row, double x) const
{
    if (row < 0 || mSequencerState == nullptr)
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
        if (event.eventId == mPrimaryEventId)
            primaryHit = true;
        if (firstSelected < 0 &&
            std::find(mSelectedEventIds.begin(), mSelectedEventIds.end(), event.eventId) != mSelectedEventIds.end())
            firstSelected = event.eventId;
        const double distance = (x >= left && x <= right) ? 0.0 : std::min(std::abs(x - left), std::abs(x - right));
        if (best < 0 || distance < bestDistance)
        {
            best = event.eventId;
            bestDistance = distance;
        }
    }
    if (primaryHit)
        return mPrimaryEventId;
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
    if (p.x < mRowHeaderArea.getX() || p.x >= mRowHeaderArea.getRight() || p.y < mGridArea.getY() - 3 ||
        p.y > mGridArea.getBottom() + 3)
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
    const bool piano = mView == ViewMode::PianoRoll;
    const int key = piano ? row : padOfRow(row);
    if (key < 0 || (piano && key >= drumgrid::laneCount))
        return;
    auto set = [this, piano](int k, bool on)
    {
        if (piano)
            mSelectedLanes[static_cast<size_t>(k)] = on;
        else
            mSelectedPadRows[static_cast<size_t>(k)] = on;
    };
    auto get = [this, piano](int k)
    { return piano ? mSelectedLanes[static_cast<size_t>(k)] : mSelectedPadRows[static_cast<size_t>(k)]; };
    // The anchor is a pad in the grid and a lane in the piano roll; it counts when it lies in the view.
    int anchorRow = -1;
    if (mRowSelectionAnchor >= 0)
        for (int r = 0; r < rowCount(); ++r)
            if ((piano ? r : padOfRow(r)) == mRowSelectionAnchor)
                anchorRow = r;
    if (modifiers.isShiftDown() && anchorRow >= 0)
    {
        for (int r = std::min(anchorRow, row); r <= std::max(anchorRow, row); ++r)
            if (const int k = piano ? r : padOfRow(r); k >= 0)
                set(k, true);
    }
    else if (modifiers.isShiftDown() || modifiers.isCommandDown())
    {
        set(key, !get(key));
        mRowSelectionAnchor = key;
    }
    else
    {
        mSelectedPadRows.fill(false);
        mSelectedLanes.fill(false);
        set(key, true);
        mRowSelectionAnchor = key;
    }
    repaint();
}

void DrumGridEditorComponent::releaseAudition()
{
    if (mHeldAudition.row < 0)
        return;
    if (mPadTrigger != nullptr && mHeldAudition.pad >= 0 && mHeldAudition.pad < 32)
    {
        if (mHeldAudition.kind == 1)
            mPadTrigger->releasePadDirect(mHeldAudition.pad);
        else
            mPadTrigger->releasePad(mHeldAudition.pad);
    }
    mHeldAudition = {};
    repaint();
}

void DrumGridEditorComponent::startAudition(int row)
{
    releaseAudition();
    if (mView == ViewMode::Grid)
    {
        const int pad = padOfRow(row);
        if (pad < 0)
            return;
        mHeldAudition = {row, 0, pad};
        if (mPadManager != nullptr)
            mPadManager->setSelectedPad(pad);
        if (mPadTrigger != nullptr)
            mPadTrigger->triggerPad(pad, 1.0f);
    }
    else
    {
        if (!isLanePlayable(row))
            return;
        const int pad = pianoRollPad();
        mHeldAudition = {row, 1, pad};
        if (mPadTrigger != nullptr)
            mPadTrigger->triggerPadDirect(pad, 1.0f, static_cast<float>(drumgrid::rootLane - row) - padPitch(pad));
    }
    repaint();
}

void DrumGridEditorComponent::pressPlay()
{
    if (mTransport != nullptr)
    {
        if (mTransport->playing.load())
        {
            if (recording() && onStopRecording)
                onStopRecording();
            mTransport->playing.store(false);
        }
        else
        {
            mTransport->position.store(0.0);
            mTransport->playing.store(true);
        }
    }
    resetPlayhead();
    repaint();
}

void DrumGridEditorComponent::pressRecord()
{
    if (recording())
    {
        if (onStopRecording)
            onStopRecording();
    }
    else if (onStartRecording)
        onStartRecording();
    resetPlayhead();
    repaint();
}

bool DrumGridEditorComponent::headerPress(juce::Point<int> p)
{
    const auto& a = mAreas;
    const auto hit = [p](const juce::Rectangle<int>& area) { return !area.isEmpty() && area.contains(p); };
    if (hit(a.play))
        pressPlay();
    else if (hit(a.record))
        pressRecord();
    else if (hit(a.close))
        close();
    else if (hit(a.modeSwitch))
        toggleView();
    else if (hit(a.divisionReadout))
        openDivisionMenu();
    else if (hit(a.bankReadout))
        mView == ViewMode::Grid ? openBankMenu() : openPadMenu();
    else if (hit(a.segmentDown))
        stepSegment(-1);
    else if (hit(a.segmentUp))
        stepSegment(1);
    else if (hit(a.lengthDown))
        stepLength(-1);
    else if (hit(a.lengthUp))
        stepLength(1);
    else if (hit(a.zoomIn))
        stepTimeZoom(1);
    else if (hit(a.zoomOut))
        stepTimeZoom(-1);
    else if (hit(a.scroll))
    {
        mFollowPlayhead = !mFollowPlayhead;
        repaint();
    }
    else if (hit(a.clear))
        clearSegment();
    else if (hit(a.copy))
        copySegment();
    else if (hit(a.paste))
        pasteSegment();
    else if (hit(a.select))
    {
        mSelectTool = !mSelectTool;
        mSelectedEventIds.clear();
        mPrimaryEventId = -1;
        repaint();
    }
    else if (hit(a.swingReadout))
        openSwingMenu();
    else if (hit(a.undo))
        undoEdit();
    else if (hit(a.redo))
        redoEdit();
    else
        return false;
    return true;
}

//==============================================================================
void DrumGridEditorComponent::mouseDown(const juce::MouseEvent& e)
{
    ++mGestureSerial;
    if (isShowing())
        grabKeyboardFocus();
    repaint();
    const auto p = e.getPosition();
    const bool eraseClick = isEraseClick(e.mods);

    if (mAssignHotspots.isAssignMode())
    {
        if (eraseClick)
        {
            mAssignHotspots.clearAt(p);
            return;
        }
        if (mAssignHotspots.handleMouseDown(p))
            return;
    }

    if (!eraseClick)
        if (const int row = resizeEdgeRow(p); row >= 0)
        {
            const int pad = padOfRow(row);
            mRowResize = {row, p.y, rowHeight(row),
                          mView == ViewMode::PianoRoll ? mSelectedLanes[static_cast<size_t>(row)]
                                                       : (pad >= 0 && mSelectedPadRows[static_cast<size_t>(pad)])};
            return;
        }

    if (headerPress(p))
        return;

    if (!mAreas.tempoReadout.isEmpty() && mAreas.tempoReadout.contains(p))
    {
        if (isExternalTempo && isExternalTempo())
            return;
        mTempoDrag = {true, currentTempo()};
        mPressPosition = e.position;
        return;
    }

    mPressModifiers = e.mods;
    mGestureSegment = -1;

    if (mView == ViewMode::PianoRoll && !mVelocityStripArea.isEmpty() && mVelocityStripArea.contains(p))
    {
        if (mSequencerState == nullptr)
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
            if (x < mGridArea.getX() || x > mGridArea.getRight())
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
        mGestureSegment = editSegment();
        mPressedEventId = best;
        mPressPosition = e.position;
        mEventGesture = EventGesture::VelocityStrip;
        mStripSnapshot.clear();
        mLastStripX = e.position.x;
        stripSweep(e.position.x, e.position.x, stripValueAt(p.y));
        return;
    }

    if (mView == ViewMode::Grid && p.x >= mRowHeaderArea.getX() && p.x < mGridArea.getX())
    {
        const int row = rowAt(p.y);
        if (row >= 0)
        {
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
            if (rowTop(rowCount()) > mGridArea.getHeight())
                mRowHeaderDrag = {true, p.y, mRowScroll, row, e.mods};
            else if (!eraseClick)
                applyRowSelection(row, e.mods);
        }
        return;
    }

    // The note-delete button lies on the primary note: the press is the note's (a drag moves or
    // shapes it); only a click that starts and ends on the button deletes.
    const bool onNoteDelete = noteDeleteButtonArea().contains(p);

    if (mView == ViewMode::PianoRoll && p.x >= mRowHeaderArea.getX() && p.x < mGridArea.getX())
    {
        if (eraseClick || !e.mods.isLeftButtonDown())
            return;
        const int lane = rowAt(p.y);
        if (lane < 0)
            return;
        if (e.mods.isShiftDown() || e.mods.isCommandDown())
            applyRowSelection(lane, e.mods);
        else
            startAudition(lane);
        return;
    }

    if (!mGridArea.contains(p) || mSequencerState == nullptr)
        return;
    const int row = rowAt(p.y);
    if (row < 0)
        return;

    mGestureSegment = editSegment();
    mPressRow = row;
    mPressPosition = e.position;
    mPressTimeScroll = mTimeScroll;
    mPressRowScroll = mRowScroll;
    mEventGesture = EventGesture::None;
    mOnGateEndEdge = mOnStartEdge = false;
    mPressedEventId = noteAt(row, e.position.x);
    mPressIsErase = eraseClick;
    mPressOnNoteDelete = onNoteDelete && !eraseClick && mPressedEventId == mPrimaryEventId;

    if (eraseClick)
    {
        mErasing = true;
        mPressedEventId = -1;
        mErasedEvents.clear();
        mErasedIndices.clear();
        mLastSweepPoint = e.position;
        eraseAt(row, e.position.x);
        return;
    }

    const bool shift = e.mods.isShiftDown();
    const auto isSelected = [this](int id)
    { return std::find(mSelectedEventIds.begin(), mSelectedEventIds.end(), id) != mSelectedEventIds.end(); };
    if (!mSelectTool && !mSelectedEventIds.empty() &&
        (mPressedEventId < 0 || !isSelected(mPressedEventId) || shift))
    {
        mSelectedEventIds.clear();
        mPrimaryEventId = -1;
    }

    if (mSelectTool && mPressedEventId >= 0 && shift)
    {
        if (isSelected(mPressedEventId))
            mSelectedEventIds.erase(std::remove(mSelectedEventIds.begin(), mSelectedEventIds.end(), mPressedEventId),
                                    mSelectedEventIds.end());
        else
            mSelectedEventIds.push_back(mPressedEventId);
        applyPrimaryRule(mPressedEventId);
        mSelectionGesture = SelectionGesture::Consumed;
        return;
    }
    if (mSelectTool && mPressedEventId < 0)
    {
        mSelectionGesture = SelectionGesture::MarqueePending;
        mMarqueeAdditive = shift;
        mSelectionAtMarqueeStart = mSelectedEventIds;
        mRowsAtMarqueeStart.clear();
        for (int r = 0; r < rowCount(); ++r)
        {
            const bool selected = mView == ViewMode::PianoRoll
                                      ? mSelectedLanes[static_cast<size_t>(r)]
                                      : (padOfRow(r) >= 0 && mSelectedPadRows[static_cast<size_t>(padOfRow(r))]);
            if (selected)
                mRowsAtMarqueeStart.push_back(r);
        }
        mMarqueeRect = {};
        mLastMarqueePoint = p;
        return;
    }
    if (!mSelectTool && mSelectedEventIds.empty())
    {
        if (mPressedEventId < 0)
        {
            mPressTick = snapTick(tickAt(e.position.x));
            return;
        }
        const auto event = findEvent(mPressedEventId);
        if (!event)
        {
            mPressedEventId = -1;
            mPressRow = -1;
            return;
        }
        mPressedEventOriginal = {event->velocity,    event->tick,          tickAt(e.position.x) - event->tick,
                                 event->gateLength,  event->pitchOffset,   event->startOverride,
                                 *event};
        {
            const auto r = noteRect(*event, row);
            const double w = std::clamp(0.3 * r.getWidth(), 6.0, 12.0);
            const double x = e.position.x;
            if (!padIsGated(event->eventPad))
                mPressOnOneShotEnd = std::abs(x - r.getRight()) <= w;
            else if (std::abs(x - r.getRight()) <= w)
                mOnGateEndEdge = true;
            else if (mView == ViewMode::Grid && event->gateLength > 0 && std::abs(x - r.getX()) <= w)
                mOnStartEdge = true;
        }
        return;
    }
    // A group press: the selected notes move together.
    if (mPressedEventId < 0)
        return;
    if (!isSelected(mPressedEventId))
        mSelectedEventIds = {mPressedEventId};
    applyPrimaryRule(mPressedEventId);
    mGroupSnapshot = selectedEvents();
    const auto event = findEvent(mPressedEventId);
    if (!event || mGroupSnapshot.empty())
    {
        mPressedEventId = -1;
        mSelectionGesture = SelectionGesture::Consumed;
        return;
    }
    mSelectionGesture = SelectionGesture::GroupPending;
    {
        // One walk of the events finds every grouped note's place for the drag's rewrites.
        std::unordered_map<int, int> positionOf;
        const auto& tree = readSegment(editSegment()).getEventsTree();
        positionOf.reserve(static_cast<size_t>(tree.getNumChildren()));
        for (int i = 0; i < tree.getNumChildren(); ++i)
            positionOf.emplace(static_cast<int>(tree.getChild(i).getProperty(ids::eventId)), i);
        mGroupPositions.clear();
        for (const auto& grouped : mGroupSnapshot)
        {
            const auto found = positionOf.find(grouped.eventId);
            mGroupPositions.push_back(found != positionOf.end() ? found->second : -1);
        }
    }
    mGroupPressTick = event->tick;
    mGroupGrabOffset = tickAt(e.position.x) - event->tick;
    mGroupPressLane = rowAtClamped(p.y);
    mGroupPressPad = pianoRollPad();
    mGroupTickDelta = 0;
    mGroupLaneDelta = 0;
}

//==============================================================================
float DrumGridEditorComponent::stripValueAt(int y) const
{
    const double v = 1.0 - static_cast<double>(y - mVelocityStripArea.getY()) /
                               std::max(1, mVelocityStripArea.getHeight());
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
        if (x < mGridArea.getX() || x > mGridArea.getRight() || x < lo || x > hi)
            continue;
        if (std::none_of(mStripSnapshot.begin(), mStripSnapshot.end(),
                         [&event](const EventRecord& s) { return s.eventId == event.eventId; }))
            mStripSnapshot.push_back(event);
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
            mErasedEvents.push_back(*it);
            mErasedIndices.push_back(static_cast<int>(std::distance(events.begin(), it.base()) - 1));
            removeLive(it->eventId);
            removed = true;
        }
    }
    if (removed)
        afterLiveWrite();
}

void DrumGridEditorComponent::drawAt(int row, int64_t tick)
{
    if (mSequencerState == nullptr || (row == mLastDrawRow && tick == mLastDrawTick))
        return;
    const bool piano = mView == ViewMode::PianoRoll;
    if (piano && !isLanePlayable(row))
        return;
    mLastDrawRow = row;
    mLastDrawTick = tick;
    const auto events = segmentEvents(editSegment());
    if (piano)
    {
        const int pad = pianoRollPad();
        if (!padHostsInstrument(pad))
            for (const auto& event : events)
                if (event.eventPad == pad && snapTick(event.tick) == tick)
                {
                    const auto drawn = std::find_if(mDrawnEvents.begin(), mDrawnEvents.end(),
                                                    [&event](const EventRecord& d) { return d.eventId == event.eventId; });
                    if (drawn != mDrawnEvents.end() && laneOfEvent(event) != row)
                    {
                        auto moved = event;
                        moved.pitchOffset = drumgrid::pitchOffsetForLane(row, basePitchOfEvent(event));
                        drawn->pitchOffset = moved.pitchOffset;
                        writeLive(moved);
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
    mDrawnEvents.push_back(event);
    afterLiveWrite();
}

void DrumGridEditorComponent::trimTo(EventRecord& event, int64_t wantedStart) const
{
    TrimSound sound;
    const int pad = event.eventPad;
    if (mPadManager != nullptr && pad >= 0 && pad < 32)
    {
        const auto& params = mPadManager->padParameters(pad);
        sound.startPoint = params.mirror().getFloat(PadMirrorField::startPoint);
        sound.endPoint =
            event.endOverride.has_value() ? *event.endOverride : params.mirror().getFloat(PadMirrorField::endPoint);
        if (mSampleCache != nullptr)
        {
            const auto id = params.sampleIdSnapshot();
            if (const auto* buffer = mSampleCache->getBuffer(id))
                sound.frames = buffer->getNumSamples();
            sound.sampleRate = mSampleCache->getRate(id).value_or(0.0);
        }
    }
    sound.basePitch = mView == ViewMode::PianoRoll ? basePitchOfEvent(event) : padPitch(pad);
    sound.ticksPerSecond = ticksPerSecond();
    trimEventStartTo(event, mPressedEventOriginal.event, wantedStart, divisionStep(), sound);
}

void DrumGridEditorComponent::dragPressedEvent(const juce::MouseEvent& e)
{
    const float dx = e.position.x - mPressPosition.x;
    const float dy = e.position.y - mPressPosition.y;
    if (mEventGesture == EventGesture::None)
    {
        if (std::max(std::abs(dx), std::abs(dy)) < dragThresholdPx)
            return;
        if (mOnGateEndEdge)
            mEventGesture = EventGesture::GateLength;
        else if (mOnStartEdge)
            mEventGesture = EventGesture::TrimStart;
        else if (mView == ViewMode::PianoRoll)
            mEventGesture = EventGesture::Move;
        else
            mEventGesture = std::abs(dy) <= std::abs(dx) ? EventGesture::Move : EventGesture::Velocity;
        // A sideways pull on a one-shot pad's note end would stretch it on a Gate pad: here the
        // note moves, and the first time the view says why.
        if (mPressOnOneShotEnd && mEventGesture == EventGesture::Move && std::abs(dy) <= std::abs(dx) &&
            !mOneShotHintShown)
        {
            mOneShotHintShown = true;
            toast(oneShotLengthHint);
        }
    }
    const auto current = findEvent(mPressedEventId);
    if (!current)
        return;
    auto event = *current;
    const int64_t length = segmentLengthTicks();
    const int step = divisionStep();
    switch (mEventGesture)
    {
        case EventGesture::GateLength:
            event.gateLength = snappedGateLength(tickAt(e.position.x), event.tick, length, step);
            break;
        case EventGesture::TrimStart:
            trimTo(event, drumgrid::snapNearest(tickAt(e.position.x), length, step));
            break;
        case EventGesture::Move:
        {
            event.tick = static_cast<int>(
                drumgrid::snapNearest(tickAt(e.position.x) - mPressedEventOriginal.grabOffset, length, step));
            if (mView == ViewMode::PianoRoll)
            {
                const int keep = laneOfEvent(mPressedEventOriginal.event);
                const int lane = clampLaneToPlayable(rowAtClamped(e.getPosition().y), keep);
                event.pitchOffset = drumgrid::pitchOffsetForLane(lane, basePitchOfEvent(event));
            }
            break;
        }
        case EventGesture::Velocity:
        {
            const double unit = std::max(1.0, 1.5 * mGridArea.getHeight() / rowCount());
            event.velocity =
                static_cast<float>(std::clamp(mPressedEventOriginal.velocity - dy / unit, 0.0, 1.0));
            break;
        }
        default: return;
    }
    const bool same = event.tick == current->tick && event.gateLength == current->gateLength &&
                      event.pitchOffset == current->pitchOffset && event.startOverride == current->startOverride &&
                      !velocitiesDiffer(event.velocity, current->velocity);
    if (same)
        return;
    writeLive(event);
    afterLiveWrite();
}

void DrumGridEditorComponent::updateMarquee(juce::Point<int> point)
{
    mLastMarqueePoint = point;
    const auto start = mPressPosition + juce::Point<float>(static_cast<float>(mPressTimeScroll - mTimeScroll),
                                                           static_cast<float>(mPressRowScroll - mRowScroll));
    const auto end = juce::Point<float>(
        static_cast<float>(std::clamp(point.x, mGridArea.getX(), mGridArea.getRight())),
        static_cast<float>(std::clamp(point.y, mGridArea.getY(), mGridArea.getBottom())));
    mMarqueeRect = juce::Rectangle<float>(start, end).expanded(0.5f, 0.5f).translated(-0.5f, -0.5f);
    mSelectedEventIds = mMarqueeAdditive ? mSelectionAtMarqueeStart : std::vector<int>{};
    for (const auto& event : currentEvents(editSegment()))
        if (const int row = rowOfEvent(event); row >= 0 && noteRect(event, row).intersects(mMarqueeRect))
            if (std::find(mSelectedEventIds.begin(), mSelectedEventIds.end(), event.eventId) == mSelectedEventIds.end())
                mSelectedEventIds.push_back(event.eventId);
    applyPrimaryRule(mPrimaryEventId);
    const bool piano = mView == ViewMode::PianoRoll;
    if (piano)
        mSelectedLanes.fill(false);
    else
        mSelectedPadRows.fill(false);
    auto select = [this, piano](int r)
    {
        if (piano)
            mSelectedLanes[static_cast<size_t>(r)] = true;
        else if (const int pad = padOfRow(r); pad >= 0)
            mSelectedPadRows[static_cast<size_t>(pad)] = true;
    };
    if (mMarqueeAdditive)
        for (const int r : mRowsAtMarqueeStart)
            select(r);
    const int top = rowAtClamped(static_cast<int>(mMarqueeRect.getY()));
    const int bottom = rowAtClamped(static_cast<int>(mMarqueeRect.getBottom()));
    for (int r = std::min(top, bottom); r <= std::max(top, bottom); ++r)
        select(r);
    repaint();
}

void DrumGridEditorComponent::dragGroup(const juce::MouseEvent& e)
{
    const int64_t length = segmentLengthTicks();
    const int64_t tickDelta = clampShiftToSegment(
        drumgrid::snapNearest(tickAt(e.position.x) - mGroupGrabOffset, length, divisionStep()) - mGroupPressTick,
        mGroupSnapshot, length);

    int laneDelta = 0;
    if (mView == ViewMode::PianoRoll)
    {
        laneDelta = rowAtClamped(e.getPosition().y) - mGroupPressLane;
        const auto range = lanesLimited() ? drumgrid::sp1200PlayableLanes(pianoRollPadPitch())
                                          : drumgrid::LaneRange{0, drumgrid::laneCount - 1};
        for (const auto& event : mGroupSnapshot)
        {
            const int lane = laneOfEvent(event);
            // A note already outside the range is not forced back, only kept from going further.
            const int lowest = std::min(lane, range.lo);
            const int highest = std::max(lane, range.hi);
            laneDelta = std::clamp(laneDelta, lowest - lane, highest - lane);
        }
    }
    if (tickDelta == mGroupTickDelta && laneDelta == mGroupLaneDelta)
        return;
    mGroupTickDelta = tickDelta;
    mGroupLaneDelta = laneDelta;
    juce::ValueTree events = mSequencerState->segment(editSegment()).getEventsTree();
    for (size_t i = 0; i < mGroupSnapshot.size(); ++i)
    {
        auto event = mGroupSnapshot[i];
        event.tick = static_cast<int>(event.tick + tickDelta);
        if (mView == ViewMode::PianoRoll && laneDelta != 0)
        {
            const int lane = std::clamp(laneOfEvent(event) + laneDelta, 0, drumgrid::laneCount - 1);
            event.pitchOffset = drumgrid::pitchOffsetForLane(lane, basePitchOfEvent(event));
        }
        // The place found at the press, unless something else moved the note meanwhile.
        auto node = i < mGroupPositions.size() && mGroupPositions[i] >= 0 ? events.getChild(mGroupPositions[i])
                                                                          : juce::ValueTree();
        if (node.isValid() && static_cast<int>(node.getProperty(ids::eventId)) == event.eventId)
            SegmentEvents::writeEvent(node, event);
        else if (findEvent(event.eventId))
            writeLive(event);
    }
    afterLiveWrite();
}

void DrumGridEditorComponent::mouseDrag(const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    if (mRowResize.row >= 0)
    {
        const int base = std::max(1, static_cast<int>(std::nearbyint(baseRowHeight() * mLaneZoom)));
        const int highest = std::max(8, std::max(mGridArea.getHeight(), 4 * base));
        const int height = std::clamp(mRowResize.heightAtPress + (p.y - mRowResize.pressY), 8, highest);
        float factor = static_cast<float>(height) / static_cast<float>(base);
        if (std::abs(factor - 1.0f) <= 0.02f)
            factor = 1.0f;
        const bool piano = mView == ViewMode::PianoRoll;
        auto apply = [this, piano, factor](int row)
        {
            if (piano)
                mLaneHeightFactors[static_cast<size_t>(row)] = factor;
            else if (const int pad = padOfRow(row); pad >= 0)
                mRowHeightFactors[static_cast<size_t>(pad)] = factor;
        };
        apply(mRowResize.row);
        if (mRowResize.wasSelected)
            for (int r = 0; r < rowCount(); ++r)
                if (piano ? mSelectedLanes[static_cast<size_t>(r)]
                          : (padOfRow(r) >= 0 && mSelectedPadRows[static_cast<size_t>(padOfRow(r))]))
                    apply(r);
        resized();
        mPlayhead.x = -2;
        repaint();
        return;
    }
    if (mHeldAudition.row >= 0)
        return;
    if (mErasing)
    {
        const double step = std::max(1.0, divisionStepPixels() / 2.0);
        const auto from = mLastSweepPoint;
        const double distance = from.getDistanceFrom(e.position);
        const int n = std::max(1, static_cast<int>(std::ceil(distance / step)));
        for (int i = 1; i <= n; ++i)
        {
            const auto point = from + (e.position - from) * (static_cast<float>(i) / static_cast<float>(n));
            if (const int row = rowAt(static_cast<int>(std::floor(point.y))); row >= 0)
                eraseAt(row, point.x);
        }
        mLastSweepPoint = e.position;
        return;
    }
    if (mTempoDrag.on)
    {
        const double d = mPressPosition.y - e.position.y;
        if (std::abs(d) < dragThresholdPx)
            return;
        setTempoFromUi(mTempoDrag.tempoAtPress + 0.25 * d);
        return;
    }
    if (mRowHeaderDrag.on)
    {
        setRowScroll(mRowHeaderDrag.rowScrollAtPress + mRowHeaderDrag.pressY - p.y);
        return;
    }
    if (mSelectionGesture == SelectionGesture::None && mPressedEventId < 0)
    {
        if (mPressIsErase || mPressRow < 0)
            return;
        if (mEventGesture == EventGesture::None)
        {
            const float moved = std::max(std::abs(e.position.x - mPressPosition.x), std::abs(e.position.y - mPressPosition.y));
            if (moved < dragThresholdPx)
                return;
            mEventGesture = EventGesture::Draw;
            mDrawnEvents.clear();
            mLastDrawRow = -1;
            mLastDrawTick = -1;
            drawAt(mPressRow, mPressTick);
            mLastSweepPoint = mPressPosition;
        }
        if (mEventGesture != EventGesture::Draw)
            return;
        const double step = std::max(1.0, divisionStepPixels() / 2.0);
        const auto from = mLastSweepPoint;
        const int n = std::max(1, static_cast<int>(std::ceil(from.getDistanceFrom(e.position) / step)));
        for (int i = 1; i <= n; ++i)
        {
            const auto point = from + (e.position - from) * (static_cast<float>(i) / static_cast<float>(n));
            const int row = mView == ViewMode::Grid ? mPressRow : rowAt(static_cast<int>(std::floor(point.y)));
            if (row >= 0)
                drawAt(row, snapTick(tickAt(point.x)));
        }
        mLastSweepPoint = e.position;
        return;
    }
    if (mEventGesture == EventGesture::VelocityStrip)
    {
        stripSweep(mLastStripX, e.position.x, stripValueAt(p.y));
        mLastStripX = e.position.x;
        return;
    }
    if (mSelectionGesture == SelectionGesture::None && mPressedEventId >= 0)
        return dragPressedEvent(e);
    if (mSelectionGesture == SelectionGesture::MarqueePending || mSelectionGesture == SelectionGesture::GroupPending)
    {
        if (mEventGesture == EventGesture::None)
        {
            const float moved = std::max(std::abs(e.position.x - mPressPosition.x), std::abs(e.position.y - mPressPosition.y));
            if (moved < dragThresholdPx)
                return;
            mEventGesture = mSelectionGesture == SelectionGesture::MarqueePending ? EventGesture::Marquee
                                                                                   : EventGesture::GroupMove;
        }
        if (mEventGesture == EventGesture::Marquee)
            updateMarquee(p);
        else if (mEventGesture == EventGesture::GroupMove)
            dragGroup(e);
    }
}

//==============================================================================
void DrumGridEditorComponent::commitStep(drumgrid::GestureStep step)
{
    if (step.command == nullptr)
        return;
    commitEdit(std::move(step.command), step.name);
    if (step.announce)
        toast(mLastEditName);
}

void DrumGridEditorComponent::resetGestureState()
{
    mSelectionGesture = SelectionGesture::None;
    mEventGesture = EventGesture::None;
    mMarqueeRect = {};
    mSelectionAtMarqueeStart.clear();
    mRowsAtMarqueeStart.clear();
    mGroupSnapshot.clear();
    mGroupPositions.clear();
    mGroupTickDelta = 0;
    mGroupLaneDelta = 0;
    mStripSnapshot.clear();
    mDrawnEvents.clear();
    mLastDrawRow = -1;
    mLastDrawTick = -1;
    mPressedEventId = -1;
    mPressRow = -1;
    mOnGateEndEdge = mOnStartEdge = false;
    mPressIsErase = false;
    mPressOnNoteDelete = false;
    mPressOnOneShotEnd = false;
    mGestureSegment = -1;
}

bool DrumGridEditorComponent::finishNoteDeleteClick(const juce::MouseEvent& e)
{
    if (!mPressOnNoteDelete || mEventGesture != EventGesture::None ||
        (mSelectionGesture != SelectionGesture::None && mSelectionGesture != SelectionGesture::GroupPending) ||
        pointDistance(e.position, mPressPosition) > clickTolerancePx || !noteDeleteButtonArea().contains(e.getPosition()))
        return false;
    const int primary = mPrimaryEventId;
    const bool primarySelected =
        std::find(mSelectedEventIds.begin(), mSelectedEventIds.end(), primary) != mSelectedEventIds.end();
    resetGestureState();
    if (mSelectedEventIds.size() >= 2 && primarySelected)
        deleteSelection();
    else
        deleteHit(primary);
    repaint();
    return true;
}

void DrumGridEditorComponent::finishGesture(const juce::MouseEvent& e)
{
    if (finishNoteDeleteClick(e))
        return;
    const bool click = pointDistance(e.position, mPressPosition) <= clickTolerancePx;
    const bool piano = mView == ViewMode::PianoRoll;
    const int groupPad = mGroupPressPad;
    const bool groupPress = mSelectionGesture == SelectionGesture::GroupPending;
    if (mSequencerState != nullptr)
    {
        if (mSelectionGesture == SelectionGesture::MarqueePending && mEventGesture == EventGesture::None)
        {
            if (!mPressModifiers.isShiftDown())
            {
                mSelectedEventIds.clear();
                mPrimaryEventId = -1;
            }
        }
        else if (mEventGesture == EventGesture::Marquee)
        {
            if (uniformLanes())
            {
                const int base = std::max(1, baseRowHeight());
                setRowScroll(static_cast<int>(std::lround(static_cast<double>(mRowScroll) / base)) * base);
            }
        }
        else if (mSelectionGesture == SelectionGesture::GroupPending && mEventGesture == EventGesture::None)
        {
            if (mSelectTool)
            {
                mSelectedEventIds = {mPressedEventId};
                applyPrimaryRule(mPressedEventId);
            }
            else
            {
                mSelectedEventIds.clear();
                mPrimaryEventId = mPressedEventId;
            }
        }
        else if ((mEventGesture == EventGesture::GroupMove && (mGroupTickDelta != 0 || mGroupLaneDelta != 0)) ||
                 mEventGesture == EventGesture::VelocityStrip)
        {
            const bool strip = mEventGesture == EventGesture::VelocityStrip;
            commitStep(drumgrid::groupDragStep(strip ? drumgrid::GroupDrag::velocities : drumgrid::GroupDrag::move,
                                               strip ? mStripSnapshot : mGroupSnapshot,
                                               [this](int id) { return findEvent(id); }, mSequencerState,
                                               editSegment()));
            if (strip && click)
            {
                mPrimaryEventId = mPressedEventId;
                if (mSelectTool)
                    mSelectedEventIds = {mPressedEventId};
            }
        }
        else if (mEventGesture == EventGesture::Draw && !mDrawnEvents.empty())
        {
            for (const auto& event : mDrawnEvents)
                removeLive(event.eventId);
            auto drawn = mDrawnEvents;
            const int firstPad = drawn.front().eventPad;
            auto command = Command::createDrawNotes(mSequencerState, editSegment(), std::move(drawn));
            commitEdit(std::move(command));
            toast(mLastEditName);
            if (!piano && mPadManager != nullptr && firstPad >= 0 && firstPad < 32)
                mPadManager->setSelectedPad(firstPad);
            mPrimaryEventId = -1;
        }
        else if (mEventGesture == EventGesture::None && mSelectionGesture == SelectionGesture::None &&
                 mPressedEventId < 0 && mPressRow >= 0 && click)
        {
            int existing = -1;
            const int pad = pianoRollPad();
            const bool anyLane = piano && !padHostsInstrument(pad);
            for (const auto& event : segmentEvents(editSegment()))
                if (snapTick(event.tick) == mPressTick &&
                    (anyLane ? event.eventPad == pad : rowOfEvent(event) == mPressRow))
                    existing = event.eventId;
            if (existing >= 0)
                mPrimaryEventId = existing;
            else if (const int id = addHit(mPressRow, mPressTick); id >= 0)
            {
                if (!piano && mPadManager != nullptr)
                    if (const int rowPad = padOfRow(mPressRow); rowPad >= 0)
                        mPadManager->setSelectedPad(rowPad);
                mPrimaryEventId = id;
            }
        }
        else if (mEventGesture == EventGesture::None && mSelectionGesture == SelectionGesture::None &&
                 mPressedEventId >= 0)
            mPrimaryEventId = mPressedEventId;
        else if (mSelectionGesture == SelectionGesture::None && mPressedEventId >= 0)
        {
            const auto drag = mEventGesture == EventGesture::Move       ? std::optional(drumgrid::NoteDrag::move)
                              : mEventGesture == EventGesture::Velocity   ? std::optional(drumgrid::NoteDrag::velocity)
                              : mEventGesture == EventGesture::GateLength ? std::optional(drumgrid::NoteDrag::gateLength)
                              : mEventGesture == EventGesture::TrimStart  ? std::optional(drumgrid::NoteDrag::trimStart)
                                                                          : std::nullopt;
            if (const auto now = findEvent(mPressedEventId); now && drag)
                commitStep(drumgrid::noteDragStep(*drag, piano, mPressedEventOriginal.event, *now, mSequencerState,
                                                  editSegment()));
        }
    }
    resetGestureState();
    if (piano && groupPress && pianoRollPad() != groupPad)
    {
        mSelectedEventIds.clear();
        mPrimaryEventId = -1;
    }
    repaint();
}

void DrumGridEditorComponent::mouseUp(const juce::MouseEvent& e)
{
    if (mRowResize.row >= 0)
    {
        mRowResize = {};
        repaint();
        return;
    }
    if (mHeldAudition.row >= 0)
    {
        releaseAudition();
        return;
    }
    if (mErasing)
    {
        mErasing = false;
        if (!mErasedEvents.empty())
        {
            // The erased notes go back first: the command removes them again as one step.
            auto erased = mErasedEvents;
            restoreErased();
            auto command = std::make_unique<Command>();
            command->type = Command::erase;
            command->state = mSequencerState;
            command->segment = editSegment();
            command->afterEvents = std::move(erased);
            commitEdit(std::move(command));
            toast(mLastEditName);
        }
        mErasedEvents.clear();
        mErasedIndices.clear();
        resetGestureState();
        repaint();
        return;
    }
    if (mTempoDrag.on)
    {
        mTempoDrag = {};
        if (pointDistance(e.position, mPressPosition) <= clickTolerancePx)
            beginTempoEntry();
        return;
    }
    if (mRowHeaderDrag.on)
    {
        const auto drag = mRowHeaderDrag;
        mRowHeaderDrag = {};
        if (std::abs(e.getPosition().y - drag.pressY) <= clickTolerancePx && !isEraseClick(drag.modifiers) &&
            drag.rowAtPress >= 0)
            applyRowSelection(drag.rowAtPress, drag.modifiers);
        return;
    }
    finishGesture(e);
}

void DrumGridEditorComponent::mouseDoubleClick(const juce::MouseEvent& e)
{
    const int row = resizeEdgeRow(e.getPosition());
    if (row < 0)
        return;
    const bool piano = mView == ViewMode::PianoRoll;
    const int pad = padOfRow(row);
    const bool selected = piano ? mSelectedLanes[static_cast<size_t>(row)]
                                : (pad >= 0 && mSelectedPadRows[static_cast<size_t>(pad)]);
    if (piano)
        mLaneHeightFactors[static_cast<size_t>(row)] = 1.0f;
    else if (pad >= 0)
        mRowHeightFactors[static_cast<size_t>(pad)] = 1.0f;
    if (selected)
    {
        for (int lane = 0; lane < 128 && piano; ++lane)
            if (mSelectedLanes[static_cast<size_t>(lane)])
                mLaneHeightFactors[static_cast<size_t>(lane)] = 1.0f;
        for (int p = 0; p < 32 && !piano; ++p)
            if (mSelectedPadRows[static_cast<size_t>(p)])
                mRowHeightFactors[static_cast<size_t>(p)] = 1.0f;
    }
    resized();
    mPlayhead.x = -2;
    repaint();
}

bool DrumGridEditorComponent::overGateEdge(juce::Point<float> p) const
{
    if (mSequencerState == nullptr || !mGridArea.contains(p.toInt()))
        return false;
    const int row = rowAt(p.toInt().y);
    if (row < 0)
        return false;
    const auto event = findEvent(noteAt(row, p.x));
    if (!event || !padIsGated(event->eventPad))
        return false;
    const auto r = noteRect(*event, row);
    const double w = std::clamp(0.3 * r.getWidth(), 6.0, 12.0);
    return std::abs(p.x - r.getRight()) <= w ||
           (mView == ViewMode::Grid && event->gateLength > 0 && std::abs(p.x - r.getX()) <= w);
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
    if (mRowResize.row < 0)
        setMouseCursor(juce::MouseCursor::NormalCursor);
}

// The erased notes back where they stood, the last erased first, so that the events read as
// before the sweep.
void DrumGridEditorComponent::restoreErased()
{
    for (size_t i = mErasedEvents.size(); i-- > 0;)
        insertLive(mErasedEvents[i], i < mErasedIndices.size() ? mErasedIndices[i] : -1);
    mErasedEvents.clear();
    mErasedIndices.clear();
}

//==============================================================================
// A running gesture's live writes undone, with no command (closing mid-gesture).
void DrumGridEditorComponent::rollBackGesture()
{
    bool wrote = false;
    if (mErasing)
    {
        wrote = !mErasedEvents.empty();
        restoreErased();
        mErasing = false;
    }
    switch (mEventGesture)
    {
        case EventGesture::Move:
        case EventGesture::Velocity:
        case EventGesture::GateLength:
        case EventGesture::TrimStart:
            if (findEvent(mPressedEventOriginal.event.eventId))
            {
                writeLive(mPressedEventOriginal.event);
                wrote = true;
            }
            break;
        case EventGesture::GroupMove:
        case EventGesture::VelocityStrip:
            for (const auto& event : mEventGesture == EventGesture::GroupMove ? mGroupSnapshot : mStripSnapshot)
                if (findEvent(event.eventId))
                {
                    writeLive(event);
                    wrote = true;
                }
            break;
        case EventGesture::Draw:
            for (const auto& event : mDrawnEvents)
                removeLive(event.eventId);
            wrote = !mDrawnEvents.empty();
            break;
        default: break;
    }
    if (wrote && !recording())
        republish();
}
} // namespace ovra
