/*
 * Drives a cell cursor over the active song, with one row for each step, an add row after the last
 * and columns 0 to 5. pastEnd puts the cursor on the add row and hides the selected step from the
 * inherited edits. Keys move the cursor until editing is on, then change the cell. Typed
 * characters collect in typedText until commitOrBeginEdit() hands them to commitText(), which
 * writes through the same cell setters that adjustCell() uses.
 */
#include "sequencer/SongTrackerViewModel.h"

#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/MachineMode.h"
#include "model/SequencerState.h"
#include "model/SongState.h"
#include "model/TreeValues.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
// The leading optional sign and digits of a text; 0 without digits.
int leadingIntegerOf(const juce::String& text)
{
    // The clamp is done in 64 bits so the cast to int cannot overflow: 99999999999 becomes
    // 1000000, and narrower limits such as the transpose range apply later.
    return static_cast<int>(std::clamp<int64_t>(leadingInteger(text), -1000000, 1000000));
}

// The leading decimal number of a text; 0 without one.
double leadingNumberOf(const juce::String& text)
{
    // Reading stops at the first other character, so "120.5x" gives 120.5.
    const auto digits = text.initialSectionContainingOnly("+-.0123456789");
    const double value = digits.getDoubleValue();
    // A digit string too long for a double becomes infinite and is taken as 0.
    return std::isfinite(value) ? value : 0.0;
}
} // namespace

int SongTrackerViewModel::selectedStepIndex() const
{
    // The inherited setters find the step through this override, so none of them can write while
    // the cursor is on the add row.
    return pastEnd ? -1 : SongStepViewModel::selectedStepIndex();
}

double SongTrackerViewModel::effectiveSwing(const SongStep& step) const
{
    return songview::effectiveSwing(step, sequencerState);
}

void SongTrackerViewModel::dropTyped()
{
    typing = false;
    typedText.clear();
}

// Typed text is thrown away here, not committed. Listeners are told only if editing was on, so
// callers that change more must notify themselves.
void SongTrackerViewModel::leaveEditMode()
{
    dropTyped();
    if (editing)
    {
        editing = false;
        notify();
    }
}

void SongTrackerViewModel::setCursor(int stepId, int column)
{
    dropTyped();
    pastEnd = false;
    editing = false;
    selectedStepId = stepId;
    selectedColumn = column;
    notify();
}

void SongTrackerViewModel::selectAddRow()
{
    dropTyped();
    pastEnd = true;
    editing = false;
    selectedStepId = 0;
    selectedColumn = 0;
    notify();
}

void SongTrackerViewModel::moveRowSelection(int delta)
{
    if (delta == 0)
        return;
    leaveEditMode();
    const int n = stepCount();
    const int selected = selectedStepIndex();
    // The add row counts as index n, as does having no selection. With 4 steps, moving by -1 from
    // there gives 3, the last step.
    const int base = (pastEnd || selected < 0) ? n : selected;
    const int target = std::clamp(base + delta, 0, n);
    if (target == n)
    {
        pastEnd = true;
        selectedStepId = 0;
        selectedColumn = 0;
    }
    else
    {
        pastEnd = false;
        const auto step = songState->song(activeSongIndex()).stepAt(target);
        selectedStepId = step.stepId;
        // A step without a segment takes the cursor back to column 0.
        if (step.segmentRef < 0)
            selectedColumn = 0;
    }
    notify();
}

void SongTrackerViewModel::moveColumnSelection(int delta)
{
    if (delta == 0)
        return;
    leaveEditMode();
    selectedColumn = std::clamp(selectedColumn + delta, 0, 5);
    notify();
}

void SongTrackerViewModel::decrementOrLeft()
{
    // While editing, the key lowers the cell's value by one; otherwise it moves the cursor left
    // and stops at column 0.
    if (editing)
    {
        adjustCell(-1);
        return;
    }
    dropTyped();
    selectedColumn = std::max(0, selectedColumn - 1);
    notify();
}

void SongTrackerViewModel::incrementOrRight()
{
    if (editing)
    {
        adjustCell(1);
        return;
    }
    dropTyped();
    selectedColumn = std::min(5, selectedColumn + 1);
    notify();
}

void SongTrackerViewModel::beginCellEdit()
{
    if (selectedColumn == tempoColumn && !tempoEditable)
        return;
    editing = true;
    notify();
}

void SongTrackerViewModel::typeCharacter(juce::juce_wchar character)
{
    // Only single characters are checked, not the whole number: "1-2" can be typed, and the
    // parsing at commit reads what it can.
    const bool allowed = (character >= '0' && character <= '9') || character == '-' || character == '.';
    if (!allowed || (selectedColumn == tempoColumn && !tempoEditable))
        return;
    // Typing turns editing on by itself, so no beginCellEdit() call is needed first.
    editing = true;
    typing = true;
    typedText += juce::String::charToString(character);
    notify();
}

void SongTrackerViewModel::backspace()
{
    if (!typing)
        return;
    typedText = typedText.dropLastCharacters(1);
    // Deleting the last character ends typing but leaves editing on, so a confirm then closes the
    // cell without writing to it.
    if (typedText.isEmpty())
        typing = false;
    notify();
}

void SongTrackerViewModel::cancelEdit()
{
    leaveEditMode();
}

void SongTrackerViewModel::commitText(const juce::String& text)
{
    switch (selectedColumn)
    {
        case segmentColumn:
            // Text with a sign or a point is ignored here, since "1.5" would otherwise be read as
            // segment 1.
            if (text.containsOnly("0123456789"))
                assignSegment(leadingIntegerOf(text));
            break;
        case repeatsColumn: setRepeatCell(leadingIntegerOf(text)); break;
        case tempoColumn: setTempoCell(leadingNumberOf(text)); break;
        case swingColumn: setSwingCell(leadingNumberOf(text)); break;
        case transposeColumn:
            setStepTranspose(leadingIntegerOf(text));
            break;
        case mixColumn: setMixCell(leadingIntegerOf(text)); break;
        default: break;
    }
}

void SongTrackerViewModel::commitOrBeginEdit()
{
    if (editing)
    {
        if (typing)
        {
            // The text is taken out and the typing state cleared before the commit, because an
            // edit notifies listeners in the middle of it and they would still see the old entry.
            const auto text = typedText;
            typedText.clear();
            typing = false;
            commitText(text);
        }
        editing = false;
        notify();
        return;
    }
    // On the add row there is no cell to open, so confirming inserts a new step, as long as the
    // song has 98 steps or fewer.
    if (pastEnd)
    {
        if (songState != nullptr && stepCount() <= 98)
        {
            dropTyped();
            selectedStepId = 0;
            selectedColumn = 0;
            notify();
            insertStep();
        }
        return;
    }
    if (selectedColumn == tempoColumn && !tempoEditable)
        return;
    editing = true;
    notify();
}

void SongTrackerViewModel::adjustCell(int delta)
{
    if (delta == 0)
        return;
    // The change starts from the stored value, not the unfinished entry: with a transpose of 4 and
    // "12" typed, +1 gives 5.
    if (typing)
    {
        dropTyped();
        notify();
    }
    // The segment column comes before the check for a selected step because it also works on the
    // add row, where assignSegment() appends a new step.
    if (selectedColumn == segmentColumn)
    {
        const auto list = songview::nonEmptySegments(sequencerState);
        if (list.empty())
            return;
        SongStep step;
        const bool known = readSelectedStep(step) && step.segmentRef >= 0;
        const auto target =
            songview::cycledSegment(list, known ? std::optional<int>(step.segmentRef) : std::nullopt, delta);
        if (target.has_value() && !(known && step.segmentRef == *target))
            assignSegment(*target);
        return;
    }
    SongStep step;
    if (!readSelectedStep(step))
        return;
    switch (selectedColumn)
    {
        // A count below 1 is treated as 1, so raising a stored 0 by one gives 2.
        case repeatsColumn: setRepeatCell(std::max(1, step.repeatCount) + delta); break;
        // A step without its own tempo starts from the project's: at 120, +1 asks for 121 as the
        // step's own tempo.
        case tempoColumn: setTempoCell(step.bpmOverride.value_or(songview::tempoOf(projectTempo)) + delta); break;
        case swingColumn:
        {
            // Swing moves in whole percent from the rounded value: 54.6 counts as 55, and +1 gives
            // 56.
            const auto current = std::lround(effectiveSwing(step));
            double value = static_cast<double>(current + delta);
            if (songview::machineModeOn(machineMode))
            {
                // In machine mode the change walks the table of swing values by index instead of
                // by percent. Both ends are limited so the lookup stays in range: index 4 with +3
                // gives 7, which is cut to 5, and 0 or below gives 50.
                const int i = songview::nearestSwingIndex(static_cast<double>(current)) + delta;
                value = i <= 0 ? 50.0 : machineSwingValues[static_cast<size_t>(std::min(i, 5))];
            }
            setSwingCell(value);
            break;
        }
        case transposeColumn:
            setStepTranspose(step.transposeOverride.value_or(0) + delta);
            break;
        case mixColumn:
            // Position 0 is no mix, so the range runs from 0 to the number of mixes, inclusive.
            setMixCell(std::clamp(songview::mixPosition(mixPool, step) + delta, 0, songview::mixCount(mixPool)));
            break;
        default: break;
    }
}

void SongTrackerViewModel::assignSegment(int segment)
{
    if (mEditHistory == nullptr || songState == nullptr || segment < 0 || segment > 99)
        return;
    if (sequencerState == nullptr || !sequencerState->segmentHasEvents(segment))
        return;
    SongStep step;
    // With a step selected its segment is replaced; on the add row, or with nothing selected, a
    // new step is appended below.
    if (!pastEnd && readSelectedStep(step))
    {
        step.segmentRef = segment;
        updateStep(step, "Assign Segment");
        return;
    }
    if (stepCount() > 98)
        return;
    const int id = insertStepAt(stepCount(), segment, "Assign Segment");
    pastEnd = false;
    selectedStepId = id;
    notify();
}

void SongTrackerViewModel::insertStep()
{
    if (mEditHistory == nullptr || songState == nullptr || stepCount() > 98)
        return;
    const int count = stepCount();
    const int selected = selectedStepIndex();
    // The new step goes after the selected one: with index 2 selected it lands at 3, and
    // insertStepFollowing() picks its segment from the one at 2. Otherwise it goes to the end.
    const int position = (selected >= 0 && !pastEnd) ? selected + 1 : count;
    const int id = insertStepFollowing(position);
    pastEnd = false;
    selectedStepId = id;
    selectedColumn = 0;
    notify();
}

void SongTrackerViewModel::deleteSelectedStep()
{
    SongStep step;
    if (mEditHistory == nullptr || songState == nullptr || !readSelectedStep(step))
        return;
    // The position has to be read before the delete, because afterwards the id no longer leads to
    // a step.
    const int index = selectedStepIndex();
    deleteStepById(step.stepId);
    editing = false;
    const int count = stepCount();
    if (count == 0)
    {
        pastEnd = true;
        selectedStepId = 0;
    }
    else
    {
        pastEnd = false;
        // The selection goes to the step that moved up into the gap, or to the new last one:
        // deleting index 4 of 5 leaves 4 steps and selects index 3.
        selectedStepId = songState->song(activeSongIndex()).stepAt(std::min(index, count - 1)).stepId;
    }
    notify();
}

void SongTrackerViewModel::moveSelectedStep(int delta)
{
    SongStep step;
    if (mEditHistory == nullptr || songState == nullptr || delta == 0 || !readSelectedStep(step))
        return;
    const int from = selectedStepIndex();
    const int to = from + delta;
    // A move past either end is refused, not shortened, so it leaves no undo step.
    if (to < 0 || to > stepCount() - 1)
        return;
    songview::performStepMove(*mEditHistory, songState, activeSongIndex(), step.stepId, from, to);
    notify();
}

void SongTrackerViewModel::clearStepTempo()
{
    SongStep step;
    if (!tempoEditable || !readSelectedStep(step))
        return;
    step.bpmOverride.reset();
    updateStep(step, "Clear Step Tempo");
}

void SongTrackerViewModel::changeSong(int delta)
{
    if (songState == nullptr || delta == 0)
        return;
    // setActiveSong() clamps the number. Going down from song 0 stays at 0 but still puts the
    // selection back on the first step.
    setActiveSong(activeSongIndex() + delta);
}

void SongTrackerViewModel::setActiveSong(int song)
{
    if (songState == nullptr)
        return;
    editing = false;
    dropTyped();
    juce::ValueTree songs = songState->getSongsTree();
    // No undo manager is passed, so changing songs is not recorded as an undo step.
    songs.setProperty(ids::activeSong, std::clamp(song, 0, 99), nullptr);
    // The index is read again after the write, so the selection below is taken from the newly
    // active song.
    auto& steps = songState->song(activeSongIndex());
    if (steps.getNumSteps() > 0)
    {
        pastEnd = false;
        selectedStepId = steps.stepAt(0).stepId;
    }
    else
    {
        pastEnd = true;
        selectedStepId = 0;
    }
    notify();
}

void SongTrackerViewModel::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (mEditHistory == nullptr || source != mEditHistory)
        return;
    // When an undo or redo has removed the selected step, the open edit is dropped with it.
    // pastEnd stays false, and with no selection moveRowSelection() counts from the end.
    if (!pastEnd && selectedStepId != 0 && songState != nullptr &&
        songState->song(activeSongIndex()).indexOfStep(selectedStepId) < 0)
    {
        selectedStepId = 0;
        editing = false;
        typing = false;
        typedText.clear();
    }
    notify();
}
} // namespace ovra
