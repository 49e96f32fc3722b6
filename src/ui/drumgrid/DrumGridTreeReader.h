#pragma once

#include "model/EventRecord.h"
#include "ui/drumgrid/DrumGridSegmentReader.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>
#include <vector>

namespace ovra
{
class SegmentEvents;
} // namespace ovra

namespace ovra::ui::drumgrid
{
struct DrumGridEditorServices;


// The grid's reads of the sequencer's tree it was given: a segment's tree, events and notes as
// records, one note found, whether a segment holds notes and its length. Reading a segment never
// makes one; without a sequencer each read gives nothing (or the default length). No window.
class TreeReader
{
public:
    explicit TreeReader(const DrumGridEditorServices& services) noexcept
        : mServices(services)
    {
    }

    // The segments' notes, kept as records until the tree changes.
    SegmentReader& segments() const noexcept { return mReader; }
    juce::ValueTree segmentTree(int segment) const;
    const SegmentEvents& read(int segment) const;
    const std::vector<EventRecord>& notes(int segment) const;
    std::optional<EventRecord> find(int segment, int eventId) const;
    bool holdsNotes(int segment) const;
    int lengthBarsOf(int segment) const;

private:
    const DrumGridEditorServices& mServices;
    mutable SegmentReader mReader;
};
} // namespace ovra::ui::drumgrid
