#pragma once

namespace ovra
{
class PadManager;
class SampleCache;

// Whether the pads' sounds are still arriving, as a save asks before it writes. Message thread.

// A pad still loading whose sound is not in the sample cache yet. A pad that names a sound the
// cache lacks but is not loading (its audio went missing) is not in flight: it never arrives,
// and waiting for it would refuse every save.
bool anyPadLoadInFlight(const PadManager& pads, const SampleCache& cache);
// Any pad loading at all.
bool anyPadLoading(const PadManager& pads);
} // namespace ovra
