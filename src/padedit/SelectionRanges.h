#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <utility>

namespace ovra
{
// The waveform editor's handling of a pad's play range as a selection: which edge lies under
// a pointer, the range a selection gesture gives, and the range's edges moved to zero
// crossings. Pure functions on sample positions; message thread by use, any thread by nature.

using SelectionSpan = std::pair<int64_t, int64_t>;

enum SelectionEdge : int
{
    selectionStartEdge = 1,
    selectionEndEdge = 2,
    selectionNoEdge = 3,
};

// The edge of [selectionStart, selectionEnd] within tolerancePx of x over a view of a sample of
// viewLength samples showing [viewStart, viewEnd) in widthPx pixels: 1 start, 2 end (only when
// strictly nearer than a start within reach), 3 neither. Edges outside the view never count.
int hitTestSelectionEdge(int64_t viewLength, int64_t viewStart, int64_t viewEnd, int widthPx,
                         int64_t selectionStart, int64_t selectionEnd, int tolerancePx, double x);

// The range a selection gesture gives over a sample of the length: mode 1 moves the start to a,
// 2 the end to a, 3 spans a and b, 4 moves the range by a - b keeping its length; other modes
// keep (start, end). (0, 0) for a length of 0 or less.
SelectionSpan resolveSelectionRange(int mode, int64_t a, int64_t b, int64_t start, int64_t end, int64_t length);

// The zero-crossing search radius at a rate: max(1, lround(rate * 5.8 / 1000)), 256 without one.
int zeroCrossingSearchRadius(double sampleRate);

// Moves the start (mode 1 or 3) and the end (mode 2 or 3) to the nearest zero crossing within
// rate * 5.8 ms (256 samples without a rate), keeping start before end.
SelectionSpan snapSelectionToZeroCrossings(const juce::AudioBuffer<float>& buffer, int mode, int64_t start,
                                           int64_t end, int64_t length, double sampleRate);
} // namespace ovra
