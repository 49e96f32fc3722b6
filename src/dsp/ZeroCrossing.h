#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace ovra
{
// Index nearest to `position` (clamped into the buffer) within `radius` samples at which the signal
// changes sign; the later sample of the straddling pair is returned. Stereo material counts as
// crossing when both channels cross, or one crosses while the other is within 0.01 of zero. Only
// channels 0 and 1 are examined. Returns the clamped position when nothing crosses, and the position
// unchanged for an empty buffer. Pure, allocation-free.
int findNearestZeroCrossing(const juce::AudioBuffer<float>& buffer, int position, int radius);
} // namespace ovra
