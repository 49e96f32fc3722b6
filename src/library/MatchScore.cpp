/*
 * Rates a pair of sounds by adding up agreement terms, each from 0 to 1, times the preset's
 * weights, then dividing by the weights that took part. A value missing on either side therefore
 * drops its term instead of lowering the score. No state is kept between calls.
 */
#include "library/MatchScore.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ovra::library
{
namespace
{
struct PresetWeights
{
    double key;
    double centroid;
    double energy;
    double tempo;
    double sameGroupBonus;
};

// The first four weights count only relative to each other, since matchScore divides by their sum;
// the bonus is added as it stands. An unknown preset gets the general weights.
PresetWeights weightsOf(int preset)
{
    switch (preset)
    {
        case 0:
            return {0.0, 0.55, 0.3, 0.1, 0.05};
        case 1:
            return {0.55, 0.1, 0.02, 0.3, 0.03};
        default:
            return {0.45, 0.15, 0.07, 0.3, 0.03};
    }
}

// Confidence up to 0.5, or none, gives 0; 0.75 gives 0.5.
double confidenceFactor(const std::optional<double>& confidence)
{
    return confidence ? std::clamp((*confidence - 0.5) * 2.0, 0.0, 1.0) : 0.0;
}

// The key's number on the circle of fifths, 1..12; relative major and minor share a number.
int wheelNumber(int pitchClass, bool minor)
{
    // Pitch class 0 major and 9 minor both give 8 (68 % 12). Remainder 0 stands for 12.
    const int w = (7 * pitchClass + (minor ? 5 : 8)) % 12;
    return w == 0 ? 12 : w;
}

// Reads the optionals unchecked: the caller must make sure that both keys and modes are set.
double keyAgreement(const MatchFeatures& a, const MatchFeatures& b, bool strictKey)
{
    const bool aMinor = *a.keyMode == 1;
    const bool bMinor = *b.keyMode == 1;
    if (*a.keyPc == *b.keyPc && *a.keyMode == *b.keyMode)
        return 1.0;
    if (strictKey)
        return 0.0;
    auto reduce = [](int pc)
    {
        // The remainder of a negative number is negative in C++, so -1 becomes 11.
        const int r = pc % 12;
        return r < 0 ? r + 12 : r;
    };
    const int pa = reduce(*a.keyPc);
    const int pb = reduce(*b.keyPc);
    if (pa == pb && aMinor == bMinor)
        return 0.8;
    const int wa = wheelNumber(pa, aMinor);
    const int wb = wheelNumber(pb, bMinor);
    if (aMinor != bMinor)
        return wa == wb ? 0.8 : 0.0;
    // The numbers form a ring: 12 and 1 are neighbours although they differ by 11.
    const int distance = std::abs(wa - wb);
    return distance == 1 || distance == 11 ? 0.8 : 0.0;
}

double tempoSimilarity(double a, double b)
{
    // Both tempos must be above zero. Dividing by the nearest power of two makes 70 and 140 agree
    // fully; 100 against 103 is 3% off and gives 0.5, and 6% gives 0.
    const double ratio = std::max(a, b) / std::min(a, b);
    const double octave = std::pow(2.0, std::round(std::log2(ratio)));
    return std::max(0.0, 1.0 - std::abs(ratio / octave - 1.0) / 0.06);
}
} // namespace

MatchFeatures makeMatchFeatures(const LibraryStore::Record& record)
{
    MatchFeatures f;
    f.bpm = record.bpm;
    f.keyPc = record.keyPc;
    f.keyMode = record.keyMode;
    f.tonal = record.tonal;
    f.keyConfidence = record.keyConfidence;
    f.centroid = record.centroid;
    f.energy = record.energy;
    f.sampleClass = record.sampleClass.value_or(juce::String());
    if (record.tags)
    {
        for (const auto& part : juce::StringArray::fromTokens(*record.tags, "/", ""))
        {
            if (part.isNotEmpty())
            {
                f.tagGroup = part;
                break;
            }
        }
    }
    return f;
}

double matchScore(const MatchFeatures& seed, const MatchFeatures& candidate, const MatchOptions& options)
{
    const auto weights = weightsOf(options.preset);
    double sum = 0.0;
    double total = 0.0;

    const bool bothTonal = seed.tonal == 1 && candidate.tonal == 1;
    if (options.preset != 0 && bothTonal && seed.keyPc && seed.keyMode && candidate.keyPc &&
        candidate.keyMode)
    {
        // The less certain key sets the weight in both sums, so a doubtful key counts for less
        // rather than as a mismatch.
        const double weight = weights.key * std::min(confidenceFactor(seed.keyConfidence),
                                                     confidenceFactor(candidate.keyConfidence));
        sum += keyAgreement(seed, candidate, options.strictKey) * weight;
        total += weight;
    }
    if (seed.bpm && candidate.bpm && std::min(*seed.bpm, *candidate.bpm) > 1.0)
    {
        sum += tempoSimilarity(*seed.bpm, *candidate.bpm) * weights.tempo;
        total += weights.tempo;
    }
    if (seed.centroid && candidate.centroid)
    {
        sum += std::clamp(1.0 - std::abs(*seed.centroid - *candidate.centroid), 0.0, 1.0) * weights.centroid;
        total += weights.centroid;
    }
    if (seed.energy && candidate.energy)
    {
        sum += std::clamp(1.0 - std::abs(*seed.energy - *candidate.energy), 0.0, 1.0) * weights.energy;
        total += weights.energy;
    }
    // Nothing comparable, or only a key term of zero weight: avoids dividing by zero.
    if (!(total > 0.000001))
        return 0.0;
    double score = sum / total;
    // Two sounds without a group earn no bonus.
    if (seed.tagGroup.isNotEmpty() && seed.tagGroup == candidate.tagGroup)
        score += weights.sameGroupBonus;
    return std::clamp(score, 0.0, 1.0);
}
} // namespace ovra::library
