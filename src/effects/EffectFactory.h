#pragma once

#include "effects/Effect.h"
#include "effects/EffectType.h"

#include <memory>
#include <vector>

namespace ovra
{
// The one place where effect objects are made: a new effect of the type with its parameter
// table and every value at its default, unprepared (sample rate 44100, mix 1, instance id 0),
// or an empty pointer for a number outside 1..28. Type 22 gives an empty hosted
// plug-in effect without parameters.
//
// Message thread (it allocates). Callers that run the effect set its instance id, prepare it
// and load its state themselves; callers that only read its table discard it.
std::unique_ptr<Effect> createEffect(EffectType type);

// The built-in types the factory makes, in type order (every type but the hosted plug-in): the
// list that tables over "every effect" walk, so that a new effect is in them once it is made.
const std::vector<EffectType>& builtInEffectTypes();
} // namespace ovra
