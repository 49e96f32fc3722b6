#include "model/SegmentEvents.h"

#include "model/Identifiers.h"
#include "model/TimeSignature.h"
#include "model/TreeEnsure.h"
#include "model/TreeValues.h"

#include <algorithm>

namespace ovra
{
namespace
{
void writeOptional(juce::ValueTree& event, const juce::Identifier& property,
                   const std::optional<float>& value)
{
    if (value.has_value())
        event.setProperty(property, static_cast<double>(*value), nullptr);
    else
        event.removeProperty(property, nullptr);
}

std::optional<float> readOptional(const juce::ValueTree& event, const juce::Identifier& property)
{
    if (!event.hasProperty(property))
        return std::nullopt;
    return narrowToFloat(static_cast<double>(event.getProperty(property)));
}
} // namespace

SegmentEvents::SegmentEvents(juce::ValueTree segment)
    : mSegment(std::move(segment))
{
    if (!mSegment.isValid())
        return;

    ensureProperty(mSegment, ids::lengthBars, defaultLengthBars);
    ensureProperty(mSegment, ids::timeSignature, "4/4");
    ensureProperty(mSegment, ids::swing, defaultSwing);
    ensureProperty(mSegment, ids::quantize, defaultQuantize);

    mEvents = ensureChild(mSegment, ids::events);
}

int SegmentEvents::ticksPerBar(int ppq) const
{
    if (ppq <= 0)
        return 0;

    // Both parts saturate at 64 bits, so every step below is computed without overflow.
    // A slash in first place counts as none: the denominator is then 4.
    const auto signature = parseTimeSignature(readTimeSignature(mSegment));
    int64_t numerator = signature.numerator;
    int64_t denominator = signature.slashPosition <= 0 ? 4 : signature.denominator;
    if (numerator <= 0)
        numerator = 4;
    if (denominator <= 0)
        denominator = 4;

    const int64_t ticksPerNote = (4 * static_cast<int64_t>(ppq)) / denominator;
    if (ticksPerNote <= 0)
        return 1;
    if (numerator > maxTicksPerBar / ticksPerNote)
        return maxTicksPerBar;
    return static_cast<int>(std::max<int64_t>(1, numerator * ticksPerNote));
}

EventRecord SegmentEvents::eventAt(int position) const
{
    if (position < 0 || position >= mEvents.getNumChildren())
        return {};
    return readEvent(mEvents.getChild(position));
}

std::optional<EventRecord> SegmentEvents::findEvent(int eventId) const
{
    const auto node = findEventNode(eventId);
    if (!node.isValid())
        return std::nullopt;
    return readEvent(node);
}

bool SegmentEvents::updateEvent(int eventId, EventRecord record)
{
    auto node = findEventNode(eventId);
    if (!node.isValid())
        return false;
    record.eventId = eventId;
    writeEvent(node, record);
    return true;
}

bool SegmentEvents::removeEvent(int eventId)
{
    const auto node = findEventNode(eventId);
    if (!node.isValid())
        return false;
    mEvents.removeChild(node, nullptr);
    return true;
}

EventRecord SegmentEvents::readEvent(const juce::ValueTree& event)
{
    EventRecord record;
    record.eventPad = readInt(event, ids::eventPad, record.eventPad);
    record.tick = readInt(event, ids::tick, record.tick);
    record.velocity = narrowToFloat(readDouble(event, ids::velocity, record.velocity));
    record.gateLength = readInt(event, ids::gateLength, record.gateLength);
    record.pitchOffset = narrowToFloat(readDouble(event, ids::pitchOffset, record.pitchOffset));
    record.startOverride = readOptional(event, ids::startOverride);
    record.endOverride = readOptional(event, ids::endOverride);
    record.capturedBasePitch = readOptional(event, ids::capturedBasePitch);
    record.eventId = readInt(event, ids::eventId, record.eventId);
    return record;
}

void SegmentEvents::writeEvent(juce::ValueTree& event, const EventRecord& record)
{
    if (!event.isValid())
        return;
    event.setProperty(ids::eventPad, record.eventPad, nullptr);
    event.setProperty(ids::tick, record.tick, nullptr);
    event.setProperty(ids::velocity, static_cast<double>(record.velocity), nullptr);
    event.setProperty(ids::gateLength, record.gateLength, nullptr);
    event.setProperty(ids::pitchOffset, static_cast<double>(record.pitchOffset), nullptr);
    event.setProperty(ids::eventId, record.eventId, nullptr);
    writeOptional(event, ids::startOverride, record.startOverride);
    writeOptional(event, ids::endOverride, record.endOverride);
    writeOptional(event, ids::capturedBasePitch, record.capturedBasePitch);
}

juce::ValueTree SegmentEvents::findEventNode(int eventId) const
{
    for (const auto& event : mEvents)
        if (readInt(event, ids::eventId, -1) == eventId)
            return event;
    return {};
}
} // namespace ovra
