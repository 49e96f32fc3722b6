#pragma once

#include "engine/OutputShaper.h"
#include "engine/VoicingFilters.h"

namespace ovra
{
// One output pair's whole stage in one pass over the block: the shaper, then the low-mid
// voicing filters (lowMid, null when off), then the presence dip (presence, null when off),
// each channel exactly as OutputShaper::process and processFilterPair take it one after the
// other. right may be null.
//
// The two channels run side by side in two vector lanes, each lane doing the scalar steps
// in the scalar order, and the shaper's and both filters' recursions share the loop so that
// their latencies overlap. A sample that meets a knee or a value that is not finite is taken
// by the scalar steps themselves. A block that is exactly +0.0 on both channels, met by a
// stage at rest (a state that maps a +0.0 input to a +0.0 output and to itself), is left
// as it is: the stage would give back the same block and the same state. Returns true for
// such a block (every sample of the channels is +0.0 and stays so), false otherwise.
//
// Audio thread; no allocation.
bool runOutputPairStage(OutputShaper& shaper, FilterPair* lowMid, FilterPair* presence, float* left,
                        float* right, int numSamples, bool saturation, bool slew) noexcept;

// The same through the plain per-channel steps (the reference the vector pass matches bit
// for bit, and the path of a single channel).
void runOutputPairStageScalar(OutputShaper& shaper, FilterPair* lowMid, FilterPair* presence, float* left,
                              float* right, int numSamples, bool saturation, bool slew) noexcept;
} // namespace ovra
