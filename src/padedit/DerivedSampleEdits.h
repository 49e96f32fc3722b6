#pragma once

#include "dsp/TimeStretchEngine.h"

namespace ovra
{
struct PadSampleServices;

// The derived-sample edits of one pad's sound. Each reads the cached sound, computes a new one,
// stores it under the pad's id followed by the edit's tag, switches the pad to it and records
// one undo step. A refusal or failure changes nothing (pad, cache and history stay as they
// were) and is reported only by the status. Message thread.

// 0 normalized (peak to 0.95, "#norm" added); 1 silent, nothing to scale; 2 the peak is
// already at 0.95 or at or above full scale; 3 unavailable or failed.
int normalizePadSample(PadSampleServices& services, int pad);

// 0 reversed ("#rev" added); 1 restored (a trailing "#rev" taken off); 2 unavailable or failed.
int reversePadSample(PadSampleServices& services, int pad);

// The machine's input gain (0..40 dB, with the project's make-up switch) applied to the sound as
// it was right after its last stretch, with the normalize and reverse made since repeated.
// 0 applied; 1 back to the sound without input gain; 2 unchanged; 3 unavailable or failed.
int applySpInputGain(PadSampleServices& services, int pad, int gainDb);

// A stretch to a new length in percent of the unstretched source (10..800). An earlier stretch
// is replaced, not stacked: the unstretched sound is stretched again and the input gain,
// normalize and reverse made after the old stretch are repeated; only when that sound is gone
// or a cut follows the stretch is the current sound stretched by the ratio. The pad's tempo
// follows the stretch. 0 stretched; 1 nothing to do; 2 unavailable, refused or failed.
int timestretchPadSample(PadSampleServices& services, int pad, TimeStretchEngine::Options options);
} // namespace ovra
