#pragma once

#include "model/EditTags.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace ovra::project
{
// A pad's edit list: the steps that lead from its source sound to its audio, oldest first, as
// its sample id's tags carry them (model/EditTags.h). Values are kept exactly as read from a
// file; code that applies a step to audio clamps it first (clampedForAudio).
using EditList = std::vector<EditStep>;

// The edit list as a JSON array of step objects ("k" first, then the kind's fields). An
// input-gain step directly followed by a no-makeup marker is written as one object with
// "nomk": true. Never void.
juce::var writeEditList(const EditList& list);

// Reads an edit list by the lenient rules; unknown or malformed elements are skipped and
// numbers are kept as read (no range checks). Never fails.
EditList readEditList(const juce::var& value);

// True when `prefix` is the start of `list` (equal steps, position by position).
bool isEditPrefix(const EditList& prefix, const EditList& list);

// The step with its values brought into the range that is safe to apply to audio of
// `frames` sample frames: frame ranges inside [0, frames] with start <= end, a stretch
// within 1/8x..8x, a chop number of at least 1, a cycle length within 1..10000 ms and an
// input gain within -96..+48 dB. Steps read from a file are stored as read; every consumer
// that touches audio goes through this first.
EditStep clampedForAudio(const EditStep& step, int64_t frames);
} // namespace ovra::project
