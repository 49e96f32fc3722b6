/*
 * Runs a bank's multi mode, in which a set of pad parameter objects plays variations of one source
 * pad. The value tree holds the state; changes to it reach valueTreePropertyChanged, which copies
 * the mode and source pad number into atomics and makes the instances follow the source pad's
 * trigger mode. The build functions compute a snapshot from a source pad without touching the
 * tree, applySnapshot writes one into the tree and captureSnapshot reads the current one back.
 * Snapshots can also be kept in a cache node of the same bank, looked up by source pad and mode.
 */
#include "model/BankMultiMode.h"

#include "model/Identifiers.h"
#include "model/MultiPitchScales.h"
#include "model/PadFields.h"
#include "model/PadPlayModes.h"
#include "model/TreeValues.h"

#include <array>

namespace ovra
{
namespace
{
bool isTurntableBaseRpm(int rpm)
{
    return rpm == 33 || rpm == 45 || rpm == 78;
}

using Instance = MultiModeSnapshot::Instance;

// How an instance's pad field is written back to an instance pad.
enum class InstanceWrite
{
    tree,        // straight into the tree, as it stands
    treeClamped, // into the tree, limited to low..high
    setter,      // through the pad's integer setter (channel and the modes)
};

// The pad fields a multi-mode instance carries and the snapshot member that holds each (the
// audio thread reads the members by name). The turntable's base speed and pitch are not pad
// table fields and are copied on their own.
struct InstanceField
{
    const juce::Identifier* property;
    // One of number and integer is set and the other is null; the loops below test number to
    // choose between them. The limits count just for treeClamped, and setInteger is set just for
    // setter.
    float Instance::*number = nullptr;
    int32_t Instance::*integer = nullptr;
    InstanceWrite write = InstanceWrite::tree;
    float low = 0.0f;
    float high = 0.0f;
    void (PadParameters::*setInteger)(int) = nullptr;
};

InstanceField numberField(const juce::Identifier& property, float Instance::*member)
{
    return {&property, member, nullptr, InstanceWrite::tree, 0.0f, 0.0f, nullptr};
}

InstanceField clampedField(const juce::Identifier& property, float Instance::*member, float low, float high)
{
    return {&property, member, nullptr, InstanceWrite::treeClamped, low, high, nullptr};
}

InstanceField setterField(const juce::Identifier& property, int32_t Instance::*member,
                          void (PadParameters::*setter)(int))
{
    return {&property, nullptr, member, InstanceWrite::setter, 0.0f, 0.0f, setter};
}

// In the order the cache writes them.
const std::array<InstanceField, 12>& instanceFields()
{
    using P = PadParameters;
    // The two tree kinds need a float member and the setter kind an integer one, because
    // applySnapshot follows the member pointer without a null check. instancePadFields pairs with
    // these rows by index, so its size has to change along with this one.
    static const std::array<InstanceField, 12> fields{
        numberField(ids::pitch, &Instance::pitch),
        numberField(ids::volume, &Instance::volume),
        numberField(ids::pan, &Instance::pan),
        numberField(ids::startPoint, &Instance::startPoint),
        numberField(ids::endPoint, &Instance::endPoint),
        numberField(ids::loopPoint, &Instance::loopPoint),
        setterField(ids::channelAssignment, &Instance::channelAssignment, &P::setChannelAssignment),
        setterField(ids::audioMode, &Instance::audioMode, &P::setAudioMode),
        setterField(ids::triggerMode, &Instance::triggerMode, &P::setTriggerMode),
        setterField(ids::pitchMode, &Instance::pitchMode, &P::setPitchMode),
        clampedField(ids::finePitchCents, &Instance::finePitchCents, -100.0f, 100.0f),
        clampedField(ids::turntableCleanPitch, &Instance::turntableCleanPitch, -120.0f, 120.0f),
    };
    return fields;
}

// The pad table's field (for its mirror slot) of every instance field, looked up once.
const std::array<const PadField*, 12>& instancePadFields()
{
    static const auto fields = [] {
        std::array<const PadField*, 12> found{};
        for (std::size_t i = 0; i < found.size(); ++i)
        {
            found[i] = findPadField(*instanceFields()[i].property);
            // instanceFromSource dereferences these pointers unchecked, so a property listed above
            // must exist in the pad table and have a mirror slot. The assertion tests that in
            // debug builds.
            jassert(found[i] != nullptr && found[i]->isMirrored());
        }
        return found;
    }();
    return fields;
}

// An instance entry holding the source pad's own values.
Instance instanceFromSource(const PadParameters& source)
{
    // The table fields are read from the pad's mirror, not its tree, using the slot found at the
    // same index in instancePadFields.
    const auto& m = source.mirror();
    Instance entry;
    for (std::size_t i = 0; i < instanceFields().size(); ++i)
    {
        const auto& member = instanceFields()[i];
        const auto slot = instancePadFields()[i]->mirror;
        if (member.number != nullptr)
            entry.*member.number = m.getFloat(slot);
        else
            entry.*member.integer = m.getInt(slot);
    }
    entry.turntableBaseRpm = source.getTurntableBaseRpm();
    entry.turntablePitch = source.getTurntablePitch();
    return entry;
}

MultiModeSnapshot snapshotFromSource(const PadParameters& source, int mode, int position)
{
    MultiModeSnapshot snapshot;
    snapshot.mode = mode;
    snapshot.sourcePad = position;
    // Every instance starts as a full copy of the source pad, so a builder sets only the fields
    // that its mode varies.
    snapshot.instances.fill(instanceFromSource(source));
    return snapshot;
}

float readFloat(const juce::ValueTree& tree, const juce::Identifier& property, float absent)
{
    return static_cast<float>(static_cast<double>(tree.getProperty(property, static_cast<double>(absent))));
}

// Uses the same table of properties as readCachedInstance, so a field added there is both stored
// and read back. The two turntable values outside the table must be kept in step by hand.
juce::ValueTree makeCachedInstance(const MultiModeSnapshot::Instance& entry)
{
    juce::ValueTree tree(ids::multiInstance);
    for (const auto& member : instanceFields())
    {
        if (member.number != nullptr)
            tree.setProperty(*member.property, static_cast<double>(entry.*member.number), nullptr);
        else
            tree.setProperty(*member.property, entry.*member.integer, nullptr);
    }
    tree.setProperty(ids::turntableBaseRpm, entry.turntableBaseRpm, nullptr);
    tree.setProperty(ids::turntablePitch, static_cast<double>(entry.turntablePitch), nullptr);
    return tree;
}

MultiModeSnapshot::Instance readCachedInstance(const juce::ValueTree& tree)
{
    // Supplies the value of any property the tree lacks, so an entry stored without some field
    // still reads as a complete instance.
    const Instance d;
    Instance entry;
    for (const auto& member : instanceFields())
    {
        if (member.number != nullptr)
            entry.*member.number = readFloat(tree, *member.property, d.*member.number);
        else
            entry.*member.integer = readInt(tree, *member.property, d.*member.integer);
    }
    entry.turntableBaseRpm = readInt(tree, ids::turntableBaseRpm, d.turntableBaseRpm);
    entry.turntablePitch = readFloat(tree, ids::turntablePitch, d.turntablePitch);
    return entry;
}

juce::ValueTree findCacheEntryTree(const juce::ValueTree& cache, int position, int mode)
{
    // The first match wins. A missing source pad reads as -1 and a missing mode as 0, so an entry
    // without them does not pass for pad 0 or for an active mode.
    for (const auto& entry : cache)
        if (entry.hasType(ids::multiCacheEntry) && readInt(entry, ids::multiCacheSourcePad, -1) == position
            && readInt(entry, ids::multiCacheMode, 0) == mode)
            return entry;
    return {};
}
} // namespace

BankMultiMode::BankMultiMode(juce::ValueTree bankTree, int bankNumber)
    : mBankTree(std::move(bankTree))
    , mBankNumber(bankNumber)
{
    // attach makes no instances when the bank has no multi mode node, so the slots are set to null
    // first and instance then returns null.
    for (auto& slot : mInstances)
        slot.store(nullptr, std::memory_order_relaxed);
    attach();
}

BankMultiMode::~BankMultiMode()
{
    // The listeners go first, so that no tree callback arrives during the teardown. After that
    // each pointer is withdrawn from its slot before its object is destroyed.
    detachFromTrees();
    for (int k = numInstances; --k >= 0;)
    {
        mInstances[static_cast<std::size_t>(k)].store(nullptr, std::memory_order_release);
        mOwnedInstances[static_cast<std::size_t>(k)].reset();
    }
}

// Cuts the links to the trees but leaves the instance objects allocated and their slots filled.
// With the bank tree gone, ensureMultiModeTree and storeCacheEntry do nothing from here on.
void BankMultiMode::detachFromTrees()
{
    mMultiModeTree.removeListener(this);
    releaseSourcePad();
    mMultiModeTree = juce::ValueTree();
    mBankTree = juce::ValueTree();
    for (auto& owned : mOwnedInstances)
        if (owned != nullptr)
            owned->detachFromTree();
}

PadParameters* BankMultiMode::instance(int k) noexcept
{
    // The cast turns a negative index into a very large one (-1 becomes 4294967295), so one
    // comparison rejects both ends of the range.
    if (static_cast<unsigned>(k) >= static_cast<unsigned>(numInstances))
        return nullptr;
    // Pairs with the release store in makeInstance: a thread that sees the pointer also sees the
    // finished object behind it.
    return mInstances[static_cast<std::size_t>(k)].load(std::memory_order_acquire);
}

const PadParameters* BankMultiMode::instance(int k) const noexcept
{
    if (static_cast<unsigned>(k) >= static_cast<unsigned>(numInstances))
        return nullptr;
    return mInstances[static_cast<std::size_t>(k)].load(std::memory_order_acquire);
}

void BankMultiMode::makeInstance(int k, juce::ValueTree instanceTree)
{
    const auto slot = static_cast<std::size_t>(k);
    // The object is complete and owned before the next line publishes its address to other
    // threads.
    mOwnedInstances[slot] = std::make_unique<PadParameters>(std::move(instanceTree), k, 0);
    mInstances[slot].store(mOwnedInstances[slot].get(), std::memory_order_release);
}

void BankMultiMode::attach()
{
    const auto found = mBankTree.getChildWithName(ids::multiMode);
    // A bank without the node is left as it is; ensureMultiModeTree adds one when a snapshot with
    // an active mode is applied.
    if (!found.isValid())
        return;
    mMultiModeTree = found;

    int made = 0;
    for (const auto& child : mMultiModeTree)
    {
        // Instance children past the limit stay in the tree unused. When there are too few, the
        // loop below appends empty ones: with 3 found, it goes on from index 3.
        if (made == numInstances)
            break;
        if (child.hasType(ids::multiInstance))
            makeInstance(made++, child);
    }
    while (made < numInstances)
    {
        juce::ValueTree child(ids::multiInstance);
        mMultiModeTree.appendChild(child, nullptr);
        makeInstance(made++, child);
    }

    mMultiModeTree.addListener(this);
    resync();
}

void BankMultiMode::resync()
{
    // Brings the atomics and the source pad listener in line with the tree. It is needed after a
    // node is attached, because values already present cause no property callback.
    if (!mMultiModeTree.isValid())
        return;
    mSourcePad.store(readInt(mMultiModeTree, ids::multiSourcePad, 0), std::memory_order_release);
    mActiveMode.store(readInt(mMultiModeTree, ids::multiActiveMode, 0), std::memory_order_release);
    if (getActiveMode() != 0)
        attachSourcePad(static_cast<uint32_t>(getSourcePad()));
    else
        releaseSourcePad();
}

// Clearing the handle also makes syncTriggerMode return early, so the instances stop following a
// pad until the next attach.
void BankMultiMode::releaseSourcePad()
{
    mSourcePadTree.removeListener(this);
    mSourcePadTree = juce::ValueTree();
}

void BankMultiMode::ensureMultiModeTree()
{
    if (mMultiModeTree.isValid() || !mBankTree.isValid())
        return;

    juce::ValueTree tree(ids::multiMode);
    // No undo manager is passed here or in the other tree writes of this code, so they do not
    // become undo steps.
    tree.setProperty(ids::multiActiveMode, 0, nullptr);
    tree.setProperty(ids::multiSourcePad, 0, nullptr);
    mMultiModeTree = tree;
    for (int k = 0; k < numInstances; ++k)
    {
        juce::ValueTree child(ids::multiInstance);
        mMultiModeTree.appendChild(child, nullptr);
        makeInstance(k, child);
    }
    // The node joins the bank once its properties and instance children are in place, so listeners
    // on the bank are told of one complete child.
    mBankTree.appendChild(mMultiModeTree, nullptr);
    mMultiModeTree.addListener(this);
    resync();
}

void BankMultiMode::attachSourcePad(uint32_t position)
{
    juce::ValueTree candidate;
    // A negative source pad arrives here as a very large unsigned number and fails this test. The
    // pad is the bank's child at that index, and a child of another type counts as no pad.
    if (position < static_cast<uint32_t>(numInstances) && static_cast<int>(position) < mBankTree.getNumChildren())
    {
        auto child = mBankTree.getChild(static_cast<int>(position));
        if (child.hasType(ids::pad))
            candidate = child;
    }

    // Trees compare by the node they share, not by content. Attaching the same pad again therefore
    // keeps the one listener and merely refreshes the trigger modes below.
    if (candidate != mSourcePadTree)
    {
        releaseSourcePad();
        mSourcePadTree = candidate;
        if (mSourcePadTree.isValid())
            mSourcePadTree.addListener(this);
    }
    syncTriggerMode();
}

void BankMultiMode::syncTriggerMode()
{
    if (!mSourcePadTree.isValid() || instance(0) == nullptr)
        return;
    // The source pad stores its trigger mode as text, while the instances' setter takes a number:
    // "gate" gives 1, anything else or a missing property gives 0.
    const bool gate = mSourcePadTree.getProperty(ids::triggerMode).toString() == "gate";
    for (int k = 0; k < numInstances; ++k)
        if (auto* target = instance(k))
            target->setTriggerMode(gate ? 1 : 0);
}

void BankMultiMode::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    if (mSourcePadTree.isValid() && tree == mSourcePadTree)
    {
        if (property == ids::triggerMode)
            syncTriggerMode();
        return;
    }
    // A value tree listener also hears of changes in child trees, so edits to the instances' own
    // properties arrive here and are dropped.
    if (tree != mMultiModeTree)
        return;

    if (property == ids::multiActiveMode)
    {
        const int mode = readInt(tree, ids::multiActiveMode, 0);
        if (mode != 0)
        {
            // Switching on attaches the pad before the mode is published, so the instances already
            // have its trigger mode when the mode reads non-zero. Switching off publishes 0 first
            // and then lets go of the pad.
            attachSourcePad(static_cast<uint32_t>(getSourcePad()));
            mActiveMode.store(mode, std::memory_order_release);
        }
        else
        {
            mActiveMode.store(0, std::memory_order_release);
            releaseSourcePad();
        }
    }
    else if (property == ids::multiSourcePad)
    {
        mSourcePad.store(readInt(tree, ids::multiSourcePad, 0), std::memory_order_release);
        // With the mode at 0 only the number is kept; the pad itself is attached when the mode is
        // switched on.
        if (getActiveMode() != 0)
            attachSourcePad(static_cast<uint32_t>(getSourcePad()));
    }
}

MultiModeSnapshot BankMultiMode::captureSnapshot() const
{
    MultiModeSnapshot snapshot;
    snapshot.mode = getActiveMode();
    snapshot.sourcePad = getSourcePad();
    // Without instances the snapshot still carries the mode and source pad, with default instance
    // values.
    if (instance(0) == nullptr)
        return snapshot;
    for (int k = 0; k < numInstances; ++k)
        if (const auto* source = instance(k))
            snapshot.instances[static_cast<std::size_t>(k)] = instanceFromSource(*source);
    return snapshot;
}

void BankMultiMode::applySnapshot(const MultiModeSnapshot& snapshot)
{
    if (snapshot.mode == 0)
    {
        // Switching off leaves the instance values and source pad in the tree, and does not create
        // a node that is missing.
        if (mMultiModeTree.isValid())
            mMultiModeTree.setProperty(ids::multiActiveMode, 0, nullptr);
        return;
    }

    ensureMultiModeTree();
    if (!mMultiModeTree.isValid())
        return;
    mMultiModeTree.setProperty(ids::multiSourcePad, snapshot.sourcePad, nullptr);

    for (int k = 0; k < numInstances; ++k)
    {
        auto* target = instance(k);
        if (target == nullptr)
            continue;
        const auto& entry = snapshot.instances[static_cast<std::size_t>(k)];
        // Lives until the end of the loop body, so it spans all the writes to this instance.
        const PadParameters::ScopedMirrorBatch batch(*target);
        auto tree = target->getTree();
        for (const auto& member : instanceFields())
        {
            switch (member.write)
            {
            case InstanceWrite::tree:
                tree.setProperty(*member.property, static_cast<double>(entry.*member.number), nullptr);
                break;
            case InstanceWrite::treeClamped:
                // The limits come from the field's row: a finePitchCents of 150 is written as 100.
                tree.setProperty(*member.property,
                                 static_cast<double>(juce::jlimit(member.low, member.high, entry.*member.number)),
                                 nullptr);
                break;
            case InstanceWrite::setter:
                (target->*member.setInteger)(entry.*member.integer);
                break;
            }
        }
        // A base speed other than 33, 45 or 78 is skipped and the instance keeps the one it had,
        // whereas an out-of-range pitch is limited: 40 is written as 32.
        if (isTurntableBaseRpm(entry.turntableBaseRpm))
            tree.setProperty(ids::turntableBaseRpm, entry.turntableBaseRpm, nullptr);
        tree.setProperty(ids::turntablePitch,
                         static_cast<double>(juce::jlimit(-32.0f, 32.0f, entry.turntablePitch)), nullptr);
    }

    // Called directly because the property writes may cause no callback: setting an equal value
    // reports no change, and a new source pad is not attached while the mode is 0. If the pad
    // exists, its trigger mode replaces the one just written from the snapshot. The mode goes
    // last, so that it is published after the instance values.
    attachSourcePad(static_cast<uint32_t>(snapshot.sourcePad));
    mMultiModeTree.setProperty(ids::multiActiveMode, snapshot.mode, nullptr);
}

MultiModeSnapshot BankMultiMode::buildPitchInstances(const PadParameters& source, int position, int scaleIndex)
{
    auto snapshot = snapshotFromSource(source, multimode::pitch, position);
    // An index outside 0..7 takes the nearest scale, so 9 gives the scale at index 7.
    const auto& scale = multiPitchScales()[static_cast<std::size_t>(juce::jlimit(0, 7, scaleIndex))];
    for (std::size_t k = 0; k < snapshot.instances.size(); ++k)
        snapshot.instances[k].pitch = juce::jlimit(-16.0f, 16.0f, scale.steps[k]);
    return snapshot;
}

MultiModeSnapshot BankMultiMode::buildLevelInstances(const PadParameters& source, int position)
{
    auto snapshot = snapshotFromSource(source, multimode::level, position);
    // Even steps from 0.1 to 1.0, so the lowest instance is still audible: k = 0 gives 0.1, k = 3
    // about 0.486 and k = 7 gives 1.0.
    for (std::size_t k = 0; k < snapshot.instances.size(); ++k)
        snapshot.instances[k].volume = 0.1f + 0.9f * static_cast<float>(k) / 7.0f;
    return snapshot;
}

MultiModeSnapshot BankMultiMode::buildChopInstances(const PadParameters& source, int position)
{
    auto snapshot = snapshotFromSource(source, multimode::chop, position);
    const float start = juce::jlimit(0.0f, 1.0f, source.mirror().getFloat(PadMirrorField::startPoint));
    const float end = juce::jlimit(0.0f, 1.0f, source.mirror().getFloat(PadMirrorField::endPoint));
    // When the end does not lie after the start, the whole range 0 to 1 is cut up instead: start
    // 0.6 and end 0.2 give base 0 and range 1.
    const bool forward = end > start;
    const float base = forward ? start : 0.0f;
    const float range = forward ? end - start : 1.0f;
    for (std::size_t k = 0; k < snapshot.instances.size(); ++k)
    {
        auto& entry = snapshot.instances[k];
        const auto kf = static_cast<float>(k);
        // Eight equal slices: from 0.2 to 0.6 each is 0.05 long, the first 0.2 to 0.25 and the
        // last 0.55 to 0.6. A slice ends by the same formula as the next one starts, so they meet
        // without a gap; the limit keeps rounding from passing 1.
        entry.startPoint = base + range * kf / 8.0f;
        entry.endPoint = std::min(base + range * (kf + 1.0f) / 8.0f, 1.0f);
        entry.loopPoint = 0.0f;
    }
    return snapshot;
}

juce::String BankMultiMode::sampleIdAt(int position) const
{
    // An out-of-range position gives an empty string, the same as a pad without a sample id.
    if (position < 0 || position >= mBankTree.getNumChildren())
        return {};
    return mBankTree.getChild(position).getProperty(ids::sampleId).toString();
}

void BankMultiMode::storeCacheEntry(const MultiModeSnapshot& snapshot)
{
    if (snapshot.mode == 0 || !mBankTree.isValid())
        return;

    auto cache = mBankTree.getChildWithName(ids::multiModeCache);
    if (!cache.isValid())
    {
        cache = juce::ValueTree(ids::multiModeCache);
        mBankTree.appendChild(cache, nullptr);
    }

    auto entry = findCacheEntryTree(cache, snapshot.sourcePad, snapshot.mode);
    if (entry.isValid())
    {
        // The entry is reused, so its old instances must go: findCacheEntry reads the first ones
        // it meets and would otherwise return the stale values. Removing from the end keeps the
        // remaining indexes valid.
        for (int k = entry.getNumChildren(); --k >= 0;)
            entry.removeChild(k, nullptr);
    }
    else
    {
        entry = juce::ValueTree(ids::multiCacheEntry);
        cache.appendChild(entry, nullptr);
    }

    entry.setProperty(ids::multiCacheSourcePad, snapshot.sourcePad, nullptr);
    entry.setProperty(ids::multiCacheMode, snapshot.mode, nullptr);
    // Records which sample the pad has now, for the check findCacheEntry makes on chop entries.
    entry.setProperty(ids::multiCacheSampleId, sampleIdAt(snapshot.sourcePad), nullptr);
    for (const auto& instanceValues : snapshot.instances)
        entry.appendChild(makeCachedInstance(instanceValues), nullptr);
}

std::optional<MultiModeSnapshot> BankMultiMode::findCacheEntry(int position, int mode) const
{
    if (mode == 0)
        return std::nullopt;
    const auto cache = mBankTree.getChildWithName(ids::multiModeCache);
    const auto entry = findCacheEntryTree(cache, position, mode);
    if (!entry.isValid())
        return std::nullopt;

    // Chop points belong to the sample they were cut from, so an entry for a different sample is
    // refused. Pitch and level entries outlive a change of sample, and a chop entry without a
    // recorded id is accepted.
    if (mode == multimode::chop && entry.hasProperty(ids::multiCacheSampleId)
        && entry.getProperty(ids::multiCacheSampleId).toString() != sampleIdAt(position))
        return std::nullopt;

    MultiModeSnapshot snapshot;
    snapshot.mode = mode;
    snapshot.sourcePad = position;
    std::size_t read = 0;
    for (const auto& child : entry)
    {
        if (read == snapshot.instances.size())
            break;
        if (child.hasType(ids::multiInstance))
            snapshot.instances[read++] = readCachedInstance(child);
    }
    // An entry with too few instances counts as not found instead of being filled up with
    // defaults; surplus ones were ignored by the loop.
    if (read != snapshot.instances.size())
        return std::nullopt;
    return snapshot;
}
} // namespace ovra
