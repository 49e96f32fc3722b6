/*
 * Limits a chain index to its target's range: pad 32 becomes 31, group 0 becomes 1, and any master
 * index becomes 0.
 */
#include "effects/IEffectChainControl.h"

#include "model/PadNumbering.h"

namespace ovra
{
int IEffectChainControl::clampIndex(EffectChainTarget target, int index) noexcept
{
    switch (target)
    {
        case EffectChainTarget::Pad:
            return juce::jlimit(0, numPads - 1, index);
        case EffectChainTarget::Group:
            return juce::jlimit(firstGroup, lastGroup, index);
        case EffectChainTarget::Master:
            break;
    }
    return 0;
}
} // namespace ovra
