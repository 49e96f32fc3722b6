// Regions and cue points of a pad: the `regions` and `cuePoints` child trees.
#include "model/PadParameters.h"

#include "model/Identifiers.h"

namespace ovra
{
namespace
{
// One unsigned comparison covers both ends: -1 turns into 4294967295 and fails, so 0 to 7 pass.
bool isCueSlot(int slot)
{
    return static_cast<unsigned>(slot) < static_cast<unsigned>(maxPadCuePoints);
}

// Returns a handle to the node inside the parent, adding it without undo if absent. An invalid
// parent gives an invalid tree, which callers test for.
juce::ValueTree findOrAppendChild(juce::ValueTree& parent, const juce::Identifier& type)
{
    auto child = parent.getChildWithName(type);
    if (!child.isValid() && parent.isValid())
    {
        child = juce::ValueTree(type);
        parent.appendChild(child, nullptr);
    }
    return child;
}

// The tree is passed by value but shares its node with the caller's, so the children really go.
// Counting down keeps the remaining indices valid, and an invalid tree has no children to remove.
void removeChildrenFromLast(juce::ValueTree tree)
{
    for (int k = tree.getNumChildren(); --k >= 0;)
        tree.removeChild(k, nullptr);
}
} // namespace

// For writers: it creates the container when missing. The const readers look the child up
// themselves, so reading leaves the tree unchanged.
juce::ValueTree PadParameters::regionsTree()
{
    return findOrAppendChild(mTree, ids::regions);
}

// Missing positions read as 0 and 1, the whole sample. Stored positions are passed on without a
// range check.
PadRegion PadParameters::readRegion(const juce::ValueTree& region)
{
    PadRegion record;
    record.start = static_cast<float>(static_cast<double>(region.getProperty(ids::regionStart, 0.0)));
    record.end = static_cast<float>(static_cast<double>(region.getProperty(ids::regionEnd, 1.0)));
    record.colorIndex = static_cast<int>(region.getProperty(ids::regionColorIndex, 0));
    record.label = region.getProperty(ids::regionLabel).toString();
    return record;
}

// The properties are set while the tree is detached, so listeners on the pad see one added child
// that is already complete.
juce::ValueTree PadParameters::makeRegionTree(const PadRegion& region)
{
    juce::ValueTree tree(ids::region);
    tree.setProperty(ids::regionStart, static_cast<double>(region.start), nullptr);
    tree.setProperty(ids::regionEnd, static_cast<double>(region.end), nullptr);
    tree.setProperty(ids::regionColorIndex, region.colorIndex, nullptr);
    tree.setProperty(ids::regionLabel, region.label, nullptr);
    return tree;
}

int PadParameters::regionCount() const
{
    return mTree.getChildWithName(ids::regions).getNumChildren();
}

// An index out of range gives a default region, 0 to 1, which looks like a real whole-sample
// region; compare with regionCount to tell them apart.
PadRegion PadParameters::getRegion(int index) const
{
    const auto regions = mTree.getChildWithName(ids::regions);
    if (index < 0 || index >= regions.getNumChildren())
        return {};
    return readRegion(regions.getChild(index));
}

std::vector<PadRegion> PadParameters::getRegions() const
{
    std::vector<PadRegion> records;
    const auto regions = mTree.getChildWithName(ids::regions);
    for (const auto& region : regions)
        records.push_back(readRegion(region));
    return records;
}

// Returns the new region's index, or -1 when the pad tree is invalid or full. With 7 regions the
// new one gets index 7; the next call returns -1.
int PadParameters::addRegion(const PadRegion& region)
{
    auto regions = regionsTree();
    if (!regions.isValid() || regions.getNumChildren() >= maxPadRegions)
        return -1;
    regions.appendChild(makeRegionTree(region), nullptr);
    return regions.getNumChildren() - 1;
}

// Edits the existing node and ignores an index out of range. Properties change one after another,
// so a listener can briefly see the new start beside the old end.
void PadParameters::setRegion(int index, const PadRegion& region)
{
    auto regions = mTree.getChildWithName(ids::regions);
    if (index < 0 || index >= regions.getNumChildren())
        return;
    auto tree = regions.getChild(index);
    tree.setProperty(ids::regionStart, static_cast<double>(region.start), nullptr);
    tree.setProperty(ids::regionEnd, static_cast<double>(region.end), nullptr);
    tree.setProperty(ids::regionColorIndex, region.colorIndex, nullptr);
    tree.setProperty(ids::regionLabel, region.label, nullptr);
}

void PadParameters::clearRegions()
{
    removeChildrenFromLast(mTree.getChildWithName(ids::regions));
}

void PadParameters::replaceRegions(const std::vector<PadRegion>& records)
{
    auto regions = regionsTree();
    removeChildrenFromLast(regions);
    // Records past the limit are dropped: of 10 records the first 8 are kept.
    const auto count = std::min(records.size(), static_cast<std::size_t>(maxPadRegions));
    for (std::size_t k = 0; k < count; ++k)
        regions.appendChild(makeRegionTree(records[k]), nullptr);
}

//==============================================================================
juce::ValueTree PadParameters::cuePointsTree()
{
    return findOrAppendChild(mTree, ids::cuePoints);
}

// The first match wins if a slot occurs twice. A cue without an index reads as -1, which callers
// rule out beforehand with isCueSlot.
juce::ValueTree PadParameters::findCuePoint(int slot) const
{
    for (const auto& cue : mTree.getChildWithName(ids::cuePoints))
        if (static_cast<int>(cue.getProperty(ids::index, -1)) == slot)
            return cue;
    return {};
}

// An empty result means the slot has no cue child. A cleared cue is still returned, as -1.
std::optional<float> PadParameters::getCuePoint(int slot) const
{
    if (!isCueSlot(slot))
        return std::nullopt;
    const auto cue = findCuePoint(slot);
    if (!cue.isValid())
        return std::nullopt;
    return static_cast<float>(static_cast<double>(cue.getProperty(ids::cuePosition, -1.0)));
}

// The position is stored unclamped, so -1 can be written to mark a cue cleared.
void PadParameters::setCuePoint(int slot, float position)
{
    if (!isCueSlot(slot))
        return;
    auto cues = cuePointsTree();
    if (!cues.isValid())
        return;
    // Looked up before the limit is checked, so an existing cue can be moved even when the
    // container is full.
    if (auto existing = findCuePoint(slot); existing.isValid())
    {
        existing.setProperty(ids::cuePosition, static_cast<double>(position), nullptr);
        return;
    }
    if (cues.getNumChildren() > maxPadCuePoints - 1)
        return;
    // The slot index is set before the append so a listener can identify the new child. The
    // position follows as a property change, like a move; until then the cue reads as -1.
    juce::ValueTree cue(ids::cuePoint);
    cue.setProperty(ids::index, slot, nullptr);
    cues.appendChild(cue, nullptr);
    cue.setProperty(ids::cuePosition, static_cast<double>(position), nullptr);
}

std::optional<float> PadParameters::effectiveCuePosition(int slot) const
{
    if (!isCueSlot(slot))
        return std::nullopt;
    const auto inSample = [](float position) { return position >= 0.0f && position <= 1.0f; };

    // A stored cue decides the result even when cleared: -1 gives no position and blocks the
    // fallback to a region.
    if (const auto stored = getCuePoint(slot))
        return inSample(*stored) ? stored : std::nullopt;

    // Without a stored cue, the region of the same index supplies its start: with 3 regions, slot
    // 2 uses the third region and slot 3 gets nothing.
    if (regionCount() > slot)
    {
        const float start = getRegion(slot).start;
        if (inSample(start))
            return start;
    }
    return std::nullopt;
}

// Skips cues whose slot is out of range but keeps cleared ones, so a copy of the list preserves
// their blocking effect.
std::vector<PadCuePoint> PadParameters::getCuePoints() const
{
    std::vector<PadCuePoint> records;
    for (const auto& cue : mTree.getChildWithName(ids::cuePoints))
    {
        const int slot = static_cast<int>(cue.getProperty(ids::index, -1));
        if (!isCueSlot(slot))
            continue;
        records.push_back({slot, static_cast<float>(static_cast<double>(cue.getProperty(ids::cuePosition, -1.0)))});
    }
    return records;
}

void PadParameters::replaceCuePoints(const std::vector<PadCuePoint>& records)
{
    // An empty list clears an existing container without creating one.
    if (records.empty())
    {
        removeChildrenFromLast(mTree.getChildWithName(ids::cuePoints));
        return;
    }
    auto cues = cuePointsTree();
    removeChildrenFromLast(cues);
    // Counts accepted records, so those with a bad slot do not use up the limit.
    int added = 0;
    for (const auto& record : records)
    {
        if (!isCueSlot(record.index))
            continue;
        if (added == maxPadCuePoints)
            break;
        juce::ValueTree cue(ids::cuePoint);
        cue.setProperty(ids::index, record.index, nullptr);
        cue.setProperty(ids::cuePosition, static_cast<double>(record.position), nullptr);
        cues.appendChild(cue, nullptr);
        ++added;
    }
}
} // namespace ovra
