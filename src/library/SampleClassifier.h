#pragma once

#include "dsp/TransientDetection.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

namespace ovra::library
{
// The sound class of an analysed sample, with a confidence, and two timbre figures the library
// stores and compares: the spectral centroid and the energy. The file's name decides first (a
// "kick" is a kick whatever it sounds like); then the sound: a loop (long and busy), a tonal
// sound (the key detector found a key), a long one-shot, and for short sounds a small decision
// tree over spectral and envelope features that tells kicks, snares, hats and other percussion
// apart. Classes: "kick", "snare", "hat", "perc", "loop", "tonal", "one-shot".
struct ClassifierSettings
{
    int fftOrder = 11;
    double loopMinSeconds = 1.0;
    double loopMinOnsetRate = 2.0;
    double kickMaxCentroid = 0.15;
    double lowBandHz = 200.0;
    double highBandHz = 6000.0;
    double drumMaxSeconds = 2.0;
    double kickMinLowRatio = 0.45;
    double hatMinHighRatio = 0.4;
    double hatMinCentroid = 0.42;
    double hatMinZeroCrossings = 0.3;
    double noiseMinFlatness = 0.12;
    double snareMinCentroid = 0.1;
    double nameConfidence = 0.9;
    double fallbackConfidence = 0.3;
    double epsilon = 0.000001;
    double loopOnsetRateSpan = 6.0;
    double loopDurationSpan = 4.0;
};

// Every field is absent unless the steps of the classifier set it.
struct ClassificationResult
{
    std::optional<double> centroid; // spectral centroid over half the rate, 0..1
    std::optional<double> energy;   // RMS of the mono mix, at most 1
    std::optional<juce::String> sampleClass;
    std::optional<double> classConfidence;
};

// The transient detector settings the classifier counts onsets with.
TransientSettings classifierTransientSettings();

// A sound that cannot be measured (unusable rate, no samples, a non-finite sample, silence)
// gives a result with no field set. A pure function; any thread.
ClassificationResult classifySample(const juce::AudioBuffer<float>& buffer, double sampleRate, bool tonal,
                                    double keyConfidence, double tonalConfidenceFloor,
                                    const juce::String& path, const ClassifierSettings& settings);
} // namespace ovra::library
