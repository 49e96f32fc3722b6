/*
 * Lifts a bundle of an earlier format to the current one by running a fixed table of steps in
 * order, which may edit the bundle's state tree in place and add notes. runMigrationChain picks
 * the steps by the bundle's version and stamps the new version at the end. ValueTree objects are
 * handles to shared nodes, so a change made through a local copy reaches the bundle. The last step
 * must not run twice on a bundle, since it would add one to the numbers again; the stamped version
 * prevents that.
 */
#include "project/MigrationChain.h"

#include "model/Identifiers.h"
#include "model/TreeValues.h"

#include <limits>

namespace ovra::project
{
void forEachTreeNode(juce::ValueTree tree, const std::function<void(juce::ValueTree&)>& visit)
{
    // Iterative, so a deep tree cannot exhaust the stack.
    std::vector<juce::ValueTree> pending{tree};
    while (!pending.empty())
    {
        auto node = pending.back();
        pending.pop_back();
        if (!node.isValid())
            continue;
        if (node.hasType(ids::pad))
            visit(node);
        // Children are pushed last to first, so that the first child is popped next and the visit
        // follows document order.
        for (int i = node.getNumChildren(); --i >= 0;)
            pending.push_back(node.getChild(i));
    }
}

bool bumpNumber(juce::ValueTree& node, const juce::Identifier& property, bool skipNegative)
{
    if (!node.hasProperty(property))
        return false;
    const auto number = leadingInteger(node.getProperty(property).toString().trim());
    if (skipNegative && number < 0)
        return false;
    // The increment is left out at the int64 maximum, where it would overflow; the clamp then
    // holds the result in int range. A text "99" is stored back as the integer 100.
    const auto bumped = juce::jlimit<int64_t>(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                              number + (number < std::numeric_limits<int64_t>::max() ? 1 : 0));
    node.setProperty(property, static_cast<int>(bumped), nullptr);
    return true;
}

void migrateV0ToV1(ProjectBundle& bundle, juce::StringArray& notes)
{
    auto& root = bundle.state;
    int grouped = 0;
    int pitchModes = 0;
    forEachTreeNode(root, [&](juce::ValueTree& pad) {
        // Only an absent group is filled, so one already stored wins over the channel, which
        // itself stays in the tree.
        if (!pad.hasProperty(ids::mixGroup) && pad.hasProperty(ids::channelAssignment))
        {
            pad.setProperty(ids::mixGroup, pad.getProperty(ids::channelAssignment), nullptr);
            ++grouped;
        }
        if (!pad.hasProperty(ids::pitchMode))
        {
            pad.setProperty(ids::pitchMode, "sp1200", nullptr);
            ++pitchModes;
        }
    });
    if (grouped > 0)
        notes.add(juce::String(grouped) + " pads: group from choke channel");
    if (pitchModes > 0)
        notes.add(juce::String(pitchModes) + " pads: pitch mode sp1200");

    // A missing child gives an invalid tree, which has no properties and no children, so this part
    // and the mixes loop then do nothing.
    auto metadata = root.getChildWithName(ids::metadata);
    if (metadata.hasProperty(ids::version))
    {
        const auto removed = metadata.getProperty(ids::version).toString();
        metadata.removeProperty(ids::version, nullptr);
        notes.add("metadata/version " + removed + " retired");
    }

    int marked = 0;
    auto mixes = root.getChildWithName(ids::mixes);
    for (auto mix : mixes)
    {
        if (mix.hasType(ids::mix) && !mix.hasProperty(ids::mixCaptured))
        {
            mix.setProperty(ids::mixCaptured, false, nullptr);
            ++marked;
        }
    }
    if (marked > 0)
        notes.add(juce::String(marked) + " mixes: marker absent (pre-23-1)");
}

// Changes nothing; its entry keeps the table complete from version to version.
void migrateReceiptsV2(ProjectBundle&, juce::StringArray&)
{
}

void migrateHistoryV3(ProjectBundle&, juce::StringArray&)
{
}

void migrateSegmentNumbersV4(ProjectBundle& bundle, juce::StringArray& notes)
{
    auto& root = bundle.state;
    int segments = 0;
    int songs = 0;
    int steps = 0;

    auto sequencer = root.getChildWithName(ids::sequencer);
    if (sequencer.isValid())
    {
        // An absent number counts as 0 and so becomes 1 below. The active numbers are not counted
        // in the note.
        if (!sequencer.hasProperty(ids::activeSegment))
            sequencer.setProperty(ids::activeSegment, 0, nullptr);
        bumpNumber(sequencer, ids::activeSegment, false);
        for (auto segment : sequencer.getChildWithName(ids::segments))
            if (segment.hasType(ids::segment) && bumpNumber(segment, ids::index, false))
                ++segments;
    }

    auto songsTree = root.getChildWithName(ids::songs);
    if (songsTree.isValid())
    {
        if (!songsTree.hasProperty(ids::activeSong))
            songsTree.setProperty(ids::activeSong, 0, nullptr);
        bumpNumber(songsTree, ids::activeSong, false);
        for (auto song : songsTree)
        {
            if (!song.hasType(ids::song))
                continue;
            if (bumpNumber(song, ids::index, false))
                ++songs;
            // A negative reference keeps its value: -1 stays -1, while 0 becomes 1.
            for (auto step : song.getChildWithName(ids::steps))
                if (step.hasType(ids::step) && bumpNumber(step, ids::segmentRef, true))
                    ++steps;
        }
    }

    if (segments + songs + steps >= 1)
        notes.add("Seg/song numbers kept (00-99): " + juce::String(segments) + " seg, " + juce::String(songs)
                  + " song, " + juce::String(steps) + " step");
}

const std::array<MigrationStep, 4>& migrationSteps()
{
    static const std::array<MigrationStep, 4> steps{{
        {0, "legacy-xml-to-v1", &migrateV0ToV1, false},
        {1, "receipts-v2", &migrateReceiptsV2, true},
        {2, "history-v3", &migrateHistoryV3, true},
        {3, "seg-00-v4", &migrateSegmentNumbersV4, true},
    }};
    return steps;
}

bool runMigrationChain(ProjectBundle& bundle, juce::StringArray& notes)
{
    if (bundle.formatVersion < 0 || bundle.formatVersion >= currentFormatVersion)
        return false;

    bool updated = false;
    for (const auto& step : migrationSteps())
    {
        // A bundle of version 2 skips the first two steps and runs the last two. Both are silent,
        // so the result is false although the tree may have changed.
        if (step.fromVersion < bundle.formatVersion)
            continue;
        step.function(bundle, notes);
        updated = updated || !step.silent;
    }
    // Stamped after the last step, so that a second call returns at the version test above.
    bundle.formatVersion = currentFormatVersion;
    bundle.minReaderVersion = currentFormatVersion;
    return updated;
}
} // namespace ovra::project
