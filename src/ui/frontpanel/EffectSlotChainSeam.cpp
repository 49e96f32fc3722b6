/*
 * Edits a chain by copying its tree twice, changing one copy and handing both over as the before
 * and after states. The live tree is only read here, so a refused edit leaves no trace. Adding
 * first proves that the slot position is free and then takes a fresh instance id; removing looks a
 * slot up by that id. Both end in one shared step that either records an undoable command or
 * applies the new state directly.
 */
#include "ui/frontpanel/EffectSlotChainSeam.h"

#include "effects/EffectChain.h"
#include "effects/EffectChainCommand.h"
#include "effects/EffectType.h"
#include "effects/EffectsController.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/TreeValues.h"

#include <algorithm>

namespace ovra
{
namespace
{
// One more than every instance id any chain of the project holds, so the new effect's id
// names it alone (control addresses and the running chains find effects by it).
int64_t nextInstanceId(const EffectsController& effects)
{
    // Starting from 0 gives the first effect of an empty project the id 1, which leaves 0 free to
    // mean that no effect was added.
    int64_t highest = 0;
    const auto scan = [&highest, &effects](EffectChainTarget target, int index)
    {
        for (auto id : effects.instanceIdsOfChain(target, index))
            highest = std::max(highest, id);
    };
    scan(EffectChainTarget::Master, 0);
    for (int pad = 0; pad < 32; ++pad)
        scan(EffectChainTarget::Pad, pad);
    for (int group = EffectsController::firstGroup; group <= EffectsController::lastGroup; ++group)
        scan(EffectChainTarget::Group, group);
    return highest + 1;
}

// The command carries both whole states, so undo and redo need no knowledge of the single slot.
// The pad number goes to the history for a pad chain only; master and group chains pass -1.
void applyChainEdit(EffectsController& effects, EditHistory* history, EffectChainTarget target, int index,
                    const juce::ValueTree& before, const juce::ValueTree& after, const juce::String& name)
{
    if (history == nullptr)
        return effects.applyChainState(target, index, after);
    const int pad = target == EffectChainTarget::Pad ? index : -1;
    history->perform(new EffectChainCommand(&effects, target, index, before, after), pad, name);
}
} // namespace

int64_t addEffectToChain(EffectsController& effects, EditHistory* history, EffectChainTarget target,
                         int index, int type, int position)
{
    if (position < 0 || position >= EffectChain::numSlots || type < 1 || type > numEffectTypes ||
        type == hostedPluginEffectType)
        return 0;
    const auto current = effects.findChainTree(target, index);
    // A chain with no tree yet counts as an empty one. A ValueTree is a handle to shared data, so
    // before and after must be separate copies, or the new slot would show up in both.
    const auto before = current.isValid() ? current.createCopy() : juce::ValueTree(ids::effectChain);
    auto after = before.createCopy();
    int used = 0;
    int childIndex = 0;
    for (const auto child : after)
    {
        if (!child.hasType(ids::effectSlot))
            continue;
        // A slot without a stored index counts as standing at its place among the effect slots, so
        // the third one is taken to hold position 2.
        if (readInt(child, ids::slotIndex, childIndex) == position)
            return 0;
        ++used;
        ++childIndex;
    }
    if (used >= EffectChain::numSlots)
        return 0;
    const int64_t instanceId = nextInstanceId(effects);
    const auto typeId = effectIdFromType(type);
    juce::ValueTree slot(ids::effectSlot);
    slot.setProperty(ids::effectType, typeId, nullptr);
    // juce::var has no constructor for long, which is what int64_t is on some platforms, so the
    // cast keeps the call unambiguous.
    slot.setProperty(ids::effectInstanceId, static_cast<juce::int64>(instanceId), nullptr);
    slot.setProperty(ids::slotIndex, position, nullptr);
    slot.setProperty(ids::wetDry, 1.0, nullptr);
    slot.setProperty(ids::bypass, false, nullptr);
    // The slot goes to the end whatever its position; the slot index tells where it stands, not
    // the child order.
    after.appendChild(slot, nullptr);
    applyChainEdit(effects, history, target, index, before, after, "Add " + typeId);
    return instanceId;
}

bool removeEffectFromChain(EffectsController& effects, EditHistory* history, EffectChainTarget target,
                           int index, int64_t instanceId)
{
    const auto current = effects.findChainTree(target, index);
    if (!current.isValid() || instanceId == 0)
        return false;
    const auto before = current.createCopy();
    auto after = before.createCopy();
    for (auto child : after)
    {
        if (!child.hasType(ids::effectSlot) ||
            toInt64Saturating(child.getProperty(ids::effectInstanceId)) != instanceId)
            continue;
        const auto typeId = child.getProperty(ids::effectType).toString();
        // The function returns right after this edit, because the loop must not go on over a child
        // list that has just changed.
        after.removeChild(child, nullptr);
        applyChainEdit(effects, history, target, index, before, after, "Remove " + typeId);
        return true;
    }
    return false;
}
} // namespace ovra
