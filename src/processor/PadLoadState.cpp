/*
 * Scans the pads in order and stops at the first match, by the loading flag alone or together with
 * a sample cache lookup.
 */
#include "processor/PadLoadState.h"

#include "engine/SampleCache.h"
#include "model/PadManager.h"

namespace ovra
{
bool anyPadLoadInFlight(const PadManager& pads, const SampleCache& cache)
{
    for (int pad = 0; pad < numPads; ++pad)
    {
        const auto& parameters = pads.padParameters(pad);
        if (!parameters.isLoading())
            continue;
        const auto id = parameters.getSampleId();
        // A cached buffer counts as arrived even while the pad's loading flag is set.
        if (id.isNotEmpty() && cache.getBuffer(id) == nullptr)
            return true;
    }
    return false;
}

bool anyPadLoading(const PadManager& pads)
{
    for (int pad = 0; pad < numPads; ++pad)
    {
        if (pads.padParameters(pad).isLoading())
            return true;
    }
    return false;
}
} // namespace ovra
