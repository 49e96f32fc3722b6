#pragma once

#include "engine/EngineJobPool.h"

#include <memory>

namespace ovra
{
// The one job pool every engine of the process shares (file decodes, sample conversions,
// effect bakes): made by the first engine that asks, destroyed when the last one lets go, and
// made afresh for the next. Message thread.
std::shared_ptr<EngineJobPool> obtainSharedJobPool();
} // namespace ovra
