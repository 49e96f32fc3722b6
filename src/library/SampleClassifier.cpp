/*
 * Turns an audio buffer, its path and the key detector's findings into a class, a confidence, a
 * centroid and an energy. classifySample mixes the channels to mono, measures that mix, then walks
 * an ordered chain of tests in which the first match returns. Later tests rely on the earlier ones
 * having failed, so moving one changes what the others see. rampOf turns the distance past a
 * threshold into a confidence, so a sound that barely passes scores near 0. Nothing is kept
 * between calls.
 */
#include "library/SampleClassifier.h"

#include "library/SampleNameWords.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ovra::library
{
// These values do not follow ClassifierSettings. Changing them shifts the onset count that
// loopMinOnsetRate is compared with, and so which sounds become loops.
TransientSettings classifierTransientSettings()
{
    TransientSettings s;
    s.fftOrder = 10;
    s.hop = 256;
    s.minGapMs = 65.0f;
    s.localWindowMs = 100.0f;
    s.localFactor = 1.5f;
    s.minOnset = 0.05f;
    s.peakFraction = 0.08f;
    s.dipRatio = 0.3f;
    s.riseFactor = 1.1f;
    s.riseWindowMs = 40.0f;
    s.envelopeMs = 10.0f;
    s.tailFraction = 0.03f;
    s.dynamicRatio = 3.5f;
    s.sustainedMinGapMs = 120.0f;
    s.sustainedLocalFactor = 2.2f;
    s.sustainedMinOnset = 0.12f;
    return s;
}

namespace
{
// (value - low) / span clamped to 0..1; 0 when the span is too small to divide by.
double rampOf(double value, double low, double span, double epsilon)
{
    return span > epsilon ? std::clamp((value - low) / span, 0.0, 1.0) : 0.0;
}

// The ratios are shares of the summed magnitude. An absent centroid means the spectrum was too
// weak to measure, and the other fields then stay 0.
struct SpectralFeatures
{
    std::optional<double> centroid;
    double highRatio = 0.0;
    double lowRatio = 0.0;
    double flatness = 0.0;
};

// Adds up the magnitude spectra of half-overlapping Hann frames and takes the figures from the
// sum, so louder frames weigh more than quiet ones.
SpectralFeatures spectralFeaturesOf(const std::vector<float>& mono, double sampleRate,
                                    const ClassifierSettings& settings)
{
    const int order = std::clamp(settings.fftOrder, 6, 15);
    const int n = 1 << order;
    const int hop = n / 2;
    const auto samples = static_cast<int64_t>(mono.size());
    // A sound shorter than n gets one frame padded with zeros. Otherwise only full frames count:
    // with n 2048 and hop 1024, 5000 samples give 2952 / 1024 + 1 = 3 frames, and the last 904
    // samples are not measured.
    const int64_t frames = samples < n ? 1 : (samples - n) / hop + 1;

    std::vector<float> window(static_cast<size_t>(n));
    juce::dsp::WindowingFunction<float>::fillWindowingTables(
        window.data(), static_cast<size_t>(n), juce::dsp::WindowingFunction<float>::hann, false);
    // The real transform works in place and needs 2 * n floats: n samples go in, and pairs of real
    // and imaginary parts come out.
    std::vector<float> frame(static_cast<size_t>(2 * n));
    std::vector<double> magnitudeSum(static_cast<size_t>(hop), 0.0);
    juce::dsp::FFT fft(order);

    for (int64_t k = 0; k < frames; ++k)
    {
        const int64_t start = k * hop;
        const int len = static_cast<int>(std::min<int64_t>(n, samples - start));
        double mean = 0.0;
        for (int i = 0; i < len; ++i)
            mean += mono[static_cast<size_t>(start + i)];
        // Left in, a constant offset would leak through the window into the lowest bins and pull
        // the centroid down.
        mean = len > 0 ? mean / len : 0.0;
        std::fill(frame.begin(), frame.end(), 0.0f);
        for (int i = 0; i < len; ++i)
            frame[static_cast<size_t>(i)] = mono[static_cast<size_t>(start + i)] - static_cast<float>(mean);
        juce::FloatVectorOperations::multiply(frame.data(), window.data(), n);
        fft.performRealOnlyForwardTransform(frame.data(), false);
        for (int bin = 0; bin < hop; ++bin)
            magnitudeSum[static_cast<size_t>(bin)] +=
                std::hypot(frame[static_cast<size_t>(2 * bin)], frame[static_cast<size_t>(2 * bin + 1)]);
    }

    const int lastBin = std::max(hop, 2) - 1;
    double total = 0.0, weighted = 0.0, low = 0.0, high = 0.0, logSum = 0.0;
    // Bin 0 holds what is left of the constant part and is skipped, so the sums cover bins 1 to
    // hop - 1.
    for (int k = 1; k <= lastBin; ++k)
    {
        const double f = k * sampleRate / n;
        const double m = k < hop ? magnitudeSum[static_cast<size_t>(k)] : 0.0;
        total += m;
        weighted += f * m;
        if (f < settings.lowBandHz)
            low += m;
        if (f >= settings.highBandHz)
            high += m;
        // The small addend keeps the logarithm finite for a bin with no magnitude.
        logSum += std::log(m + 1e-12);
    }
    const double bins = lastBin;

    SpectralFeatures features;
    if (total > settings.epsilon)
    {
        // Dividing by half the rate makes sounds of different rates comparable: a mean of 6000 Hz
        // at 48 kHz gives 0.25.
        features.centroid = std::clamp((weighted / total) / (sampleRate / 2.0), 0.0, 1.0);
        features.highRatio = std::clamp(high / total, 0.0, 1.0);
        features.lowRatio = std::clamp(low / total, 0.0, 1.0);
        // Flatness is the geometric mean of the bins over their arithmetic mean: near 1 for an
        // even, noisy spectrum and near 0 when a few bins dominate.
        features.flatness = total / bins > settings.epsilon
                                ? std::clamp(std::exp(logSum / bins) / (total / bins), 0.0, 1.0)
                                : 0.0;
    }
    return features;
}

double zeroCrossingRateOf(const std::vector<float>& mono)
{
    if (mono.size() < 2)
        return 0.0;
    size_t crossings = 0;
    // Zero counts as positive, so the samples -0.1, 0, 0.1 make one crossing, not two.
    for (size_t i = 1; i < mono.size(); ++i)
        crossings += (mono[i - 1] >= 0.0f) != (mono[i] >= 0.0f) ? 1 : 0;
    return std::min(1.0, static_cast<double>(crossings) / static_cast<double>(mono.size() - 1));
}

void setClass(ClassificationResult& result, const char* sampleClass, double confidence)
{
    result.sampleClass = juce::String(sampleClass);
    result.classConfidence = confidence;
}
} // namespace

ClassificationResult classifySample(const juce::AudioBuffer<float>& buffer, double sampleRate, bool tonal,
                                    double keyConfidence, double tonalConfidenceFloor,
                                    const juce::String& path, const ClassifierSettings& settings)
{
    ClassificationResult result;
    const int channels = buffer.getNumChannels();
    const int samples = buffer.getNumSamples();
    // Written as a negated range so that a NaN rate, which fails both comparisons, is refused too.
    if (!(sampleRate > 0.0 && sampleRate < 10000000.0) || channels < 1 || samples < 1)
        return result;

    // The mono mix; a single non-finite sample or silence leaves the sound unmeasured.
    std::vector<float> mono(static_cast<size_t>(samples), 0.0f);
    const float scale = 1.0f / static_cast<float>(channels);
    for (int c = 0; c < channels; ++c)
    {
        const float* x = buffer.getReadPointer(c);
        for (int i = 0; i < samples; ++i)
        {
            if (!std::isfinite(x[i]))
                return result;
            mono[static_cast<size_t>(i)] += x[i];
        }
    }
    float peak = 0.0f;
    double squares = 0.0;
    for (auto& m : mono)
    {
        m *= scale;
        peak = std::max(peak, std::abs(m));
        squares += static_cast<double>(m) * m;
    }
    // Silence is judged on the mix, so two channels that cancel each other exactly also end here.
    if (peak == 0.0f)
        return result;

    // Float samples may go beyond full scale, hence the cap.
    result.energy = std::min(1.0, std::sqrt(squares / samples));
    const auto spectrum = spectralFeaturesOf(mono, sampleRate, settings);
    result.centroid = spectrum.centroid;
    const double zeroCrossingRate = zeroCrossingRateOf(mono);
    const double duration = samples / sampleRate;
    const double eps = settings.epsilon;

    // The name is tried after the measurements, so a sound classed by its name still carries its
    // energy and centroid.
    if (const auto named = classFromName(path))
    {
        result.sampleClass = *named;
        result.classConfidence = std::clamp(settings.nameConfidence, 0.0, 1.0);
        return result;
    }
    // Onsets are counted only for a sound long enough to be a loop: the count decides nothing
    // else, and counting is most of the classifier's work.
    if (duration > settings.loopMinSeconds)
    {
        const auto transients = detectTransientRegions(buffer, classifierTransientSettings(), sampleRate);
        const double onsetRate = static_cast<double>(transients.size()) / duration;
        // A long sound with too few onsets falls through to the tonal and length tests.
        if (onsetRate >= settings.loopMinOnsetRate)
        {
            // The weaker of the two ramps decides. With the default settings, 12 onsets in 3 s
            // give d = (3 - 1) / 4 = 0.5 and r = (4 - 2) / 6 = 0.33, so the confidence is 0.33.
            const double d = rampOf(duration, settings.loopMinSeconds, settings.loopDurationSpan, eps);
            const double r = rampOf(onsetRate, settings.loopMinOnsetRate, settings.loopOnsetRateSpan, eps);
            setClass(result, "loop", std::min(d, r));
            return result;
        }
    }
    if (tonal)
    {
        const double floor = tonalConfidenceFloor;
        // A floor of 0.6 and a key confidence of 0.8 give 0.2 / 0.4 = 0.5. A confidence below the
        // floor gives 0, but the class is still "tonal".
        setClass(result, "tonal", rampOf(keyConfidence, floor, 1.0 - floor, eps));
        return result;
    }
    const double fallback = std::clamp(settings.fallbackConfidence, 0.0, 1.0);
    if (duration > settings.drumMaxSeconds)
    {
        setClass(result, "one-shot", fallback);
        return result;
    }

    // The drum tree.
    if (!spectrum.centroid)
    {
        setClass(result, "perc", fallback);
        return result;
    }
    const double centroid = *spectrum.centroid;
    // This comes before the flatness test, which would otherwise turn a kick with a peaked
    // spectrum into "perc".
    if (spectrum.lowRatio >= settings.kickMinLowRatio && centroid < settings.kickMaxCentroid)
    {
        const double a =
            rampOf(spectrum.lowRatio, settings.kickMinLowRatio, 1.0 - settings.kickMinLowRatio, eps);
        const double b =
            settings.kickMaxCentroid > eps
                ? std::clamp((settings.kickMaxCentroid - centroid) / settings.kickMaxCentroid, 0.0, 1.0)
                : 0.0;
        setClass(result, "kick", std::min(a, b));
        return result;
    }
    if (spectrum.flatness < settings.noiseMinFlatness)
    {
        setClass(result, "perc", fallback);
        return result;
    }
    // One of the three measures is enough, so the confidence is their maximum; a measure below its
    // own threshold adds 0.
    if (spectrum.highRatio >= settings.hatMinHighRatio || centroid >= settings.hatMinCentroid ||
        zeroCrossingRate >= settings.hatMinZeroCrossings)
    {
        const double confidence = std::max(
            {rampOf(spectrum.highRatio, settings.hatMinHighRatio, 1.0 - settings.hatMinHighRatio, eps),
             rampOf(centroid, settings.hatMinCentroid, 1.0 - settings.hatMinCentroid, eps),
             rampOf(zeroCrossingRate, settings.hatMinZeroCrossings, 1.0 - settings.hatMinZeroCrossings,
                    eps)});
        setClass(result, "hat", confidence);
        return result;
    }
    if (centroid >= settings.snareMinCentroid)
    {
        // The hat test has failed, so the centroid lies below hatMinCentroid. Confidence is
        // highest midway between the two limits: by default 0.26 gives 1, and 0.18 gives 0.08 /
        // 0.16 = 0.5.
        const double halfWidth = (settings.hatMinCentroid - settings.snareMinCentroid) * 0.5;
        const double nearest =
            std::min(settings.hatMinCentroid - centroid, centroid - settings.snareMinCentroid);
        setClass(result, "snare", halfWidth > eps ? std::clamp(nearest / halfWidth, 0.0, 1.0) : 0.0);
        return result;
    }
    setClass(result, "perc", fallback);
    return result;
}
} // namespace ovra::library
