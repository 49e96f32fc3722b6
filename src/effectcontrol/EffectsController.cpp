/*
 * Edits the effect chains of the pads, the groups and the master, which are stored as value trees
 * in the project state, and connects those trees to the chains running in the engine. An edit
 * changes a copy of a chain's tree, and the states before and after go to the undo history as one
 * command; applyChainState is the way a state gets into the project, the running chain and the
 * listeners. Live parameter changes bypass that path and go straight to the running effect. Stored
 * slots and running effects are matched by instance ids, which come from one counter for all
 * chains. When the children of the state have been replaced, rebindAllChains has to run before the
 * trees and the engine match again.
 */
#include "effectcontrol/EffectsController.h"

#include "effects/Effect.h"
#include "effects/EffectChain.h"
#include "effects/EffectChainActivity.h"
#include "effects/EffectChainCommand.h"
#include "effects/EffectFactory.h"
#include "engine/AudioEngine.h"
#include "hosting/HostedEffect.h"
#include "hosting/HostedPluginDescription.h"
#include "model/EditHistory.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "model/TreeEnsure.h"
#include "model/TreeValues.h"
#include "platform/LogLine.h"
#include "processor/settings/EffectPresetStore.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>

namespace ovra
{
namespace
{
constexpr int positionsNamed = 8; // the positions control targets and macros name
// The counter stops here, because one more step would overflow a signed value; nextInstanceId then
// looks for unused ids instead.
constexpr int64_t largestInstanceId = std::numeric_limits<int64_t>::max();

// A slot without the property reads as 0, which the searches over running effects and control
// targets treat as having no id.
int64_t instanceIdOf(const juce::ValueTree& slot)
{
    return slot.hasProperty(ids::effectInstanceId) ? toInt64Saturating(slot.getProperty(ids::effectInstanceId))
                                                   : 0;
}

int typeOfSlot(const juce::ValueTree& slot)
{
    return effectTypeFromId(slot.getProperty(ids::effectType).toString());
}

// The default mix of a new built-in slot: the vinyl's is the single-precision 0.2.
double defaultWetDryOf(EffectType type)
{
    // Widened from float this is about 0.200000003, not the double 0.2, so it equals what
    // clampedWet gives for a mix of 0.2f.
    return type == EffectType::vinyl ? static_cast<double>(0.2f) : 1.0;
}

// Limits first and widens afterwards: 1.5 is stored as 1.0 and -0.5 as 0.0.
double clampedWet(float wet)
{
    return static_cast<double>(juce::jlimit(0.0f, 1.0f, wet));
}

// A new slot's properties, in the order the project writes them.
juce::ValueTree newSlot(int position, const juce::String& typeId, int64_t instanceId, double wetDry)
{
    juce::ValueTree slot(ids::effectSlot);
    slot.setProperty(ids::slotIndex, position, nullptr);
    slot.setProperty(ids::effectType, typeId, nullptr);
    // The cast picks the one integer type that a property value accepts at this width; where
    // int64_t is a different built-in type, the conversion would be ambiguous.
    slot.setProperty(ids::effectInstanceId, static_cast<juce::int64>(instanceId), nullptr);
    slot.setProperty(ids::bypass, false, nullptr);
    slot.setProperty(ids::wetDry, wetDry, nullptr);
    return slot;
}

// Lets a temporary effect of the type write its default state into the slot.
void writeDefaultState(juce::ValueTree& slot, EffectType type, int64_t instanceId)
{
    // The effect exists for this call alone and joins no running chain. A type for which nothing
    // is created leaves the slot as it was.
    if (auto effect = createEffect(type))
    {
        effect->setInstanceId(instanceId);
        effect->saveState(slot);
    }
}
} // namespace

EffectsController::EffectsController(juce::ValueTree state, IPadManager& padManager, AudioEngine& engine,
                                     EditHistory& history)
    : mState(std::move(state))
    , mPadManager(padManager)
    , mEngine(engine)
    , mHistory(history)
{
    // A ValueTree is a handle to shared data, so changes made through these two members are
    // changes to the project itself. rebindAllChains fetches them again.
    mChannelEffects = ensureChild(mState, ids::channelEffects);
    mMasterEffects = ensureChild(mState, ids::masterEffects);
}

EffectsController::~EffectsController()
{
    // The running chains outlive the controller: their callbacks must not reach it.
    auto forget = [](EffectChain& chain)
    {
        chain.setHostedReadyCallback({});
        chain.setHostedSettingsCallback({});
    };
    forget(mEngine.masterEffectChain());
    for (int group = firstGroup; group <= lastGroup; ++group)
        forget(mEngine.groupEffectChain(group));
    for (int pad = 0; pad < numPads; ++pad)
        forget(mEngine.padEffectChain(pad));
}

//==============================================================================
juce::ValueTree EffectsController::findChainTree(EffectChainTarget target, int index) const
{
    const int clamped = clampIndex(target, index);
    switch (target)
    {
        case EffectChainTarget::Pad:
            return mPadManager.padParameters(clamped).getTree().getChildWithName(ids::effectChain);
        case EffectChainTarget::Group:
            // Group chains are found by their stored number, not by their place among the
            // children, so they may have been added in any order. A chain without a number reads
            // as -1.
            for (const auto& chain : mChannelEffects)
                if (chain.hasType(ids::channelChain) && readInt(chain, ids::channelIndex, -1) == clamped)
                    return chain;
            return {};
        case EffectChainTarget::Master:
            return mMasterEffects;
    }
    return {};
}

// Gives the stored chain, adding an empty one to the project when there is none. The addition uses
// no undo manager, so it makes no undo step of its own.
juce::ValueTree EffectsController::getOrCreateChainTree(EffectChainTarget target, int index)
{
    if (auto chain = findChainTree(target, index); chain.isValid())
        return chain;

    const int clamped = clampIndex(target, index);
    switch (target)
    {
        case EffectChainTarget::Pad:
        {
            juce::ValueTree chain(ids::effectChain);
            auto padTree = mPadManager.padParameters(clamped).getTree();
            // Without a pad tree there is nothing to attach to: the caller then gets a detached
            // chain, and what is written into it does not reach the project.
            if (padTree.isValid())
                padTree.appendChild(chain, nullptr);
            return chain;
        }
        case EffectChainTarget::Group:
        {
            juce::ValueTree chain(ids::channelChain);
            chain.setProperty(ids::channelIndex, clamped, nullptr);
            mChannelEffects.appendChild(chain, nullptr);
            return chain;
        }
        case EffectChainTarget::Master:
            // Reached when the member handle is invalid, for instance after rebindAllChains found
            // no master child in the state.
            mMasterEffects = ensureChild(mState, ids::masterEffects);
            return mMasterEffects;
    }
    return {};
}

// Builds a detached, empty chain of the type the target uses. performChainEdit takes it as the
// state before the edit when the project holds no chain yet, so that the step leads back to an
// empty chain and not to an invalid tree.
juce::ValueTree EffectsController::emptyChainTree(EffectChainTarget target, int index) const
{
    switch (target)
    {
        case EffectChainTarget::Pad:
            return juce::ValueTree(ids::effectChain);
        case EffectChainTarget::Group:
        {
            juce::ValueTree chain(ids::channelChain);
            chain.setProperty(ids::channelIndex, clampIndex(target, index), nullptr);
            return chain;
        }
        case EffectChainTarget::Master:
            break;
    }
    return juce::ValueTree(ids::masterEffects);
}

EffectChain& EffectsController::runningChain(EffectChainTarget target, int index) const
{
    const int clamped = clampIndex(target, index);
    switch (target)
    {
        case EffectChainTarget::Pad:
            return mEngine.padEffectChain(clamped);
        case EffectChainTarget::Group:
            return mEngine.groupEffectChain(clamped);
        case EffectChainTarget::Master:
            break;
    }
    return mEngine.masterEffectChain();
}

// Brings a whole chain state into the project and the engine. The order matters: the tree is
// complete before the running chain gets it and rebuilds from it, and the listeners are told last,
// so they find both already changed.
void EffectsController::applyChainState(EffectChainTarget target, int index, const juce::ValueTree& state)
{
    // This tree is filled in place and not exchanged for the given one, so it keeps its parent in
    // the project, and handles to it, such as mMasterEffects, go on pointing at the current data.
    auto chainTree = getOrCreateChainTree(target, index);
    // Copying a tree onto itself would empty it before the copy.
    if (chainTree != state)
        chainTree.copyPropertiesAndChildrenFrom(state, nullptr);
    // A group's chain is found by its number: a state without one must not lose it.
    if (target == EffectChainTarget::Group)
        chainTree.setProperty(ids::channelIndex, clampIndex(target, index), nullptr);
    // A state from elsewhere (a stored mix, another command) may hold ids the counter has not
    // handed out: none of them may be handed out again.
    updateMaxInstanceId(chainTree);

    auto& chain = runningChain(target, index);
    chain.setTree(chainTree);
    // Wired before the rebuild, so that a plug-in which becomes ready during it already finds the
    // callbacks for this target.
    wireHostedReadyFanOut(chain, target, index);
    chain.rebuildFromTree();
    notifyChainApplied(target, index);
}

void EffectsController::wireHostedReadyFanOut(EffectChain& chain, EffectChainTarget target, int index)
{
    const int clamped = clampIndex(target, index);
    // The callbacks keep the target and its number, not a tree, and look the tree up when they
    // run; a chain tree that has been replaced in the meantime is therefore no problem. Plug-in
    // states are stored before the listeners are told, so a listener reading the slots sees them.
    chain.setHostedReadyCallback(
        [this, target, clamped]
        {
            takeStartedPluginStates(target, clamped);
            notifyChainApplied(target, clamped);
        });
    chain.setHostedSettingsCallback([this, target, clamped](int64_t instanceId, const juce::String& undoName)
                                    { recordHostedSettings(target, clamped, instanceId, undoName); });
}

// A plug-in that has just started from its slot holds that slot's settings: its state, as the
// plug-in now writes it, goes into the slot (the tree's values stay), so that an undo back to
// this slot gives the plug-in this state again. The state is no counted change of the project.
void EffectsController::takeStartedPluginStates(EffectChainTarget target, int index)
{
    // Value trees have no locking and the project's are edited on the message thread, so a call
    // from another thread stores nothing.
    if (!juce::MessageManager::existsAndIsCurrentThread())
        return;
    auto chain = findChainTree(target, index);
    const auto& running = runningChain(target, index);
    // The loop variable is a copy of the handle, not of the slot: writes through it land in the
    // project.
    for (auto slot : chain)
    {
        // A slot that already holds a state keeps it. The state is thus taken once, after the
        // first start, and later starts leave the slot alone.
        if (!slot.hasType(ids::effectSlot) || slot.hasProperty(ids::opaqueState))
            continue;
        // The cast gives null both for a missing effect and for a built-in one, so those slots are
        // passed over, as are plug-ins that are not loaded yet.
        if (auto* hosted = dynamic_cast<HostedEffect*>(running.findEffect(instanceIdOf(slot)));
            hosted != nullptr && hosted->isLoaded())
            hosted->captureStateText(slot);
    }
}

void EffectsController::recordHostedSettings(EffectChainTarget target, int index, int64_t instanceId,
                                             const juce::String& undoName)
{
    // The effect comes from the running chain and the slot from the project, matched by id. If
    // either is missing or the plug-in is not loaded, there is nothing to compare and no step is
    // made.
    auto* hosted = dynamic_cast<HostedEffect*>(runningChain(target, index).findEffect(instanceId));
    auto live = findSlotById(findChainTree(target, index), instanceId);
    if (hosted == nullptr || !hosted->isLoaded() || !live.isValid())
        return;
    // The step goes back to the settings last recorded, every value of them included.
    hosted->writeRecord(live);
    // performChainEdit copies the live slot, just set to the last record, as the state before; the
    // mutator puts the current settings into the state after. If the two are equivalent, the
    // history gets no step.
    performChainEdit(target, index, undoName,
                     [hosted, instanceId](juce::ValueTree& chain)
                     {
                         // This looks in the copy, not in the project. The plain plug-in pointer
                         // is still good here because the mutator runs inside performChainEdit,
                         // before the history is given the command.
                         auto slot = findSlotById(chain, instanceId);
                         if (slot.isValid())
                             hosted->captureSettings(slot);
                     });
}

void EffectsController::writeHostedSettings(EffectChainTarget target, int index, juce::ValueTree& slots) const
{
    // The slots passed in may be a detached copy, as in saveChainPreset: a copy keeps its instance
    // ids, so the running plug-ins are still found. Slots without a running hosted plug-in keep
    // what they hold.
    const auto& running = runningChain(target, index);
    for (auto slot : slots)
        if (slot.hasType(ids::effectSlot))
            if (const auto* hosted = dynamic_cast<const HostedEffect*>(running.findEffect(instanceIdOf(slot))))
                hosted->writeSettings(slot);
}

void EffectsController::notifyChainApplied(EffectChainTarget target, int index)
{
    const int clamped = clampIndex(target, index);
    // Goes through a copy, because a listener may add or remove listeners while it is being told.
    // Each one is looked up again before its call: if A removes B, B is skipped, and one added
    // meanwhile waits for the next notice.
    const auto listeners = mListeners;
    for (auto* listener : listeners)
        if (std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end())
            listener->chainApplied(target, clamped);
}

// Null and repeated registrations are ignored, so one removal is enough to end the notices.
void EffectsController::addChainListener(ChainListener* listener)
{
    if (listener != nullptr && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

// The list holds plain pointers and does not own the listeners, so a listener has to be removed
// before it is destroyed. Removing one that is not registered changes nothing.
void EffectsController::removeChainListener(ChainListener* listener)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
}

bool EffectsController::chainHasActiveEffect(const juce::ValueTree& chain) const
{
    // The namespace is needed: the bare name would find this member first, and it would call
    // itself without end.
    return ovra::chainHasActiveEffect(chain);
}

//==============================================================================
juce::ValueTree EffectsController::findSlotAt(EffectChainTarget target, int index, int position) const
{
    // A missing chain is an invalid tree without children, so the result is an invalid slot too.
    // If two slots claim the position, the first in tree order is returned.
    for (const auto& slot : findChainTree(target, index))
        if (slot.hasType(ids::effectSlot) && readInt(slot, ids::slotIndex, -1) == position)
            return slot;
    return {};
}

// Returns a handle into the chain it is given: with a project tree, changes to the slot reach the
// project; with a mutator's copy they stay in the copy. Of slots sharing an id it finds the first,
// which is why renumberDamagedInstanceIds keeps ids distinct.
juce::ValueTree EffectsController::findSlotById(const juce::ValueTree& chain, int64_t instanceId)
{
    for (const auto& slot : chain)
        if (slot.hasType(ids::effectSlot) && instanceIdOf(slot) == instanceId)
            return slot;
    return {};
}

// Gives the position a new slot may take, or -1. A negative request means the lowest free one; any
// other request is granted as asked or refused, not moved elsewhere. With 0 and 2 taken, -1 gives
// 1, while 2 gives -1.
int EffectsController::findFreeSlotIndex(const juce::ValueTree& chain, int requestedPosition)
{
    // Each position offered here must also exist in the running chain.
    static_assert(shownPositions <= EffectChain::numSlots);
    std::array<bool, shownPositions> taken{};
    for (const auto& slot : chain)
    {
        if (!slot.hasType(ids::effectSlot))
            continue;
        const int position = readInt(slot, ids::slotIndex, -1);
        // Slots outside the shown positions, or without a position, take up no room; the test also
        // keeps a stray stored number from indexing past the array.
        if (position >= 0 && position < shownPositions)
            taken[static_cast<size_t>(position)] = true;
    }
    if (requestedPosition < 0)
    {
        for (int position = 0; position < shownPositions; ++position)
            if (!taken[static_cast<size_t>(position)])
                return position;
        return -1;
    }
    if (requestedPosition >= shownPositions)
        return -1;
    return taken[static_cast<size_t>(requestedPosition)] ? -1 : requestedPosition;
}

bool EffectsController::isChainFull(EffectChainTarget target, int index) const
{
    // Counts shown positions alone, so a chain can have hidden slots and still not be full.
    return findFreeSlotIndex(findChainTree(target, index), -1) < 0;
}

int EffectsController::hiddenSlotCount(const juce::ValueTree& chain)
{
    int hidden = 0;
    for (const auto& slot : chain)
    {
        if (!slot.hasType(ids::effectSlot))
            continue;
        // A slot without a position reads as -1 and counts as hidden. removeHiddenEffects uses the
        // same test, so the two must change together for the count to match what gets removed.
        const int position = readInt(slot, ids::slotIndex, -1);
        if (position < 0 || position >= shownPositions)
            ++hidden;
    }
    return hidden;
}

//==============================================================================
bool EffectsController::performChainEdit(EffectChainTarget target, int index, const juce::String& undoName,
                                         const std::function<void(juce::ValueTree&)>& mutator)
{
    // Copies are needed because handles share their data: without them, the state before would
    // change along with the edit. The mutator sees the second copy alone, so the project stays as
    // it is until the command is performed.
    const auto existing = findChainTree(target, index);
    const auto before = existing.isValid() ? existing.createCopy() : emptyChainTree(target, index);
    auto after = before.createCopy();
    if (mutator)
        mutator(after);
    // Another copy, so that a handle the mutator may have kept cannot alter the recorded state.
    // The mutator runs once, and the command holds its result, so ids drawn inside it are fixed
    // from here on.
    auto recorded = after.createCopy();

    // Called for its effect: afterwards the project has a chain tree, even if the edit turns out
    // to change nothing.
    getOrCreateChainTree(target, index);
    // An edit that changes nothing, such as one for an unknown id or a value already set, leaves
    // no empty step in the history.
    if (before.isEquivalentTo(recorded))
        return true;

    // The history is told which pad the step belongs to; -1 stands for a group or master edit.
    const int pad = target == EffectChainTarget::Pad ? index : -1;
    mHistory.perform(new EffectChainCommand(this, target, index, before, recorded), pad, undoName);
    return true;
}

int64_t EffectsController::nextInstanceId()
{
    // Counts up while it can, which also keeps the ids of removed slots from coming back. The
    // search for gaps is the fallback once the counter is at its limit.
    if (mLastInstanceId < largestInstanceId)
        return ++mLastInstanceId;
    return lowestFreeInstanceId();
}

int64_t EffectsController::lowestFreeInstanceId() const
{
    std::set<int64_t> used;
    for (const auto& chain : allChainTrees())
        for (const auto& slot : chain)
            if (slot.hasType(ids::effectSlot))
                used.insert(instanceIdOf(slot));
    // Stored mixes hold slots of their own, whose ids return to the chains when a mix is applied,
    // so those ids count as used as well.
    for (const auto& mix : mState.getChildWithName(ids::mixes))
        for (const auto& fx : mix)
            if (fx.hasType(ids::mixFx))
                for (const auto& slot : fx)
                    if (slot.hasType(ids::effectSlot))
                        used.insert(instanceIdOf(slot));
    int64_t candidate = 1;
    // Relies on the set's ascending order: the first gap ends the search. With 1, 2 and 4 used,
    // the candidate goes from 1 to 3 and stops at 4, giving 3. Ids of 0 and below are skipped.
    for (const auto id : used)
    {
        if (id < candidate)
            continue;
        if (id > candidate)
            break;
        ++candidate;
    }
    return candidate;
}

int64_t EffectsController::addEffect(EffectChainTarget target, int index, EffectType type, int position)
{
    // The chain is created even if the effect then finds no room. The position is settled before
    // an id is drawn, so a refused effect uses up no id and returns 0.
    const auto chainTree = getOrCreateChainTree(target, index);
    const int free = findFreeSlotIndex(chainTree, position);
    if (free < 0)
        return 0;
    const int64_t id = nextInstanceId();
    const int typeNumber = static_cast<int>(type);
    const auto typeId = effectIdFromType(typeNumber);
    performChainEdit(target, index, "Add " + typeId,
                     [free, typeId, id, type](juce::ValueTree& chain)
                     {
                         auto slot = newSlot(free, typeId, id, defaultWetDryOf(type));
                         // The default parameters become part of the recorded state, so the slot
                         // is complete in the step that adds it.
                         writeDefaultState(slot, type, id);
                         chain.appendChild(slot, nullptr);
                     });
    return id;
}

int64_t EffectsController::addHostedEffect(EffectChainTarget target, int index,
                                           const juce::PluginDescription& description, int position)
{
    // Instruments and Audio Unit generators make sound instead of processing an input, so they
    // have no place in an effect chain. Generators are recognised by the category in their
    // identifier.
    if (description.isInstrument || description.fileOrIdentifier.startsWith("AudioUnit:Generators/"))
        return 0;
    const auto chainTree = getOrCreateChainTree(target, index);
    const int free = findFreeSlotIndex(chainTree, position);
    if (free < 0)
        return 0;
    const int64_t id = nextInstanceId();
    // Used for the step's name alone; a plug-in without a name still gets its description stored
    // as it was given.
    const auto name = description.name.isNotEmpty() ? description.name : juce::String("Plugin");
    performChainEdit(target, index, "Add " + name,
                     [free, id, description](juce::ValueTree& chain)
                     {
                         // No default state is written, unlike for a built-in effect, since the
                         // plug-in is not running yet. takeStartedPluginStates fills it in after
                         // the start.
                         auto slot = newSlot(free, effectIdFromType(hostedPluginEffectType), id, 1.0);
                         hosted::writeDescriptionToTree(slot, description, hosted::hostedFormatVersion);
                         chain.appendChild(slot, nullptr);
                     });
    return id;
}

void EffectsController::removeEffect(EffectChainTarget target, int index, int64_t instanceId)
{
    performChainEdit(target, index, "Remove effect",
                     [instanceId](juce::ValueTree& chain)
                     {
                         // The other slots keep their positions, so a gap stays behind, which the
                         // next effect added without a requested position can fill.
                         if (auto slot = findSlotById(chain, instanceId); slot.isValid())
                             chain.removeChild(slot, nullptr);
                     });
}

void EffectsController::removeHiddenEffects(EffectChainTarget target, int index)
{
    performChainEdit(target, index, "Remove hidden effects",
                     [](juce::ValueTree& chain)
                     {
                         // Runs backwards because a removal shifts the later children down: going
                         // forwards, removing child 2 would move child 3 into its place and the
                         // loop would step over it.
                         for (int i = chain.getNumChildren(); --i >= 0;)
                         {
                             const auto slot = chain.getChild(i);
                             const int position = readInt(slot, ids::slotIndex, -1);
                             if (slot.hasType(ids::effectSlot) && (position < 0 || position >= shownPositions))
                                 chain.removeChild(i, nullptr);
                         }
                     });
}

void EffectsController::reorderEffect(EffectChainTarget target, int index, int64_t instanceId, int newPosition)
{
    const int to = juce::jlimit(0, EffectChain::numSlots - 1, newPosition);
    performChainEdit(target, index, "Reorder effect",
                     [instanceId, to](juce::ValueTree& chain)
                     {
                         auto slot = findSlotById(chain, instanceId);
                         if (!slot.isValid())
                             return;
                         const int from = readInt(slot, ids::slotIndex, -1);
                         // A slot without a position is not moved, because the exchange below
                         // would hand its missing position to the other slot.
                         if (from < 0 || from == to)
                             return;
                         // The move is an exchange, not a shift: with A, B and C at 0, 1 and 2,
                         // moving A to 2 gives C, B, A. If the target position is free, only the
                         // moved slot changes.
                         for (auto other : chain)
                             if (other.hasType(ids::effectSlot) && other != slot &&
                                 readInt(other, ids::slotIndex, -1) == to)
                                 other.setProperty(ids::slotIndex, from, nullptr);
                         slot.setProperty(ids::slotIndex, to, nullptr);
                     });
}

void EffectsController::setBypass(EffectChainTarget target, int index, int64_t instanceId, bool bypassed)
{
    performChainEdit(target, index, bypassed ? "Bypass effect" : "Enable effect",
                     [instanceId, bypassed](juce::ValueTree& chain)
                     {
                         if (auto slot = findSlotById(chain, instanceId); slot.isValid())
                             slot.setProperty(ids::bypass, bypassed, nullptr);
                     });
}

void EffectsController::setWetDry(EffectChainTarget target, int index, int64_t instanceId, float wet)
{
    // A mix that is not a number would pass any clamp unchanged.
    if (!std::isfinite(wet))
        return;
    performChainEdit(target, index, "Set wet/dry",
                     [instanceId, wet](juce::ValueTree& chain)
                     {
                         if (auto slot = findSlotById(chain, instanceId); slot.isValid())
                             slot.setProperty(ids::wetDry, clampedWet(wet), nullptr);
                     });
}

void EffectsController::setHostedKnobParams(EffectChainTarget target, int index, int64_t instanceId,
                                            const juce::StringArray& paramNames)
{
    performChainEdit(target, index, "Assign plugin knob",
                     [instanceId, paramNames](juce::ValueTree& chain)
                     {
                         auto slot = findSlotById(chain, instanceId);
                         if (!slot.isValid())
                             return;
                         const auto old = HostedEffect::readKnobParameterList(slot);
                         auto params = slot.getChildWithName(ids::effectParams);
                         // A knob given a different parameter drops the value the slot stores for
                         // that parameter; knobs that keep their name or become empty leave the
                         // values alone. Going from "a", "b" to "a", "c" removes the value of "c".
                         // Past the end of the old list old[i] is an empty string, so a name there
                         // counts as new.
                         for (int i = 0; i < paramNames.size() && i < HostedEffect::knobCount; ++i)
                             if (paramNames[i].isNotEmpty() && paramNames[i] != old[i] && params.isValid())
                                 params.removeProperty(juce::Identifier(paramNames[i]), nullptr);
                         HostedEffect::writeKnobParameterList(slot, paramNames, nullptr);
                     });
}

void EffectsController::setSidechainSource(EffectChainTarget target, int index, int64_t instanceId,
                                           const juce::String& source)
{
    // A source of nothing but spaces counts as empty and clears the setting. Clearing removes the
    // property, so the slot looks like one that never had a sidechain.
    const auto trimmed = source.trim();
    performChainEdit(target, index, trimmed.isNotEmpty() ? "Set sidechain" : "Clear sidechain",
                     [instanceId, trimmed](juce::ValueTree& chain)
                     {
                         auto slot = findSlotById(chain, instanceId);
                         if (!slot.isValid())
                             return;
                         if (trimmed.isEmpty())
                             slot.removeProperty(ids::sidechainSource, nullptr);
                         else
                             slot.setProperty(ids::sidechainSource, trimmed, nullptr);
                     });
}

// Falls back on the key itself when the effect is not running, is built in, or shows no name for
// the parameter.
juce::String EffectsController::paramStepName(EffectChainTarget target, int index, int64_t instanceId,
                                              const juce::String& paramKey) const
{
    // A plug-in's parameters are keyed by their numbers; the step says the name it shows.
    if (const auto* effect = findRunningEffect(target, index, instanceId);
        effect != nullptr && effect->getType() == hostedPluginEffectType)
        for (const auto& descriptor : effect->getParameterTable())
            if (descriptor.id == paramKey && descriptor.name.isNotEmpty())
                return "Set " + descriptor.name;
    return "Set " + paramKey;
}

void EffectsController::setParam(EffectChainTarget target, int index, int64_t instanceId,
                                 const juce::String& paramKey, float value)
{
    // An empty key names no property; a value that is not a number would be stored as it is
    // (the value is deliberately not clamped here).
    if (paramKey.isEmpty() || !std::isfinite(value))
        return;
    // A hosted slot takes the plug-in's whole settings with the value.
    auto* hosted = dynamic_cast<HostedEffect*>(findRunningEffect(target, index, instanceId));
    // Sets the live slot to the plug-in's last record before performChainEdit copies it, so that
    // the state before the step holds the plug-in's settings and not just the one value.
    // recordHostedSettings does the same.
    if (hosted != nullptr && hosted->isLoaded())
        if (auto live = findSlotById(findChainTree(target, index), instanceId); live.isValid())
            hosted->writeRecord(live);
    performChainEdit(target, index, paramStepName(target, index, instanceId, paramKey),
                     [hosted, instanceId, paramKey, value](juce::ValueTree& chain)
                     {
                         auto slot = findSlotById(chain, instanceId);
                         if (!slot.isValid())
                             return;
                         // Captured before the value is written, so that the new value is the one
                         // that remains if the capture stores the same parameter.
                         if (hosted != nullptr && hosted->isLoaded())
                             hosted->captureSettings(slot);
                         auto params = slot.getChildWithName(ids::effectParams);
                         if (!params.isValid())
                         {
                             params = juce::ValueTree(ids::effectParams);
                             slot.appendChild(params, nullptr);
                         }
                         params.setProperty(juce::Identifier(paramKey), static_cast<double>(value), nullptr);
                     });
}

//==============================================================================
Effect* EffectsController::findRunningEffect(EffectChainTarget target, int index, int64_t instanceId) const
{
    return runningChain(target, index).findEffect(instanceId);
}

namespace
{
int parameterIndexOf(const Effect& effect, const juce::String& key)
{
    const auto& table = effect.getParameterTable();
    // Bounded by the parameter count and by the table's size, so an index found here fits both the
    // table and the effect's own value calls.
    for (int i = 0; i < effect.getParamCount() && i < static_cast<int>(table.size()); ++i)
        if (table[static_cast<size_t>(i)].id == key)
            return i;
    return -1;
}
} // namespace

// Changes the running effect without an undo step and without writing the project tree. False
// means that the effect is not running or the value is not finite; an unknown key gives true,
// though nothing is set.
bool EffectsController::setParamLive(EffectChainTarget target, int index, int64_t instanceId,
                                     const juce::String& paramKey, float value)
{
    auto* effect = findRunningEffect(target, index, instanceId);
    if (effect == nullptr || !std::isfinite(value))
        return false;
    const int param = parameterIndexOf(*effect, paramKey);
    if (param < 0)
        return true;
    const auto& descriptor = effect->getParameterTable()[static_cast<size_t>(param)];
    // With a range of 0 to 1, a value of 1.5 becomes 1. This form also has a defined result for a
    // range whose minimum lies above its maximum, which std::clamp does not.
    const float v = value < descriptor.minValue ? descriptor.minValue : std::min(value, descriptor.maxValue);
    // Read before the value is replaced, and compared with the limited value: a control pushed
    // further past the end of its range counts as no change.
    const bool changed = effect->getValue(param) != v;
    effect->setValue(param, v);
    effect->setParameter(param, v);
    // A hosted plug-in's value is saved as the plug-in holds it (with its state): the project
    // has changed, though no undo step records a value from MIDI or the host.
    if (changed && dynamic_cast<HostedEffect*>(effect) != nullptr)
        mEngine.notifyExternalEdit();
    return true;
}

float EffectsController::getParamLive(EffectChainTarget target, int index, int64_t instanceId,
                                      const juce::String& key) const
{
    const auto* effect = findRunningEffect(target, index, instanceId);
    const int param = effect != nullptr ? parameterIndexOf(*effect, key) : -1;
    // A missing effect and an unknown key both give 0, which a caller cannot tell from a parameter
    // that stands at 0.
    return param >= 0 ? effect->getValue(param) : 0.0f;
}

std::vector<int64_t> EffectsController::instanceIdsOfChain(EffectChainTarget target, int index) const
{
    // The ids come in order of position, not in tree order. Empty positions are left out, so an
    // index into the result is not a position: slots at 0 and 3 give two entries.
    std::vector<int64_t> found;
    for (int position = 0; position < positionsNamed; ++position)
        if (const auto slot = findSlotAt(target, index, position); slot.isValid())
            if (const auto id = instanceIdOf(slot); id != 0)
                found.push_back(id);
    return found;
}

//==============================================================================
std::vector<juce::ValueTree> EffectsController::allChainTrees() const
{
    // The order, master, then groups, then pads, decides which slot keeps a repeated id in
    // renumberDamagedInstanceIds: the first one met.
    std::vector<juce::ValueTree> chains;
    if (mMasterEffects.isValid())
        chains.push_back(mMasterEffects);
    for (const auto& chain : mChannelEffects)
        if (chain.hasType(ids::channelChain))
            chains.push_back(chain);
    for (int pad = 0; pad < numPads; ++pad)
        if (auto chain = findChainTree(EffectChainTarget::Pad, pad); chain.isValid())
            chains.push_back(chain);
    return chains;
}

void EffectsController::updateMaxInstanceId(const juce::ValueTree& chain)
{
    for (const auto& slot : chain)
        if (slot.hasType(ids::effectSlot))
            raiseInstanceCounter(instanceIdOf(slot));
}

void EffectsController::raiseInstanceCounter(int64_t atLeast) noexcept
{
    // Raises the counter and does not lower it, so a chain with small ids cannot bring back
    // numbers already handed out.
    mLastInstanceId = std::max(mLastInstanceId, atLeast);
}

// A file may hold ids at or below 0 (which match no slot) or the same id twice (an edit of
// one would change the other): those slots get fresh ids. Ids are raised first, so the fresh
// ones lie above every id the project keeps.
void EffectsController::renumberDamagedInstanceIds()
{
    const auto chains = allChainTrees();
    for (const auto& chain : chains)
        updateMaxInstanceId(chain);

    std::set<int64_t> seen;
    // The copied handles refer to the project's own slots, so the new ids are written straight
    // into the project, without an undo step.
    for (auto chain : chains)
        for (auto slot : chain)
        {
            if (!slot.hasType(ids::effectSlot))
                continue;
            const auto id = instanceIdOf(slot);
            // The insertion succeeds the first time an id is met, so that slot keeps it. If the
            // master holds 5, a pad holds 5 and 0, and the highest id is 9, the pad's slots become
            // 10 and 11.
            if (id > 0 && seen.insert(id).second)
                continue;
            const auto fresh = nextInstanceId();
            seen.insert(fresh);
            slot.setProperty(ids::effectInstanceId, static_cast<juce::int64>(fresh), nullptr);
            platform::logLine("Effects", "effect instance id " + juce::String(static_cast<juce::int64>(id)) +
                                         (id > 0 ? " (repeated)" : " (not above 0)") + " renumbered to " +
                                         juce::String(static_cast<juce::int64>(fresh)));
        }
}

// Connects the running chains to the trees now in the state. Ids are repaired before a chain is
// bound, because running effects are found by id, and every tree is in place before the first
// rebuild.
void EffectsController::rebindAllChains()
{
    // Fetched again because the members may still point at children that are no longer part of the
    // state. Nothing is created here, so a missing child leaves an invalid handle.
    mChannelEffects = mState.getChildWithName(ids::channelEffects);
    mMasterEffects = mState.getChildWithName(ids::masterEffects);
    renumberDamagedInstanceIds();

    // Sets the tree and the callbacks without rebuilding; the rebuilds follow together once the
    // loops are done.
    auto bind = [this](EffectChain& chain, EffectChainTarget target, int index, const juce::ValueTree& tree)
    {
        chain.setTree(tree);
        wireHostedReadyFanOut(chain, target, index);
    };
    bind(mEngine.masterEffectChain(), EffectChainTarget::Master, 0, mMasterEffects);
    for (int group = firstGroup; group <= lastGroup; ++group)
        bind(mEngine.groupEffectChain(group), EffectChainTarget::Group, group,
             findChainTree(EffectChainTarget::Group, group));
    for (int pad = 0; pad < numPads; ++pad)
        bind(mEngine.padEffectChain(pad), EffectChainTarget::Pad, pad, findChainTree(EffectChainTarget::Pad, pad));

    mEngine.rebuildAllEffectChains();
    mEngine.masterEffectChain().rebuildFromTree();
}

// Gives each running chain an invalid tree in place of its project tree and rebuilds it from that.
// rebindAllChains makes the connection again. The callbacks set earlier are not cleared here; the
// destructor does that.
void EffectsController::detachAllChains()
{
    mEngine.masterEffectChain().setTree({});
    for (int group = firstGroup; group <= lastGroup; ++group)
        mEngine.groupEffectChain(group).setTree({});
    for (int pad = 0; pad < numPads; ++pad)
        mEngine.padEffectChain(pad).setTree({});
    mEngine.rebuildAllEffectChains();
    mEngine.masterEffectChain().rebuildFromTree();
}

// Writes the present settings of the hosted plug-ins directly into the project's slots, chain by
// chain, without an undo step.
void EffectsController::captureHostedStates()
{
    captureHostedStatesOfChain(EffectChainTarget::Master, 0);
    for (int group = firstGroup; group <= lastGroup; ++group)
        captureHostedStatesOfChain(EffectChainTarget::Group, group);
    for (int pad = 0; pad < numPads; ++pad)
        captureHostedStatesOfChain(EffectChainTarget::Pad, pad);
}

void EffectsController::captureHostedStatesOfChain(EffectChainTarget target, int index)
{
    auto chain = findChainTree(target, index);
    if (!chain.isValid())
        return;
    auto& running = runningChain(target, index);
    for (auto slot : chain)
    {
        if (!slot.hasType(ids::effectSlot))
            continue;
        const auto id = instanceIdOf(slot);
        if (id == 0)
            continue;
        // Unlike takeStartedPluginStates, this includes slots that already hold a state, so an
        // older one is brought up to date.
        if (auto* hosted = dynamic_cast<HostedEffect*>(running.findEffect(id)))
            hosted->captureSettings(slot);
    }
}

juce::String EffectsController::describeAllChains(int64_t instanceId) const
{
    // A slot without an id reads as 0, so a search for 0 would otherwise name some unrelated slot.
    if (instanceId == 0)
        return {};
    if (auto text = describeInstanceInChain(EffectChainTarget::Master, 0, instanceId, "Master"); text.isNotEmpty())
        return text;
    // Pads count from 0 in the code and from 1 in the text, while groups show their own number.
    for (int pad = 0; pad < numPads; ++pad)
        if (auto text = describeInstanceInChain(EffectChainTarget::Pad, pad, instanceId, "Pad " + juce::String(pad + 1));
            text.isNotEmpty())
            return text;
    for (int group = firstGroup; group <= lastGroup; ++group)
        if (auto text =
                describeInstanceInChain(EffectChainTarget::Group, group, instanceId, "Group " + juce::String(group));
            text.isNotEmpty())
            return text;
    return {};
}

juce::String EffectsController::describeInstanceInChain(EffectChainTarget target, int index, int64_t instanceId,
                                                        const juce::String& label) const
{
    // Looks at the named positions alone, so an effect beyond them gets no text. An effect at
    // position 1 of the third pad reads "Pad 3 FX 2" followed by its name.
    for (int position = 0; position < positionsNamed; ++position)
    {
        const auto slot = findSlotAt(target, index, position);
        if (!slot.isValid() || instanceIdOf(slot) != instanceId)
            continue;
        const int type = typeOfSlot(slot);
        auto name = effectMenuName(type);
        // Slots of hosted plug-ins share one type, so the menu name cannot tell them apart; the
        // running plug-in's own name is used when it has one.
        if (type == hostedPluginEffectType)
            if (const auto* hosted = dynamic_cast<const HostedEffect*>(runningChain(target, index).findEffect(instanceId));
                hosted != nullptr && hosted->getDescription().name.isNotEmpty())
                name = hosted->getDescription().name;
        return label + " FX " + juce::String(position + 1) + " " + name;
    }
    return {};
}

//==============================================================================
EffectPresetStore& EffectsController::presetStore()
{
    // Created on first use, so mPresetFile has to be set before then: a later change does not
    // reach a store that already exists.
    if (mPresetStore == nullptr)
        mPresetStore = mPresetFile == juce::File() ? std::make_unique<EffectPresetStore>()
                                                   : std::make_unique<EffectPresetStore>(mPresetFile);
    return *mPresetStore;
}

bool EffectsController::saveEffectPreset(const juce::String& name, EffectChainTarget target, int index,
                                         int64_t instanceId)
{
    // A copy, so that writing the plug-in's settings below does not change the project. Copying an
    // invalid slot gives an invalid one, and with nothing to save the result is true; false can
    // come from the store alone.
    auto slot = findSlotById(getOrCreateChainTree(target, index), instanceId).createCopy();
    if (!slot.isValid())
        return true;
    const int type = typeOfSlot(slot);
    if (type == noEffectType)
        return true;
    // A hosted plug-in's values as it holds them now.
    if (const auto* hosted = dynamic_cast<const HostedEffect*>(findRunningEffect(target, index, instanceId)))
        hosted->writeSettings(slot);
    const auto wet = static_cast<float>(readDouble(slot, ids::wetDry, 1.0));
    return presetStore().savePreset(name, type, slot.getChildWithName(ids::effectParams), wet);
}

bool EffectsController::saveChainPreset(const juce::String& name, EffectChainTarget target, int index)
{
    // A copy of the chain with its hosted plug-ins' settings as they are now.
    auto chain = getOrCreateChainTree(target, index).createCopy();
    // The copy still has the instance ids of the running effects, which is how their settings are
    // found.
    writeHostedSettings(target, index, chain);
    std::vector<juce::ValueTree> slots;
    for (const auto& slot : chain)
        if (slot.hasType(ids::effectSlot) && typeOfSlot(slot) != noEffectType)
            slots.push_back(slot);
    // Children stand in the order they were added, which need not be the order of their positions.
    // applyChainPreset numbers slots in the order it meets them, so they are sorted here; slots
    // with equal positions keep their tree order.
    std::stable_sort(slots.begin(), slots.end(),
                     [](const juce::ValueTree& a, const juce::ValueTree& b)
                     { return readInt(a, ids::slotIndex, 0) < readInt(b, ids::slotIndex, 0); });
    return presetStore().saveChainPreset(name, slots);
}

bool EffectsController::deletePreset(const juce::String& name, int effectType)
{
    // A preset without an effect type is a chain preset.
    return effectType != noEffectType ? presetStore().deletePreset(name, effectType)
                                      : presetStore().deleteChainPreset(name);
}

void EffectsController::applyEffectPreset(EffectChainTarget target, int index, int64_t instanceId,
                                          const juce::ValueTree& preset)
{
    if (!preset.isValid())
        return;
    const auto wet = static_cast<float>(readDouble(preset, ids::wetDry, 1.0));
    const auto params = preset.getChildWithName(ids::effectParams).createCopy();
    performChainEdit(target, index, "Apply preset",
                     [instanceId, wet, params](juce::ValueTree& chain)
                     {
                         auto slot = findSlotById(chain, instanceId);
                         if (!slot.isValid())
                             return;
                         // The old parameters are removed as a whole, not merged, so a value the
                         // preset lacks does not linger from the earlier setting.
                         if (auto old = slot.getChildWithName(ids::effectParams); old.isValid())
                             slot.removeChild(old, nullptr);
                         // Copied once more because a tree can have just one parent. A preset
                         // without parameters leaves an empty set.
                         slot.appendChild(params.isValid() ? params.createCopy() : juce::ValueTree(ids::effectParams),
                                          nullptr);
                         const bool reverb = typeOfSlot(slot) == effectTypeNumber(EffectType::reverb);
                         // A reverb slot gets a full mix whatever the preset stores; other types
                         // get the stored mix, or 1.0 if there is none.
                         slot.setProperty(ids::wetDry, reverb ? 1.0 : clampedWet(wet), nullptr);
                     });
}

// Replaces the whole chain with slots built anew from the preset, as one undo step. Each slot
// starts from its type's default state, and what the preset holds is laid over it.
void EffectsController::applyChainPreset(EffectChainTarget target, int index, const juce::ValueTree& preset)
{
    if (!preset.isValid())
        return;
    const auto copy = preset.createCopy();
    performChainEdit(target, index, "Apply chain preset",
                     [this, copy](juce::ValueTree& chain)
                     {
                         chain.removeAllChildren(nullptr);
                         // Counts the slots kept, and serves as their position, so skipped
                         // children leave no gap: an effect, an unknown type and another effect
                         // end up at 0 and 1.
                         int n = 0;
                         for (const auto& child : copy)
                         {
                             // Stops at the shown positions, so a long preset produces no hidden
                             // slots.
                             if (n >= shownPositions)
                                 break;
                             if (!child.hasType(ids::effectSlot))
                                 continue;
                             const int type = typeOfSlot(child);
                             if (type == noEffectType)
                                 continue;
                             // Ids stored in the preset are not used: applying it to two chains
                             // would otherwise give both the same ids.
                             const auto id = nextInstanceId();
                             const bool reverb = type == effectTypeNumber(EffectType::reverb);
                             const auto wet = static_cast<float>(readDouble(child, ids::wetDry, 1.0));
                             auto slot = juce::ValueTree(ids::effectSlot);
                             slot.setProperty(ids::slotIndex, n, nullptr);
                             slot.setProperty(ids::effectType, child.getProperty(ids::effectType), nullptr);
                             slot.setProperty(ids::effectInstanceId, static_cast<juce::int64>(id), nullptr);
                             slot.setProperty(ids::bypass, static_cast<bool>(child.getProperty(ids::bypass, false)),
                                              nullptr);
                             slot.setProperty(ids::wetDry, reverb ? 1.0 : clampedWet(wet), nullptr);
                             if (child.hasProperty(ids::sidechainSource))
                                 slot.setProperty(ids::sidechainSource, child.getProperty(ids::sidechainSource),
                                                  nullptr);
                             // The plate's knobs as they were saved, six names at most.
                             if (child.hasProperty(ids::hostedKnobParams))
                                 HostedEffect::writeKnobParameterList(slot, HostedEffect::readKnobParameterList(child),
                                                                      nullptr);
                             // Comes before the state, plug-in and parameters of the preset, which
                             // would be overwritten by the defaults if the order were reversed.
                             writeDefaultState(slot, static_cast<EffectType>(type), id);
                             // A chain preset comes from a file the user may have edited: only a
                             // state that decodes is handed on to the effect.
                             juce::MemoryBlock decoded;
                             if (child.hasProperty(ids::opaqueState) &&
                                 Effect::decodeStateText(child.getProperty(ids::opaqueState).toString(), decoded))
                                 slot.setProperty(ids::opaqueState, child.getProperty(ids::opaqueState), nullptr);
                             if (const auto plugin = child.getChildWithName(ids::hostedPlugin); plugin.isValid())
                             {
                                 // Removed first, since with two children of this type a lookup by
                                 // name would find the first, not the preset's.
                                 if (auto own = slot.getChildWithName(ids::hostedPlugin); own.isValid())
                                     slot.removeChild(own, nullptr);
                                 slot.appendChild(plugin.createCopy(), nullptr);
                             }
                             if (const auto values = child.getChildWithName(ids::effectParams); values.isValid())
                             {
                                 // Merged value by value, unlike in applyEffectPreset: a parameter
                                 // that the preset does not mention keeps the default written
                                 // above.
                                 auto params = slot.getChildWithName(ids::effectParams);
                                 if (!params.isValid())
                                 {
                                     params = juce::ValueTree(ids::effectParams);
                                     slot.appendChild(params, nullptr);
                                 }
                                 for (int i = 0; i < values.getNumProperties(); ++i)
                                 {
                                     const auto key = values.getPropertyName(i);
                                     params.setProperty(key, values.getProperty(key), nullptr);
                                 }
                             }
                             chain.appendChild(slot, nullptr);
                             ++n;
                         }
                     });
}
} // namespace ovra
