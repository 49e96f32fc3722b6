// The drum grid's mouse: each event passed to the pointer model as a plain pointer over a read of
// the view, the cursor it asks for shown, and what only the view can do for it
// (drawing, layout, scroll, the tempo field, the pads' sounds) done; its edits it writes itself.
#include "ui/drumgrid/DrumGridEditorComponent.h"

#include "engine/IPadTrigger.h"
#include "model/IPadManager.h"
#include "model/SequencerState.h"
#include "sequencer/SequenceEditCommand.h"
#include "ui/drumgrid/DrumGridUndoSteps.h"
#include "ui/drumgrid/DrumGridTrimSound.h"

#include <utility>

namespace ovra::ui::drumgrid
{
namespace
{
bool isEraseClick(const juce::ModifierKeys& m)
{
    return m.isRightButtonDown() || m.isCtrlDown();
}
} // namespace

bool DrumGridEditorComponent::isIdle() const noexcept
{
    return mGesture.idle() && !mGesture.tempoPressed() && !mGesture.rowHeaderPressed();
}

int DrumGridEditorComponent::noteAt(int row, double x) const
{
    return mPointer.noteAt(pointerView(), row, x);
}

bool DrumGridEditorComponent::pressed(juce::Rectangle<int> area) const
{
    if (area.getWidth() <= 0 || area.getHeight() <= 0 || !isMouseButtonDown(true))
        return false;
    return area.contains(getMouseXYRelative());
}

DrumGridEditorComponent::Rows DrumGridEditorComponent::shownRows() const noexcept
{
    return mShown.view == ViewMode::PianoRoll ? Rows::lanes : Rows::pads;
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
    transport().pressPlay();
    resetPlayhead();
    repaint();
}

void DrumGridEditorComponent::pressRecord()
{
    transport().pressRecord();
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
drumgrid::PointerModel::View DrumGridEditorComponent::pointerView() const
{
    drumgrid::PointerModel::View view{rowLayout()};
    view.state = services.sequencerState;
    view.segment = editSegment();
    view.notes = noteLayout();
    view.noteRows = noteRows();
    view.lanes = pianoLanes();
    view.pianoPad = pianoRollPad();
    view.step = divisionStep();
    view.grid = mLayout.grid;
    view.header = mLayout.rowHeaders;
    view.strip = mLayout.velocityStrip;
    view.timeScroll = mScroll.time;
    view.rowScroll = mScroll.rows;
    view.velocityRangePx = drumgrid::Tuning::velocityDragRangePx;
    for (int pad = 0; pad < static_cast<int>(view.gated.size()); ++pad)
        view.gated[static_cast<size_t>(pad)] = padIsGated(pad);
    return view;
}

drumgrid::PointerModel::Pointer DrumGridEditorComponent::pointerAt(const juce::MouseEvent& e) const
{
    using Part = drumgrid::HeaderPart;
    drumgrid::PointerModel::Pointer pointer;
    pointer.position = e.position;
    pointer.point = e.getPosition();
    pointer.shift = e.mods.isShiftDown();
    pointer.command = e.mods.isCommandDown();
    pointer.erase = isEraseClick(e.mods);
    pointer.left = e.mods.isLeftButtonDown();
    pointer.onNoteDelete = noteDeleteButtonArea().contains(pointer.point);
    if (const int row = rowAt(pointer.point.y); row >= 0 && mShown.view == ViewMode::Grid)
        pointer.part = padTileArea(row).contains(pointer.point)          ? Part::tile
                       : rowMuteButtonArea(row).contains(pointer.point)  ? Part::mute
                       : rowSoloButtonArea(row).contains(pointer.point)  ? Part::solo
                       : rowClearButtonArea(row).contains(pointer.point) ? Part::clear
                                                                          : Part::none;
    return pointer;
}

void DrumGridEditorComponent::rowsResized()
{
    resized();
    mPlayhead.invalidate();
    repaint();
}

void DrumGridEditorComponent::hintOneShot()
{
    if (mOneShotHintShown)
        return;
    mOneShotHintShown = true;
    toast(drumgrid::Tuning::oneShotLengthHint);
}

void DrumGridEditorComponent::selectPad(int pad)
{
    if (mPadManager != nullptr)
        mPadManager->setSelectedPad(pad);
}

TrimSound DrumGridEditorComponent::trimSound(const EventRecord& event)
{
    const double pitch = mShown.view == ViewMode::PianoRoll ? basePitchOfEvent(event) : padPitch(event.eventPad);
    return drumgrid::noteTrimSound(mPadManager, services.sampleCache, event, pitch, ticksPerSecond());
}

//==============================================================================
void DrumGridEditorComponent::mouseDown(const juce::MouseEvent& e)
{
    if (takePress(e))
        mPointer.press(pointerView(), pointerAt(e));
}

void DrumGridEditorComponent::mouseDrag(const juce::MouseEvent& e)
{
    mPointer.drag(pointerView(), pointerAt(e));
}

void DrumGridEditorComponent::mouseUp(const juce::MouseEvent& e)
{
    mPointer.release(pointerView(), pointerAt(e));
}

void DrumGridEditorComponent::mouseDoubleClick(const juce::MouseEvent& e)
{
    mPointer.doubleClick(pointerView(), e.getPosition());
}

// The up-down cursor on a row's resize edge, the sideways one on a Gate pad's note edge (only
// there does a note's length follow the pointer), the plain one elsewhere.
void DrumGridEditorComponent::mouseMove(const juce::MouseEvent& e)
{
    switch (mPointer.cursorAt(pointerView(), pointerAt(e)))
    {
        case drumgrid::PointerCursor::rowEdge: return setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
        case drumgrid::PointerCursor::noteEdge: return setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
        case drumgrid::PointerCursor::normal: return setMouseCursor(juce::MouseCursor::NormalCursor);
    }
}

void DrumGridEditorComponent::mouseExit(const juce::MouseEvent&)
{
    if (mGesture.resizedRow() < 0)
        setMouseCursor(juce::MouseCursor::NormalCursor);
}

void DrumGridEditorComponent::updateMarquee(juce::Point<int> point)
{
    mPointer.updateMarquee(pointerView(), point);
}

void DrumGridEditorComponent::commitStep(drumgrid::UndoStep step)
{
    if (step.command == nullptr)
        return;
    commitEdit(std::move(step.command), step.name);
    if (step.announce)
        toast(mEdits.lastName());
}

// A running gesture's live writes undone, with no command (closing mid-gesture).
void DrumGridEditorComponent::rollBackGesture()
{
    mPointer.rollBack(pointerView());
}
} // namespace ovra::ui::drumgrid
