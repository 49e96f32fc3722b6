/*
 * Runs a pad's or group's effects in series, with a message-thread side that edits them and an
 * audio-thread side that renders them. rebuildFromTree turns the tree's children into live slots,
 * reusing effects that still match, and publishActiveSlots copies the enabled ones into a spare
 * list and swaps the published pointer. process reads that pointer once per call, acknowledges the
 * list's generation and runs its entries in place on the buffer. The acknowledged generation flows
 * back: it decides which lists may be refilled and, after a failed publication, when a removed
 * effect may go.
 */
#include "effects/EffectChain.h"

#include "dsp/NonFiniteSamples.h"
#include "effects/EffectFactory.h"
#include "effects/EffectType.h"
#include "realtime/SidechainKeyBus.h"
#include "effects/IHostedEffect.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/TreeValues.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <limits>

namespace ovra
{
namespace
{
// The first id is 1, so 0 is not handed out at the start. Relaxed order is enough, because the ids
// only have to differ and guard no other data.
uint64_t takeChainId() noexcept
{
    static std::atomic<uint64_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

// The type is checked before the conversion, so callers can pass a built-in effect or null and
// simply get null back.
IHostedEffect* asHosted(Effect* effect) noexcept
{
    if (effect == nullptr || effect->getType() != hostedPluginEffectType)
        return nullptr;
    return asHostedEffect(effect);
}

// A number of 0..limit written with the digits 0 to 9 only; -1 otherwise.
int parseDigits(const juce::String& digits, int limit)
{
    if (digits.isEmpty())
        return -1;
    int value = 0;
    for (const auto c : digits)
    {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + static_cast<int>(c - '0');
        // Checking after each digit also keeps the multiplication from overflowing: with limit 31
        // the value never grows past 319 before the text is rejected. Leading zeros pass, so "007"
        // gives 7.
        if (value > limit)
            return -1;
    }
    return value;
}
} // namespace

// All lists are allocated here once. Publishing later only picks and refills one, and the raw
// pointers handed to the audio thread stay valid for the chain's life.
EffectChain::EffectChain()
    : mChainId(takeChainId())
{
    for (auto& list : mSlotLists)
        list = std::make_unique<SlotList>();
}

EffectChain::~EffectChain()
{
    // Nothing may still render through the chain: the published list goes first.
    mPublished.store(nullptr, std::memory_order_release);
    unsubscribeKeys(mSubscribedKeys);
}

// mSubscribedKeys is left as it is, since the published list has not changed. It is tracked even
// while the bus is null, so a bus set later receives the subscriptions the current list needs.
void EffectChain::setSidechainBus(SidechainKeyBus* bus) noexcept
{
    if (bus == mSidechainBus)
        return;
    unsubscribeKeys(mSubscribedKeys);
    mSidechainBus = bus;
    subscribeKeys(mSubscribedKeys);
}

// Two effects that read the same source share one bit, so the chain holds a single subscription
// per source. The range test also keeps the shift defined, as shifting by a negative amount or by
// 64 is not.
uint64_t EffectChain::keysReadBy(const SlotList& list) noexcept
{
    uint64_t keys = 0;
    for (int i = 0; i < list.count; ++i)
    {
        const auto& entry = list.entries[static_cast<size_t>(i)];
        if (entry.effect != nullptr && entry.sidechainSource >= 0 && entry.sidechainSource < 64 &&
            entry.effect->usesSidechain())
            keys |= uint64_t{1} << entry.sidechainSource;
    }
    return keys;
}

void EffectChain::subscribeKeys(uint64_t keys) noexcept
{
    if (mSidechainBus == nullptr)
        return;
    // Each round takes the lowest set bit and then clears it: for binary 101000 it subscribes
    // channel 3, then 5. The loop ends at 0, for which __builtin_ctzll has no defined result.
    for (uint64_t rest = keys; rest != 0; rest &= rest - 1)
        mSidechainBus->subscribe(__builtin_ctzll(rest));
}

void EffectChain::unsubscribeKeys(uint64_t keys) noexcept
{
    if (mSidechainBus == nullptr)
        return;
    for (uint64_t rest = keys; rest != 0; rest &= rest - 1)
        mSidechainBus->unsubscribe(__builtin_ctzll(rest));
}

// Turns a stored source name into a key number, with pads first and groups after them: "pad:5"
// gives 5, and "channel:5" gives 32 + 5 - 1 = 36. Empty text gives -1, which a slot takes as no
// sidechain.
int EffectChain::parseChainId(const juce::String& text)
{
    if (text.startsWith("pad:"))
        return parseDigits(text.substring(4), numPads - 1);
    if (text.startsWith("channel:"))
    {
        const int group = parseDigits(text.substring(8), lastGroup);
        return group >= firstGroup ? numPads + group - firstGroup : -1;
    }
    return -1;
}

void EffectChain::prepare(int blockSize, double sampleRate)
{
    mSampleRate = sampleRate;
    mBlockSize = blockSize;
    // Must be set before the rebuild below, which prepares newly created effects only when the
    // chain counts as prepared.
    mPrepared = true;
    // A block size of 0 or less still gets buffers of one sample, so their pointers can be taken;
    // the effects are given the size as it was passed.
    const int b = std::max(blockSize, 1);

    // setSize keeps the allocation when it is large enough.
    mDryBuffer.setSize(2, b, false, false, true);
    mDryBuffer.clear();
    // The scratch is written before it is read.
    mDelayScratch.setSize(2, b + maxDryDelay, false, false, true);
    constexpr auto lineSize = static_cast<size_t>(DryPathDelay::storageSize);
    // The memory is allocated on the first call only, as one zeroed block for all lines; line i
    // starts at i * lineSize. Its size does not depend on the block size, so later calls can keep
    // it.
    if (mDryDelayStorage == nullptr)
        mDryDelayStorage.calloc(mDryDelays.size() * lineSize);
    for (size_t i = 0; i < mDryDelays.size(); ++i)
        mDryDelays[i].prepare(mDryDelayStorage.get() + i * lineSize);

    // Effects that the rebuild keeps are prepared here, because rebuildFromTree prepares only
    // those it creates.
    for (auto& slot : mSlots)
        if (slot.effect != nullptr)
            slot.effect->prepare(sampleRate, blockSize);

    if (mTree.isValid())
        rebuildFromTree();
    else
        publishActiveSlots();
}

// Does nothing for a built-in effect. Runs for kept effects as well as new ones, so a changed
// document context reaches a plug-in that stays in its slot.
void EffectChain::attachHosted(Effect& effect)
{
    auto* hosted = asHosted(&effect);
    if (hosted == nullptr)
        return;
    hosted->setDocumentContext(mDocumentContext);
    hosted->setReadyCallback(
        [this]
        {
            // Publishes before telling the owner, so the owner's callback already finds the new
            // list in place.
            publishActiveSlots();
            if (mOnHostedReady)
                mOnHostedReady();
        });
    hosted->setSettingsChangedCallback(
        [this, instanceId = effect.getInstanceId()](const juce::String& stepName)
        {
            if (mOnHostedSettingsChanged)
                mOnHostedSettingsChanged(instanceId, stepName);
        });
}

// Works by moving every effect out of the slots, then back in where instance id, type and, for a
// hosted effect, plug-in uid still match. Whatever is not claimed is retired, and only after the
// new list has been published, because the old one still points at it.
void EffectChain::rebuildFromTree()
{
    // 1. The current effects, by instance id (the first slot wins for a repeated id).
    std::map<int64_t, std::unique_ptr<Effect>> oldEffects;
    std::map<int64_t, bool> oldBypass;
    for (auto& slot : mSlots)
    {
        if (slot.effect == nullptr)
            continue;
        oldBypass.emplace(slot.instanceId, slot.bypass);
        if (oldEffects.find(slot.instanceId) == oldEffects.end())
            oldEffects.emplace(slot.instanceId, std::move(slot.effect));
    }

    // 2. Empty every slot; effects with a repeated id are left over.
    std::vector<std::unique_ptr<Effect>> leftovers;
    for (auto& slot : mSlots)
    {
        if (slot.effect != nullptr)
            leftovers.push_back(std::move(slot.effect));
        slot = EffectSlot{};
    }

    // 3. One slot per `effectSlot` child.
    std::array<bool, numSlots> taken{};
    const int numChildren = mTree.isValid() ? mTree.getNumChildren() : 0;
    for (int childIndex = 0; childIndex < numChildren; ++childIndex)
    {
        const auto child = mTree.getChild(childIndex);
        if (!child.hasType(ids::effectSlot))
            continue;

        // A child without a slot index takes its position among the tree's children. An index
        // outside the range is pulled in, so 20 becomes 15.
        int position = std::clamp(readInt(child, ids::slotIndex, childIndex), 0, numSlots - 1);
        if (taken[static_cast<size_t>(position)])
        {
            // Two children asking for the same slot are both kept: the later one moves to the
            // lowest free slot. Once all 16 are taken, further children are dropped.
            const auto free = std::find(taken.begin(), taken.end(), false);
            if (free == taken.end())
                continue;
            position = static_cast<int>(free - taken.begin());
        }
        taken[static_cast<size_t>(position)] = true;

        auto& slot = mSlots[static_cast<size_t>(position)];
        slot.type = effectTypeFromId(child.getProperty(ids::effectType).toString());
        slot.instanceId = toInt64Saturating(child.getProperty(ids::effectInstanceId, 0));
        slot.bypass = static_cast<bool>(child.getProperty(ids::bypass, false));
        const double wetDry = readDouble(child, ids::wetDry, 1.0);
        // A share that is not a number would carry NaN into the signal: it counts as fully wet.
        slot.wetDry = std::isnan(wetDry) ? 1.0f : static_cast<float>(std::clamp(wetDry, 0.0, 1.0));
        slot.sidechainSource = parseChainId(child.getProperty(ids::sidechainSource).toString());
        // The slot keeps the values read so far but holds no effect, so it is not published. An
        // old effect with this instance id stays unclaimed and is retired below.
        if (slot.type == 0)
            continue;

        const int uid = slot.type == hostedPluginEffectType
                            ? readInt(child.getChildWithName(ids::hostedPlugin), ids::pluginUid, 0)
                            : 0;

        auto old = oldEffects.find(slot.instanceId);
        if (old != oldEffects.end() && old->second != nullptr && old->second->getType() == slot.type)
        {
            const auto* hosted = asHosted(old->second.get());
            const bool sameHosted =
                slot.type != hostedPluginEffectType || (hosted != nullptr && hosted->getPluginUid() == uid);
            if (sameHosted)
            {
                slot.effect = std::move(old->second);
                // Erasing the entry means a second child with the same instance id finds nothing
                // to reuse and gets an effect of its own.
                oldEffects.erase(old);
                attachHosted(*slot.effect);
            }
        }

        const bool created = slot.effect == nullptr;
        if (created)
        {
            slot.effect = createEffect(static_cast<EffectType>(slot.type));
            if (slot.effect == nullptr)
                continue;
            // The id has to be set before attachHosted, which copies it into the settings
            // callback; set afterwards, the callback would report the wrong slot.
            slot.effect->setInstanceId(slot.instanceId);
            attachHosted(*slot.effect);
            slot.effect->clearTail();
            if (slot.type != hostedPluginEffectType)
                slot.effect->prepareForStateRestore();
            if (mPrepared)
                slot.effect->prepare(mSampleRate, mBlockSize);
        }

        // Kept effects load the state too, so an edit of their values in the tree reaches them
        // without a new effect being made.
        slot.effect->loadState(child);
        // A new built-in effect plays the values it was given from its first sample, not a
        // glide from its defaults (a hosted plug-in takes its values in its own state).
        if (created && mPrepared && slot.type != hostedPluginEffectType)
            slot.effect->reset();
        slot.effect->setMix(slot.wetDry);
        const auto wasBypassed = oldBypass.find(slot.instanceId);
        // A slot switched on again would otherwise let out what its effect still held from before
        // the bypass.
        if (!slot.bypass && wasBypassed != oldBypass.end() && wasBypassed->second)
            slot.effect->clearBuffers();
    }

    // 4. The new list for the audio thread.
    const bool published = publishActiveSlots();

    // 5. What left the slots waits until nothing can still read it.
    for (auto& [id, effect] : oldEffects)
        retireEffect(std::move(effect), !published, mPublishCounter);
    // Effects whose id an earlier slot already had cannot be matched to a child, so they are
    // retired no matter what the tree says.
    for (auto& effect : leftovers)
        retireEffect(std::move(effect), !published, mPublishCounter);
}

// After a successful publication the test stays empty, and only the retirer's own conditions hold
// the effect. A null effect, left where one was moved back into a slot, is ignored.
void EffectChain::retireEffect(std::unique_ptr<Effect> effect, bool publicationFailed,
                               int32_t counterAtRetirement)
{
    if (effect == nullptr)
        return;
    Retirer::InUseTest inUse;
    if (publicationFailed)
    {
        // The old list, which may name the effect, is still the published one. The effect
        // stays until a newer list is published and the audio thread has taken a list
        // published after this retirement: before that, a render may still be inside the
        // old list.
        inUse = [this, counterAtRetirement]
        {
            // Example: the publication fails while the counter is 7. The effect is held while the
            // counter is still 7, and after list 8 is out, until the acknowledged generation
            // reaches 8.
            return mPublishCounter == counterAtRetirement ||
                   mAcknowledgedGeneration.load(std::memory_order_acquire) <= counterAtRetirement;
        };
    }
    mRetired.retire(std::move(effect), std::move(inUse));
}

// Fills a list the audio thread cannot be reading and makes it the published one. On failure
// nothing changes, the counter included, which is what retireEffect's test relies on.
bool EffectChain::publishActiveSlots()
{
    const auto* published = mPublished.load(std::memory_order_acquire);
    const int32_t acknowledged = mAcknowledgedGeneration.load(std::memory_order_acquire);
    SlotList* list = nullptr;
    for (auto& candidate : mSlotLists)
    {
        if (candidate.get() == published)
            continue;
        // With generation 12 acknowledged, lists 1 to 11 can be refilled, but 12 itself may still
        // be in use by a render, hence the strict comparison. If no render ever runs, the
        // acknowledged value stays 0 and each publication uses up an unused list, so the 33rd
        // fails.
        if (candidate->generation == 0 || candidate->generation < acknowledged)
        {
            list = candidate.get();
            break;
        }
    }
    if (list == nullptr)
        return false;

    int count = 0;
    for (const auto& slot : mSlots)
    {
        if (slot.effect == nullptr || slot.bypass)
            continue;
        list->entries[static_cast<size_t>(count)] = {slot.effect.get(), slot.sidechainSource};
        ++count;
    }
    // Clears the entries left from the list's earlier use, so no pointer to an effect that has
    // since been removed stays behind.
    for (int i = count; i < numSlots; ++i)
        list->entries[static_cast<size_t>(i)] = {};
    list->count = count;
    ++mPublishCounter;
    list->generation = mPublishCounter;

    // The new list's keys are wanted before it can be read; the old list's keys stay wanted
    // until it is replaced, so a source both lists read is never dropped in between.
    const uint64_t keys = keysReadBy(*list);
    // Only differences touch the bus. Going from sources 0 and 3 to 3 and 5 subscribes 5 here,
    // drops 0 after the store and leaves 3 alone.
    subscribeKeys(keys & ~mSubscribedKeys);
    // The release store pairs with the acquire load in process: a render that sees this pointer
    // also sees the entries and count written above.
    mPublished.store(list, std::memory_order_release);
    unsubscribeKeys(mSubscribedKeys & ~keys);
    mSubscribedKeys = keys;
    return true;
}

// With no enabled effect nothing is published, which spares a list and leaves the current one in
// place.
void EffectChain::republishIfActive()
{
    for (const auto& slot : mSlots)
    {
        if (slot.effect != nullptr && !slot.bypass)
        {
            publishActiveSlots();
            return;
        }
    }
}

void EffectChain::clearDryDelays() noexcept
{
    for (auto& line : mDryDelays)
        line.clear();
}

// The effects stay in their slots and the published list stays in place; only what they hold is
// reset. The flag decides whether retired effects are freed in this call or left for a later
// purge.
void EffectChain::releaseResources(bool deferRetired)
{
    for (auto& slot : mSlots)
        if (slot.effect != nullptr)
            slot.effect->reset();
    clearDryDelays();
    if (deferRetired)
        mRetired.dropTimeConditions();
    else
        mRetired.freeAll(true); // an effect a published list may still name stays
}

void EffectChain::resetEffects()
{
    for (auto& slot : mSlots)
        if (slot.effect != nullptr)
            slot.effect->reset();
    clearDryDelays();
}

// Unlike resetEffects, leaves hosted plug-ins untouched, going by the type stored in the slot.
void EffectChain::flushEffects()
{
    for (auto& slot : mSlots)
        if (slot.effect != nullptr && slot.type != hostedPluginEffectType)
            slot.effect->reset();
    clearDryDelays();
}

// A bypassed plug-in that is still loading does not hold the answer back, and a chain without
// effects counts as ready.
bool EffectChain::allHostedEffectsReady() const
{
    for (const auto& slot : mSlots)
    {
        if (slot.effect == nullptr || slot.bypass)
            continue;
        const auto* hosted = asHosted(slot.effect.get());
        if (hosted != nullptr && hosted->isLoading())
            return false;
    }
    return true;
}

// Stricter than collectSlots about plug-ins: a hosted effect that reports neither loading nor
// loaded is left out here but listed there.
std::vector<int64_t> EffectChain::activeInstanceIds() const
{
    std::vector<int64_t> result;
    for (const auto& slot : mSlots)
    {
        if (slot.effect == nullptr || slot.bypass)
            continue;
        if (slot.effect->getType() == hostedPluginEffectType)
        {
            const auto* hosted = asHosted(slot.effect.get());
            if (hosted == nullptr || !hosted->isLoaded())
                continue;
        }
        result.push_back(slot.instanceId);
    }
    return result;
}

std::vector<int64_t> EffectChain::collectSlots() const
{
    std::vector<int64_t> result;
    for (const auto& slot : mSlots)
    {
        if (slot.effect == nullptr || slot.bypass)
            continue;
        const auto* hosted = asHosted(slot.effect.get());
        if (hosted != nullptr && hosted->isLoading())
            continue;
        result.push_back(slot.instanceId);
    }
    return result;
}

Effect* EffectChain::findEffect(int64_t instanceId) const
{
    for (const auto& slot : mSlots)
        if (slot.effect != nullptr && slot.instanceId == instanceId)
            return slot.effect.get();
    return nullptr;
}

// The first slot with this id settles the answer: if it is bypassed or its mix is off, the result
// is -120 even when a later slot repeats the id.
float EffectChain::meterDbOf(int64_t instanceId) const
{
    for (const auto& slot : mSlots)
    {
        if (slot.effect == nullptr || slot.instanceId != instanceId)
            continue;
        if (!slot.bypass && slot.effect->getMix() > mixOff)
            return slot.effect->getMeterDb();
        return -120.0f;
    }
    return -120.0f;
}

bool EffectChain::hasActiveSlots() const noexcept
{
    const auto* list = mPublished.load(std::memory_order_acquire);
    return list != nullptr && list->count > 0;
}

int EffectChain::publishedLatencySamples() const noexcept
{
    const auto* list = mPublished.load(std::memory_order_acquire);
    if (list == nullptr)
        return 0;
    int total = 0;
    for (int i = 0; i < list->count; ++i)
    {
        const auto* effect = list->entries[static_cast<size_t>(i)].effect;
        // process does not run an effect whose mix is this low, so its latency does not delay the
        // signal and must not be counted.
        if (effect != nullptr && effect->getMix() > mixOff)
            total += effect->getLatencySamples();
    }
    return total;
}

namespace
{
// The sum of one measure over the published entries whose mix is above mixOff, held to int.
template <typename Measure>
int sumOverAudibleEntries(const EffectChain::SlotList* list, float mixOff, Measure measure) noexcept
{
    if (list == nullptr)
        return 0;
    // The sum is kept in 64 bits and cut at the end, so very long tails cannot wrap: two of
    // 2000000000 samples give 2147483647. A negative measure counts as 0.
    int64_t total = 0;
    for (int i = 0; i < list->count; ++i)
    {
        const auto* effect = list->entries[static_cast<size_t>(i)].effect;
        if (effect != nullptr && effect->getMix() > mixOff)
            total += std::max(0, measure(*effect));
    }
    return static_cast<int>(std::min<int64_t>(total, std::numeric_limits<int>::max()));
}
} // namespace

int EffectChain::publishedTailSamples() const noexcept
{
    // The effects run in series: one's tail runs through the next, so the tails add up.
    return sumOverAudibleEntries(mPublished.load(std::memory_order_acquire), mixOff,
                                 [](const Effect& effect) noexcept { return effect.getTailSamples(); });
}

int EffectChain::publishedTailGapSamples() const noexcept
{
    return sumOverAudibleEntries(mPublished.load(std::memory_order_acquire), mixOff,
                                 [](const Effect& effect) noexcept { return effect.getTailGapSamples(); });
}

void EffectChain::zeroNonFiniteSamples(juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    if (numSamples <= 0 || buffer.hasBeenCleared())
        return;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        if (containsNonFinite(buffer.getReadPointer(c), numSamples))
            zeroNonFinite(buffer.getWritePointer(c), numSamples);
}

void EffectChain::process(juce::AudioBuffer<float>& buffer, int numSamples, int blockOffset,
                          const BlockTransportInfo* transport) noexcept
{
    if (transport == nullptr)
    {
        // The cast picks the overload that does the work; a bare nullptr would choose the one that
        // takes no transport.
        process(buffer, numSamples, blockOffset, static_cast<const EffectTransportInfo*>(nullptr));
        return;
    }
    const EffectTransportInfo info{transport->bpm, transport->ppqAtBlockStart, transport->isPlaying};
    process(buffer, numSamples, blockOffset, &info);
}

// The pointer is loaded once and used to the end, so a list published meanwhile takes effect at
// the next call. Each entry works on the buffer in place, so its output is the next entry's input.
void EffectChain::process(juce::AudioBuffer<float>& buffer, int numSamples, int blockOffset,
                          const EffectTransportInfo* transport) noexcept
{
    const SlotList* list = mPublished.load(std::memory_order_acquire);
    if (list == nullptr)
        return;
    // Acknowledged before the early return, since an empty list must also release the older ones.
    // Without this, publishActiveSlots would run out of lists while the chain is idle.
    mAcknowledgedGeneration.store(list->generation, std::memory_order_release);
    if (list->count == 0 || mDryBuffer.getNumChannels() < 2)
        return; // nothing active, or not prepared yet

    EffectTransportInfo local;
    const EffectTransportInfo* blockTransport = nullptr;
    if (transport != nullptr)
    {
        local = *transport;
        // Moves the position from the start of the engine's block to this buffer's first sample:
        // at 120 bpm, 48000 Hz and offset 256 it adds 120 / 60 * 256 / 48000, about 0.0107 quarter
        // notes. The caller's transport is not changed.
        if (blockOffset > 0 && local.bpm > 0.0 && mSampleRate > 0.0)
            local.ppqPosition += local.bpm / 60.0 * blockOffset / mSampleRate;
        blockTransport = &local;
    }

    // The dry copy has room for the prepared block only, so samples beyond it are left
    // unprocessed. A negative count becomes 0.
    const int n = std::max(0, std::min({numSamples, mDryBuffer.getNumSamples(), buffer.getNumSamples()}));
    const int ch = std::min(2, buffer.getNumChannels());
    // No NaN or infinity enters an effect or leaves a slot: one would poison the effects'
    // recursive state and every later block.
    zeroNonFiniteSamples(buffer, n);

    for (int i = 0; i < list->count; ++i)
    {
        const auto& entry = list->entries[static_cast<size_t>(i)];
        Effect* effect = entry.effect;
        if (effect == nullptr)
            continue;
        const float wet = effect->getMix();
        const bool mixing = wet > mixOff && wet < mixFull;

        const float* sidechain = nullptr;
        if (mSidechainBus != nullptr && entry.sidechainSource >= 0 && entry.sidechainSource < 64 &&
            effect->usesSidechain() && blockOffset >= 0)
            sidechain = mSidechainBus->readKey(entry.sidechainSource, blockOffset, n);

        const int latency = effect->getLatencySamples();
        // Has to come before the effect runs, which overwrites the input in the buffer. The line
        // is also fed while the effect is fully wet or off, but gives a dry signal only while
        // mixing. One scratch buffer serves all entries because they run one after another.
        if (latency > 0 && ch > 0)
        {
            float* dry[2] = {mDryBuffer.getWritePointer(0), mDryBuffer.getWritePointer(1)};
            mDryDelays[static_cast<size_t>(i)].process(
                buffer, ch, n, latency, mixing && n > 0 ? dry : nullptr, mDelayScratch.getWritePointer(0));
        }

        // Fully wet needs no dry signal, so the copy and the mix are skipped.
        if (wet >= mixFull)
        {
            effect->process(buffer, n, blockTransport, sidechain);
            zeroNonFiniteSamples(buffer, n);
            continue;
        }
        // The buffer passes through unchanged. The effect is emptied so that nothing old sounds
        // when its share is raised again.
        if (wet <= mixOff)
        {
            effect->clearBuffers();
            continue;
        }

        // Without latency the dry signal is simply the input, kept here before the effect
        // overwrites it. For silent input the dry buffer is marked cleared, which lets the mix
        // below skip it.
        if (latency <= 0)
        {
            if (buffer.hasBeenCleared())
                mDryBuffer.clear();
            else
                for (int c = 0; c < ch; ++c)
                    juce::FloatVectorOperations::copy(mDryBuffer.getWritePointer(c), buffer.getReadPointer(c),
                                                      n);
        }
        effect->process(buffer, n, blockTransport, sidechain);
        zeroNonFiniteSamples(buffer, n);

        // Both marks are read before the loop, because taking a write pointer for the first
        // channel drops the buffer's mark and the second channel would then go another way.
        const bool bufferClear = buffer.hasBeenCleared();
        const bool dryClear = mDryBuffer.hasBeenCleared();
        // The result is wet * output + (1 - wet) * dry. With wet 0.25, an output of 0.8 and a dry
        // sample of 0.4 this gives 0.2 + 0.3 = 0.5.
        for (int c = 0; c < ch; ++c)
        {
            if (!bufferClear)
                juce::FloatVectorOperations::multiply(buffer.getWritePointer(c), wet, n);
            if (n > 0 && !dryClear)
            {
                // A cleared buffer holds only zeros, so the scaled dry signal can be written
                // straight over it instead of being added.
                if (bufferClear)
                    juce::FloatVectorOperations::copyWithMultiply(
                        buffer.getWritePointer(c), mDryBuffer.getReadPointer(c), 1.0f - wet, n);
                else
                    juce::FloatVectorOperations::addWithMultiply(buffer.getWritePointer(c),
                                                                 mDryBuffer.getReadPointer(c), 1.0f - wet, n);
            }
        }
    }
}
} // namespace ovra
