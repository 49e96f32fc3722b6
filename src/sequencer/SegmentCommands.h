#pragma once

#include "sequencer/SequenceEvent.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>
#include <vector>

namespace ovra
{
class SequencerState;

// The undoable edits of one segment as a whole: append one segment to another, copy a
// segment over another, and set its length, quantize grid, swing or time signature. Each
// writes the tree with no undo manager, so the command is the undo step; all values
// (fresh event ids included) are fixed at creation. Segments are addressed 0..99.

// The settings a duplicate copies along with the events.
struct SegmentSnapshot
{
    int32_t lengthBars = 2;
    juce::String timeSignature = "4/4";
    double swing = 50.0;
    int32_t quantize = 0;
};

// What all six share: the completion callback and the sequencer model (may be null, in
// which case nothing is written).
class SegmentCommand : public juce::UndoableAction
{
public:
    // Called at the end of every perform and undo, also when nothing was written.
    std::function<void()> onApplied;
    SequencerState* state = nullptr;

protected:
    void applied() const
    {
        if (onApplied)
            onApplied();
    }
};

class SegmentAppendCommand : public SegmentCommand
{
public:
    int32_t destination = 0;
    std::vector<SequenceEvent> appendedEvents;
    std::vector<SequenceEvent> priorEvents;
    int32_t oldLengthBars = 2;
    int32_t newLengthBars = 2;

    // Null when refused: no state, an index outside 0..99, an empty source, or a result
    // longer than 99 bars.
    static std::unique_ptr<SegmentAppendCommand> create(SequencerState* state, int source, int destination);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override;
};

class SegmentDuplicateCommand : public SegmentCommand
{
public:
    int32_t source = 0;
    int32_t destination = 0;
    int32_t previousActiveSegment = 1;
    SegmentSnapshot sourceSnapshot;
    std::vector<SequenceEvent> sourceEvents;
    SegmentSnapshot destinationSnapshot;
    std::vector<SequenceEvent> destinationEvents;

    // Null when refused: source equals destination, no state, or an index outside 0..99.
    static std::unique_ptr<SegmentDuplicateCommand> create(SequencerState* state, int source, int destination);

    // Replaces the segment's settings and events.
    static void writeSegment(SequencerState* state, int index, const SegmentSnapshot& snapshot,
                             const std::vector<SequenceEvent>& events);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override;
};

class SegmentLengthCommand : public SegmentCommand
{
public:
    int32_t segment = 0;
    int32_t oldBars = 2;
    int32_t newBars = 2;

    static std::unique_ptr<SegmentLengthCommand> create(SequencerState* state, int segment, int bars);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return static_cast<int>(sizeof(*this)); }
};

class SegmentQuantizeCommand : public SegmentCommand
{
public:
    int32_t segment = 0;
    int32_t oldIndex = 0;
    int32_t newIndex = 0;

    static std::unique_ptr<SegmentQuantizeCommand> create(SequencerState* state, int segment, int quantizeIndex);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return static_cast<int>(sizeof(*this)); }
};

class SegmentSwingCommand : public SegmentCommand
{
public:
    int32_t segment = 0;
    double oldSwing = 50.0;
    double newSwing = 50.0;

    static std::unique_ptr<SegmentSwingCommand> create(SequencerState* state, int segment, double swingPercent);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return static_cast<int>(sizeof(*this)); }
};

class SegmentTimeSignatureCommand : public SegmentCommand
{
public:
    int32_t segment = 0;
    juce::String oldText = "4/4";
    juce::String newText = "4/4";

    static std::unique_ptr<SegmentTimeSignatureCommand> create(SequencerState* state, int segment,
                                                               const juce::String& text);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return static_cast<int>(sizeof(*this)); }
};
} // namespace ovra
