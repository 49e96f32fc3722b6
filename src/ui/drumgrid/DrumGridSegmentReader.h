#pragma once

#include "model/EventRecord.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace ovra
{
class SegmentEvents;
class SequencerState;
} // namespace ovra

namespace ovra::ui::drumgrid
{
// The sequencer's segments as the grid reads them. A segment not made yet reads as a new one
// would, and reading it makes none. The notes of a segment come as records, read again only
// after the sequencer's tree changed (a paint of a full 99-bar segment would otherwise read
// 50,000 nodes for every playhead step); a note whose properties changed is read again on its
// own. No window; message thread only.
class SegmentReader
{
public:
    SegmentReader();
    ~SegmentReader();

    // The segment of the sequencer (null: none) to read.
    const SegmentEvents& read(SequencerState* sequencer, int segment);
    // Its notes (none without a sequencer or for a segment out of range).
    const std::vector<EventRecord>& notes(SequencerState* sequencer, int segment);
    // Its length in bars (a new segment's without a sequencer or for a segment out of range).
    int lengthBars(SequencerState* sequencer, int segment);
    // Whether it holds a note (none without a sequencer or for a segment out of range).
    static bool holdsNotes(const SequencerState* sequencer, int segment);

    // Counts every change of the sequencer's tree seen since it was first read.
    uint64_t version() const noexcept { return mWatch.version; }
    // Counts the changes other than to the notes of a segment and their order.
    uint64_t otherVersion() const noexcept { return mWatch.otherVersion; }

private:
    struct Watch : juce::ValueTree::Listener
    {
        static constexpr size_t maxTouched = 16;
        juce::ValueTree tree;
        bool dirty = true;
        uint64_t version = 1;
        uint64_t otherVersion = 1;
        // The notes whose properties changed since the records were read (none once dirty).
        std::vector<juce::ValueTree> touched;
        ~Watch() override;
        void watch(const juce::ValueTree& sequencer);
        void changed(bool notesOnly) noexcept;
        void valueTreePropertyChanged(juce::ValueTree& node, const juce::Identifier&) override;
        void valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree&) override;
        void valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree&, int) override;
        void valueTreeChildOrderChanged(juce::ValueTree& parent, int, int) override;
        void valueTreeRedirected(juce::ValueTree&) override { changed(false); }
    };

    std::unique_ptr<SegmentEvents> mMissing;
    Watch mWatch;
    std::vector<EventRecord> mNotes;
    int mNotesSegment = -1;
};
} // namespace ovra::ui::drumgrid
