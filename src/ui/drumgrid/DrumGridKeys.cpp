// The drum grid's wheel and keys, its answer to a newly selected pad, and closing.
#include "ui/drumgrid/DrumGridEditorComponent.h"

#include "model/SequencerState.h"
#include "sequencer/SequenceEditCommand.h"
#include "ui/drumgrid/DrumGridUndoSteps.h"
#include "ui/drumgrid/DrumGridKeyMapModel.h"
#include "ui/drumgrid/DrumGridScrollSteps.h"
#include "ui/help/HelpModeSearch.h"
#include "ui/help/HelpModeViewModel.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ovra::ui::drumgrid
{
namespace
{
help::HelpModeViewModel* helpModeOf(juce::Component& component)
{
    return help::nearestHelpMode(&component);
}
} // namespace

void DrumGridEditorComponent::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const float dy = wheel.deltaY;
    if (dy == 0.0f)
        return;
    const auto p = e.getPosition();
    if (!mLayout.header.tempoReadout.isEmpty() && mLayout.header.tempoReadout.contains(p))
    {
        if (services.isExternalTempo && services.isExternalTempo())
            return;
        double tempo = ownTempo();
        tempo += dy > 0.0f ? 0.25 : -0.25;
        setTempoFromUi(std::clamp(tempo, drumgrid::SegmentOperations::minTempo, drumgrid::SegmentOperations::maxTempo));
        return;
    }
    const bool overRows = p.y >= mLayout.grid.getY() && p.y < mLayout.grid.getBottom() && p.x >= mLayout.rowHeaders.getX() &&
                          p.x < mLayout.grid.getRight();
    if (rowTop(rowCount()) > mLayout.grid.getHeight() && overRows)
    {
        setRowScroll(drumgrid::wheelRowScroll(mScroll.rows, dy > 0.0f ? -1 : 1, baseRowHeight(), mRowHeights.zoom(),
                                              uniformLanes()));
        if (mGesture.eventGesture() == EventGesture::Marquee)
            updateMarquee(mGesture.lastMarqueePoint());
        return;
    }
    if (mShown.view == ViewMode::Grid && services.sequencerState != nullptr && mLayout.grid.contains(p))
    {
        const int row = rowAt(p.y);
        const int id = noteAt(row, e.position.x);
        const auto event = findEvent(id);
        if (!event)
            return;
        auto after = *event;
        after.velocity = std::clamp(event->velocity + 0.5f * dy, 0.0f, 1.0f);
        if (std::abs(after.velocity - event->velocity) < 0.001f)
            return;
        commitEdit(drumgrid::singleNoteCommand(SequenceEditCommand::setVelocity, services.sequencerState, editSegment(),
                                               *event, after));
    }
}

bool DrumGridEditorComponent::keyPressed(const juce::KeyPress& key)
{
    if (mMenuKeys.hold(key))
        return true;
    // While an entry field is open every key is the field's, even one that reached the grid
    // because the window gave the grid the focus back after the field had opened.
    for (auto* field : {&mSwingEditor, &mTempoEditor})
        if (field->isVisible())
        {
            if (field->isShowing())
                field->grabKeyboardFocus();
            return field->keyPressed(key);
        }
    return runKeyCommand(drumgrid::KeyMapModel::commandFor(key, mShown.view == ViewMode::PianoRoll));
}

bool DrumGridEditorComponent::plainKeyPressed(int code)
{
    return runKeyCommand(drumgrid::KeyMapModel::plainCommandFor(code, mShown.view == ViewMode::PianoRoll));
}

bool DrumGridEditorComponent::runKeyCommand(drumgrid::KeyCommand command)
{
    using Command = drumgrid::KeyCommand;
    // The notes' commands wait while a gesture runs (the key is taken all the same).
    const bool notesFree = isIdle() && services.sequencerState != nullptr;
    switch (command)
    {
        case Command::none: return false;
        case Command::escape: pressEscape(); break;
        case Command::selectAll:
            if (notesFree)
                selectEverything();
            break;
        case Command::close: close(); break;
        case Command::showGrid: setView(ViewMode::Grid); break;
        case Command::undo: undoEdit(); break;
        case Command::redo: redoEdit(); break;
        case Command::zoomIn: stepTimeZoom(1); break;
        case Command::zoomOut: stepTimeZoom(-1); break;
        case Command::playStop:
            if (!mSpaceHeld && services.transport != nullptr)
            {
                mSpaceHeld = true;
                pressPlay();
            }
            break;
        case Command::deleteNotes:
            if (notesFree && !mNotes.ids().empty())
            {
                if (mNotes.ids().size() == 1)
                    deleteHit(mNotes.ids().front());
                else
                    deleteSelection();
            }
            break;
        case Command::nudgeEarlier:
        case Command::nudgeLater:
            if (notesFree)
            {
                const int grid = gridPpq() < 2 ? 1 : gridPpq();
                const int g = std::max(1, services.sequencerState->getPpqResolution() / grid);
                const int delta = command == Command::nudgeEarlier ? -g : g;
                if (mNotes.ids().size() >= 2)
                    nudgeSelection(delta);
                else
                    nudgeHit(delta);
            }
            break;
        case Command::pitchUp:
        case Command::pitchDown:
            if (notesFree)
            {
                const int semitones = command == Command::pitchUp ? 1 : -1;
                if (mNotes.ids().size() >= 2)
                    shiftSelectionPitch(semitones);
                else
                    shiftHitPitch(semitones);
            }
            break;
    }
    return true;
}

void DrumGridEditorComponent::pressEscape()
{
    if (auto* help = helpModeOf(*this); help != nullptr && help->isHelpMode())
    {
        help->setHelpMode(false);
        return;
    }
    if (mRowSelection.any(shownRows()))
    {
        mRowSelection.clear(shownRows());
        repaint();
    }
    else
        close();
    mRowSelection.dropAnchor();
}

void DrumGridEditorComponent::selectEverything()
{
    if (mShown.view == ViewMode::PianoRoll)
        for (int lane = 0; lane < drumgrid::RowSelection::laneKeys; ++lane)
            mRowSelection.select(Rows::lanes, lane);
    else
        for (int r = 0; r < rowCount(); ++r)
            mRowSelection.select(Rows::pads, padOfRow(r));
    mNotes.setIds({});
    for (const auto& event : segmentEvents(editSegment()))
        if (rowOfEvent(event) >= 0)
            mNotes.append(event.eventId);
    applyPrimaryRule(mNotes.primary());
    repaint();
}

bool DrumGridEditorComponent::keyStateChanged(bool)
{
    if (mSpaceHeld && !juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::spaceKey))
        mSpaceHeld = false;
    return false;
}

void DrumGridEditorComponent::focusLost(FocusChangeType)
{
    mSpaceHeld = false;
}

void DrumGridEditorComponent::takeKeysBackAfterMenu()
{
    // A menu's window takes the display's keyboard focus and may leave it nowhere when it goes
    // (a sub-menu's does): once the menu is done, the window asks for it back.
    juce::MessageManager::callAsync(
        [weak = juce::WeakReference<DrumGridEditorComponent>(this)]
        {
            auto* grid = weak.get();
            if (grid == nullptr || !grid->isShowing())
                return;
            if (auto* peer = grid->getPeer(); peer != nullptr && !peer->isFocused())
                peer->grabFocus();
            if (!grid->hasKeyboardFocus(true))
                grid->grabKeyboardFocus();
        });
}

void DrumGridEditorComponent::holdKeysUntilMenuChoice(const juce::PopupMenu& menu)
{
    mMenuKeys.begin(menu);
}

void DrumGridEditorComponent::passOnKeysHeldForMenu()
{
    const auto keys = mMenuKeys.release();
    juce::Component::SafePointer<DrumGridEditorComponent> self(this);
    for (const auto& key : keys)
        if (self != nullptr && self->isVisible())
            self->keyPressed(key);
}

void DrumGridEditorComponent::focusGained(FocusChangeType)
{
    // An open entry field keeps the keys: the window hands its focus back to the grid (after a
    // menu, or when it is raised), and the grid passes it on to the field.
    for (auto* field : {&mSwingEditor, &mTempoEditor})
        if (field->isVisible() && field->isShowing())
        {
            field->grabKeyboardFocus();
            return;
        }
}

void DrumGridEditorComponent::bankChanged(int) {}

void DrumGridEditorComponent::banksWillRebuild()
{
    // The pads' trees are replaced: nothing sounds from the old ones any more.
    releaseAudition();
}

void DrumGridEditorComponent::selectedPadChanged(int)
{
    if (mShown.view != ViewMode::PianoRoll || !isIdle())
        return;
    mNotes.clear();
    const double pitch = std::round(static_cast<double>(pianoRollPadPitch()));
    centreRow(pitch > 48.0 ? 0 : std::clamp(static_cast<int>(48.0 - pitch), 0, drumgrid::laneCount - 1));
    repaint();
}

void DrumGridEditorComponent::close()
{
    // The entry fields go first: hidden, losing the focus commits nothing.
    mMenuKeys.drop();
    mTempoEditor.setVisible(false);
    mSwingEditor.setVisible(false);
    setVisible(false);
    stopTimer();
    releaseAudition();
    rollBackGesture();
    mGesture.reset();
    mGesture.endHeaderDrags();
    mGesture.stopErasing();
    mTempoEditor.setVisible(false);
    mSwingEditor.setVisible(false);
    mNotes.clear();
    mSpaceHeld = false;
    resetPlayhead();
    dropWaveforms();
    mAssignRegistration.clear();
}
} // namespace ovra::ui::drumgrid
