#include "dsp/TransientDetection.h"

#include "realtime/SampleRateRange.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
constexpr double kTiny = 1e-9;

// Index of the first largest value in e[from .. to] (inclusive).
std::int64_t firstMaximum(const std::vector<float>& e, std::int64_t from, std::int64_t to)
{
    std::int64_t best = from;
    for (std::int64_t i = from + 1; i <= to; ++i)
        if (e[static_cast<size_t>(i)] > e[static_cast<size_t>(best)])
            best = i;
    return best;
}

float minimumOf(const std::vector<float>& e, std::int64_t from, std::int64_t to)
{
    float lowest = e[static_cast<size_t>(from)];
    for (std::int64_t i = from + 1; i <= to; ++i)
        lowest = std::min(lowest, e[static_cast<size_t>(i)]);
    return lowest;
}

// Where the sound that peaks at `peak` sets out: walking back from the peak, the first point at
// which the envelope is within a fiftieth of the rise above the lowest point since `from`. The
// lowest point itself may lie anywhere in the quiet before the sound (faint noise, or the tail
// of the sound before), tens of milliseconds ahead of it.
std::int64_t riseStart(const std::vector<float>& e, std::int64_t from, std::int64_t peak)
{
    const float low = minimumOf(e, from, peak);
    const float quiet = low + 0.02f * (e[static_cast<size_t>(peak)] - low);
    std::int64_t i = peak;
    while (i > from && e[static_cast<size_t>(i)] > quiet)
        --i;
    return i;
}

// The sound's first sample: from where its envelope sets out, the first sample that reaches a
// quarter of the loudest of the sound up to its envelope's peak. A slow swell ahead of the sound
// (the tail of a filter, a fade) lifts the envelope long before the sound itself begins.
std::int64_t firstLoudSample(const std::vector<float>& mono, std::int64_t from, std::int64_t to)
{
    float loudest = 0.0f;
    for (std::int64_t i = from; i <= to; ++i)
        loudest = std::max(loudest, std::abs(mono[static_cast<size_t>(i)]));
    const float level = 0.25f * loudest;
    for (std::int64_t i = from; i <= to; ++i)
        if (std::abs(mono[static_cast<size_t>(i)]) >= level)
            return i;
    return from;
}
// Mono mix; non-finite samples count as silence so that they cannot poison the envelope.
std::vector<float> transientMono(const juce::AudioBuffer<float>& buffer, std::int64_t n)
{
    const int channels = buffer.getNumChannels();
    std::vector<float> mono(static_cast<size_t>(n), 0.0f);
    const float scale = 1.0f / static_cast<float>(channels);
    for (int c = 0; c < channels; ++c)
    {
        const float* data = buffer.getReadPointer(c);
        for (std::int64_t i = 0; i < n; ++i)
            mono[static_cast<size_t>(i)] += data[i];
    }
    for (float& value : mono)
        value = std::isfinite(value) ? value * scale : 0.0f;
    return mono;
}

// Envelope: moving average of |m| over the last `length` samples.
std::vector<float> transientEnvelope(const std::vector<float>& mono, std::int64_t length)
{
    const auto n = static_cast<std::int64_t>(mono.size());
    std::vector<float> envelope(static_cast<size_t>(n));
    double running = 0.0;
    for (std::int64_t i = 0; i < n; ++i)
    {
        running += std::abs(mono[static_cast<size_t>(i)]);
        if (i >= length)
            running -= std::abs(mono[static_cast<size_t>(i - length)]);
        const std::int64_t span = std::min(length, i + 1);
        envelope[static_cast<size_t>(i)] =
            static_cast<float>(std::max(0.0, running) / static_cast<double>(span));
    }
    return envelope;
}

// Detection values: half-wave rectified spectral flux relative to the frame's own level.
std::vector<float> transientFlux(const std::vector<float>& mono, int order, int hop, std::int64_t frameCount)
{
    const auto n = static_cast<std::int64_t>(mono.size());
    const int frameSize = 1 << order;
    std::vector<float> detection(static_cast<size_t>(frameCount), 0.0f);
    juce::dsp::WindowingFunction<float> window(static_cast<size_t>(frameSize),
                                               juce::dsp::WindowingFunction<float>::hann, false);
    juce::dsp::FFT fft(order);
    std::vector<float> work(static_cast<size_t>(2 * frameSize));
    const int binCount = frameSize / 2 + 1;
    std::vector<float> previous(static_cast<size_t>(binCount), 0.0f);
    std::vector<float> magnitude(static_cast<size_t>(binCount), 0.0f);
    for (std::int64_t k = 0; k < frameCount; ++k)
    {
        std::fill(work.begin(), work.end(), 0.0f);
        const std::int64_t start = k * hop;
        const std::int64_t available = std::min<std::int64_t>(frameSize, n - start);
        std::copy(mono.begin() + start, mono.begin() + start + available, work.begin());
        window.multiplyWithWindowingTable(work.data(), static_cast<size_t>(frameSize));
        fft.performRealOnlyForwardTransform(work.data(), false);
        double flux = 0.0, total = 0.0;
        for (int b = 0; b < binCount; ++b)
        {
            const float m =
                std::hypot(work[static_cast<size_t>(2 * b)], work[static_cast<size_t>(2 * b + 1)]);
            magnitude[static_cast<size_t>(b)] = m;
            flux += std::max(0.0f, m - previous[static_cast<size_t>(b)]);
            total += m;
        }
        detection[static_cast<size_t>(k)] = k == 0 ? 0.0f : static_cast<float>(flux / (total + kTiny));
        std::swap(previous, magnitude);
    }
    return detection;
}

// What an onset has to pass: dynamic material (a clear peak-to-mean ratio) and sustained
// material each have their own thresholds.
struct TransientRules
{
    const TransientSettings& settings;
    const std::vector<float>& mono;
    const std::vector<float>& envelope;
    const std::vector<float>& detection;
    std::int64_t n = 0;
    std::int64_t frameCount = 0;
    int frameSize = 0;
    int hop = 1;
    bool dynamic = false;
    float minimumDetection = 0.0f;
    float localFactor = 0.0f;
    std::int64_t gap = 1;
    std::int64_t localWidth = 1;
    std::int64_t riseLength = 0;
    double peakNeeded = 0.0;

    // Whether frame f's detection value is the largest of its neighbourhood and stands above
    // its local average.
    bool isPeakFrame(std::int64_t f, float value) const
    {
        for (std::int64_t g = std::max<std::int64_t>(0, f - 3); g <= std::min(f + 3, frameCount - 1); ++g)
            if (detection[static_cast<size_t>(g)] > value)
                return false;
        const std::int64_t lo = std::max<std::int64_t>(0, f - localWidth);
        const std::int64_t hi = std::min(f + localWidth, frameCount - 1);
        double localSum = 0.0;
        for (std::int64_t g = lo; g <= hi; ++g)
            localSum += detection[static_cast<size_t>(g)];
        return value > localSum / static_cast<double>(hi - lo + 1) * localFactor;
    }

    // Dynamic material: the onset's peak stands above the envelope just before it.
    bool risesAbove(std::int64_t s, float pk) const
    {
        double before = 0.0;
        if (s > 0)
        {
            const std::int64_t from = std::max<std::int64_t>(0, s - riseLength);
            double sum = 0.0;
            for (std::int64_t i = from; i < s; ++i)
                sum += envelope[static_cast<size_t>(i)];
            const std::int64_t divisor = std::min(s, riseLength);
            before = divisor > 0 ? sum / static_cast<double>(divisor) : 0.0;
        }
        return !(before * settings.riseFactor > pk);
    }

    // Far enough from the last onset, and (dynamic material) with a dip in between.
    bool apartFrom(const std::vector<std::int64_t>& onsets, std::int64_t s) const
    {
        if (onsets.empty())
            return true;
        const std::int64_t last = onsets.back();
        if (s - last < gap || s <= last)
            return false;
        if (!dynamic)
            return true;
        const std::int64_t c = firstMaximum(envelope, last, s);
        const float between = envelope[static_cast<size_t>(c)];
        return minimumOf(envelope, c, s) < settings.dipRatio * between;
    }

    // The onset frame f stands for (its sound's first sample), or -1 when it is none.
    std::int64_t onsetAt(std::int64_t f, const std::vector<std::int64_t>& onsets) const
    {
        const float value = detection[static_cast<size_t>(f)];
        if (!(value >= minimumDetection) || !isPeakFrame(f, value))
            return -1;
        const std::int64_t a = std::max<std::int64_t>(0, hop * (f - 1));
        const std::int64_t b = std::min<std::int64_t>(hop * f + frameSize, n - 1);
        if (a > b)
            return -1;
        const std::int64_t q = firstMaximum(envelope, a, b);
        const float pk = envelope[static_cast<size_t>(q)];
        const std::int64_t s = firstLoudSample(mono, riseStart(envelope, a, q), q);
        if (!(pk >= peakNeeded))
            return -1;
        if (dynamic && !risesAbove(s, pk))
            return -1;
        return apartFrom(onsets, s) ? s : -1;
    }
};

// A sample that starts with its loudest part gets a region from its first sample.
void addOpeningOnset(std::vector<std::int64_t>& onsets, const std::vector<float>& envelope,
                     float peakEnvelope, int frameSize, std::int64_t gap)
{
    const auto n = static_cast<std::int64_t>(envelope.size());
    const std::int64_t head = std::min<std::int64_t>(frameSize / 2, n);
    if (!(head < n && peakEnvelope > 1e-6f))
        return;
    const float opening = envelope[static_cast<size_t>(firstMaximum(envelope, 0, head - 1))];
    if (!(opening >= 0.2f * peakEnvelope))
        return;
    const float later = std::min(opening, minimumOf(envelope, head, n - 1));
    const bool nearOnset = !onsets.empty() && onsets.front() < gap;
    if (later < 0.5f * opening && !nearOnset)
        onsets.insert(onsets.begin(), 0);
}

// Each onset's region: up to where its envelope falls below the tail fraction of its peak, or
// the next onset.
std::vector<TransientRegion> regionsFromOnsets(const std::vector<std::int64_t>& onsets,
                                               const std::vector<float>& envelope, float tailFraction)
{
    const auto n = static_cast<std::int64_t>(envelope.size());
    std::vector<TransientRegion> regions;
    for (size_t i = 0; i < onsets.size(); ++i)
    {
        const std::int64_t v = onsets[i];
        const std::int64_t u = i + 1 < onsets.size() ? onsets[i + 1] : n;
        std::int64_t end = u;
        if (v < u)
        {
            const std::int64_t w = firstMaximum(envelope, v, u - 1);
            const float threshold = tailFraction * envelope[static_cast<size_t>(w)];
            for (std::int64_t j = w; j < u; ++j)
            {
                if (envelope[static_cast<size_t>(j)] < threshold)
                {
                    end = j;
                    break;
                }
            }
        }
        end = std::min(n, end);
        regions.push_back({v, end > v ? end : v + 1});
    }
    return regions;
}
} // namespace

std::vector<TransientRegion> detectTransientRegions(const juce::AudioBuffer<float>& buffer,
                                                    const TransientSettings& settings, double sampleRate)
{
    const int channels = buffer.getNumChannels();
    const int samples = buffer.getNumSamples();
    // Every length below derives from the rate: outside the usable range it would overflow.
    if (!isUsableSampleRate(sampleRate) || channels <= 0 || samples <= 0)
        return {};

    const std::int64_t n = samples;
    const int order = std::clamp(settings.fftOrder, 4, 15);
    const int frameSize = 1 << order;
    const int hop = std::max(1, std::min(settings.hop, frameSize));
    auto ms = [sampleRate](float value) { return static_cast<double>(value) / 1000.0 * sampleRate; };

    const std::vector<float> mono = transientMono(buffer, n);
    const std::int64_t envelopeLength = std::max<std::int64_t>(1, std::lround(ms(settings.envelopeMs)));
    const std::vector<float> envelope = transientEnvelope(mono, envelopeLength);

    float peakEnvelope = 0.0f;
    double envelopeSum = 0.0;
    for (const float value : envelope)
    {
        peakEnvelope = std::max(peakEnvelope, value);
        envelopeSum += value;
    }
    if (!(peakEnvelope > kTiny))
        return {};
    const double meanEnvelope = envelopeSum / static_cast<double>(n);

    const std::int64_t frameCount = n < frameSize ? 1 : (n - frameSize) / hop + 1;
    const std::vector<float> detection = transientFlux(mono, order, hop, frameCount);

    TransientRules rules{settings, mono, envelope, detection};
    rules.n = n;
    rules.frameCount = frameCount;
    rules.frameSize = frameSize;
    rules.hop = hop;
    rules.dynamic = meanEnvelope > kTiny && peakEnvelope / meanEnvelope >= settings.dynamicRatio;
    rules.minimumDetection = rules.dynamic ? settings.minOnset : settings.sustainedMinOnset;
    rules.localFactor = rules.dynamic ? settings.localFactor : settings.sustainedLocalFactor;
    const float gapMs = rules.dynamic ? settings.minGapMs : settings.sustainedMinGapMs;
    rules.gap = std::max<std::int64_t>(1, std::llround(ms(gapMs)));
    rules.localWidth = std::max<std::int64_t>(1, std::lround(ms(settings.localWindowMs)) / hop);
    rules.riseLength = std::llround(ms(settings.riseWindowMs));
    rules.peakNeeded = static_cast<double>(settings.peakFraction) * peakEnvelope;

    std::vector<std::int64_t> onsets;
    for (std::int64_t f = 1; f < frameCount; ++f)
        if (const std::int64_t s = rules.onsetAt(f, onsets); s >= 0)
            onsets.push_back(s);

    addOpeningOnset(onsets, envelope, peakEnvelope, frameSize, rules.gap);
    return regionsFromOnsets(onsets, envelope, settings.tailFraction);
}
} // namespace ovra
