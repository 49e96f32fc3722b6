#pragma once

#include "sequencer/SequenceEvent.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>
#include <vector>

namespace ovra
{
class SequencerState;

// The one undoable edit of the events inside a segment. The type selects what perform and
// undo do and gives the undo name; events are found by eventId, never by position. The
// command writes the tree with no undo manager: it is itself the undo step, and every
// value it writes was fixed when it was built, so redo reproduces the same tree.
class SequenceEditCommand : public juce::UndoableAction
{
public:
    enum Type
    {
        addHit = 0,
        deleteHit = 1,
        moveHit = 2,
        setVelocity = 3,
        setVelocities = 4,
        clearPadRow = 5,
        nudgeHit = 6,
        setGateLength = 7,
        setPitch = 8,
        clearSegment = 9,
        drawNotes = 10,
        erase = 11,
        trimEventStart = 12,
        deleteNotes = 13,
    };

    // Called at the end of every perform and undo, also when nothing was written.
    std::function<void()> onApplied;
    int type = -1;
    SequencerState* state = nullptr;
    int segment = 0;
    SequenceEvent beforeEvent;
    SequenceEvent afterEvent;
    std::vector<SequenceEvent> afterEvents;
    std::vector<SequenceEvent> beforeEvents;
    // Set: perform rewrites every afterEvents record by id and undo every beforeEvents
    // record; the type then only names the step.
    bool usesLists = false;

    static std::unique_ptr<SequenceEditCommand> createDrawNotes(SequencerState* state, int segment,
                                                                std::vector<SequenceEvent>&& events);
    static std::unique_ptr<SequenceEditCommand> createEdit(SequencerState* state, int segment,
                                                           std::vector<SequenceEvent>&& before,
                                                           std::vector<SequenceEvent>&& after);
    static std::unique_ptr<SequenceEditCommand> createTyped(int type, SequencerState* state, int segment,
                                                            std::vector<SequenceEvent>&& before,
                                                            std::vector<SequenceEvent>&& after);

    // One "Set Pitch" command per segment holding events of the pad captured against a
    // pitch, each lowering that captured pitch by delta. Empty for no state, a zero delta
    // or a delta that is not a finite number.
    static std::vector<std::unique_ptr<SequenceEditCommand>> rebaseCapturedPitch(SequencerState* state, int pad,
                                                                                 float delta);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override;

    // The pad to record with the step in the edit history; -1 for none.
    int firstPad() const;

    // The undo name of a type; "Edit" outside 0..13.
    static juce::String nameForType(int type);

private:
    // What perform (forward) and undo do.
    void apply(bool forward);
    void addEvent(const SequenceEvent& event);
    void removeEvent(int eventId);
    void rewriteEvent(const SequenceEvent& event);
};
} // namespace ovra
