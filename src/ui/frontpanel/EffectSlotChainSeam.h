#pragma once

#include "model/EffectChainTarget.h"

#include <cstdint>

namespace ovra
{
class EditHistory;
class EffectsController;

// Adding and removing one built-in effect in a chain as one undo step each, as the effect slot
// page of the front panel needs them, until the effects controller offers them itself. Both
// record the whole chain before and after (an EffectChainCommand); without a history the change
// is applied at once with no step. Message thread.

// Adds an effect of the type (1..28, not the hosted plug-in) at the slot position 0..15 when no
// slot holds that position; the step is named "Add " + the type's id. Returns the new instance
// id, or 0 when the position is taken or invalid, the type unknown or the chain full.
int64_t addEffectToChain(EffectsController& effects, EditHistory* history, EffectChainTarget target,
                         int index, int type, int position);

// Removes the slot with the instance id as the step "Remove " + its type's id; false when the
// chain holds no such slot.
bool removeEffectFromChain(EffectsController& effects, EditHistory* history, EffectChainTarget target,
                           int index, int64_t instanceId);
} // namespace ovra
