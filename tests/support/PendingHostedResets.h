#pragma once

// The hosted plug-ins' resets a live render leaves to the message thread: whether one still
// waits in any chain of an engine (the pads', the groups', the master's and the stored mixes'),
// and the message thread's turns that carry them out.

#include "effects/ChainRegistry.h"
#include "effects/EffectChain.h"
#include "engine/AudioEngine.h"
#include "hosting/HostedEffect.h"
#include "model/PadNumbering.h"
#include "support/MessagePump.h"

namespace ovra::test
{
inline bool chainWaitsForHostedReset(const EffectChain& chain)
{
    for (int i = 0; i < EffectChain::numSlots; ++i)
        if (const auto* hosted = dynamic_cast<const HostedEffect*>(chain.getSlot(i).effect.get()))
            if (hosted->isResetPending())
                return true;
    return false;
}

inline bool engineWaitsForHostedReset(AudioEngine& engine)
{
    for (int pad = 0; pad < numPads; ++pad)
        if (chainWaitsForHostedReset(engine.padEffectChain(pad)))
            return true;
    for (int group = firstGroup; group <= lastGroup; ++group)
        if (chainWaitsForHostedReset(engine.groupEffectChain(group)))
            return true;
    if (chainWaitsForHostedReset(engine.masterEffectChain()))
        return true;
    bool waits = false;
    if (const auto* map = engine.getChainRegistry().getPublishedMap())
        for (const auto& [mixId, overlay] : *map)
            overlay->forEachChain([&waits](const EffectChain& chain) { waits = waits || chainWaitsForHostedReset(chain); });
    return waits;
}

// A test that renders on the message thread, as a live render, gives the message thread the
// turns the running program's message thread takes beside the device: until every reset asked
// for is done. False when one still waits after the limit.
inline bool letPendingHostedResetsRun(AudioEngine& engine)
{
    return pumpMessagesUntil([&engine] { return !engineWaitsForHostedReset(engine); }, 30.0);
}
} // namespace ovra::test
