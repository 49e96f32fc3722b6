/*
 * Keeps the stored mixes under the root's `mixes` child, hands out their ids and defines how a mix
 * is read and written. ensure fetches that child into mMixes, on which the id lookups and the
 * counter work, so it has to run before them. The static methods work on whichever tree they are
 * given, which lets them serve a node that is not yet in the pool. captureMix fills such a node
 * from the live state, using the same entry types that the readers look up. Changes to the trees
 * pass no undo manager here.
 */
#include "model/MixPool.h"

#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/MasterStrip.h"
#include "model/MixerGroups.h"
#include "model/NextId.h"
#include "model/PadFields.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "model/SequencerState.h"
#include "model/TreeEnsure.h"
#include "model/TreeValues.h"

#include <algorithm>
#include <limits>

namespace ovra
{
namespace
{
// The mix's first child of that type whose index (-1 when missing) equals the number;
// invalid when none does.
juce::ValueTree findIndexedEntry(const juce::ValueTree& mix, const juce::Identifier& type, int index)
{
    // An invalid mix has no children, so the search simply finds nothing.
    for (const auto& child : mix)
        if (child.hasType(type) && readInt(child, ids::index, -1) == index)
            return child;
    return {};
}

// findIndexedEntry, or a new entry with that index appended to the mix.
juce::ValueTree ensureIndexedEntry(juce::ValueTree& mix, const juce::Identifier& type, int index)
{
    // An invalid mix yields an invalid entry, since there is nothing to append to.
    if (auto entry = findIndexedEntry(mix, type, index); entry.isValid() || !mix.isValid())
        return entry;

    juce::ValueTree entry(type);
    entry.setProperty(ids::index, index, nullptr);
    mix.appendChild(entry, nullptr);
    return entry;
}

float readStripProperty(const juce::ValueTree& entry, StripField field)
{
    return narrowToFloat(readDouble(entry, stripFieldProperty(field), stripFieldDefault(field)));
}

void writeStripProperty(juce::ValueTree& entry, StripField field, float value)
{
    // Values are brought into the field's range on the way in, so each strip value written here
    // has passed sanitiseStripValue.
    entry.setProperty(stripFieldProperty(field), static_cast<double>(sanitiseStripValue(field, value)),
                      nullptr);
}

float padStripValue(const juce::ValueTree& mix, int pad, StripField field)
{
    const auto value = MixPool::padMixValue(mix, pad, stripFieldProperty(field), stripFieldDefault(field));
    return narrowToFloat(static_cast<double>(value));
}
} // namespace

MixPool::MixPool(juce::ValueTree& root)
    : mRoot(root)
{
}

void MixPool::ensure()
{
    mMixes = ensureChild(mRoot, ids::mixes);
}

juce::ValueTree MixPool::findMix(int mixId) const
{
    // The scratch mix is found by id as well, which lets a recall install it like a stored one. A
    // child without an id reads as 0 and would answer to that number.
    for (const auto& child : mMixes)
        if ((child.hasType(ids::mix) || child.hasType(ids::mixScratch)) &&
            readInt(child, ids::mixId, 0) == mixId)
            return child;
    return {};
}

void MixPool::resetNextMixId()
{
    int64_t largest = 0;
    // Only `mix` children count, so the scratch's id does not push the counter up. The 64-bit
    // maximum keeps an oversized stored id from wrapping to a small one. An empty pool continues
    // from 0.
    for (const auto& child : mMixes)
        if (child.hasType(ids::mix))
            largest = std::max(largest, toInt64Saturating(child.getProperty(ids::mixId, 0)));
    mNextMixId = idAfter(largest);
}

int MixPool::takeNextMixId() noexcept
{
    return takeId(mNextMixId);
}

int MixPool::takeUnusedMixId()
{
    int id = takeNextMixId();
    // The counter ignores the scratch mix, so it can arrive at the scratch's id; findMix sees that
    // node and the loop moves on. The check against the largest int ends the loop when the counter
    // can rise no further.
    while (findMix(id).isValid() && id < std::numeric_limits<int>::max())
        id = takeNextMixId();
    return id;
}

void MixPool::removeFirstOfType()
{
    // Takes out the `mixScratch` child and leaves the stored mixes alone. Without a scratch
    // nothing happens, and the id counter needs no update because it never counted that node.
    if (auto scratch = mMixes.getChildWithName(ids::mixScratch); scratch.isValid())
        mMixes.removeChild(scratch, nullptr);
}

//==============================================================================
juce::String MixPool::storedMixName(const juce::ValueTree& mix, int position)
{
    // A stored name wins even when it is empty. Otherwise the name comes from the index, or from
    // the position when there is no index: index 4 gives "Mix 5".
    if (mix.hasProperty(ids::mixName))
        return mix[ids::mixName].toString();
    const int n = mix.hasProperty(ids::index) ? readInt(mix, ids::index, position) : position;
    // Widened before adding 1, so the largest int does not overflow.
    return "Mix " + juce::String(static_cast<int64_t>(n) + 1);
}

bool MixPool::findStoredMixAt(const juce::ValueTree& mixes, int position, int& mixId, juce::String& name)
{
    int found = 0;
    for (const auto& child : mixes)
    {
        if (!child.hasType(ids::mix))
            continue;
        // Counts `mix` children only: among mix, mixScratch, mix, position 1 is the third child. A
        // negative or too large position matches none, and mixId and name then keep the caller's
        // values.
        if (found++ != position)
            continue;
        mixId = readInt(child, ids::mixId, 0);
        name = storedMixName(child, position);
        return true;
    }
    return false;
}

// The reverse of findStoredMixAt, with the same counting, so the scratch takes no position. Gives
// -1 for an unknown id and the first position when an id occurs twice.
int MixPool::storedMixIndexOf(const juce::ValueTree& mixes, int mixId)
{
    int position = 0;
    for (const auto& child : mixes)
    {
        if (!child.hasType(ids::mix))
            continue;
        if (readInt(child, ids::mixId, 0) == mixId)
            return position;
        ++position;
    }
    return -1;
}

//==============================================================================
juce::ValueTree MixPool::ensurePadMix(juce::ValueTree& mix, int pad)
{
    return ensureIndexedEntry(mix, ids::padMix, pad);
}

juce::var MixPool::padMixValue(const juce::ValueTree& mix, int pad, const juce::Identifier& property,
                               const juce::var& fallback)
{
    // The fallback covers both a pad without an entry and an entry without the property.
    return findIndexedEntry(mix, ids::padMix, pad).getProperty(property, fallback);
}

float MixPool::padEqHi(const juce::ValueTree& mix, int pad)
{
    // Like the other pad strip readers below, gives the field's default when the mix holds no
    // value for the pad.
    return padStripValue(mix, pad, StripField::eqHigh);
}

float MixPool::padEqHiMid(const juce::ValueTree& mix, int pad)
{
    return padStripValue(mix, pad, StripField::eqHighMid);
}

float MixPool::padEqLoMid(const juce::ValueTree& mix, int pad)
{
    return padStripValue(mix, pad, StripField::eqLowMid);
}

float MixPool::padEqLow(const juce::ValueTree& mix, int pad)
{
    return padStripValue(mix, pad, StripField::eqLow);
}

float MixPool::padComp(const juce::ValueTree& mix, int pad)
{
    return padStripValue(mix, pad, StripField::compressor);
}

float MixPool::padFader(const juce::ValueTree& mix, int pad)
{
    return padStripValue(mix, pad, StripField::fader);
}

juce::ValueTree MixPool::findGroupMix(const juce::ValueTree& mix, int group)
{
    return findIndexedEntry(mix, ids::groupMix, group);
}

StripValues MixPool::readMasterMix(const juce::ValueTree& mix)
{
    // A mix without a `masterMix` child gives the default strip, which fits captureMix leaving
    // that child out for an untouched master.
    return readStrip(mix.getChildWithName(ids::masterMix));
}

StripValues MixPool::readStrip(const juce::ValueTree& entry)
{
    StripValues values;
    if (!entry.isValid())
        return values;
    // Walks the fields by number, so the StripField values must run from 0 to stripFieldCount - 1
    // without gaps. writeStrip depends on the same.
    for (int k = 0; k < stripFieldCount; ++k)
    {
        const auto field = static_cast<StripField>(k);
        values[field] = readStripProperty(entry, field);
    }
    return values;
}

void MixPool::writeStrip(juce::ValueTree& entry, const StripValues& values)
{
    if (!entry.isValid())
        return;
    for (int k = 0; k < stripFieldCount; ++k)
    {
        const auto field = static_cast<StripField>(k);
        writeStripProperty(entry, field, values[field]);
    }
}

void MixPool::captureChain(juce::ValueTree& mix, const juce::String& scope, int index,
                           const juce::ValueTree& chain)
{
    // An empty chain leaves no entry, and a recall empties a chain the mix does not name, so the
    // result is the same.
    if (!mix.isValid() || !chain.getChildWithName(ids::effectSlot).isValid())
        return;

    juce::ValueTree entry(ids::mixFx);
    entry.setProperty(ids::fxTarget, scope, nullptr);
    entry.setProperty(ids::index, index, nullptr);
    // The slots still belong to the live chain, so they are copied. Children of other types are
    // not stored.
    for (const auto& slot : chain)
        if (slot.hasType(ids::effectSlot))
            entry.appendChild(slot.createCopy(), nullptr);
    mix.appendChild(entry, nullptr);
}

// Pad, group and master entries are reused when present, but captureChain always appends. The mix
// should therefore come in without `mixFx` entries: a second capture into it would add duplicates,
// of which collectMixFxTargets keeps the older.
void MixPool::captureMix(juce::ValueTree& mix, IPadManager& pads, SequencerState& sequencer,
                         const juce::ValueTree& groupChains, const juce::ValueTree& masterChain,
                         MixerGroups* groups, MasterStrip* master)
{
    if (!mix.isValid())
        return;

    for (int pad = 0; pad < numPads; ++pad)
    {
        const auto& mirror = pads.padParameters(pad).mirror();
        auto entry = ensurePadMix(mix, pad);
        // The pad fields a mix carries, in the table's order, from the mirror; the pad's
        // mute and solo follow its pan.
        for (const auto& field : padFields())
        {
            if (!field.inMix)
                continue;
            const auto& property = *field.property;
            // Strip fields are tested before the kind, so they go through the range check of
            // writeStripProperty. A negative stripField marks a field outside the strip.
            if (field.stripField >= 0)
                writeStripProperty(entry, static_cast<StripField>(field.stripField),
                                   mirror.getFloat(field.mirror));
            else if (field.kind == PadFieldKind::boolean)
                entry.setProperty(property, mirror.getBool(field.mirror), nullptr);
            else if (field.kind == PadFieldKind::integer)
                entry.setProperty(property, mirror.getInt(field.mirror), nullptr);
            else
                entry.setProperty(property, static_cast<double>(mirror.getFloat(field.mirror)), nullptr);
            // Mute and solo come from the sequencer, not the mirror. They hang on the pan field,
            // so taking pan out of the mix would drop them as well.
            if (property == ids::pan)
            {
                entry.setProperty(ids::padMuted, sequencer.isPadMuted(pad), nullptr);
                entry.setProperty(ids::padSoloed, sequencer.isPadSoloed(pad), nullptr);
            }
        }
    }

    if (groups != nullptr)
    {
        for (int group = MixerGroups::firstGroup; group <= MixerGroups::lastGroup; ++group)
        {
            // A group without strip values gets no entry, so findGroupMix returns an invalid tree
            // for it.
            if (!groups->hasStripValues(group))
                continue;
            auto entry = ensureIndexedEntry(mix, ids::groupMix, group);
            writeStrip(entry, groups->readStrip(group));
        }
    }

    // The master's fader is the engine's output gain (1 without an engine).
    if (master != nullptr && (master->hasNonDefaultValues() || master->getParam(StripField::fader) != 1.0f))
    {
        auto entry = ensureChild(mix, ids::masterMix);
        writeStrip(entry, master->readStrip());
    }

    for (int pad = 0; pad < numPads; ++pad)
        captureChain(mix, "pad", pad, pads.padParameters(pad).getTree().getChildWithName(ids::effectChain));

    for (const auto& chain : groupChains)
    {
        if (!chain.hasType(ids::channelChain))
            continue;
        const int group = readInt(chain, ids::channelIndex, -1);
        // A chain node with a missing or unusable group number is passed over, as
        // collectMixFxTargets would reject its entry later.
        if (MixerGroups::isGroupNumber(group))
            captureChain(mix, "channel", group, chain);
    }

    captureChain(mix, "master", 0, masterChain);
}
} // namespace ovra
