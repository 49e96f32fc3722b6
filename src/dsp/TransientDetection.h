#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

namespace ovra
{
// Settings of the transient detection; the defaults are the values every caller uses.
struct TransientSettings
{
    std::int32_t fftOrder = 10;        // frame size 2^order, orders 4..15
    std::int32_t hop = 256;            // frame step, 1..frame size
    float minGapMs = 65.0f;            // dynamic material: shortest distance between onsets
    float localWindowMs = 100.0f;      // half width of the local average of detection values
    float localFactor = 1.5f;          // dynamic material: peak must exceed local average times this
    float minOnset = 0.05f;            // dynamic material: smallest detection value considered
    float peakFraction = 0.08f;        // onset's envelope peak versus the sample's envelope maximum
    float dipRatio = 0.3f;             // dynamic material: envelope dip needed between two onsets
    float riseFactor = 1.1f;           // dynamic material: onset peak versus the envelope just before
    float riseWindowMs = 40.0f;        // length of the stretch before the onset for riseFactor
    float envelopeMs = 10.0f;          // moving-average length of the envelope
    float tailFraction = 0.03f;        // a region ends where the envelope falls below this of its peak
    float dynamicRatio = 3.5f;         // envelope peak-to-mean ratio from which material is dynamic
    float sustainedMinGapMs = 120.0f;  // sustained material: shortest distance between onsets
    float sustainedLocalFactor = 2.2f; // sustained material: local-average factor
    float sustainedMinOnset = 0.12f;   // sustained material: smallest detection value considered
};

// One sound in a sample, from its onset to where it has died away, in samples.
struct TransientRegion
{
    std::int64_t start = 0;
    std::int64_t end = 0;

    bool operator==(const TransientRegion&) const = default;
};

// Finds where the sounds of a sample begin and end: spectral flux proposes onsets, adaptive
// thresholds pick them, and an amplitude envelope places each exactly and ends its region. Starts
// rise strictly, regions never overlap, and end > start. Empty for silence or unusable input.
std::vector<TransientRegion> detectTransientRegions(const juce::AudioBuffer<float>& buffer,
                                                    const TransientSettings& settings, double sampleRate);
} // namespace ovra
