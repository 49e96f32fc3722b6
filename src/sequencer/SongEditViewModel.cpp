/*
 * Turns key presses on a four-line song editor into edits of the active song's steps, and renders
 * the current state as text. Keys act only while editing is active; they move a 1-based step
 * selection, collect a two-digit segment number, or drive a repeat, tempo or mix prompt. Edits go
 * to the edit history as commands built on a copy of the step, so the song is not written directly
 * here. Public actions end by notifying listeners, and render() works everything out again from
 * the song and the prompt fields.
 */
#include "sequencer/SongEditViewModel.h"

#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/MixPool.h"
#include "model/SequencerState.h"
#include "model/SongState.h"
#include "model/TreeValues.h"
#include "model/MachineMode.h"
#include "sequencer/SongStepCommands.h"
#include "sequencer/SongViewRules.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
// Pads but never shortens: 7 with two digits gives "07", while 120 stays "120".
juce::String zeroPadded(int value, int digits)
{
    return juce::String(value).paddedLeft('0', digits);
}

// Cuts or pads to exactly 20 columns, which lets render() overwrite single characters by position
// afterwards.
juce::String fitted(const juce::String& text)
{
    return text.substring(0, 20).paddedRight(' ', 20);
}

// The tempo as the LCD shows it: whole BPM, a point and two decimals.
juce::String tempoText(double tempo)
{
    const double whole = std::trunc(tempo);
    auto hundredths = static_cast<int64_t>(std::round((tempo - whole) * 100.0));
    auto integer = static_cast<int64_t>(whole);
    // Rounding can yield 100 hundredths: 89.996 leaves 0.996, which rounds to 100. The carry makes
    // this "90.00" instead of "89.100".
    if (hundredths > 99)
        integer += 1;
    if (hundredths >= 100)
        hundredths -= 100;
    return juce::String(integer) + "." + juce::String(hundredths).paddedLeft('0', 2);
}
} // namespace

SongEditViewModel::~SongEditViewModel()
{
    // Passing null makes the helper swap the followed history for none, so this object does not
    // stay registered with a history that outlives it.
    setEditHistory(nullptr);
}

void SongEditViewModel::setEditHistory(EditHistory* history)
{
    songview::followEditHistory(mEditHistory, history, *this);
}

void SongEditViewModel::removeListener(Listener* listener)
{
    songview::removeListenerFrom(mListeners, listener);
}

void SongEditViewModel::notify()
{
    songview::notifyListeners(mListeners, &Listener::songEditorChanged);
}

int SongEditViewModel::activeSong() const
{
    return songview::activeSongOf(songState);
}

int SongEditViewModel::stepCount() const
{
    // Without a song state the count is 0, so every "position <= stepCount()" test fails before
    // songState is dereferenced. Other methods rely on this instead of checking the pointer
    // themselves.
    return songState != nullptr ? songState->song(activeSong()).getNumSteps() : 0;
}

// False both for a position past the end and for a blank step, whose segmentRef is negative.
// Prompts, confirmations and moving forward all depend on this test.
bool SongEditViewModel::stepHasSegment(int position) const
{
    return position >= 1 && position <= stepCount() &&
           songState->song(activeSong()).stepAt(position - 1).segmentRef >= 0;
}

int SongEditViewModel::selectedRepeatCount() const
{
    if (selectedStep < 1 || selectedStep > stepCount())
        return 1;
    // A stored count of 0 or less reads as 1, the same as a selection with no step behind it.
    return std::max(1, songState->song(activeSong()).stepAt(selectedStep - 1).repeatCount);
}

double SongEditViewModel::projectTempo() const
{
    return tempoSource ? tempoSource() : 90.0;
}

bool SongEditViewModel::machineModeOn() const
{
    return machineModeSource && machineModeSource() != 0;
}

// The step's own override wins; a step without one, or an empty position, falls back to the
// project tempo.
double SongEditViewModel::selectedStepTempo() const
{
    if (selectedStep >= 1 && selectedStep <= stepCount())
        if (const auto bpm = songState->song(activeSong()).stepAt(selectedStep - 1).bpmOverride)
            return *bpm;
    return projectTempo();
}

// Ordinals are 0-based. A negative one gives 0, which confirmMix() treats as no mix.
int SongEditViewModel::mixIdAt(const MixPool* pool, int ordinal)
{
    return ordinal < 0 ? 0 : songview::mixIdAt(pool, ordinal);
}

int SongEditViewModel::mixCount() const
{
    return songview::mixCount(mixes);
}

int SongEditViewModel::selectedMixChoice() const
{
    if (selectedStep < 1 || selectedStep > stepCount())
        return 0;
    return songview::mixPosition(mixes, songState->song(activeSong()).stepAt(selectedStep - 1));
}

void SongEditViewModel::clampSelection()
{
    // The selection may rest one place past the last step, where a new segment is appended. With 3
    // steps the limit is 4; with 98 or 99 steps it is 99, the highest position the editor uses.
    const int limit = std::clamp(stepCount(), 0, 98) + 1;
    selectedStep = std::clamp(selectedStep, 1, limit);
}

void SongEditViewModel::closePrompts()
{
    repeatPromptOpen = false;
    tempoPromptOpen = false;
    mixPromptOpen = false;
}

void SongEditViewModel::clearNotices()
{
    // The marker for no notice is -1 because 0 is a valid segment number.
    emptySegmentNotice = -1;
    hostTempoNotice = false;
}

// Drops all unfinished input but leaves the selection and the active flag alone, so insert and
// delete can call it before using selectedStep.
void SongEditViewModel::reset()
{
    closePrompts();
    typedDigits = {};
    typedDigitCount = 0;
    clearNotices();
}

void SongEditViewModel::setEditing(bool on)
{
    if (on)
    {
        active = true;
        reset();
        selectedStep = 1;
        clampSelection();
        notify();
        return;
    }
    // Confirming has to come before reset(), which clears the flags that tell which prompt is
    // open. An open mix prompt is closed without storing its choice.
    if (repeatPromptOpen)
        confirmRepeat();
    else if (tempoPromptOpen)
        confirmTempo();
    active = false;
    reset();
    notify();
}

// Unlike setEditing(false), this leaves without confirming an open prompt.
void SongEditViewModel::cancelEditing()
{
    active = false;
    reset();
    notify();
}

void SongEditViewModel::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (mEditHistory == nullptr || source != mEditHistory || !active)
        return;
    // An undo or redo can shorten the song beneath the selection, so it is pulled back into range
    // before listeners redraw.
    clampSelection();
    notify();
}

void SongEditViewModel::selectPrevious()
{
    if (!active)
        return;
    if (repeatPromptOpen)
        repeatValue = repeatMinimum < repeatValue ? (repeatValue >= 100 ? 99 : repeatValue - 1) : repeatMinimum;
    else if (tempoPromptOpen)
    {
        const auto range = tempoRangeForMode(machineModeOn() ? 1 : 0);
        tempoValue = static_cast<int32_t>(range.clamp(tempoValue - 1.0));
    }
    else if (mixPromptOpen)
        mixChoice = mixChoice < 1 ? 0 : std::min(mixChoice - 1, mixCount());
    else
    {
        clearNotices();
        if (selectedStep > 1)
            --selectedStep;
        // Digits typed for one step must not complete a number on another, so moving discards a
        // half-typed entry.
        typedDigits = {};
        typedDigitCount = 0;
    }
    notify();
}

void SongEditViewModel::selectNext()
{
    if (!active)
        return;
    if (repeatPromptOpen)
        repeatValue = std::clamp(repeatValue + 1, repeatMinimum, 99);
    else if (tempoPromptOpen)
    {
        const auto range = tempoRangeForMode(machineModeOn() ? 1 : 0);
        tempoValue = static_cast<int32_t>(range.clamp(tempoValue + 1.0));
    }
    else if (mixPromptOpen)
        mixChoice = mixChoice < -1 ? 0 : std::min(mixChoice + 1, mixCount());
    else
    {
        clearNotices();
        // Moving on requires a segment in the current step, so a blank step or the free place
        // after the last one stops the selection until it is filled.
        if (stepHasSegment(selectedStep) && selectedStep <= 98)
            ++selectedStep;
        typedDigits = {};
        typedDigitCount = 0;
    }
    notify();
}

void SongEditViewModel::numberKey(int digit)
{
    if (!active)
        return;
    if (!repeatPromptOpen && !tempoPromptOpen && !mixPromptOpen)
    {
        // Outside a prompt, digits build a segment number and the second one commits it: 0 then 7
        // assigns segment 7. Inside a prompt, 7 means no, 9 means yes and other digits are
        // ignored.
        if (digit < 0 || digit > 9)
            return;
        clearNotices();
        if (typedDigitCount >= 2)
            return;
        typedDigits[static_cast<size_t>(typedDigitCount++)] = digit;
        if (typedDigitCount == 2)
            assignSegment(typedDigits[0] * 10 + typedDigits[1]);
        else
            notify();
        return;
    }
    if (digit == 7)
    {
        closePrompts();
        notify();
    }
    else if (digit == 9)
    {
        if (repeatPromptOpen)
            confirmRepeat();
        else if (tempoPromptOpen)
            confirmTempo();
        else
            confirmMix();
    }
}

void SongEditViewModel::assignSegment(int segment)
{
    // The digits are cleared first, so every outcome, including a refused segment, leaves the next
    // key starting a fresh number.
    typedDigits = {};
    typedDigitCount = 0;
    if (segment < 0 || segment > 99)
    {
        emptySegmentNotice = -1;
        notify();
        return;
    }
    // A segment without events is refused and the song stays unchanged; the notice keeps its
    // number for the last display line.
    if (sequencerState == nullptr || !sequencerState->segmentHasEvents(segment))
    {
        emptySegmentNotice = segment;
        notify();
        return;
    }
    emptySegmentNotice = -1;
    if (mEditHistory == nullptr || songState == nullptr)
        return;
    const int count = stepCount();
    // Past the last step the segment becomes a new step at the end; on an existing step it
    // replaces only the segment.
    if (selectedStep < 1 || selectedStep > count)
    {
        if (count >= 99)
        {
            notify();
            return;
        }
        auto insert = std::make_unique<SongInsertStepCommand>();
        insert->state = songState;
        insert->song = activeSong();
        insert->index = count;
        insert->step.segmentRef = segment;
        insert->step.stepId = songState->takeNextStepId();
        // release() gives up the unique_ptr's hold, so the command must be completely filled in
        // before this call.
        mEditHistory->perform(insert.release(), -1, "Assign Segment");
    }
    else
    {
        // Works on a copy, so repeat count, tempo and mix carry over. The update finds its target
        // by stepId, not by position.
        auto step = songState->song(activeSong()).stepAt(selectedStep - 1);
        step.segmentRef = segment;
        mEditHistory->perform(SongUpdateStepCommand::create(songState, activeSong(), step.stepId, step).release(),
                              -1, "Assign Segment");
    }
    clampSelection();
    notify();
}

void SongEditViewModel::confirmRepeat()
{
    if (mEditHistory != nullptr && songState != nullptr && stepHasSegment(selectedStep))
    {
        auto step = songState->song(activeSong()).stepAt(selectedStep - 1);
        step.repeatCount = std::max(1, repeatValue);
        mEditHistory->perform(SongUpdateStepCommand::create(songState, activeSong(), step.stepId, step).release(),
                              -1, "Set Repeat");
    }
    closePrompts();
    notify();
}

void SongEditViewModel::confirmTempo()
{
    if (mEditHistory != nullptr && songState != nullptr && stepHasSegment(selectedStep))
    {
        auto step = songState->song(activeSong()).stepAt(selectedStep - 1);
        const double t = tempoRangeForMode(machineModeOn() ? 1 : 0).clamp(tempoValue);
        // A value equal to the rounded project tempo removes the override, so the step follows the
        // project again. With a project at 90.4, confirming 90 stores nothing and the step plays
        // at 90.4.
        if (t != std::round(projectTempo()))
            step.bpmOverride = t;
        else
            step.bpmOverride.reset();
        mEditHistory->perform(SongUpdateStepCommand::create(songState, activeSong(), step.stepId, step).release(),
                              -1, "Set Step Tempo");
    }
    closePrompts();
    notify();
}

void SongEditViewModel::confirmMix()
{
    if (mEditHistory != nullptr && songState != nullptr && stepHasSegment(selectedStep))
    {
        auto step = songState->song(activeSong()).stepAt(selectedStep - 1);
        // Stores the mix's id, not its place in the list. "None", or a place that no longer yields
        // a positive id, clears the reference.
        if (mixChoice > 0 && mixIdAt(mixes, mixChoice - 1) > 0)
            step.mixRef = mixIdAt(mixes, mixChoice - 1);
        else
            step.mixRef.reset();
        mEditHistory->perform(SongUpdateStepCommand::create(songState, activeSong(), step.stepId, step).release(),
                              -1, "Set Step Mix");
    }
    closePrompts();
    notify();
}

// Returns true only when the caller should go on to open its prompt. Pressing the key of a prompt
// that is already open closes it without storing, and a step without a segment gets no prompt.
bool SongEditViewModel::mayOpenPrompt(bool promptOpen)
{
    if (promptOpen)
    {
        closePrompts();
        notify();
        return false;
    }
    if (!stepHasSegment(selectedStep))
        return false;
    clearNotices();
    return true;
}

void SongEditViewModel::toggleRepeatPrompt()
{
    if (!active)
        return;
    if (!mayOpenPrompt(repeatPromptOpen))
        return;
    tempoPromptOpen = false;
    const int r = selectedRepeatCount();
    // A step that plays once opens at 2 and cannot go lower, since 1 would change nothing. A step
    // at x4 opens at 4 and can be taken down to 1.
    repeatValue = std::max(r, 2);
    repeatMinimum = r < 2 ? 2 : 1;
    repeatPromptOpen = true;
    notify();
}

void SongEditViewModel::toggleTempoPrompt()
{
    if (!active)
        return;
    // Checked before the step itself, so the notice appears even on a blank step.
    if (!tempoEditable)
    {
        hostTempoNotice = true;
        notify();
        return;
    }
    if (!mayOpenPrompt(tempoPromptOpen))
        return;
    repeatPromptOpen = false;
    // The prompt edits whole BPM only, so a fractional tempo is rounded on opening: 120.4 starts
    // at 120.
    tempoValue = static_cast<int32_t>(
        tempoRangeForMode(machineModeOn() ? 1 : 0).clamp(std::round(selectedStepTempo())));
    tempoPromptOpen = true;
    notify();
}

void SongEditViewModel::toggleMixPrompt()
{
    if (!active)
        return;
    if (!mayOpenPrompt(mixPromptOpen))
        return;
    repeatPromptOpen = false;
    tempoPromptOpen = false;
    mixChoice = selectedMixChoice();
    mixPromptOpen = true;
    notify();
}

void SongEditViewModel::insertStep()
{
    if (!active || mEditHistory == nullptr || songState == nullptr)
        return;
    reset();
    const int count = stepCount();
    if (count < 99)
    {
        auto insert = std::make_unique<SongInsertStepCommand>();
        insert->state = songState;
        insert->song = activeSong();
        // The new step goes in front of the selected one: with 3 steps and step 2 selected the
        // index is 1. From the free place after the end it is 3, which appends.
        insert->index = selectedStep < 1 ? 0 : std::min(count, selectedStep - 1);
        // A negative segment marks the step as blank until a number is typed.
        insert->step.segmentRef = -1;
        insert->step.stepId = songState->takeNextStepId();
        mEditHistory->perform(insert.release(), -1, "Insert Step");
        clampSelection();
    }
    notify();
}

void SongEditViewModel::deleteStep()
{
    if (!active || mEditHistory == nullptr || songState == nullptr)
        return;
    reset();
    if (selectedStep < 1 || selectedStep > stepCount())
        return;
    const int id = songState->song(activeSong()).stepAt(selectedStep - 1).stepId;
    mEditHistory->perform(SongDeleteStepCommand::create(songState, activeSong(), id).release(), -1, "Delete Step");
    const int count = stepCount();
    // Deleting the last step moves the selection back to the new last one: step 3 of 3 becomes
    // step 2. An emptied song returns to 1.
    if (count < selectedStep)
        selectedStep = count < 2 ? 1 : count;
    clampSelection();
    notify();
}

SongEditLcd SongEditViewModel::render() const
{
    SongEditLcd lcd;
    lcd.lines[0] = "Song " + zeroPadded(activeSong(), 2) + "   " + juce::String::charToString(0x266A) + " = " +
                   tempoText(selectedStepTempo()).paddedLeft(' ', 6);
    lcd.lines[1] = {};

    const bool hasSegment = stepHasSegment(selectedStep);
    const bool exists = selectedStep >= 1 && selectedStep <= stepCount();
    // The selection may sit past the end, so a default step stands in there and stepAt() is not
    // called with a bad index.
    const auto step = exists ? songState->song(activeSong()).stepAt(selectedStep - 1) : SongStep{};
    const int repeats = selectedRepeatCount();
    const juce::String repeatText =
        (repeats > 1 && hasSegment) ? ("x" + juce::String(repeats)).paddedRight(' ', 3) : juce::String("   ");
    juce::String segmentText;
    if (typedDigitCount > 0)
    {
        for (int i = 0; i < typedDigitCount; ++i)
            segmentText += juce::String(typedDigits[static_cast<size_t>(i)]);
        segmentText = segmentText.paddedRight(' ', 2);
    }
    else
    {
        segmentText = hasSegment ? zeroPadded(step.segmentRef, 2) : juce::String("  ");
    }
    // The parts add up to 20 columns for counts up to x99: "Step 01: " takes 0 to 8, the repeat
    // text 9 to 11, " Seg " 12 to 16 and the segment 17 and 18. The marks and the cursor below
    // depend on these positions.
    auto line = fitted("Step " + zeroPadded(selectedStep, 2) + ": " + repeatText + " Seg " + segmentText + " ");
    // The star takes the blank last column to show a tempo override.
    if (exists && step.bpmOverride.has_value())
        line = line.substring(0, 19) + "*";
    if (exists && step.mixRef.has_value())
        line = line.substring(0, 8) + "M" + line.substring(9);
    lcd.lines[2] = line;

    if (repeatPromptOpen)
        lcd.lines[3] = "<Repeat " + juce::String(repeatValue) + "x?>(yes/no)";
    else if (tempoPromptOpen)
        lcd.lines[3] = "<Tempo " + juce::String(tempoValue) + "?>(yes/no)";
    else if (mixPromptOpen && mixChoice > 0)
    {
        juce::String label;
        int seen = 0;
        if (mixes != nullptr)
            for (const auto& child : mixes->getMixesTree())
                if (child.hasType(ids::mix) && seen++ == mixChoice - 1)
                {
                    label = child.hasProperty(ids::mixName)
                                ? child.getProperty(ids::mixName).toString()
                                : "Mix " + juce::String(readInt(child, ids::index, mixChoice - 1) + 1);
                    break;
                }
        lcd.lines[3] = "<" + label + "?>(yes/no)";
    }
    else if (mixPromptOpen)
        lcd.lines[3] = mixCount() > 0 ? "<None?>   (yes/no)" : "<None?> no mixes def";
    else if (emptySegmentNotice >= 0)
        lcd.lines[3] = "<     > Seg " + zeroPadded(emptySegmentNotice, 2) + " empty";
    else if (hostTempoNotice)
        lcd.lines[3] = "Host sets tempo";
    else
        lcd.lines[3] = "<     >     (numpad)";

    lcd.cursorRow = 2;
    lcd.cursorColumn = 17;
    if (typedDigitCount > 0)
    {
        lcd.cursorVisible = true;
        // The cursor sits after the typed digit: one digit in column 17 puts it at 18. With
        // nothing typed it shows only where the step has no segment yet.
        lcd.cursorColumn = 17 + typedDigitCount;
    }
    else
    {
        lcd.cursorVisible = !hasSegment;
    }
    return lcd;
}
} // namespace ovra
