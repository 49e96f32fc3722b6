#pragma once

#include "project/EditStep.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

namespace ovra::project
{
// A step's values from its tag ("#ig-6", "#ts:1500-v-c12-m", "#trunc:10-20", "#chop2:5-9",
// "#rs", "#rs3", ...); nothing for a tag these rules do not read.
std::optional<EditStepFields> editStepFields(const EditStep& step);
// The step whose tag carries the values.
EditStep editStepFromFields(const EditStepFields& fields);

// The edit list as a JSON array of step objects ("k" first, then the kind's fields). An
// input-gain step directly followed by a no-makeup marker is written as one object with
// "nomk": true. Never void.
juce::var writeEditList(const EditList& list);

// Reads an edit list by the lenient rules; unknown or malformed elements are skipped and
// numbers are kept as read (no range checks). Never fails.
EditList readEditList(const juce::var& value);

// The step with its values brought into the range that is safe to apply to audio of
// `frames` sample frames: frame ranges inside [0, frames] with start <= end, a stretch
// within 1/8x..8x, a chop number of at least 1, a cycle length within 1..10000 ms and an
// input gain within -96..+48 dB. Steps read from a file are stored as read; every consumer
// that touches audio goes through this first.
EditStepFields clampedForAudio(const EditStepFields& step, int64_t frames);
} // namespace ovra::project
