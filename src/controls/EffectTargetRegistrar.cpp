/*
 * Mirrors the automatable parameters of running effects into the control registry, one chain at a
 * time. A sync registers what the chain holds now, compares that with the set remembered from its
 * last sync and unregisters what is gone. The remembered sets of all chains are also consulted
 * before removal, because an effect keeps its addresses when it moves between chains.
 */
#include "controls/EffectTargetRegistrar.h"

#include "effects/Effect.h"
#include "model/PadNumbering.h"

namespace ovra
{
EffectTargetRegistrar::EffectTargetRegistrar(IEffectChainControl& effects, ControlRegistry& registry)
    : mEffects(effects)
    , mRegistry(registry)
{
}

EffectTargetRegistrar::~EffectTargetRegistrar()
{
    mEffects.removeChainListener(this);
}

juce::String EffectTargetRegistrar::effectScope(int64_t instanceId)
{
    return "fx." + juce::String(static_cast<juce::int64>(instanceId));
}

void EffectTargetRegistrar::registerAll()
{
    syncChain(EffectChainTarget::Master, 0);
    for (int pad = 0; pad < numPads; ++pad)
        syncChain(EffectChainTarget::Pad, pad);
    for (int group = IEffectChainControl::firstGroup; group <= IEffectChainControl::lastGroup; ++group)
        syncChain(EffectChainTarget::Group, group);
}

void EffectTargetRegistrar::syncChain(EffectChainTarget target, int index)
{
    // The clamped index is used for the lookups and as the map key, so an out-of-range index
    // shares the entry of the chain it is clamped to.
    const int chainIndex = IEffectChainControl::clampIndex(target, index);
    std::set<ControlAddress> current;
    for (const auto instanceId : mEffects.instanceIdsOfChain(target, chainIndex))
    {
        const auto* effect = mEffects.findRunningEffect(target, chainIndex, instanceId);
        if (effect == nullptr)
            continue; // not running yet: the chain's next change registers it
        const auto& table = effect->getParameterTable();
        // The smaller of the two counts bounds the loop, so it never reads past the table.
        const auto count = std::min(static_cast<size_t>(effect->getParamCount()), table.size());
        for (size_t i = 0; i < count; ++i)
        {
            const auto& param = table[i];
            if (!param.automatable)
                continue;
            ControlDescriptor descriptor;
            descriptor.address = ControlAddress::stable(effectScope(instanceId), param.id);
            descriptor.label = param.name;
            descriptor.kind = ControlKind::continuous;
            descriptor.min = param.minValue;
            descriptor.max = param.maxValue;
            descriptor.defaultValue = param.defaultValue;
            descriptor.unit = param.unit;
            descriptor.skew = param.skew;
            descriptor.steps = param.choices.size();
            auto* effects = &mEffects;
            const auto key = param.id;
            // The chain and index are captured by value, so after a move to another chain the same
            // address needs a fresh descriptor; the new chain's sync supplies it.
            descriptor.setter = [effects, target, chainIndex, instanceId, key](float value)
            { effects->setParamLive(target, chainIndex, instanceId, key, value); };
            descriptor.getter = [effects, target, chainIndex, instanceId, key]
            { return effects->getParamLive(target, chainIndex, instanceId, key); };
            current.insert(descriptor.address);
            mRegistry.registerControl(std::move(descriptor));
        }
    }

    auto& registered = mRegistered[{target, chainIndex}];
    // Example: effect 7 moves from pad 2 to group 3. If group 3 is synced first, its set already
    // holds the "fx.7" addresses and the sync of pad 2 leaves them registered; in the other order
    // pad 2 removes them and group 3 registers them again.
    for (const auto& address : registered)
        if (current.count(address) == 0 && !heldByAnotherChain(address, {target, chainIndex}))
            mRegistry.unregisterControl(address);
    registered = std::move(current);
}

// An effect that moved to another chain may have been registered there first: its
// addresses then belong to that chain and stay.
bool EffectTargetRegistrar::heldByAnotherChain(const ControlAddress& address, const ChainKey& except) const
{
    for (const auto& [key, addresses] : mRegistered)
        if (key != except && addresses.count(address) > 0)
            return true;
    return false;
}
} // namespace ovra
