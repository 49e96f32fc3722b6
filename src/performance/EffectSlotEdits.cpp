/*
 * Edits one effect slot by copying its whole chain, changing the slot in the copy and passing the
 * states before and after on as a single command. The three setters differ only in the change they
 * give to editSlot, which finds the slot, drops edits without effect and chooses between history
 * and direct application. The live chain tree is only read here.
 */
#include "performance/EffectSlotEdits.h"

#include "effects/EffectChainCommand.h"
#include "effects/EffectsController.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/TreeValues.h"

#include <functional>

namespace ovra
{
namespace
{
// Matches the instance id rather than the position, so an edit still reaches its slot after slots
// have been reordered. The returned tree is a handle to the child itself, not a copy, so writing
// to it alters the chain passed in.
juce::ValueTree slotWithInstance(const juce::ValueTree& chain, int64_t instanceId)
{
    for (auto child : chain)
        if (child.hasType(ids::effectSlot) &&
            toInt64Saturating(child.getProperty(ids::effectInstanceId)) == instanceId)
            return child;
    return {};
}

// Applies the change to a copy of the chain holding the slot and records the whole chain
// before and after as one chain edit.
void editSlot(EffectsController& effects, EditHistory* history, EffectChainTarget target, int index,
              int64_t instanceId, const std::function<void(juce::ValueTree&)>& change)
{
    const auto chain = effects.findChainTree(target, index);
    if (!chain.isValid() || !slotWithInstance(chain, instanceId).isValid())
        return;
    const auto before = chain.createCopy();
    auto after = chain.createCopy();
    // Looked up again in the copy: the slot of the live chain would be changed in place, and
    // before and after would then be equal.
    auto slot = slotWithInstance(after, instanceId);
    change(slot);
    // Setting a value the slot already has ends here, so it leaves no empty undo step.
    if (after.isEquivalentTo(before))
        return;
    if (history == nullptr)
        return effects.applyChainState(target, index, after);
    // Chains that belong to no pad are recorded with pad -1.
    const int pad = target == EffectChainTarget::Pad ? index : -1;
    history->perform(new EffectChainCommand(&effects, target, index, before, after), pad, "Effect Change");
}
} // namespace

juce::ValueTree findSlotAt(const EffectsController& effects, EffectChainTarget target, int index,
                           int slotPosition)
{
    const auto chain = effects.findChainTree(target, index);
    int childIndex = 0;
    for (auto child : chain)
    {
        if (!child.hasType(ids::effectSlot))
            continue;
        // childIndex counts effect slots only, not other children, and serves as the position of a
        // slot without a slotIndex. If two slots claim the same position, the first one wins.
        if (readInt(child, ids::slotIndex, childIndex) == slotPosition)
            return child;
        ++childIndex;
    }
    return {};
}

void setSlotParam(EffectsController& effects, EditHistory* history, EffectChainTarget target, int index,
                  int64_t instanceId, const juce::String& paramKey, float value)
{
    // A juce::Identifier must not be built from an empty string.
    if (paramKey.isEmpty())
        return;
    editSlot(effects, history, target, index, instanceId,
             [&paramKey, value](juce::ValueTree& slot)
             {
                 // Creates the parameter child if the slot has none yet; this happens in the copy,
                 // so the live chain stays as it is.
                 auto params = slot.getOrCreateChildWithName(ids::effectParams, nullptr);
                 params.setProperty(juce::Identifier(paramKey), value, nullptr);
             });
}

void setSlotWetDry(EffectsController& effects, EditHistory* history, EffectChainTarget target, int index,
                   int64_t instanceId, float wetDry)
{
    editSlot(effects, history, target, index, instanceId,
             [wetDry](juce::ValueTree& slot)
             { slot.setProperty(ids::wetDry, juce::jlimit(0.0f, 1.0f, wetDry), nullptr); });
}

void setSlotSidechainSource(EffectsController& effects, EditHistory* history, EffectChainTarget target,
                            int index, int64_t instanceId, const juce::String& source)
{
    editSlot(effects, history, target, index, instanceId,
             [&source](juce::ValueTree& slot)
             {
                 if (source.isEmpty())
                     slot.removeProperty(ids::sidechainSource, nullptr);
                 else
                     slot.setProperty(ids::sidechainSource, source, nullptr);
             });
}
} // namespace ovra
