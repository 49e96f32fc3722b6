/*
 * Builds and runs undoable changes to a segment's settings and events. Each create reads the old
 * values and settles the new ones up front, so it must run while the tree still holds what undo is
 * to bring back. After that, perform and undo only write stored values, and can alternate with the
 * same result each time. Append and duplicate carry whole event lists, while the other commands
 * swap a single property. A perform or undo ends in applied() and returns true, with or without a
 * state.
 */
#include "sequencer/SegmentCommands.h"

#include "model/Identifiers.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "model/TimeSignature.h"
#include "model/TreeValues.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
bool inSegmentRange(int index)
{
    return index >= 0 && index < SequencerState::segmentCount;
}

juce::ValueTree segmentTree(SequencerState& state, int index)
{
    return state.segment(index).getSegmentTree();
}

// A segment without a stored length counts as 2 bars, the same default as in SegmentSnapshot.
int readLengthBars(const juce::ValueTree& segment)
{
    return readInt(segment, ids::lengthBars, 2);
}

std::vector<SequenceEvent> readEvents(SequencerState& state, int index)
{
    std::vector<SequenceEvent> events;
    // Copies into plain records, so a caller can change ticks and ids while the tree stays as it
    // is.
    for (const auto& child : state.segment(index).getEventsTree())
        events.push_back(SegmentEvents::readEvent(child));
    return events;
}

void removeAllEvents(SequencerState& state, int index)
{
    juce::ValueTree events = state.segment(index).getEventsTree();
    // Goes from the back, so that a removal does not shift the children still to be visited.
    for (int i = events.getNumChildren(); --i >= 0;)
        events.removeChild(i, nullptr);
}

// Adds behind whatever the segment already holds; a caller that wants to replace the events must
// call removeAllEvents first.
void appendEvents(SequencerState& state, int index, const std::vector<SequenceEvent>& records)
{
    juce::ValueTree events = state.segment(index).getEventsTree();
    for (const auto& record : records)
    {
        // Each record needs a new node, since a ValueTree node can have only one parent.
        juce::ValueTree node(ids::event);
        SegmentEvents::writeEvent(node, record);
        events.appendChild(node, nullptr);
    }
}

// Takes the values as they are read, with a default for a missing one; writeSegment applies the
// limits, not this.
SegmentSnapshot snapshotOf(const juce::ValueTree& segment)
{
    SegmentSnapshot snapshot;
    snapshot.lengthBars = readLengthBars(segment);
    snapshot.timeSignature = readTimeSignature(segment);
    snapshot.swing = readDouble(segment, ids::swing, 50.0);
    snapshot.quantize = readInt(segment, ids::quantize, 0);
    return snapshot;
}

double clampSwing(double swing)
{
    // std::clamp would let a NaN through, because comparisons with it are false, so NaN is turned
    // into the default 50 first; 130 becomes 100.
    return std::isnan(swing) ? 50.0 : std::clamp(swing, 0.0, 100.0);
}
} // namespace

//==============================================================================
std::unique_ptr<SegmentAppendCommand> SegmentAppendCommand::create(SequencerState* state, int source,
                                                                   int destination)
{
    if (state == nullptr || !inSegmentRange(source) || !inSegmentRange(destination))
        return nullptr;
    // The refusals all come before takeNextEventId, so a refused append uses up no ids.
    if (state->segment(source).getNumEvents() == 0)
        return nullptr;

    auto& target = state->segment(destination);
    const int destinationBars = readLengthBars(target.getSegmentTree());
    const int sourceBars = readLengthBars(state->segment(source).getSegmentTree());
    // Widened before adding, so two huge stored lengths cannot overflow the sum; 60 + 39 bars
    // pass, 60 + 40 are refused.
    if (static_cast<int64_t>(destinationBars) + sourceBars > 99)
        return nullptr;

    auto command = std::make_unique<SegmentAppendCommand>();
    command->state = state;
    command->destination = destination;
    command->oldLengthBars = destinationBars;
    command->priorEvents = readEvents(*state, destination);

    // The source goes behind the destination's last bar, measured in the destination's own bars:
    // with 2 bars of 384 ticks, an event at tick 10 lands on 778.
    const int64_t shift = static_cast<int64_t>(destinationBars) *
                          state->segment(destination).ticksPerBar(state->getPpqResolution());
    // Source and destination may be the same segment: the list is a copy, and the segment then
    // doubles.
    for (auto event : readEvents(*state, source))
    {
        // Added in 64 bits and held to the 32-bit range, so a large shift stops at the limit
        // instead of wrapping.
        event.tick = static_cast<int>(std::clamp<int64_t>(event.tick + shift, INT32_MIN, INT32_MAX));
        // The copies need ids of their own because the originals stay in the tree. Taken here and
        // not in perform, the ids are the same again after a redo.
        event.eventId = state->takeNextEventId();
        command->appendedEvents.push_back(event);
    }
    command->newLengthBars = destinationBars + sourceBars;
    return command;
}

bool SegmentAppendCommand::perform()
{
    if (state != nullptr)
    {
        // Expects the segment as create found it: the events are added to those present, and the
        // length is set to the total fixed then, not raised by the source's bars.
        appendEvents(*state, destination, appendedEvents);
        segmentTree(*state, destination).setProperty(ids::lengthBars, newLengthBars, nullptr);
    }
    applied();
    return true;
}

bool SegmentAppendCommand::undo()
{
    if (state != nullptr)
    {
        // Rebuilds the whole earlier list from priorEvents instead of picking out the appended
        // ids, so the old events return as new nodes in their old order.
        removeAllEvents(*state, destination);
        segmentTree(*state, destination).setProperty(ids::lengthBars, oldLengthBars, nullptr);
        appendEvents(*state, destination, priorEvents);
    }
    applied();
    return true;
}

int SegmentAppendCommand::getSizeInUnits()
{
    // Counts capacity and not size, because that is the memory the vectors hold.
    return static_cast<int>(sizeof(*this) +
                            sizeof(SequenceEvent) * (appendedEvents.capacity() + priorEvents.capacity()));
}

//==============================================================================
std::unique_ptr<SegmentDuplicateCommand> SegmentDuplicateCommand::create(SequencerState* state, int source,
                                                                         int destination)
{
    if (source == destination || state == nullptr || !inSegmentRange(source) || !inSegmentRange(destination))
        return nullptr;

    auto command = std::make_unique<SegmentDuplicateCommand>();
    command->state = state;
    command->source = source;
    command->destination = destination;
    // Remembered because perform makes the destination the active segment.
    command->previousActiveSegment = state->getActiveSegment();
    command->sourceSnapshot = snapshotOf(segmentTree(*state, source));
    for (auto event : readEvents(*state, source))
    {
        // As in append, the copies get new ids; the destination's own events below keep theirs, so
        // undo restores them unchanged.
        event.eventId = state->takeNextEventId();
        command->sourceEvents.push_back(event);
    }
    command->destinationSnapshot = snapshotOf(segmentTree(*state, destination));
    command->destinationEvents = readEvents(*state, destination);
    return command;
}

// Used in both directions: perform passes the copy of the source, undo the destination's earlier
// contents.
void SegmentDuplicateCommand::writeSegment(SequencerState* state, int index, const SegmentSnapshot& snapshot,
                                           const std::vector<SequenceEvent>& events)
{
    if (state == nullptr)
        return;
    // Must come before appendEvents, or the segment would end up with both sets of events.
    removeAllEvents(*state, index);
    auto segment = segmentTree(*state, index);
    segment.setProperty(ids::lengthBars, snapshot.lengthBars, nullptr);
    segment.setProperty(ids::timeSignature, snapshot.timeSignature, nullptr);
    // Snapshots hold unlimited values, so swing and quantize are limited on their way into the
    // tree; a quantize of 12 becomes 9.
    segment.setProperty(ids::swing, clampSwing(snapshot.swing), nullptr);
    segment.setProperty(ids::quantize, std::clamp(snapshot.quantize, 0, 9), nullptr);
    appendEvents(*state, index, events);
}

bool SegmentDuplicateCommand::perform()
{
    if (state != nullptr)
    {
        writeSegment(state, destination, sourceSnapshot, sourceEvents);
        juce::ValueTree sequencer = state->getSequencerTree();
        // Set after the segment is filled, so a tree listener that reacts to the switch finds the
        // new contents.
        sequencer.setProperty(ids::activeSegment, destination, nullptr);
    }
    applied();
    return true;
}

bool SegmentDuplicateCommand::undo()
{
    if (state != nullptr)
    {
        writeSegment(state, destination, destinationSnapshot, destinationEvents);
        juce::ValueTree sequencer = state->getSequencerTree();
        sequencer.setProperty(ids::activeSegment, previousActiveSegment, nullptr);
    }
    applied();
    return true;
}

int SegmentDuplicateCommand::getSizeInUnits()
{
    return static_cast<int>(sizeof(*this) +
                            sizeof(SequenceEvent) * (sourceEvents.capacity() + destinationEvents.capacity()));
}

//==============================================================================
std::unique_ptr<SegmentLengthCommand> SegmentLengthCommand::create(SequencerState* state, int segment, int bars)
{
    auto command = std::make_unique<SegmentLengthCommand>();
    command->state = state;
    command->segment = segment;
    // Without a state a command still comes back, with the default as its old value; its perform
    // then only reports through onApplied.
    command->oldBars = state != nullptr ? readLengthBars(segmentTree(*state, segment)) : 2;
    // A request for 0 bars becomes 1, and 120 becomes 99.
    command->newBars = std::clamp(bars, 1, 99);
    return command;
}

bool SegmentLengthCommand::perform()
{
    // Only the property changes: events beyond a shorter end stay in the tree, so undo needs no
    // more than the old number.
    if (state != nullptr)
        segmentTree(*state, segment).setProperty(ids::lengthBars, newBars, nullptr);
    applied();
    return true;
}

bool SegmentLengthCommand::undo()
{
    if (state != nullptr)
        segmentTree(*state, segment).setProperty(ids::lengthBars, oldBars, nullptr);
    applied();
    return true;
}

std::unique_ptr<SegmentQuantizeCommand> SegmentQuantizeCommand::create(SequencerState* state, int segment,
                                                                       int quantizeIndex)
{
    auto command = std::make_unique<SegmentQuantizeCommand>();
    command->state = state;
    command->segment = segment;
    // A missing property reads as index 0, which means no quantization.
    command->oldIndex = state != nullptr ? readInt(segmentTree(*state, segment), ids::quantize, 0) : 0;
    command->newIndex = std::clamp(quantizeIndex, 0, 9);
    return command;
}

bool SegmentQuantizeCommand::perform()
{
    // Limited again at the write, since newIndex is a public field that can be set after create.
    if (state != nullptr)
        segmentTree(*state, segment).setProperty(ids::quantize, std::clamp(newIndex, 0, 9), nullptr);
    applied();
    return true;
}

bool SegmentQuantizeCommand::undo()
{
    if (state != nullptr)
        segmentTree(*state, segment).setProperty(ids::quantize, std::clamp(oldIndex, 0, 9), nullptr);
    applied();
    return true;
}

std::unique_ptr<SegmentSwingCommand> SegmentSwingCommand::create(SequencerState* state, int segment,
                                                                 double swingPercent)
{
    auto command = std::make_unique<SegmentSwingCommand>();
    command->state = state;
    command->segment = segment;
    command->oldSwing = state != nullptr ? readDouble(segmentTree(*state, segment), ids::swing, 50.0) : 50.0;
    command->newSwing = clampSwing(swingPercent);
    return command;
}

bool SegmentSwingCommand::perform()
{
    if (state != nullptr)
        segmentTree(*state, segment).setProperty(ids::swing, clampSwing(newSwing), nullptr);
    applied();
    return true;
}

bool SegmentSwingCommand::undo()
{
    // oldSwing was kept as read, so the limit is applied here; a NaN goes back as 50.
    if (state != nullptr)
        segmentTree(*state, segment).setProperty(ids::swing, clampSwing(oldSwing), nullptr);
    applied();
    return true;
}

std::unique_ptr<SegmentTimeSignatureCommand> SegmentTimeSignatureCommand::create(SequencerState* state,
                                                                                 int segment,
                                                                                 const juce::String& text)
{
    auto command = std::make_unique<SegmentTimeSignatureCommand>();
    command->state = state;
    command->segment = segment;
    command->oldText = state != nullptr ? readTimeSignature(segmentTree(*state, segment)) : juce::String("4/4");
    // Kept as given, with no check of its form at this point.
    command->newText = text;
    return command;
}

bool SegmentTimeSignatureCommand::perform()
{
    // Events keep their ticks, so a new bar length moves the bar lines and not the notes.
    if (state != nullptr)
        segmentTree(*state, segment).setProperty(ids::timeSignature, newText, nullptr);
    applied();
    return true;
}

bool SegmentTimeSignatureCommand::undo()
{
    if (state != nullptr)
        segmentTree(*state, segment).setProperty(ids::timeSignature, oldText, nullptr);
    applied();
    return true;
}
} // namespace ovra
