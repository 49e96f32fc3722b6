/*
 * Builds an overlay of effect chains, strip values and open pads for each stored mix that a song
 * step names, and publishes them as one map that is looked up by mix id. rebuild reduces the trees
 * to descriptions and a signature, and an unchanged signature leaves the running overlays alone.
 * The setters build nothing themselves; they clear the signature so that the next rebuild does.
 * Methods that replace or walk the map hold mMutex, while findOverlay reads it without the lock.
 * Chains with hosted plug-ins that were built off the message thread are completed by
 * rebuildDirty.
 */
#include "effects/ChainRegistry.h"
#include "model/PadNumbering.h"

#include "effects/EffectType.h"
#include "effects/IHostedEffect.h"
#include "model/Identifiers.h"
#include "model/MixFxTargets.h"
#include "model/MixPool.h"
#include "model/MixStateRecord.h"
#include "model/SongSteps.h"
#include "model/StripField.h"
#include "model/TreeValues.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <set>
#include <vector>

namespace ovra
{
namespace
{
// One counter serves every registry in the process, and the first serial is 1. Relaxed order is
// enough because the number only has to be unique; it publishes no other data.
uint64_t takeOverlaySerial() noexcept
{
    static std::atomic<uint64_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

// One effect chain to build. The hosted flag decides whether the chain may receive its document
// context away from the message thread.
struct TargetDescription
{
    int scope = 0;
    int index = 0;
    juce::ValueTree chainTree;
    bool hosted = false;
};

// Plain data drawn from one stored mix, so that the signature can be compared before an effect
// chain is created. Bit p of openPads stands for pad p, and all 32 bits start set.
struct OverlayDescription
{
    int mixId = 0;
    std::vector<TargetDescription> targets;
    std::array<StripValues, MixOverlay::numStrips> strips{};
    std::array<bool, MixOverlay::numStrips> present{};
    bool hasStripContent = false;
    uint32_t openPads = 0xffffffffu;
};

// Scratch mixes are searched along with the named ones, and the first child with the id wins. An
// invalid tree means not found, and rebuild then leaves that mix without an overlay.
juce::ValueTree findStoredMix(const juce::ValueTree& mixes, int mixId)
{
    for (const auto& child : mixes)
        if ((child.hasType(ids::mix) || child.hasType(ids::mixScratch)) &&
            readInt(child, ids::mixId, 0) == mixId)
            return child;
    return {};
}

bool holdsHostedPlugin(const std::vector<juce::ValueTree>& slots)
{
    return std::any_of(
        slots.begin(), slots.end(),
        [](const juce::ValueTree& slot)
        { return effectTypeFromId(slot.getProperty(ids::effectType).toString()) == hostedPluginEffectType; });
}

OverlayDescription describeMix(int mixId, const juce::ValueTree& mix)
{
    OverlayDescription description;
    description.mixId = mixId;

    for (auto& target : collectMixFxTargets(mix))
    {
        TargetDescription d;
        d.scope = target.scope;
        d.index = target.index;
        d.hosted = holdsHostedPlugin(target.slots);
        d.chainTree = makeMixChainTree(target.scope, target.index, target.slots);
        description.targets.push_back(std::move(d));
    }

    // The strips, mutes and solos as loading the mix on the desk installs them.
    const auto record = readStoredMix(mix);
    // The solos of all pads are gathered before the mask is worked out, since a solo on a late pad
    // also closes the pads before it.
    bool anySolo = false;
    for (const auto& pad : record.pads)
        anySolo = anySolo || pad.padSoloed;
    for (int pad = 0; pad < numPads; ++pad)
    {
        const auto& padRecord = record.pads[static_cast<size_t>(pad)];
        const auto values = padStripOf(padRecord);
        const auto index = static_cast<size_t>(MixOverlay::padStrip(pad));
        description.strips[index] = values;
        // A pad strip counts as present when it differs from the default values, whereas a group
        // or master strip counts when its node exists in the mix, even with default values.
        description.present[index] = values != StripValues{};
        // With pad 3 alone soloed, every other bit is cleared and the mask ends as 0x8. If pad 3
        // is muted as well, mute wins and the mask is 0. With pad 0 muted and no solo it is
        // 0xfffffffe.
        if (padRecord.padMuted || (anySolo && !padRecord.padSoloed))
            description.openPads &= ~(1u << pad);
    }

    for (int group = firstGroup; group <= lastGroup; ++group)
    {
        const auto index = static_cast<size_t>(MixOverlay::groupStrip(group));
        // The record is indexed by the group number itself, the overlay by groupStrip(group); the
        // two must not be mixed up.
        description.strips[index] = record.strips[static_cast<size_t>(group)];
        description.present[index] = MixPool::findGroupMix(mix, group).isValid();
    }

    const auto master = static_cast<size_t>(MixOverlay::masterStrip);
    description.strips[master] = record.strips[MixStateRecord::masterEntry];
    description.present[master] = mix.getChildWithName(ids::masterMix).isValid();

    description.hasStripContent =
        std::any_of(description.present.begin(), description.present.end(), [](bool p) { return p; });
    // Every stored mix a step names has its overlay, chains or none: a step plays the mix's
    // mutes and solos even when it holds nothing else.
    return description;
}

// Writes every field, defaults included, so two entries are equal exactly when their type, index
// and stored values are.
juce::ValueTree stripEntry(const juce::Identifier& type, int index, const StripValues& values)
{
    juce::ValueTree entry(type);
    entry.setProperty(ids::index, index, nullptr);
    for (int k = 0; k < stripFieldCount; ++k)
    {
        const auto field = static_cast<StripField>(k);
        entry.setProperty(stripFieldProperty(field), static_cast<double>(values[field]), nullptr);
    }
    return entry;
}

// The signature only lives in memory: the mix's open pads need no name of the project's.
const juce::Identifier signatureOpenPads{"openPads"};

// Puts everything that shapes the overlays into one tree that isEquivalentTo can compare. A value
// that affects an overlay but is left out here would change without causing a rebuild. Child order
// counts in that comparison; the mixes arrive in ascending id order, so reordering the song's
// steps does not alter the signature.
juce::ValueTree makeSignature(double sampleRate, int maxBlock,
                              const std::vector<OverlayDescription>& descriptions)
{
    juce::ValueTree signature(ids::overlaySignature);
    signature.setProperty(ids::overlaySampleRate, sampleRate, nullptr);
    signature.setProperty(ids::overlayMaxBlock, maxBlock, nullptr);
    for (const auto& description : descriptions)
    {
        juce::ValueTree mix(ids::overlayMix);
        mix.setProperty(ids::overlayMixId, description.mixId, nullptr);
        for (const auto& target : description.targets)
        {
            // A copy, because a ValueTree node is shared by reference: the chain is later given
            // the original, and neither the scope and index added here nor later changes to the
            // chain's tree should cross over.
            auto copy = target.chainTree.createCopy();
            copy.setProperty(ids::fxTarget, target.scope, nullptr);
            copy.setProperty(ids::index, target.index, nullptr);
            mix.appendChild(copy, nullptr);
        }

        juce::ValueTree strip(ids::overlayStrip);
        for (int pad = 0; pad < numPads; ++pad)
            if (description.present[static_cast<size_t>(MixOverlay::padStrip(pad))])
                strip.appendChild(stripEntry(ids::padMix, pad, description.strips[static_cast<size_t>(pad)]),
                                  nullptr);
        for (int group = firstGroup; group <= lastGroup; ++group)
        {
            const auto index = static_cast<size_t>(MixOverlay::groupStrip(group));
            if (description.present[index])
                strip.appendChild(stripEntry(ids::groupMix, group, description.strips[index]), nullptr);
        }
        const auto master = static_cast<size_t>(MixOverlay::masterStrip);
        if (description.present[master])
            strip.appendChild(stripEntry(ids::masterMix, 0, description.strips[master]), nullptr);
        mix.appendChild(strip, nullptr);
        // Stored as 64 bits because the full mask, 4294967295, does not fit a signed 32-bit int.
        mix.setProperty(signatureOpenPads, static_cast<juce::int64>(description.openPads), nullptr);
        signature.appendChild(mix, nullptr);
    }
    return signature;
}
} // namespace

ChainRegistry::ChainRegistry()
{
    mRetired.setDelayMs(defaultRetireDelayMs);
}

ChainRegistry::~ChainRegistry()
{
}

// Works in three stages: describe the mixes the steps name, compare signatures, then build a
// complete map and publish it in one go, so a reader sees either the old overlays or the new ones.
// A changed signature rebuilds every chain, also those of mixes that stayed the same.
void ChainRegistry::rebuild(const juce::ValueTree& steps, const juce::ValueTree& mixes, int maxBlock,
                            double sampleRate)
{
    // False as well when no message manager exists, in which case chains with hosted plug-ins are
    // treated as built on another thread.
    const bool onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
    const std::lock_guard<std::mutex> lock(mMutex);

    std::vector<OverlayDescription> descriptions;
    // Without a usable rate or block size there are no descriptions, so an empty map takes the
    // place of the old overlays.
    if (sampleRate > 0.0 && maxBlock >= 1)
    {
        // The steps, or a song that holds them.
        const auto stepList = steps.hasType(ids::song) ? steps.getChildWithName(ids::steps) : steps;
        // The set builds a mix once however many steps name it: steps that refer to mixes 5, 2 and
        // 5 give one overlay for 2 and one for 5, in that order.
        std::set<int> mixIds;
        for (const auto& step : stepList)
            if (const auto record = SongSteps::readStep(step); record.mixRef.has_value())
                mixIds.insert(*record.mixRef);
        for (const int mixId : mixIds)
        {
            const auto mix = findStoredMix(mixes, mixId);
            if (!mix.isValid())
                continue;
            descriptions.push_back(describeMix(mixId, mix));
        }
    }
    bool anyHosted = false;
    for (const auto& description : descriptions)
        for (const auto& target : description.targets)
            anyHosted = anyHosted || target.hosted;

    auto signature = makeSignature(sampleRate, maxBlock, descriptions);
    // The map is tested too because releaseAll publishes null but keeps the signature; without
    // that test, the next rebuild with equal input would leave the registry empty.
    if (mSignature.isValid() && mSignature.isEquivalentTo(signature) &&
        mMaps.read() != nullptr)
        return;

    auto map = std::make_unique<OverlayMap>();
    for (const auto& description : descriptions)
    {
        auto overlay = std::make_unique<MixOverlay>(takeOverlaySerial());
        overlay->setStrips(description.strips, description.present);
        overlay->setOpenPads(description.openPads);
        for (const auto& target : description.targets)
        {
            auto chain = std::make_unique<EffectChain>();
            chain->setTree(target.chainTree);
            chain->setSidechainBus(mSidechainTable);
            chain->setRenderCounters(mChainCounters);
            chain->setRetireDelayMs(std::max(0, mChainRetireDelayMs));
            // Hosted plug-ins are created on the message thread only.
            if (onMessageThread || !target.hosted)
                chain->setDocumentContext(mDocumentContext);
            chain->prepare(maxBlock, sampleRate);
            chain->flushEffects();
            overlay->fileChain(target.scope, target.index, std::move(chain));
        }
        (*map)[description.mixId] = std::move(overlay);
    }

    mSignature = signature;
    install(std::move(map));

    // The hosted chains built above have no document context yet. The flag tells rebuildDirty to
    // hand it to them, and the cleared signature keeps a later rebuild from taking these overlays
    // as finished. With an incomplete context there is nothing to hand over, and
    // setDocumentContext clears the signature when another one arrives.
    if (!onMessageThread && anyHosted && mDocumentContext.isComplete())
    {
        mDirty.store(true, std::memory_order_release);
        mSignature = juce::ValueTree();
    }
}

void ChainRegistry::install(std::unique_ptr<OverlayMap> map)
{
    // The old map is stamped after the new one is published: every render that may hold the
    // old one has entered by now.
    mMaps.publish(std::move(map));
}

// Publishes an empty map, not null, so lookups find no overlay, and clears the signature so that
// the same song builds again.
void ChainRegistry::reset()
{
    const std::lock_guard<std::mutex> lock(mMutex);
    mSignature = juce::ValueTree();
    install(std::make_unique<OverlayMap>());
}

// Takes the overlays out of use at once. With deferFree the retired objects stay in mRetired for
// purgeRetired to free; otherwise they are taken out here.
void ChainRegistry::releaseAll(bool deferFree)
{
    Retirer::Taken taken;
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mMaps.publish(nullptr);
        if (deferFree)
            mRetired.expire();
        else
            taken = mRetired.takeAll(false);
    }
    // Outside the lock, so that destroying chains and their plug-ins does not hold up other
    // callers of the registry. With deferFree the taken list is empty.
    Retirer::freeNewestFirst(taken);
}

// Chains receive the counters when they are built, so a different pointer clears the signature to
// have the next rebuild replace them. The retirer is given the pointer on every call.
void ChainRegistry::attachEngine(const RenderCounters* counters)
{
    const std::lock_guard<std::mutex> lock(mMutex);
    if (counters != mChainCounters)
        mSignature = juce::ValueTree();
    mChainCounters = counters;
    mRetired.setCounters(counters);
}

void ChainRegistry::setSidechainTable(SidechainKeyBus* table)
{
    const std::lock_guard<std::mutex> lock(mMutex);
    // An unchanged table must return early, or each repeated call would cost a full rebuild and
    // with it the chains' running state.
    if (table == mSidechainTable)
        return;
    mSidechainTable = table;
    mSignature = juce::ValueTree();
}

void ChainRegistry::setDocumentContext(const DocumentContext& context)
{
    const std::lock_guard<std::mutex> lock(mMutex);
    // The same context again (the known plug-ins changed, say) leaves the chains as they are:
    // building them anew would have a song that starts now play its steps' hosted plug-ins
    // only once they have loaded again.
    if (context == mDocumentContext)
    {
        // Unless a hosted plug-in of theirs could not be had before: the changed list may
        // hold it now.
        bool missing = false;
        forEachChainLocked(
            [&missing](EffectChain& chain)
            {
                const auto* list = chain.getPublishedList();
                // Neither loaded nor loading means the plug-in could not be had. One that is still
                // loading does not count, so its chain is not thrown away halfway.
                for (int k = 0; list != nullptr && k < list->count; ++k)
                    if (const auto* hosted = asHostedEffect(list->entries[static_cast<size_t>(k)].effect);
                        hosted != nullptr && !hosted->isLoaded() && !hosted->isLoading())
                        missing = true;
            });
        if (missing)
            mSignature = juce::ValueTree();
        return;
    }
    mDocumentContext = context;
    mSignature = juce::ValueTree();
}

// False means the next rebuild will build even if the song and the mixes are unchanged.
bool ChainRegistry::hasValidSignature() const
{
    const std::lock_guard<std::mutex> lock(mMutex);
    return mSignature.isValid();
}

// The caller must already hold mMutex, which keeps the map from being replaced during the walk.
// After releaseAll there is no map and nothing is visited.
template <typename Function>
void ChainRegistry::forEachChainLocked(Function&& function)
{
    if (mMaps.current() == nullptr)
        return;
    for (auto& [mixId, overlay] : *mMaps.current())
        overlay->forEachChain(function);
}

void ChainRegistry::republishAll()
{
    const std::lock_guard<std::mutex> lock(mMutex);
    forEachChainLocked([](EffectChain& chain) { chain.republishIfActive(); });
}

// A hard reset calls resetEffects on each chain, a soft one flushEffects; the chains and the
// signature stay as they are in both cases.
void ChainRegistry::resetChains(bool hard)
{
    const std::lock_guard<std::mutex> lock(mMutex);
    forEachChainLocked(
        [hard](EffectChain& chain)
        {
            if (hard)
                chain.resetEffects();
            else
                chain.flushEffects();
        });
}

// The function runs with mMutex held. It must not call a registry method that locks, because
// std::mutex is not recursive and the thread would block on itself.
void ChainRegistry::visitChains(const std::function<void(EffectChain&)>& function)
{
    const std::lock_guard<std::mutex> lock(mMutex);
    forEachChainLocked(function);
}

// Completes the chains that rebuild left without a document context and returns how many there
// were. Call it on the message thread, as it lets hosted plug-ins be created and does not check
// the thread itself. The flag is tested before locking, so a call with nothing to do is cheap.
int ChainRegistry::rebuildDirty()
{
    if (!mDirty.load(std::memory_order_acquire))
        return 0;
    const std::lock_guard<std::mutex> lock(mMutex);
    // Returns with the flag still set, so a later call tries again once there are a map and a
    // complete context.
    if (mMaps.current() == nullptr || !mDocumentContext.isComplete())
        return 0;
    // rebuild sets the flag under the same mutex, so a new request cannot slip in between this
    // reset and the work below and get lost.
    mDirty.store(false, std::memory_order_release);

    std::vector<EffectChain*> incomplete;
    forEachChainLocked(
        [&incomplete](EffectChain& chain)
        {
            // Chains that already have a complete context are left alone and keep their running
            // effects.
            if (!chain.getDocumentContext().isComplete())
                incomplete.push_back(&chain);
        });
    for (auto* chain : incomplete)
    {
        chain->setDocumentContext(mDocumentContext);
        chain->rebuildFromTree();
    }
    return static_cast<int>(incomplete.size());
}

int ChainRegistry::countPendingEntries(uint64_t nowMs)
{
    const std::lock_guard<std::mutex> lock(mMutex);
    return mRetired.countDue(nowMs);
}

// What is due by nowMs is collected under the lock but freed after it is released, as destroying
// plug-ins can take long.
int ChainRegistry::purgeRetired(uint64_t nowMs)
{
    Retirer::Taken taken;
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        taken = mRetired.collect(nowMs);
    }
    return Retirer::freeNewestFirst(taken);
}

// Takes no lock, so a render does not wait for a rebuild. Null means no map or no overlay for that
// mix. The overlay belongs to the map, so the pointer must not be kept beyond the render that
// asked for it: a later publish retires that map.
const MixOverlay* ChainRegistry::findOverlay(int mixId) const noexcept
{
    const auto* map = mMaps.read();
    if (map == nullptr)
        return nullptr;
    const auto found = map->find(mixId);
    return found != map->end() ? found->second.get() : nullptr;
}
} // namespace ovra
