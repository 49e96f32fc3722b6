#pragma once

#include "model/EventRecord.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>

namespace ovra
{
class SequenceEditCommand;
} // namespace ovra

namespace ovra::ui::drumgrid
{
struct DrumGridEditorServices;

// The grid's one way of writing the project: a drag's changes written live into a segment's
// tree, each finished change committed as one named undo step through the edit history
// (performed at once without one), republished unless recording; a step back or forward through
// that history, named in a notice. Keeps the name of the step last committed and the segment
// marked for copying. The reads are TreeReader's. No window: what the view must redraw it
// reports through changed.
class EditWriter
{
public:
    EditWriter(const DrumGridEditorServices& services, std::function<void()> changed);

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
    juce::String mLastName;
    int mCopied = -1;
};
} // namespace ovra::ui::drumgrid
