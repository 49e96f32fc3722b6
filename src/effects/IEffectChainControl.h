#pragma once

#include "model/EffectChainTarget.h"
#include "model/IChainStateStore.h"
#include "model/PadNumbering.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace ovra
{
class Effect;

// What the layers below the effects controller (the control targets, the commands) use of it:
// the chain trees, the running effects behind their instance ids, live parameter changes and
// the notification after a chain was applied. The effects controller implements it.
// Message thread.
class IEffectChainControl : public IChainStateStore
{
public:
    class ChainListener
    {
    public:
        virtual ~ChainListener() = default;
        // The chain tree of (target, index) was just applied to its running chain, or one of the
        // chain's hosted plug-ins has finished loading.
        virtual void chainApplied(EffectChainTarget target, int index) = 0;
    };

    static constexpr int firstGroup = ovra::firstGroup;
    static constexpr int lastGroup = ovra::lastGroup;

    // A pad index clamped into 0..31, a group index into 1..32; 0 for the master.
    static int clampIndex(EffectChainTarget target, int index) noexcept;

    // A null listener and one already present are ignored.
    virtual void addChainListener(ChainListener* listener) = 0;
    virtual void removeChainListener(ChainListener* listener) = 0;

    // The instance ids of the chain's slots at positions 0..7, in position order (empty
    // positions and id 0 skipped).
    virtual std::vector<int64_t> instanceIdsOfChain(EffectChainTarget target, int index) const = 0;
    // The running effect with that instance id in the chain's running chain, or null.
    virtual Effect* findRunningEffect(EffectChainTarget target, int index, int64_t instanceId) const = 0;
    // Sets a parameter of the running effect, clamped to its range, without the tree or the
    // history: false when the effect is not running or the value is not finite.
    virtual bool setParamLive(EffectChainTarget target, int index, int64_t instanceId, const juce::String& key,
                              float value) = 0;
    // The running effect's value of the parameter; 0 when the effect or the key is missing.
    virtual float getParamLive(EffectChainTarget target, int index, int64_t instanceId,
                               const juce::String& key) const = 0;
};
} // namespace ovra
