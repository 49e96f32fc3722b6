#pragma once

#include "controls/ControlRegistry.h"
#include "effects/IEffectChainControl.h"

#include <map>
#include <set>
#include <utility>

namespace ovra
{
// Keeps the control registry in step with the effect chains: every automatable parameter of
// every running effect at the positions 0..7 of a chain (master chain, 32 pad chains, 32 group
// chains) is a continuous target
// under scope "fx." and the effect's instance id, id = the parameter's key. The instance id
// follows the effect across slots and chains, so its bindings do too. After every applied
// chain change the chain's parameters are registered afresh, then those that left it are
// unregistered.
//
// Message thread only. The descriptors it registers reach the effects controller, never
// the registrar, so they stay usable (and harmless) after it is gone.
class EffectTargetRegistrar final : public IEffectChainControl::ChainListener
{
public:
    EffectTargetRegistrar(IEffectChainControl& effects, ControlRegistry& registry);
    ~EffectTargetRegistrar() override;

    EffectTargetRegistrar(const EffectTargetRegistrar&) = delete;
    EffectTargetRegistrar& operator=(const EffectTargetRegistrar&) = delete;

    // The master chain, then pads 0..31, then groups 1..32.
    void registerAll();
    void syncChain(EffectChainTarget target, int index);
    void chainApplied(EffectChainTarget target, int index) override { syncChain(target, index); }

    // "fx." and the instance id (negative ids keep their sign).
    static juce::String effectScope(int64_t instanceId);

private:
    using ChainKey = std::pair<EffectChainTarget, int>;

    bool heldByAnotherChain(const ControlAddress& address, const ChainKey& except) const;

    IEffectChainControl& mEffects;
    ControlRegistry& mRegistry;
    std::map<ChainKey, std::set<ControlAddress>> mRegistered;
};
} // namespace ovra
