// Remembers every chain the effects controller says it applied, in order.
#pragma once

#include "effects/IEffectChainControl.h"

#include <utility>
#include <vector>

namespace ovra::test
{
struct RecordingChainListener : IEffectChainControl::ChainListener
{
    std::vector<std::pair<EffectChainTarget, int>> applied;
    void chainApplied(EffectChainTarget target, int index) override { applied.emplace_back(target, index); }
};
} // namespace ovra::test
