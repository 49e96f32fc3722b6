/*
 * Keeps group settings as properties of nodes looked up by number, with a default expressed by
 * absence. Setters call ensureGroup only when there is something to store; clearing goes through
 * findGroup and removeGroupIfEmpty, so it never creates a node. ensure() has to run before the
 * first write, because the setters store nothing while mGroups is invalid. Pad membership is not
 * kept in these nodes but read from the root's pad trees on each call.
 */
#include "model/MixerGroups.h"

#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/TreeEnsure.h"
#include "model/TreeValues.h"

#include <cstdint>

namespace ovra
{
namespace
{
bool hasAnyStripProperty(const juce::ValueTree& group)
{
    for (int i = 0; i < stripFieldCount; ++i)
        if (group.hasProperty(stripFieldProperty(static_cast<StripField>(i))))
            return true;
    return false;
}

// The first test is needed because containsOnly is true for an empty text.
bool isDecimalDigits(const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly("0123456789");
}
} // namespace

MixerGroups::MixerGroups(juce::ValueTree& root)
    : mRoot(root)
{
}

void MixerGroups::ensure()
{
    mGroups = ensureChild(mRoot, ids::groups);
}

juce::ValueTree MixerGroups::findGroup(int n) const
{
    // A node without a groupIndex reads as -1 and so is not taken for a group in 1..32. Before
    // ensure() the loop has no children to visit.
    for (const auto& child : mGroups)
        if (child.hasType(ids::group) && readInt(child, ids::groupIndex, -1) == n)
            return child;
    return {};
}

juce::ValueTree MixerGroups::ensureGroup(int n)
{
    if (auto existing = findGroup(n); existing.isValid())
        return existing;
    if (!mGroups.isValid())
        return {};

    juce::ValueTree group(ids::group);
    // Set before the node is appended, so a listener told of the new child can already read its
    // number.
    group.setProperty(ids::groupIndex, n, nullptr);
    mGroups.appendChild(group, nullptr);
    return group;
}

bool MixerGroups::hasAnyValue(const juce::ValueTree& group)
{
    if (!group.isValid())
        return false;
    // The groupIndex does not count as a value; if it did, no node would ever be empty enough to
    // remove.
    return group.hasProperty(ids::groupName) || group.hasProperty(ids::groupColour) ||
           hasAnyStripProperty(group);
}

juce::String MixerGroups::defaultName(int n)
{
    return "Group " + juce::String(n);
}

juce::String MixerGroups::displayName(int n) const
{
    // hasCustomName also rejects numbers outside 1..32, so 40 gives "Group 40" without a lookup.
    if (hasCustomName(n))
        return findGroup(n).getProperty(ids::groupName).toString();
    return defaultName(n);
}

bool MixerGroups::hasCustomName(int n) const
{
    if (!isGroupNumber(n))
        return false;
    const auto group = findGroup(n);
    return group.isValid() && group.getProperty(ids::groupName).toString().isNotEmpty();
}

void MixerGroups::setName(int n, const juce::String& name)
{
    if (!isGroupNumber(n))
        return;

    if (name.isNotEmpty())
    {
        if (auto group = ensureGroup(n); group.isValid())
            group.setProperty(ids::groupName, name, nullptr);
        return;
    }

    if (auto group = findGroup(n); group.isValid())
    {
        // Removed and not set to an empty text, because hasAnyValue tests presence and a blank
        // name would keep the node alive.
        group.removeProperty(ids::groupName, nullptr);
        removeGroupIfEmpty(group);
    }
}

bool MixerGroups::hasColour(int n) const
{
    if (!isGroupNumber(n))
        return false;
    const auto group = findGroup(n);
    if (!group.isValid() || !group.hasProperty(ids::groupColour))
        return false;

    // A tree loaded from XML holds its properties as text, so a colour saved as a number can come
    // back as a string of digits.
    const auto& colour = group.getProperty(ids::groupColour);
    if (colour.isInt() || colour.isInt64() || colour.isDouble())
        return true;
    return isDecimalDigits(colour.toString());
}

float MixerGroups::getStripParam(int n, StripField field) const
{
    const float fallback = stripFieldDefault(field);
    if (!isGroupNumber(n))
        return fallback;
    // Field ranges are applied on writing, in setStripParam, and not here.
    return narrowToFloat(readDouble(findGroup(n), stripFieldProperty(field), fallback));
}

StripValues MixerGroups::readStrip(int n) const
{
    StripValues values;
    for (int k = 0; k < stripFieldCount; ++k)
        values[static_cast<StripField>(k)] = getStripParam(n, static_cast<StripField>(k));
    return values;
}

void MixerGroups::setStripParam(int n, StripField field, float value)
{
    if (!isGroupNumber(n))
        return;

    // Sanitised before the comparison below, so any input that sanitises to the default clears the
    // property, not just the default itself. The comparison is exact: a value slightly off the
    // default is stored.
    const float stored = sanitiseStripValue(field, value);
    const auto& property = stripFieldProperty(field);

    if (stored != stripFieldDefault(field))
    {
        if (auto group = ensureGroup(n); group.isValid())
            group.setProperty(property, static_cast<double>(stored), nullptr);
        return;
    }

    if (auto group = findGroup(n); group.isValid())
    {
        group.removeProperty(property, nullptr);
        removeGroupIfEmpty(group);
    }
}

bool MixerGroups::hasStripValues(int n) const
{
    if (!isGroupNumber(n))
        return false;
    const auto group = findGroup(n);
    return group.isValid() && hasAnyStripProperty(group);
}

juce::ValueTree MixerGroups::copyGroup(int n) const
{
    if (!isGroupNumber(n))
        return {};
    const auto group = findGroup(n);
    return group.isValid() ? group.createCopy() : juce::ValueTree();
}

void MixerGroups::replaceGroup(int n, const juce::ValueTree& tree)
{
    if (!isGroupNumber(n))
        return;

    if (hasAnyValue(tree))
    {
        auto group = ensureGroup(n);
        if (!group.isValid())
            return;
        // Copying a node onto itself would empty its children before copying them.
        if (group != tree)
            group.copyPropertiesAndChildrenFrom(tree, nullptr);
        // The copy brought the source's own index along. With a tree taken from group 3 and n = 5,
        // findGroup(5) would no longer find this node unless the number is written again.
        group.setProperty(ids::groupIndex, n, nullptr);
        return;
    }

    // copyGroup gives an invalid tree for a group without a node, so restoring that copy ends here
    // and removes a node made in the meantime.
    if (auto group = findGroup(n); group.isValid())
        mGroups.removeChild(group, nullptr);
}

namespace
{
// Calls visit(group, pad) for every pad of the root's pad banks, in bank and position order: a
// pad's group is its mixGroup, else its channelAssignment, else 1, limited to 1..32. A bank whose
// number is out of range or already seen is passed over.
template <typename Visit>
void forEachPadGroup(const juce::ValueTree& root, Visit&& visit)
{
    const auto pads = root.getChildWithName(ids::pads);
    if (!pads.isValid())
        return;

    // seenBanks keeps one bit for each bank number.
    static_assert(numBanks <= 32);
    std::uint32_t seenBanks = 0;
    int banksBefore = 0;
    for (const auto& bank : pads)
    {
        if (!bank.hasType(ids::bank))
            continue;
        // A bank without a number takes the count of bank nodes before it, including those passed
        // over: the third one reads as 2.
        const int bankNumber = readInt(bank, ids::bankIndex, banksBefore);
        ++banksBefore;
        // Must come before the shift, which is undefined for a negative count.
        if (bankNumber < 0 || bankNumber >= numBanks)
            continue;
        const auto bankBit = std::uint32_t{1} << bankNumber;
        if ((seenBanks & bankBit) != 0)
            continue;
        seenBanks |= bankBit;

        for (int position = 0; position < padsPerBank; ++position)
        {
            // Past the last child getChild returns an invalid tree, which fails the type test, so
            // a short bank is fine. A child of another type still uses up its position.
            const auto pad = bank.getChild(position);
            if (!pad.hasType(ids::pad))
                continue;
            int group = 1;
            // The presence of mixGroup settles the choice; channelAssignment is then not
            // consulted.
            if (pad.hasProperty(ids::mixGroup))
                group = readInt(pad, ids::mixGroup, 1);
            else if (pad.hasProperty(ids::channelAssignment))
                group = readInt(pad, ids::channelAssignment, 1);
            // A group of 0 becomes 1 and 40 becomes 32. The pad number follows the bank's number,
            // not its place in the tree: position 2 of bank 1 is padsPerBank + 2.
            visit(juce::jlimit(MixerGroups::firstGroup, MixerGroups::lastGroup, group),
                  bankNumber * padsPerBank + position);
        }
    }
}
} // namespace

PadGroupTable MixerGroups::padGroupTable() const
{
    // Only groups with at least one pad get an entry, so a missing key means an empty group.
    PadGroupTable table;
    forEachPadGroup(mRoot, [&table](int group, int pad) { table[group].push_back(pad); });
    return table;
}

// Walks all the banks for a single group; padGroupTable gathers every group in one such walk.
std::vector<int> MixerGroups::padsOfGroup(int n) const
{
    std::vector<int> pads;
    if (!isGroupNumber(n))
        return pads;
    forEachPadGroup(mRoot,
                    [&pads, n](int group, int pad)
                    {
                        if (group == n)
                            pads.push_back(pad);
                    });
    return pads;
}

// Called after a property was removed: a remaining colour, for example, keeps the node.
void MixerGroups::removeGroupIfEmpty(juce::ValueTree& group)
{
    if (!hasAnyValue(group))
        mGroups.removeChild(group, nullptr);
}
} // namespace ovra
