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
} // namespace

std::vector<TransientRegion> detectTransientRegions(const juce::AudioBuffer<float>& buffer,
                                                    const TransientSettings& settings, double sampleRate)
{
    std::vector<TransientRegion> regions;
    const int channels = buffer.getNumChannels();
    const int samples = buffer.getNumSamples();
    // Every length below derives from the rate: outside the usable range it would overflow.
    if (!isUsableSampleRate(sampleRate) || channels <= 0 || samples <= 0)
        return regions;

    const std::int64_t n = samples;
    const int order = std::clamp(settings.fftOrder, 4, 15);
    const int frameSize = 1 << order;
    const int hop = std::max(1, std::min(settings.hop, frameSize));
    auto ms = [sampleRate](float value) { return static_cast<double>(value) / 1000.0 * sampleRate; };

    // Mono mix; non-finite samples count as silence so that they cannot poison the envelope.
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

    // Envelope: moving average of |m| over the last E samples.
    const std::int64_t envelopeLength = std::max<std::int64_t>(1, std::lround(ms(settings.envelopeMs)));
    std::vector<float> envelope(static_cast<size_t>(n));
    double running = 0.0;
    for (std::int64_t i = 0; i < n; ++i)
    {
        running += std::abs(mono[static_cast<size_t>(i)]);
        if (i >= envelopeLength)
            running -= std::abs(mono[static_cast<size_t>(i - envelopeLength)]);
        const std::int64_t span = std::min(envelopeLength, i + 1);
        envelope[static_cast<size_t>(i)] =
            static_cast<float>(std::max(0.0, running) / static_cast<double>(span));
    }

    float peakEnvelope = 0.0f;
    double envelopeSum = 0.0;
    for (const float value : envelope)
    {
        peakEnvelope = std::max(peakEnvelope, value);
        envelopeSum += value;
    }
    if (!(peakEnvelope > kTiny))
        return regions;
    const double meanEnvelope = envelopeSum / static_cast<double>(n);

    // Detection values: half-wave rectified spectral flux relative to the frame's own level.
    const std::int64_t frameCount = n < frameSize ? 1 : (n - frameSize) / hop + 1;
    std::vector<float> detection(static_cast<size_t>(frameCount), 0.0f);
    {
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
    }

    const bool dynamic = meanEnvelope > kTiny && peakEnvelope / meanEnvelope >= settings.dynamicRatio;
    const float minimumDetection = dynamic ? settings.minOnset : settings.sustainedMinOnset;
    const float localFactor = dynamic ? settings.localFactor : settings.sustainedLocalFactor;
    const float gapMs = dynamic ? settings.minGapMs : settings.sustainedMinGapMs;
    const std::int64_t gap = std::max<std::int64_t>(1, std::llround(ms(gapMs)));
    const std::int64_t localWidth = std::max<std::int64_t>(1, std::lround(ms(settings.localWindowMs)) / hop);
    const std::int64_t riseLength = std::llround(ms(settings.riseWindowMs));
    const double peakNeeded = static_cast<double>(settings.peakFraction) * peakEnvelope;

    std::vector<std::int64_t> onsets;
    for (std::int64_t f = 1; f < frameCount; ++f)
    {
        const float value = detection[static_cast<size_t>(f)];
        if (!(value >= minimumDetection))
            continue;
        bool localMaximum = true;
        for (std::int64_t g = std::max<std::int64_t>(0, f - 3); g <= std::min(f + 3, frameCount - 1); ++g)
            if (detection[static_cast<size_t>(g)] > value)
                localMaximum = false;
        if (!localMaximum)
            continue;

        const std::int64_t lo = std::max<std::int64_t>(0, f - localWidth);
        const std::int64_t hi = std::min(f + localWidth, frameCount - 1);
        double localSum = 0.0;
        for (std::int64_t g = lo; g <= hi; ++g)
            localSum += detection[static_cast<size_t>(g)];
        if (!(value > localSum / static_cast<double>(hi - lo + 1) * localFactor))
            continue;

        const std::int64_t a = std::max<std::int64_t>(0, hop * (f - 1));
        const std::int64_t b = std::min<std::int64_t>(hop * f + frameSize, n - 1);
        if (a > b)
            continue;
        const std::int64_t q = firstMaximum(envelope, a, b);
        const float pk = envelope[static_cast<size_t>(q)];
        const std::int64_t s = firstLoudSample(mono, riseStart(envelope, a, q), q);
        if (!(pk >= peakNeeded))
            continue;

        if (dynamic)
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
            if (before * settings.riseFactor > pk)
                continue;
        }

        if (!onsets.empty())
        {
            const std::int64_t last = onsets.back();
            if (s - last < gap || s <= last)
                continue;
            if (dynamic)
            {
                const std::int64_t c = firstMaximum(envelope, last, s);
                const float between = envelope[static_cast<size_t>(c)];
                if (!(minimumOf(envelope, c, s) < settings.dipRatio * between))
                    continue;
            }
        }
        onsets.push_back(s);
    }

    // A sample that starts with its loudest part gets a region from its first sample.
    const std::int64_t head = std::min<std::int64_t>(frameSize / 2, n);
    if (head < n && peakEnvelope > 1e-6f)
    {
        const float opening = envelope[static_cast<size_t>(firstMaximum(envelope, 0, head - 1))];
        if (opening >= 0.2f * peakEnvelope)
        {
            const float later = std::min(opening, minimumOf(envelope, head, n - 1));
            const bool nearOnset = !onsets.empty() && onsets.front() < gap;
            if (later < 0.5f * opening && !nearOnset)
                onsets.insert(onsets.begin(), 0);
        }
    }

    for (size_t i = 0; i < onsets.size(); ++i)
    {
        const std::int64_t v = onsets[i];
        const std::int64_t u = i + 1 < onsets.size() ? onsets[i + 1] : n;
        std::int64_t end = u;
        if (v < u)
        {
            const std::int64_t w = firstMaximum(envelope, v, u - 1);
            const float threshold = settings.tailFraction * envelope[static_cast<size_t>(w)];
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
} // namespace ovra
