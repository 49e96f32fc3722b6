/*
 * Mixes a buffer down to mono and runs the tempo and key detection on the same samples, collecting
 * both in one result. For the key, the spectral peaks of all windowed frames are pooled, their
 * common detuning is measured, and each peak's power is spread over twelve pitch classes. That
 * chroma is correlated with a major and a minor profile on every tonic, and the best match wins.
 * Thresholds between the stages end the search early, and the key fields are written only once all
 * of them have passed.
 */
#include "dsp/TempoKeyAnalysis.h"

#include "dsp/KeyNames.h"
#include "realtime/SampleRateRange.h"
#include "dsp/TempoDetection.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ovra
{
namespace
{
// Frequency is in Hz and refined between bins; power is the squared magnitude of the centre bin,
// without interpolation.
struct SpectralPeak
{
    double frequency;
    double power;
};

// A bin number from a frequency ratio, clamped to lo..hi (lo for NaN) before the integer conversion.
int binIndex(double bin, int lo, int hi)
{
    // The negated comparison is what sends NaN to lo; a plain bin < lo would let it through to the
    // conversion.
    if (!(bin >= lo))
        return lo;
    return bin > hi ? hi : static_cast<int>(bin);
}

// Rounds half away from zero, as std::round does, to an integer.
long long roundAway(double value)
{
    return static_cast<long long>(std::round(value));
}
// The peaks of one frame's magnitude spectrum between bins lo and hi that reach the peak ratio of
// the frame's strongest, each at its parabola-refined frequency.
void addFramePeaks(const std::vector<float>& magnitude, int lo, int hi, double binHz, float peakRatio,
                   std::vector<SpectralPeak>& peaks)
{
    float maxPower = 0.0f;
    for (int b = lo; b <= hi; ++b)
        maxPower = std::max(maxPower, magnitude[static_cast<size_t>(b)] * magnitude[static_cast<size_t>(b)]);
    if (maxPower <= 0.0f)
        return;
    // The ratio applies to power, so the default 0.1 admits peaks down to about 0.32 of the
    // largest magnitude.
    const float threshold = maxPower * peakRatio;
    for (int b = lo; b <= hi; ++b)
    {
        // Reads one bin either side, so lo must be at least 1 and hi at most the last bin but one.
        const float y0 = magnitude[static_cast<size_t>(b - 1)];
        const float y1 = magnitude[static_cast<size_t>(b)];
        const float y2 = magnitude[static_cast<size_t>(b + 1)];
        const float power = y1 * y1;
        // Strict on the left and loose on the right, so two equal neighbouring bins give one peak
        // instead of none or two.
        if (!(power >= threshold && y1 > y0 && y1 >= y2))
            continue;
        // Magnitudes 2, 5, 4 give den -4 and delta -1 / -4 = 0.25, a quarter bin upwards. The
        // clamp keeps the refined peak within its own bin.
        const double den = static_cast<double>(y0) - 2.0 * y1 + y2;
        double delta = 0.0;
        if (std::abs(den) > 1e-12)
            delta = std::clamp((static_cast<double>(y0) - y2) * 0.5 / den, -0.5, 0.5);
        // An overflowing spectrum would poison the tuning and the chroma: such peaks are left out.
        if (std::isfinite(power))
            peaks.push_back({(b + delta) * binHz, static_cast<double>(power)});
    }
}

// The spectral peaks of every frame of the signal (frames of 2^order samples, hop apart).
std::vector<SpectralPeak> keySpectralPeaks(const float* mono, int count, double sampleRate,
                                           const AnalysisSettings& settings, int order, int hop)
{
    const int size = 1 << order;
    juce::dsp::WindowingFunction<float> window(static_cast<size_t>(size),
                                               juce::dsp::WindowingFunction<float>::hann, false);
    juce::dsp::FFT fft(order);
    // The real-only transform works in place and needs twice the frame size, as it returns
    // interleaved real and imaginary parts.
    std::vector<float> work(static_cast<size_t>(2 * size));
    std::vector<float> magnitude(static_cast<size_t>(size / 2 + 1));
    std::vector<SpectralPeak> peaks;

    const double binHz = sampleRate / size;
    // The clamps leave room for the neighbour reads in addFramePeaks. At 44.1 kHz and size 8192 a
    // bin is 5.38 Hz wide, so the default 55 to 2000 Hz becomes bins 10 to 372.
    const int lo = binIndex(std::floor(settings.minFrequency / binHz), 1, size / 2);
    const int hi = binIndex(std::ceil(settings.maxFrequency / binHz), 0, size / 2 - 1);

    // Needs count >= size, which detectKey checks. Samples after the last full frame are not
    // analysed: 10 seconds at 44.1 kHz give 106 frames.
    const int frames = (count - size) / hop;
    for (int k = 0; k <= frames; ++k)
    {
        const float* frame = mono + static_cast<size_t>(k) * static_cast<size_t>(hop);
        double sum = 0.0;
        for (int i = 0; i < size; ++i)
            sum += frame[i];
        // Removing the mean keeps a constant offset from leaking through the window into the
        // lowest bins.
        const float mean = static_cast<float>(sum / size);
        for (int i = 0; i < size; ++i)
            work[static_cast<size_t>(i)] = frame[i] - mean;
        // The second half still holds the previous frame's spectrum.
        std::fill(work.begin() + size, work.end(), 0.0f);
        window.multiplyWithWindowingTable(work.data(), static_cast<size_t>(size));
        fft.performRealOnlyForwardTransform(work.data(), false);
        for (int b = 0; b <= size / 2; ++b)
            magnitude[static_cast<size_t>(b)] =
                std::hypot(work[static_cast<size_t>(2 * b)], work[static_cast<size_t>(2 * b + 1)]);

        if (lo > hi)
            continue;
        addFramePeaks(magnitude, lo, hi, binHz, settings.peakRatio, peaks);
    }
    return peaks;
}

// How far the peaks lie from equal temperament at 440 Hz on average, in semitones to add.
double keyTuningOffset(const std::vector<SpectralPeak>& peaks)
{
    double sinSum = 0.0, cosSum = 0.0;
    for (const SpectralPeak& peak : peaks)
    {
        // Deviations wrap around, since 0.49 and -0.49 semitones are nearly the same tuning, so
        // they are averaged as angles weighted by power. Peaks that are all 0.25 semitones sharp
        // give an angle of a quarter turn and a returned offset of -0.25.
        const double semitones = 12.0 * std::log2(peak.frequency / 440.0);
        const double phi = 2.0 * M_PI * (semitones - std::round(semitones));
        sinSum += peak.power * std::sin(phi);
        cosSum += peak.power * std::cos(phi);
    }
    const double tuning = (sinSum == 0.0 && cosSum == 0.0) ? 0.0 : std::atan2(sinSum, cosSum) / (2.0 * M_PI);
    return std::isfinite(tuning) ? -tuning : 0.0;
}

// Every peak's weighted power, with its harmonics' pitches, gathered per pitch class.
std::array<double, 12> keyChroma(const std::vector<SpectralPeak>& peaks, const AnalysisSettings& settings,
                                 double offset)
{
    std::array<double, 12> chroma{};
    const unsigned harmonics = std::max(settings.harmonics, 1u);
    for (const SpectralPeak& peak : peaks)
    {
        double weight = 1.0;
        // Favours low peaks: with the default reference of 130 Hz and exponent 1, a peak at 260 Hz
        // counts half and one at 65 Hz double.
        if (settings.weightReference > 0.0 && peak.frequency > 0.0)
            weight = std::pow(settings.weightReference / peak.frequency,
                              static_cast<double>(settings.weightExponent));
        const double amount = weight * peak.power;
        for (unsigned h = 1; h <= harmonics; ++h)
        {
            const double harmonicWeight =
                std::pow(static_cast<double>(settings.harmonicDecay), static_cast<double>(h - 1));
            // The peak is treated as the h-th harmonic of a lower note, with h = 1 being the peak
            // itself. A 440 Hz peak credits 146.7 Hz at h = 3, weighted by 0.6 squared = 0.36.
            const double f0 = peak.frequency / h;
            const double semitone = 12.0 * std::log2(f0 / 440.0) + offset;
            // The negated test also rejects NaN, and the magnitude limit keeps the conversion to
            // an integer in range.
            if (!(f0 >= settings.minHarmonicFrequency) || !std::isfinite(semitone) || std::abs(semitone) > 1.0e6)
                continue;
            // Semitone 0 is A, which is class 9 when C is 0. For 146.7 Hz the semitone rounds to
            // -19, the note is -10 and the class 2, a D. The second modulo is needed because the
            // remainder of a negative number is negative or zero.
            const long long note = roundAway(semitone) + 9;
            const int pitchClass = static_cast<int>(((note % 12) + 12) % 12);
            chroma[static_cast<size_t>(pitchClass)] += amount * harmonicWeight;
        }
    }
    return chroma;
}
} // namespace

const std::array<float, 12>& majorKeyProfile()
{
    static const std::array<float, 12> profile{5.0f, 2.0f, 3.5f, 2.0f, 4.5f, 4.0f,
                                               2.0f, 4.5f, 2.0f, 3.5f, 1.5f, 4.0f};
    return profile;
}

// Holds the same twelve values as the major profile with the two thirds and the two sixths
// swapped. Mean and spread are therefore equal, and neither mode has a built-in advantage.
const std::array<float, 12>& minorKeyProfile()
{
    static const std::array<float, 12> profile{5.0f, 2.0f, 3.5f, 4.5f, 2.0f, 4.0f,
                                               2.0f, 4.5f, 3.5f, 2.0f, 1.5f, 4.0f};
    return profile;
}

double keyProfileCorrelation(const std::array<double, 12>& chroma, const std::array<float, 12>& profile,
                             int tonic)
{
    // Accepts any tonic, negative ones included: -1 becomes 11.
    const int k = ((tonic % 12) + 12) % 12;
    std::array<double, 12> c{}, p{};
    double meanC = 0.0, meanP = 0.0;
    for (int i = 0; i < 12; ++i)
    {
        c[static_cast<size_t>(i)] = chroma[static_cast<size_t>(i)];
        // Rotates the profile so that its first entry meets the tonic: for tonic 7, class 7 reads
        // entry 0 and class 2 reads entry 7.
        p[static_cast<size_t>(i)] = static_cast<double>(profile[static_cast<size_t>((i - k + 12) % 12)]);
        meanC += c[static_cast<size_t>(i)];
        meanP += p[static_cast<size_t>(i)];
    }
    meanC /= 12.0;
    meanP /= 12.0;
    double cross = 0.0, sumC = 0.0, sumP = 0.0;
    for (int i = 0; i < 12; ++i)
    {
        const double dc = c[static_cast<size_t>(i)] - meanC;
        const double dp = p[static_cast<size_t>(i)] - meanP;
        cross += dc * dp;
        sumC += dc * dc;
        sumP += dp * dp;
    }
    // The limit is absolute, so a chroma of very small values also counts as flat; detectKey
    // scales its chroma to a total of 1 first.
    if (sumC < 1e-12 || sumP < 1e-12)
        return -1.0;
    return cross / std::sqrt(sumC * sumP);
}

void detectKey(const float* mono, int count, double sampleRate, const AnalysisSettings& settings,
               AnalysisResult& result)
{
    const int order = std::clamp(settings.fftOrder, 6, 15);
    const int size = 1 << order;
    // A hop no longer than the frame leaves no gaps between frames.
    const int hop = settings.keyHop <= 0 ? 1 : std::min(settings.keyHop, size);
    if (size > count || !isUsableSampleRate(sampleRate))
        return;

    const std::vector<SpectralPeak> peaks = keySpectralPeaks(mono, count, sampleRate, settings, order, hop);
    if (peaks.empty())
        return;

    const double offset = settings.estimateTuning ? keyTuningOffset(peaks) : 0.0;
    std::array<double, 12> chroma = keyChroma(peaks, settings, offset);

    double total = 0.0;
    for (const double value : chroma)
        total += value;
    // Written as a negation so that a NaN total also ends here, before the division below.
    if (!(total >= static_cast<double>(settings.minChromaTotal)))
        return;
    double largest = 0.0;
    for (double& value : chroma)
    {
        value /= total;
        largest = std::max(largest, value);
    }
    // An even chroma scores 1 here. The default minimum of 2 asks the strongest class to hold at
    // least a sixth of the total.
    if (12.0 * largest < static_cast<double>(settings.minPeakiness))
        return;

    // Starts below -1, the lowest correlation, so that even a flat result can set a first tonic.
    double best = -2.0;
    int bestTonic = -1;
    bool bestMinor = false;
    for (int k = 0; k < 12; ++k)
    {
        const double major = keyProfileCorrelation(chroma, majorKeyProfile(), k);
        // Strict comparisons keep the earlier match on a tie: the lower tonic, and major before
        // minor on the same tonic.
        if (major > best)
        {
            best = major;
            bestTonic = k;
            bestMinor = false;
        }
        const double minor = keyProfileCorrelation(chroma, minorKeyProfile(), k);
        if (minor > best)
        {
            best = minor;
            bestTonic = k;
            bestMinor = true;
        }
    }
    if (!std::isfinite(best) || best < static_cast<double>(settings.minCorrelation) || bestTonic < 0)
        return;

    result.keyName = keyName(bestTonic, bestMinor);
    result.hasKey = true;
    result.keyPitchClass = bestTonic;
    result.minor = bestMinor;
    // Rounding can lift a perfect correlation slightly above 1.
    result.keyConfidence = std::min(best, 1.0);
}

AnalysisResult analyseTempoAndKey(const juce::AudioBuffer<float>& buffer, const AnalysisSettings& settings,
                                  double sampleRate)
{
    AnalysisResult result;
    const int channels = buffer.getNumChannels();
    const int samples = buffer.getNumSamples();
    if (!isUsableSampleRate(sampleRate) || samples <= 0 || channels <= 0)
        return result;

    // A NaN length would reach the integer conversion below: it analyses one sample.
    const double wanted = std::isfinite(settings.maxSeconds) ? std::max(settings.maxSeconds * sampleRate, 1.0) : 1.0;
    // The minimum is taken in double, so a very large maxSeconds cannot overflow the integer.
    const int count = static_cast<int>(std::min(wanted, static_cast<double>(samples)));

    std::vector<float> mono(static_cast<size_t>(count), 0.0f);
    // Averages the channels, so the level does not grow with their number. Opposite signals in two
    // channels cancel and can end as silence below.
    const float scale = 1.0f / static_cast<float>(channels);
    float peak = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c)
            sum += buffer.getSample(c, i);
        // Non-finite input is treated as silence so that it cannot poison every frame.
        const float value = std::isfinite(sum) ? sum * scale : 0.0f;
        mono[static_cast<size_t>(i)] = value;
        peak = std::max(peak, std::abs(value));
    }
    // The limit is 120 dB below full scale; quieter input returns the initial result.
    if (peak <= 1e-6f)
        return result;

    // The two detectors write separate fields, so either can succeed without the other.
    detectTempo(mono.data(), count, sampleRate, settings, result);
    detectKey(mono.data(), count, sampleRate, settings, result);
    return result;
}
} // namespace ovra
