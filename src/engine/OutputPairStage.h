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
// by the scalar steps themselves. A block that is exactly +0.0 on every channel, met by
// channels whose state comes back to itself within a few +0.0 samples (at rest, or rung out
// into a short cycle of subnormals), is played from that cycle: the stage would give the
// same samples and the same state. With results flushed to zero (the audio callback's
// floating-point mode), such a block first brings to rest every channel whose whole state has
// run down below 1e-30: there the flush can keep a filter ringing for ever in the smallest
// normal values. Returns true when the block is known to hold +0.0 only afterwards (such a
// block at rest), false otherwise.
//
// Audio thread; no allocation.
bool runOutputPairStage(OutputShaper& shaper, FilterPair* lowMid, FilterPair* presence, float* left,
                        float* right, int numSamples, bool saturation, bool slew) noexcept;

// The same through the plain per-channel steps (the reference the vector pass matches bit
// for bit, and the path of a single channel).
void runOutputPairStageScalar(OutputShaper& shaper, FilterPair* lowMid, FilterPair* presence, float* left,
                              float* right, int numSamples, bool saturation, bool slew) noexcept;
} // namespace ovra
