#include "model/SequencerState.h"

#include "model/Identifiers.h"
#include "model/NextId.h"
#include "model/TreeEnsure.h"
#include "model/TreeValues.h"

#include <algorithm>
#include <array>

namespace ovra
{
namespace
{
bool hasAnyEvent(const juce::ValueTree& segment)
{
    return segment.getChildWithName(ids::events).getNumChildren() > 0;
}
} // namespace

SequencerState::SequencerState(juce::ValueTree& root)
    : mRoot(root)
{
}

SequencerState::~SequencerState() = default;

void SequencerState::ensure()
{
    mSequencer = ensureChild(mRoot, ids::sequencer);
    ensureProperty(mSequencer, ids::ppqResolution, defaultPpqResolution);
    ensureProperty(mSequencer, ids::activeSegment, defaultActiveSegment);

    mSegments = ensureChild(mSequencer, ids::segments);
    mMixer = ensureChild(mSequencer, ids::mixer);
    mRecorder = ensureChild(mSequencer, ids::recorder);

    ensureProperty(mRecorder, ids::countInBars, defaultCountInBars);
    ensureProperty(mRecorder, ids::metronomeMode, defaultMetronomeMode);
    ensureProperty(mRecorder, ids::metronomeRate, defaultMetronomeRate);
    ensureProperty(mRecorder, ids::metronomeGain, defaultMetronomeGain);
}

void SequencerState::reattach()
{
    dropSegmentCache();
    ensure();
    resetNextEventId();
}

void SequencerState::dropSegmentCache()
{
    mSegmentCache.clear();
}

SegmentEvents& SequencerState::segment(int index)
{
    if (auto cached = mSegmentCache.find(index); cached != mSegmentCache.end())
        return *cached->second;

    // An accessor always stands on the project's own nodes, even when asked for
    // before the owner ran ensure().
    if (!mSegments.isValid())
        ensure();

    auto node = findSegmentNode(index);
    if (!node.isValid())
    {
        node = juce::ValueTree(ids::segment);
        node.setProperty(ids::index, index, nullptr);
        mSegments.appendChild(node, nullptr);
    }

    auto& accessor = mSegmentCache[index];
    accessor = std::make_unique<SegmentEvents>(node);
    return *accessor;
}

bool SequencerState::hasSegment(int index) const
{
    return index >= 0 && findSegmentNode(index).isValid();
}

bool SequencerState::segmentHasEvents(int index) const
{
    if (index < 0)
        return false;
    const auto node = findSegmentNode(index);
    return node.isValid() && hasAnyEvent(node);
}

int SequencerState::firstFreeSegment() const
{
    std::array<bool, segmentCount> used{};
    for (const auto& child : mSegments)
    {
        if (!child.hasType(ids::segment))
            continue;
        const int index = readInt(child, ids::index, -1);
        if (index >= 0 && index < segmentCount && hasAnyEvent(child))
            used[static_cast<size_t>(index)] = true;
    }

    const auto free = std::find(used.begin(), used.end(), false);
    return free == used.end() ? -1 : static_cast<int>(free - used.begin());
}

int SequencerState::getPpqResolution() const
{
    const int stored = readInt(mSequencer, ids::ppqResolution, defaultPpqResolution);
    if (stored < 1)
        return defaultPpqResolution;
    return std::min(stored, maxPpqResolution);
}

int SequencerState::getActiveSegment() const
{
    return readInt(mSequencer, ids::activeSegment, defaultActiveSegment);
}

juce::ValueTree SequencerState::ensurePadEntry(int pad, bool create)
{
    if (auto entry = findPadEntry(pad); entry.isValid())
        return entry;
    if (!create || !mMixer.isValid())
        return {};

    juce::ValueTree entry(ids::pad);
    entry.setProperty(ids::index, pad, nullptr);
    mMixer.appendChild(entry, nullptr);
    return entry;
}

bool SequencerState::isPadMuted(int pad) const
{
    return static_cast<bool>(findPadEntry(pad).getProperty(ids::padMuted, false));
}

bool SequencerState::isPadSoloed(int pad) const
{
    return static_cast<bool>(findPadEntry(pad).getProperty(ids::padSoloed, false));
}

void SequencerState::setPadMuted(int pad, bool muted)
{
    if (auto entry = ensurePadEntry(pad, true); entry.isValid())
        entry.setProperty(ids::padMuted, muted, nullptr);
}

void SequencerState::setPadSoloed(int pad, bool soloed)
{
    if (auto entry = ensurePadEntry(pad, true); entry.isValid())
        entry.setProperty(ids::padSoloed, soloed, nullptr);
}

int SequencerState::takeNextEventId() noexcept
{
    return takeId(mNextEventId);
}

void SequencerState::resetNextEventId()
{
    if (!mSegments.isValid())
    {
        mNextEventId = 1;
        return;
    }

    int64_t largest = 0;
    for (const auto& segmentNode : mSegments)
        for (const auto& event : segmentNode.getChildWithName(ids::events))
            largest = std::max<int64_t>(largest, readInt(event, ids::eventId, 0));
    mNextEventId = idAfter(largest);
}

juce::ValueTree SequencerState::findSegmentNode(int index) const
{
    for (const auto& child : mSegments)
        if (child.hasType(ids::segment) && readInt(child, ids::index, -1) == index)
            return child;
    return {};
}

juce::ValueTree SequencerState::findPadEntry(int pad) const
{
    for (const auto& child : mMixer)
        if (readInt(child, ids::index, -1) == pad)
            return child;
    return {};
}
} // namespace ovra
