#pragma once

#include "dsp/TimeStretchEngine.h"
#include "model/EditTags.h"

#include <juce_core/juce_core.h>

namespace ovra
{
// What a sample id's edit tags say about its stretch and its input gain, and the stretch tag
// written for a choice of stretch settings. Pure functions on text; rounding to tenths of a
// percent and to whole milliseconds goes to the nearest value, ties to even.

// "#ts:" then the percentage (held to 10..800) in tenths, then "-c" for the clean method,
// "-v-m" for the cycle method with the cycle taken from the pitch, otherwise "-v-c" and the
// cycle held to 5..50 ms.
juce::String formatTimestretchTag(const TimeStretchEngine::Options& options);

// The stretch tag, or empty when the percentage rounds to exactly 100.0 (no stretch).
juce::String timestretchTagUnlessUnity(const TimeStretchEngine::Options& options);

// The settings held to their ranges and rounded as a stretch tag records them.
TimeStretchEngine::Options roundedStretchOptions(const TimeStretchEngine::Options& options);

// The length in percent of the unstretched source: 100 times every stretch of the run of
// stretch steps that ends at the last one (a step of 0 or less is skipped); 100 without a
// stretch step; held to 10..800.
double timestretchPercentOfTags(const juce::String& sampleId);
double timestretchPercentOfTags(const EditTags& tags);

// The settings that the id's last stretch step records: the clean method at 100 % with a
// 25 ms cycle when the id has none.
TimeStretchEngine::Options readTimestretchTag(const juce::String& sampleId);

// The input gain that the id's tags leave on the sound: walking back from the last step over
// normalize, reverse, no-makeup and stretch steps, the gain of the input-gain step where the
// walk stops; 0 when it stops on another step or runs out.
int inputGainOfTags(const EditTags& tags);
} // namespace ovra
