/*
 * Applies note edits to one segment and takes them back. The create functions only fill a command
 * with event records; perform and undo both go through apply, which either rewrites a whole list
 * (usesLists) or follows the type. Removals and rewrites find their event by eventId, so the
 * before and after records of one note must carry the same id. The type also selects the display
 * name.
 */
#include "sequencer/SequenceEditCommand.h"

#include "model/Identifiers.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"

#include <cmath>

namespace ovra
{
namespace
{
// Gives -1 for an empty list and for mixed pads: pads 3, 3 give 3, but 3, 3, 5 give -1.
int commonPad(const std::vector<SequenceEvent>& events)
{
    if (events.empty())
        return -1;
    const int pad = events.front().eventPad;
    for (const auto& event : events)
        if (event.eventPad != pad)
            return -1;
    return pad;
}

// Unlike commonPad, this does not ask whether the other events are on the same pad.
int padOfFirst(const std::vector<SequenceEvent>& events)
{
    return events.empty() ? -1 : events.front().eventPad;
}
} // namespace

std::unique_ptr<SequenceEditCommand> SequenceEditCommand::createDrawNotes(SequencerState* state, int segment,
                                                                          std::vector<SequenceEvent>&& events)
{
    auto command = std::make_unique<SequenceEditCommand>();
    command->type = drawNotes;
    command->state = state;
    command->segment = segment;
    // The drawNotes case in apply adds these records and, when undone, removes them by id.
    command->afterEvents = std::move(events);
    return command;
}

std::unique_ptr<SequenceEditCommand> SequenceEditCommand::createEdit(SequencerState* state, int segment,
                                                                     std::vector<SequenceEvent>&& before,
                                                                     std::vector<SequenceEvent>&& after)
{
    // List edits made this way are filed under setVelocities, so nameForType labels them "Set
    // Velocity"; createTyped takes another type.
    return createTyped(setVelocities, state, segment, std::move(before), std::move(after));
}

std::unique_ptr<SequenceEditCommand> SequenceEditCommand::createTyped(int type, SequencerState* state, int segment,
                                                                      std::vector<SequenceEvent>&& before,
                                                                      std::vector<SequenceEvent>&& after)
{
    auto command = std::make_unique<SequenceEditCommand>();
    command->type = type;
    command->state = state;
    command->segment = segment;
    // With this set, apply rewrites the records whatever the type is, so a type that adds or
    // removes would not do so here.
    command->usesLists = true;
    command->beforeEvents = std::move(before);
    command->afterEvents = std::move(after);
    return command;
}

// Builds commands without performing them, one for each segment that has matching events; the
// pitches change only once the caller performs them.
std::vector<std::unique_ptr<SequenceEditCommand>> SequenceEditCommand::rebaseCapturedPitch(SequencerState* state,
                                                                                           int pad, float delta)
{
    std::vector<std::unique_ptr<SequenceEditCommand>> commands;
    // A delta that is not a number would be written into every captured pitch.
    if (state == nullptr || delta == 0.0f || !std::isfinite(delta))
        return commands;

    for (int index = 0; index < SequencerState::segmentCount; ++index)
    {
        if (!state->segmentHasEvents(index))
            continue;
        std::vector<SequenceEvent> before;
        std::vector<SequenceEvent> after;
        for (const auto& child : state->segment(index).getEventsTree())
        {
            const auto event = SegmentEvents::readEvent(child);
            // The has_value test also guards the dereference of capturedBasePitch below.
            if (event.eventPad != pad || !event.capturedBasePitch.has_value())
                continue;
            before.push_back(event);
            auto changed = event;
            // The captured pitch moves against delta: 5 with a delta of 2 becomes 3. The id stays,
            // so the rewrite finds the same event.
            changed.capturedBasePitch = *event.capturedBasePitch - delta;
            after.push_back(changed);
        }
        // Both lists are given away here, which works because they are declared anew for each
        // segment.
        if (!before.empty())
            commands.push_back(createTyped(setPitch, state, index, std::move(before), std::move(after)));
    }
    return commands;
}

// Like the two helpers after it, this uses state unchecked and relies on apply having tested it
// for null.
void SequenceEditCommand::addEvent(const SequenceEvent& event)
{
    auto& accessor = state->segment(segment);
    juce::ValueTree node(ids::event);
    SegmentEvents::writeEvent(node, event);
    juce::ValueTree events = accessor.getEventsTree();
    // Goes to the end of the list, so a deleted event restored by undo does not return to its
    // former place among the others.
    events.appendChild(node, nullptr);
}

void SequenceEditCommand::removeEvent(int eventId)
{
    state->segment(segment).removeEvent(eventId);
}

void SequenceEditCommand::rewriteEvent(const SequenceEvent& event)
{
    // The record's own id picks the event to overwrite, so an edit must leave eventId alone.
    state->segment(segment).updateEvent(event.eventId, event);
}

bool SequenceEditCommand::perform()
{
    apply(true);
    return true;
}

bool SequenceEditCommand::undo()
{
    apply(false);
    return true;
}

void SequenceEditCommand::apply(bool forward)
{
    if (state != nullptr)
    {
        if (usesLists)
        {
            for (const auto& event : forward ? afterEvents : beforeEvents)
                rewriteEvent(event);
        }
        else
        {
            // Each type's step, performed (forward) and undone.
            switch (type)
            {
                case addHit:
                    if (forward)
                        addEvent(afterEvent);
                    else
                        removeEvent(afterEvent.eventId);
                    break;
                // The mirror image of addHit, with the record in beforeEvent, because the event
                // exists before the edit and not after it.
                case deleteHit:
                    if (forward)
                        removeEvent(beforeEvent.eventId);
                    else
                        addEvent(beforeEvent);
                    break;
                case moveHit:
                case setVelocity:
                case nudgeHit:
                case setGateLength:
                case setPitch:
                case trimEventStart: rewriteEvent(forward ? afterEvent : beforeEvent); break;
                // Serves a command of this type whose usesLists is off; the result is the same as
                // in the list branch above.
                case setVelocities:
                    for (const auto& event : forward ? afterEvents : beforeEvents)
                        rewriteEvent(event);
                    break;
                case clearPadRow:
                case clearSegment:
                case erase:
                case deleteNotes:
                case drawNotes:
                {
                    // Drawing adds the events, the clears remove them; undone, the other way round.
                    const bool adds = forward == (type == drawNotes);
                    // The clears keep their removed events in afterEvents as well, which is what
                    // lets undo add them back. Undoing an erase: forward is false and so is the
                    // type test, so adds is true.
                    for (const auto& event : afterEvents)
                    {
                        if (adds)
                            addEvent(event);
                        else
                            removeEvent(event.eventId);
                    }
                    break;
                }
                default: break;
            }
        }
    }
    // Runs after the writes, so the callback sees the finished edit; it also runs when state is
    // null.
    if (onApplied)
        onApplied();
}

int SequenceEditCommand::getSizeInUnits()
{
    const auto records = afterEvents.capacity() + beforeEvents.capacity();
    return static_cast<int>(sizeof(*this) + sizeof(SequenceEvent) * records);
}

int SequenceEditCommand::firstPad() const
{
    // An edit that spans several pads gives -1.
    if (usesLists)
        return commonPad(afterEvents);
    switch (type)
    {
        case addHit:
        case moveHit:
        case setVelocity:
        case nudgeHit:
        case setGateLength:
        case setPitch:
        case trimEventStart: return afterEvent.eventPad;
        // Reads the same record that apply removes for this type.
        case deleteHit: return beforeEvent.eventPad;
        case setVelocities:
        case drawNotes:
        case deleteNotes: return commonPad(afterEvents);
        case clearPadRow:
        // The first event's pad is reported even if later events are on other pads.
        case erase: return padOfFirst(afterEvents);
        // clearSegment ends here too, as it is not tied to a single pad.
        default: return -1;
    }
}

juce::String SequenceEditCommand::nameForType(int type)
{
    switch (type)
    {
        case addHit: return "Add Hit";
        case deleteHit: return "Delete Hit";
        case moveHit: return "Move Hit";
        case setVelocity:
        case setVelocities: return "Set Velocity";
        case clearPadRow: return "Clear Pad Row";
        case nudgeHit: return "Nudge Hit";
        case setGateLength: return "Set Gate Length";
        case setPitch: return "Set Pitch";
        case clearSegment: return "Clear Segment";
        case drawNotes: return "Draw Notes";
        case erase: return "Erase";
        case trimEventStart: return "Trim Event Start";
        case deleteNotes: return "Delete Notes";
        // An unknown type still gets a label.
        default: return "Edit";
    }
}
} // namespace ovra
