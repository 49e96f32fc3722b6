#pragma once

#include "dsp/TempoKeyAnalysis.h"

#include <optional>
#include <vector>

namespace ovra
{
struct TempoCandidate
{
    double tempo = 0.0;
    float strength = 0.0f;
};

// Replaces the strongest autocorrelation tempo by an octave-related candidate (half or double) when
// the onset-interval histogram confirms it; returns the main tempo otherwise.
double chooseTempoCandidate(const std::vector<TempoCandidate>& candidates, const AnalysisSettings& settings,
                            double mainTempo, float mainStrength, double histogramTempo);

// Folds a tempo into minBpm..maxBpm by octaves and rounds it to one decimal; none when it cannot be
// folded into the range.
std::optional<double> foldTempo(double tempo, const AnalysisSettings& settings);

// The tempo half of the analysis, on mono samples; sets bpm and hasBpm of `result` when a tempo is
// found.
void detectTempo(const float* mono, int count, double sampleRate, const AnalysisSettings& settings,
                 AnalysisResult& result);
} // namespace ovra
