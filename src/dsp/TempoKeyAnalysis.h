#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

namespace ovra
{
// Settings of the tempo and key analysis; the defaults are the values every caller uses.
struct AnalysisSettings
{
    std::int32_t hop = 512;         // tempo: samples between onset frames
    std::int32_t frame = 1024;      // tempo: samples per onset frame
    float onsetSignificance = 0.5f; // tempo: largest onset must reach this times the mean level
    double minBpm = 60.0;
    double maxBpm = 200.0;
    float acfPeakMin = 0.3f;     // tempo: lowest autocorrelation peak
    float candidateRatio = 0.7f; // tempo: candidate strength relative to the best peak
    double tolerance = 3.0;      // tempo: BPM agreement tolerance
    double preferredLow = 70.0;
    double preferredHigh = 140.0;
    float onsetThreshold = 0.3f;        // tempo: onset peaks must exceed the median by this
    double maxSeconds = 10.0;           // both: length of audio analysed
    double minSeconds = 1.5;            // tempo: shortest audio for a tempo
    std::int32_t fftOrder = 13;         // key: FFT size 2^order, orders 6..15
    std::int32_t keyHop = 4096;         // key: samples between spectral frames
    double minFrequency = 55.0;         // key: lowest bin used, Hz
    double maxFrequency = 2000.0;       // key: highest bin used, Hz
    float minCorrelation = 0.5f;        // key: lowest accepted profile correlation
    float minChromaTotal = 1e-6f;       // key: lowest total chroma energy
    std::uint32_t harmonics = 6;        // key: sub-harmonics credited per peak
    float harmonicDecay = 0.6f;         // key: weight factor between sub-harmonics
    float peakRatio = 0.1f;             // key: peak needs this share of the frame's largest power
    double minHarmonicFrequency = 55.0; // key: lowest sub-harmonic frequency, Hz
    bool estimateTuning = true;         // key: correct for the tuning
    double weightReference = 130.0;     // key: reference frequency of the peak weighting, Hz
    float weightExponent = 1.0f;        // key: exponent of the peak weighting
    float minPeakiness = 2.0f;          // key: strongest class needs this many twelfths of the total
};

struct AnalysisResult
{
    double bpm = 0.0; // one decimal
    bool hasBpm = false;
    juce::String keyName; // e.g. "C#m"
    bool hasKey = false;
    std::int32_t keyPitchClass = -1; // 0 = C ... 11 = B
    bool minor = false;
    double keyConfidence = 0.0; // the winning correlation, at most 1
};

// Temperley's key profiles, from the tonic upwards by semitone.
const std::array<float, 12>& majorKeyProfile();
const std::array<float, 12>& minorKeyProfile();

// Estimates the tempo and key of (at most the first maxSeconds of) a sample from its mono mix.
// Silence, an empty buffer or an unusable rate give the untouched initial result.
AnalysisResult analyseTempoAndKey(const juce::AudioBuffer<float>& buffer, const AnalysisSettings& settings,
                                  double sampleRate);

// Pearson correlation of a chroma vector with a key profile rotated to `tonic`; -1 when either side
// is flat.
double keyProfileCorrelation(const std::array<double, 12>& chroma, const std::array<float, 12>& profile,
                             int tonic);

// The key half of the analysis, on mono samples; sets the key fields of `result` when a key is found.
void detectKey(const float* mono, int count, double sampleRate, const AnalysisSettings& settings,
               AnalysisResult& result);
} // namespace ovra
