#pragma once

#include "model/EventRecord.h"
#include "ui/drumgrid/DrumGridGestureSteps.h"
#include "ui/drumgrid/DrumGridSegmentReader.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ovra
{
class SegmentEvents;
class SequenceEditCommand;
} // namespace ovra

namespace ovra::ui
{
struct DrumGridEditorServices;
} // namespace ovra::ui

namespace ovra::ui::drumgrid
{
// The grid's way into the project: the segments' notes read, a drag's changes written live into
// a segment's tree, and each finished change committed as one named undo step through the edit
// history (performed at once without one), republished unless recording; a step back or forward
// through that history, named in a notice. Keeps the name of the step last committed and the
// segment marked for copying. No window: what the view must redraw it reports through changed.
class EditCommands
{
public:
    EditCommands(const DrumGridEditorServices& services, std::function<void()> changed);

    // The segments as read from the sequencer's tree; reading a segment never makes one.
    SegmentReader& segments() const noexcept { return mReader; }
    juce::ValueTree segmentTree(int segment) const;
    const SegmentEvents& read(int segment) const;
    const std::vector<EventRecord>& notes(int segment) const;
    std::optional<EventRecord> find(int segment, int eventId) const;
    bool holdsNotes(int segment) const;
    int lengthBarsOf(int segment) const;
    // The sequencer's active segment set (no undo step: the machine's own selection).
    void writeActiveSegment(int segment) const;

    bool recording() const;
    void republish() const;
    void toast(const juce::String& text) const;

    // A drag's live writes into a segment's tree; afterLiveWrite republishes them unless recording.
    void write(int segment, const EventRecord& event) const;
    void add(int segment, const EventRecord& event) const;
    void insert(int segment, const EventRecord& event, int index) const;
    void remove(int segment, int eventId) const;
    void afterLiveWrite() const;

    // One undo step under the name last given, filed under padTag (-1: none).
    void commit(std::unique_ptr<juce::UndoableAction> command, int padTag);
    // Names the step (its type's name unless one is given), files it under its first pad and commits it.
    void commitEdit(std::unique_ptr<SequenceEditCommand> command, const juce::String& name = {});
    // One undo step under its name, filed under no pad, and the name told.
    void commitNamed(std::unique_ptr<juce::UndoableAction> command, const juce::String& name);
    // One step back (or forward) through the history, named in the notice; false when there was none.
    bool stepHistory(bool redo);

    const juce::String& lastName() const noexcept { return mLastName; }
    // The segment marked by a copy (-1: none); it outlasts the editor's closing.
    int& copiedSegment() noexcept { return mCopied; }
    int copiedSegment() const noexcept { return mCopied; }

private:
    const DrumGridEditorServices& mServices;
    std::function<void()> mChanged;
    mutable SegmentReader mReader;
    juce::String mLastName;
    int mCopied = -1;
};
} // namespace ovra::ui::drumgrid
