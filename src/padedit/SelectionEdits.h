#pragma once

#include "padedit/SelectionRanges.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <optional>

namespace ovra
{
// The waveform editor's edits of a pad's sound as operations on sample buffers and a selection:
// what a copy takes, what a cut or delete leaves, where and how a paste goes in, and what trim
// silence keeps. Each makes new buffers and never changes its inputs; putting the result on the
// pad (the derived id, the undo step, the cursor) is the caller's. Message thread by use, any
// thread by nature.

// The edits, each one undo step named by undoNameOf.
enum class SampleEdit : int
{
    cut,
    remove,
    paste,
    trim,
    trimSilence,
};

// "Cut", "Delete", "Paste", "Trim", "Trim Silence".
const char* undoNameOf(SampleEdit edit);

// The level trim silence keeps from: -48 dBFS.
inline constexpr float trimSilenceThreshold = 0.003981071f;

// Samples [first, first + count) of every channel as a new buffer; a source marked clear gives
// a cleared one. The range must lie in the source.
juce::AudioBuffer<float> copyFrames(const juce::AudioBuffer<float>& source, int64_t first, int64_t count);

// The source without samples [start, end] (both kept by the selection); none when refused or
// when nothing would be left.
std::optional<juce::AudioBuffer<float>> removeFrames(const juce::AudioBuffer<float>& source, int64_t start,
                                                     int64_t end);

// Where a paste goes: [from, to) of a sound of the length, the selection [start, end] when there
// is one (start >= 0), else the cursor (as an empty span, no further than the end); none
// without either.
std::optional<SelectionSpan> pasteSpan(int64_t start, int64_t end, int64_t cursor, int64_t length);

// A paste's result: the new sound with the pasted frames at [from, from + inserted), or the
// status to show when there is none.
struct PasteResult
{
    std::optional<juce::AudioBuffer<float>> audio;
    int64_t inserted = 0;
    const char* failure = nullptr;
};

// The target with [from, to) replaced by the clip conformed to the target's channels and rate.
// Refused ("Paste failed") without a target rate, for a clip that conforms to nothing or when
// memory runs out, and ("Paste failed: sample too long") when the clip or the result would be
// longer than the sample cache holds; nothing of that length is made.
PasteResult pasteFrames(const juce::AudioBuffer<float>& target, double targetRate, int64_t from, int64_t to,
                        const juce::AudioBuffer<float>& clip, double clipRate);

// The stretch [first, last) a crop of [start, end) keeps of a sound of the length: the start at
// most the last sample, the end at most the length and past the start; none when that is empty.
std::optional<SelectionSpan> cropSpan(int64_t length, int64_t start, int64_t end);

// The stretch [first, last) from the first to the last sample where a channel reaches the
// threshold; none for an empty buffer, one marked clear, one that never reaches it, or when the
// stretch is the whole buffer (nothing to trim).
std::optional<SelectionSpan> loudSpan(const juce::AudioBuffer<float>& buffer,
                                      float threshold = trimSilenceThreshold);
} // namespace ovra
