#pragma once

#include "engine/AuditionSlot.h"
#include "engine/PadActivityCounts.h"
#include "engine/PadPerformanceState.h"
#include "engine/PadRenderer.h"
#include "engine/SampleCache.h"
#include "model/PadManager.h"

namespace ovra
{
// The engine's parts a pad's hit is found, played and counted through: the voice render, the
// pads, the sample cache, the audition sound, the performance state (silenced and erased pads)
// and the pads' activity counts. They belong to the engine and outlive every holder.
struct PadSoundParts
{
    PadRenderer& renderer;
    PadManager& pads;
    SampleCache& cache;
    const AuditionSlot& audition;
    const PadPerformanceState& performance;
    PadActivityCounts& activity;
};
} // namespace ovra
