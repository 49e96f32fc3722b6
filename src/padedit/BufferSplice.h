#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <optional>

namespace ovra
{
// The buffer surgery behind the waveform editor's cut and paste. Both allocate a new buffer and
// never change their inputs; nothing comes back when the request is refused, when the result
// would be maxSpliceFrames long or longer, or when its memory cannot be had. Message thread.

inline constexpr int64_t maxSpliceFrames = int64_t{1} << 30;

// The source with samples [from, to) replaced by the insert (an empty one for a cut). A
// source or insert without channels counts as empty.
std::optional<juce::AudioBuffer<float>> spliceBuffer(const juce::AudioBuffer<float>& source, int64_t from,
                                                     int64_t to, const juce::AudioBuffer<float>& insert);

// The length spliceBuffer's result has.
int64_t splicedLength(const juce::AudioBuffer<float>& source, int64_t from, int64_t to,
                      const juce::AudioBuffer<float>& insert);

// The clip with targetChannels channels (at least one) at targetRate: one channel is the
// average of all, more channels repeat the clip's in turn; a higher clip rate goes through the
// anti-aliased downsampler, a lower one through the plain resampler. Rates within 0.1 Hz count
// as equal.
std::optional<juce::AudioBuffer<float>> conformClipBuffer(const juce::AudioBuffer<float>& clip, int targetChannels,
                                                          double clipRate, double targetRate);

// The length conformClipBuffer's result has (0 for a clip without channels or samples, -1 for
// a refused rate).
int64_t conformedLength(const juce::AudioBuffer<float>& clip, double clipRate, double targetRate);
} // namespace ovra
