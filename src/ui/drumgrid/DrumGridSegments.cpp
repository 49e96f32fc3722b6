// The drum grid's operations on the segment as a whole (step, length, clear, copy, paste or
// append) and on how it plays: mute, solo, swing and tempo.
#include "ui/drumgrid/DrumGridEditorComponent.h"

#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/MachineMode.h"
#include "model/MixerEditCommand.h"
#include "model/ProjectTempoCommand.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "sequencer/InternalTransportSource.h"
#include "sequencer/SegmentCommands.h"
#include "sequencer/SequenceEditCommand.h"
#include "ui/drumgrid/DrumGridHeaderMenus.h"
#include "ui/drumgrid/DrumGridPalette.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace ovra::ui
{
namespace
{
double limitTempo(double bpm)
{
    return std::clamp(bpm, DrumGridEditorComponent::minTempo, DrumGridEditorComponent::maxTempo);
}
} // namespace

//==============================================================================
// Segments.
void DrumGridEditorComponent::writeActiveSegment(int segment)
{
    if (mSequencerState == nullptr)
        return;
    juce::ValueTree sequencer = mSequencerState->getSequencerTree();
    sequencer.setProperty(ids::activeSegment, segment, nullptr);
}

void DrumGridEditorComponent::afterSegmentChange()
{
    mPlayhead.x = -2;
    clampTimeView();
    repaint();
}

std::function<void()> DrumGridEditorComponent::segmentRefresh(bool resetSelection)
{
    return [weak = juce::WeakReference<DrumGridEditorComponent>(this), resetSelection]
    {
        auto* editor = weak.get();
        if (editor == nullptr)
            return;
        if (resetSelection)
        {
            editor->mNotes.clear();
        }
        if (!editor->recording())
            editor->republish();
        editor->afterSegmentChange();
    };
}

void DrumGridEditorComponent::performSegmentCommand(std::unique_ptr<juce::UndoableAction> command,
                                                    const juce::String& name)
{
    if (command == nullptr)
        return;
    if (mEditHistory != nullptr)
    {
        mEditHistory->perform(command.release(), -1, name);
        return;
    }
    command->perform();
}

void DrumGridEditorComponent::stepSegment(int delta)
{
    // A running gesture keeps its segment: the step waits until the editor is idle.
    if (mSequencerState == nullptr || !isIdle())
        return;
    const int current = mSequencerState->getActiveSegment();
    const int next = std::clamp(current + delta, 0, SequencerState::segmentCount - 1);
    if (next == current)
        return;
    writeActiveSegment(next);
    mNotes.clear();
    if (!recording())
        republish();
    resetPlayhead();
    resized();
    clampTimeView();
    repaint();
}

void DrumGridEditorComponent::stepLength(int delta)
{
    if (mSequencerState == nullptr || !isIdle())
        return;
    const int segment = editSegment();
    const int bars = lengthBarsOf(segment);
    int next = std::min(bars + delta, 99);
    if (next < 2)
        next = std::max(next, 1);
    if (next == bars)
        return;
    auto command = SegmentLengthCommand::create(mSequencerState, segment, next);
    command->onApplied = segmentRefresh(false);
    performSegmentCommand(std::move(command), "Set Segment Length");
}

void DrumGridEditorComponent::clearSegment()
{
    if (mSequencerState == nullptr || !isIdle())
        return;
    const int segment = editSegment();
    auto events = segmentEvents(segment);
    if (events.empty())
        return;
    if (createCheckpoint)
        createCheckpoint("Clear Segment " + juce::String(segment).paddedLeft('0', 2));
    mNotes.clear();
    auto command = std::make_unique<SequenceEditCommand>();
    command->type = SequenceEditCommand::clearSegment;
    command->state = mSequencerState;
    command->segment = segment;
    command->afterEvents = std::move(events);
    mLastEditName = SequenceEditCommand::nameForType(SequenceEditCommand::clearSegment);
    commitSequenceEdit(std::move(command), -1);
    toast(mLastEditName);
}

void DrumGridEditorComponent::copySegment()
{
    if (mSequencerState == nullptr)
        return;
    const int segment = editSegment();
    if (segmentHoldsNotes(segment))
    {
        mCopiedSegment = segment;
        // Named as the segment read-out shows it.
        toast("Copied Seg " + juce::String(segment).paddedLeft('0', 2));
    }
    else
        toast("Nothing to copy");
}

void DrumGridEditorComponent::pasteSegment()
{
    if (mSequencerState == nullptr || !isIdle())
        return;
    if (mCopiedSegment < 0)
        return toast("Nothing copied");
    if (!segmentHoldsNotes(mCopiedSegment))
        return toast("Nothing to copy");
    const int active = editSegment();
    std::unique_ptr<SegmentCommand> command;
    juce::String name;
    if (segmentHoldsNotes(active))
    {
        if (lengthBarsOf(mCopiedSegment) + lengthBarsOf(active) > 99)
            return toast("Segment too long (max 99 bars)");
        command = SegmentAppendCommand::create(mSequencerState, mCopiedSegment, active);
        name = "Append Segment";
    }
    else
    {
        command = SegmentDuplicateCommand::create(mSequencerState, mCopiedSegment, active);
        name = "Duplicate Segment";
    }
    if (command == nullptr)
        return toast("Nothing to copy");
    command->onApplied = segmentRefresh(true);
    performSegmentCommand(std::move(command), name);
    toast(name);
}

//==============================================================================
// Mute and solo.
void DrumGridEditorComponent::toggleMute(int pad)
{
    toggleMuteOrSolo(pad, false);
}

void DrumGridEditorComponent::toggleSolo(int pad)
{
    toggleMuteOrSolo(pad, true);
}

void DrumGridEditorComponent::toggleMuteOrSolo(int pad, bool solo)
{
    if (pad < 0 || pad > 31 || mSequencerState == nullptr)
        return;
    const bool old = solo ? mSequencerState->isPadSoloed(pad) : mSequencerState->isPadMuted(pad);
    const juce::String name = solo ? (old ? "Unsolo Pad" : "Solo Pad") : (old ? "Unmute Pad" : "Mute Pad");
    auto after = [weak = juce::WeakReference<DrumGridEditorComponent>(this)]
    {
        if (auto* editor = weak.get())
        {
            if (editor->onMuteSoloEdited)
                editor->onMuteSoloEdited();
            editor->repaint();
        }
    };
    auto command = std::make_unique<MixerEditCommand>(
        *mSequencerState, pad, solo ? MixerEditCommand::soloKind : MixerEditCommand::muteKind, old, !old, after);
    if (mEditHistory != nullptr)
        mEditHistory->perform(command.release(), pad, name);
    else
        command->perform();
    toast(name);
}

//==============================================================================
// Swing.
double DrumGridEditorComponent::activeSegmentSwing() const
{
    if (mSequencerState == nullptr)
        return SegmentEvents::defaultSwing;
    const double swing = segmentTree(editSegment()).getProperty(ids::swing, SegmentEvents::defaultSwing);
    return std::isfinite(swing) ? swing : SegmentEvents::defaultSwing;
}

void DrumGridEditorComponent::setSwingFromUi(double percent)
{
    if (mSequencerState == nullptr || !std::isfinite(percent))
        return;
    double value = percent;
    if (isSp1200Mode && isSp1200Mode())
    {
        const int index = nearestMachineSwingIndex(static_cast<int64_t>(std::llround(value)));
        value = machineSwingValues[static_cast<size_t>(std::clamp(index, 0, 5))];
    }
    value = std::clamp(value, 0.0, 100.0);
    if (juce::approximatelyEqual(value, activeSegmentSwing()))
        return;
    auto command = SegmentSwingCommand::create(mSequencerState, editSegment(), value);
    command->onApplied = [weak = juce::WeakReference<DrumGridEditorComponent>(this)]
    {
        if (auto* editor = weak.get())
        {
            if (!editor->recording())
                editor->republish();
            editor->repaint();
        }
    };
    performSegmentCommand(std::move(command), "Set Swing");
    toast("Set Swing: " + juce::String(static_cast<int>(std::nearbyint(value))) + "%");
    repaint();
}

juce::PopupMenu DrumGridEditorComponent::buildSwingMenu() const
{
    return drumgrid::HeaderMenus(mMenuLook).swing(static_cast<int>(std::nearbyint(activeSegmentSwing())),
                                                  !(isSp1200Mode && isSp1200Mode()));
}

void DrumGridEditorComponent::applySwingMenuResult(int result)
{
    if (result >= 1 && result <= 6)
        return setSwingFromUi(machineSwingValues[static_cast<size_t>(result - 1)]);
    if (result != drumgrid::HeaderMenus::manualSwingItem || mAreas.swingReadout.getWidth() <= 0 || mAreas.swingReadout.getHeight() <= 0)
        return;
    mSwingEditor.setBounds(mAreas.swingReadout);
    mSwingEditor.applyFontToAllText(drumgrid::palette::editorMonoFont(12.0f));
    mSwingEditor.openWith(juce::String(activeSegmentSwing(), 6, false).trimCharactersAtEnd("0").trimCharactersAtEnd("."));
}

void DrumGridEditorComponent::openSwingMenu()
{
    auto menu = buildSwingMenu();
    const auto area = localAreaToGlobal(mAreas.swingReadout);
    holdKeysUntilMenuChoice(menu);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this).withTargetScreenArea(area),
                       [weak = juce::WeakReference<DrumGridEditorComponent>(this)](int result)
                       {
                           if (weak == nullptr)
                               return;
                           weak->takeKeysBackAfterMenu();
                           // The menu gives the keyboard back to what had it once this returns:
                           // the field opens after that, so that it keeps the keys. The keys
                           // typed meanwhile are the field's.
                           if (result == drumgrid::HeaderMenus::manualSwingItem)
                               juce::MessageManager::callAsync(
                                   [weak]
                                   {
                                       if (weak == nullptr)
                                           return;
                                       if (weak->isShowing())
                                           weak->applySwingMenuResult(drumgrid::HeaderMenus::manualSwingItem);
                                       weak->passOnKeysHeldForMenu();
                                   });
                           else
                           {
                               if (result != 0)
                                   weak->applySwingMenuResult(result);
                               weak->passOnKeysHeldForMenu();
                           }
                       });
}

namespace
{
// The number a field's text reads as: digits with at most one point, none for anything else.
std::optional<double> gridFieldNumber(const juce::String& text)
{
    if (text.isEmpty() || !text.containsOnly("0123456789.") || !text.containsAnyOf("0123456789") ||
        text.indexOfChar('.') != text.lastIndexOfChar('.'))
        return std::nullopt;
    return text.getDoubleValue();
}
} // namespace

void DrumGridEditorComponent::commitSwingEntry(bool onReturn)
{
    if (!mSwingEditor.isVisible())
        return;
    const auto text = mSwingEditor.getText().trim();
    const auto value = gridFieldNumber(text);
    if (text.isNotEmpty() && (!value || *value < 0.0 || *value > 100.0))
    {
        // A value the swing cannot take is refused where it was typed, and said so.
        toast("Swing takes 0-100%: " + text + " not set");
        if (onReturn)
        {
            mSwingEditor.selectAll();
            return;
        }
    }
    mSwingEditor.setVisible(false);
    if (value && *value >= 0.0 && *value <= 100.0)
        setSwingFromUi(*value);
    if (isShowing())
        grabKeyboardFocus();
    repaint();
}

//==============================================================================
// Tempo.
void DrumGridEditorComponent::beginTempoEntry()
{
    if (mAreas.tempoReadout.getWidth() <= 0 || mAreas.tempoReadout.getHeight() <= 0)
        return;
    mTempoEditor.setBounds(mAreas.tempoReadout);
    mTempoEditor.applyFontToAllText(drumgrid::palette::editorMonoFont(12.0f));
    mTempoEditor.openWith(juce::String(currentTempo(), 1));
}

void DrumGridEditorComponent::commitTempoEntry(bool onReturn)
{
    if (!mTempoEditor.isVisible())
        return;
    const auto text = mTempoEditor.getText().trim();
    const auto value = gridFieldNumber(text);
    if (text.isNotEmpty() && (!value || *value < minTempo || *value > maxTempo))
    {
        toast("Tempo takes 30-400 BPM: " + text + " not set");
        if (onReturn)
        {
            mTempoEditor.selectAll();
            return;
        }
    }
    mTempoEditor.setVisible(false);
    if (value && *value >= minTempo && *value <= maxTempo && !(isExternalTempo && isExternalTempo()))
    {
        // A typed tempo is one undo step; a drag on the read-out is not.
        const double old = ownTempo();
        if (mEditHistory != nullptr && setProjectTempo && std::abs(*value - old) > 1e-9)
            mEditHistory->perform(new ProjectTempoCommand(setProjectTempo, old, *value), -1, "Tempo");
        else
            setTempoFromUi(*value);
    }
    if (isShowing())
        grabKeyboardFocus();
    repaint();
}

void DrumGridEditorComponent::setTempoFromUi(double bpm)
{
    if ((isExternalTempo && isExternalTempo()) || !std::isfinite(bpm))
        return;
    const double value = limitTempo(bpm);
    if (setProjectTempo)
        setProjectTempo(value);
    else if (mTransport != nullptr)
        mTransport->bpm.store(value);
    repaint();
}
} // namespace ovra::ui
