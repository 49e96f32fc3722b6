/*
 * Walks the slots in order and stops at the first unbypassed one whose type id is known; a slot
 * without a bypass property counts as not bypassed.
 */
#include "effects/EffectChainActivity.h"

#include "effects/EffectType.h"
#include "model/Identifiers.h"

namespace ovra
{
bool chainHasActiveEffect(const juce::ValueTree& chain)
{
    for (const auto& slot : chain)
    {
        if (!slot.hasType(ids::effectSlot))
            continue;
        if (effectTypeFromId(slot.getProperty(ids::effectType).toString()) == 0)
            continue;
        if (!static_cast<bool>(slot.getProperty(ids::bypass, false)))
            return true;
    }
    return false;
}
} // namespace ovra
