// The drum grid's operations on the segment as a whole (step, length, clear, copy, paste or
// append) and on how it plays: mute, solo, swing and tempo.
#include "ui/drumgrid/DrumGridEditorComponent.h"

#include "model/MachineMode.h"
#include "model/SequencerState.h"
#include "sequencer/SequenceEditCommand.h"
#include "ui/drumgrid/DrumGridHeaderMenus.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace ovra::ui::drumgrid
{
//==============================================================================
// Segments.
void DrumGridEditorComponent::afterSegmentChange()
{
    mPlayhead.invalidate();
    // The segment may now be shorter than the stretch that was in view.
    clampTimeView();
    repaint();
}

// Made afresh for each call, so that it takes the segment being edited at that moment. It refers
// into mTree and mEdits and its hooks hold this editor, so it must not be kept beyond the call.
drumgrid::SegmentOperations DrumGridEditorComponent::segmentOperations()
{
    return {{services.sequencerState, services.editHistory, services.transport, services.setProjectTempo}, makeSegmentHooks(), mTree.segments(), editSegment(),
            mEdits.copiedSegment()};
}

drumgrid::SegmentHooks DrumGridEditorComponent::makeSegmentHooks()
{
    drumgrid::SegmentHooks hooks;
    hooks.toast = [this](const juce::String& text) { toast(text); };
    hooks.createCheckpoint = [this](const juce::String& name) -> std::optional<int>
    { return services.createCheckpoint ? services.createCheckpoint(name) : std::nullopt; };
    hooks.machineSwing = [this] { return services.isSp1200Mode && services.isSp1200Mode(); };
    hooks.externalTempo = [this] { return services.isExternalTempo && services.isExternalTempo(); };
    // The hooks above may capture this, as they are used only while the operations object lives.
    // What this one makes goes into commands that the history can keep longer than the editor,
    // hence the weak reference.
    hooks.whenApplied = [weak = juce::WeakReference<DrumGridEditorComponent>(this)](drumgrid::SegmentApplied applied)
    {
        return [weak, applied]
        {
            auto* editor = weak.get();
            // An undo or redo after the editor is gone changes the model and skips the view.
            if (editor == nullptr)
                return;
            if (applied == drumgrid::SegmentApplied::mixer)
            {
                if (editor->services.onMuteSoloEdited)
                    editor->services.onMuteSoloEdited();
                editor->repaint();
                return;
            }
            if (applied == drumgrid::SegmentApplied::contents)
                editor->mNotes.clear();
            // Swing alters neither length nor notes, so a repaint is enough; length and contents
            // both go on to afterSegmentChange.
            if (applied == drumgrid::SegmentApplied::swing)
                editor->repaint();
            else
                editor->afterSegmentChange();
        };
    };
    return hooks;
}

void DrumGridEditorComponent::stepSegment(int delta)
{
    // A running gesture keeps its segment: the step waits until the editor is idle.
    if (services.sequencerState == nullptr || !isIdle())
        return;
    const int current = services.sequencerState->getActiveSegment();
    // At either end the clamp gives the current segment back: from 0 a delta of -1 stays at 0, and
    // nothing below runs.
    const int next = std::clamp(current + delta, 0, SequencerState::segmentCount - 1);
    if (next == current)
        return;
    // Written first, so that the layout and view steps below meet the new segment.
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
    // A call during a gesture is dropped, not queued.
    if (isIdle())
        segmentOperations().stepLength(delta);
}

void DrumGridEditorComponent::clearSegment()
{
    if (services.sequencerState == nullptr || !isIdle())
        return;
    auto step = segmentOperations().clearSegment();
    if (step.command == nullptr)
        return;
    // The clear command carries no whenApplied follow-up, so mNotes is emptied here, and only once
    // a command exists: clearing an empty segment leaves it alone.
    mNotes.clear();
    mEdits.commitNamed(std::move(step.command), step.name);
}

void DrumGridEditorComponent::pasteSegment()
{
    if (isIdle())
        segmentOperations().pasteSegment();
}

//==============================================================================
// Swing.
void DrumGridEditorComponent::setSwingFromUi(double percent)
{
    if (segmentOperations().setSwing(percent))
        repaint();
}

juce::PopupMenu DrumGridEditorComponent::buildSwingMenu() const
{
    return drumgrid::HeaderMenus(mMenuLook).swing(static_cast<int>(std::nearbyint(activeSegmentSwing())),
                                                  !(services.isSp1200Mode && services.isSp1200Mode()));
}

void DrumGridEditorComponent::applySwingMenuResult(int result)
{
    // Items 1 to 6 stand for entries 0 to 5 of machineSwingValues, so item 3 sets entry 2.
    if (result >= 1 && result <= 6)
        return setSwingFromUi(machineSwingValues[static_cast<size_t>(result - 1)]);
    // A read-out without area leaves no place to open the field over.
    if (result != drumgrid::HeaderMenus::manualSwingItem || mLayout.header.swingReadout.getWidth() <= 0 || mLayout.header.swingReadout.getHeight() <= 0)
        return;
    // Six decimals always include a point, so trimming zeros stops there and spares those of the
    // whole number: 54.500000 becomes 54.5, and 50.000000 becomes "50." and then 50. The text
    // keeps to the form that fieldNumber accepts.
    mSwingEditor.openOver(mLayout.header.swingReadout,
                          juce::String(activeSegmentSwing(), 6, false).trimCharactersAtEnd("0").trimCharactersAtEnd("."));
}

void DrumGridEditorComponent::openSwingMenu()
{
    auto menu = buildSwingMenu();
    const auto area = localAreaToGlobal(mLayout.header.swingReadout);
    holdKeysUntilMenuChoice(menu);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this).withTargetScreenArea(area),
                       [weak = juce::WeakReference<DrumGridEditorComponent>(this)](int result)
                       {
                           // The menu is asynchronous, so the editor may have been deleted while
                           // it was open.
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
                                       // Checked again, because the editor can also go between the
                                       // menu's result and this later message.
                                       if (weak == nullptr)
                                           return;
                                       if (weak->isShowing())
                                           weak->applySwingMenuResult(drumgrid::HeaderMenus::manualSwingItem);
                                       // Comes after the field has opened, so that the held keys
                                       // reach it; they are released even when the editor no
                                       // longer shows and no field opens.
                                       weak->passOnKeysHeldForMenu();
                                   });
                           else
                           {
                               if (result != 0)
                                   weak->applySwingMenuResult(result);
                               // A dismissed menu (0) sets nothing but must still release the held
                               // keys.
                               weak->passOnKeysHeldForMenu();
                           }
                       });
}

void DrumGridEditorComponent::commitSwingEntry(bool onReturn)
{
    if (!mSwingEditor.isVisible())
        return;
    const auto typed = segmentOperations().typedSwing(mSwingEditor.getText().trim());
    // After Return a refused text stays open and selected for correction; when the entry ends in
    // another way the field closes and the old swing remains.
    if (typed.refused && onReturn)
    {
        mSwingEditor.selectAll();
        return;
    }
    // Hidden before the value is set: a further call made meanwhile stops at the visibility check,
    // so one entry is not committed twice.
    mSwingEditor.setVisible(false);
    if (typed.value)
        setSwingFromUi(*typed.value);
    // Keyboard focus can only be taken by a component that is on screen.
    if (isShowing())
        grabKeyboardFocus();
    repaint();
}

//==============================================================================
// Tempo.
void DrumGridEditorComponent::beginTempoEntry()
{
    if (mLayout.header.tempoReadout.getWidth() <= 0 || mLayout.header.tempoReadout.getHeight() <= 0)
        return;
    mTempoEditor.openOver(mLayout.header.tempoReadout, juce::String(currentTempo(), 1));
}

void DrumGridEditorComponent::commitTempoEntry(bool onReturn)
{
    if (!mTempoEditor.isVisible())
        return;
    const auto typed = segmentOperations().typedTempo(mTempoEditor.getText().trim());
    // The same rule as for the swing: only Return keeps a refused text open.
    if (typed.refused && onReturn)
    {
        mTempoEditor.selectAll();
        return;
    }
    mTempoEditor.setVisible(false);
    // ownTempo() is read before the change and serves as the old value of the undo step.
    if (typed.value)
        segmentOperations().enterTempo(*typed.value, ownTempo());
    if (isShowing())
        grabKeyboardFocus();
    repaint();
}

void DrumGridEditorComponent::setTempoFromUi(double bpm)
{
    // Goes straight to the tempo without an undo step, unlike the typed entry above.
    segmentOperations().setTempo(bpm);
    repaint();
}
} // namespace ovra::ui::drumgrid
