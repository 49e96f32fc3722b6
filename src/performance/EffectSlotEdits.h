#pragma once

#include "model/EffectChainTarget.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>

namespace ovra
{
class EditHistory;
class EffectsController;

// The effect-slot edits the effect faders commit, until the effects controller offers them
// itself: find a chain's slot by its position, and change one parameter, the wet/dry mix or
// the sidechain source of a slot as an undoable chain edit. An edit is performed through the
// history, so it joins a transaction that is open; without a history it is applied at once.
// An edit that changes nothing records nothing. Message thread.

// The `effectSlot` tree of the chain whose slotIndex equals the position; invalid when none.
juce::ValueTree findSlotAt(const EffectsController& effects, EffectChainTarget target, int index,
                           int slotPosition);

void setSlotParam(EffectsController& effects, EditHistory* history, EffectChainTarget target, int index,
                  int64_t instanceId, const juce::String& paramKey, float value);
void setSlotWetDry(EffectsController& effects, EditHistory* history, EffectChainTarget target, int index,
                   int64_t instanceId, float wetDry);
// An empty source removes the slot's sidechain.
void setSlotSidechainSource(EffectsController& effects, EditHistory* history, EffectChainTarget target,
                            int index, int64_t instanceId, const juce::String& source);
} // namespace ovra
