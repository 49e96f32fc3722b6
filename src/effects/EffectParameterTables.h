#pragma once

#include "effects/EffectParamDescriptor.h"
#include "effects/EffectType.h"

namespace ovra
{
// The parameter table of a built-in effect type, rows in index order, every row automatable;
// empty for the hosted plug-in and for numbers outside 1..28. Shared choice lists come from
// EffectChoiceLists; the other choice texts are written at each call.
EffectParamTable makeParameterTable(EffectType type);
} // namespace ovra
