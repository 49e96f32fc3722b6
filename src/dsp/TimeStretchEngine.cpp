/*
 * Stretches or shortens audio by a percentage, either through a spectral core or by laying
 * cross-faded grains of the input end to end. The percent is first limited and rounded, and 100
 * returns a plain copy; otherwise it becomes a factor that goes to one of two renderers. Both
 * renderers can also be called directly with a factor, so they repeat the checks on rate, channels
 * and result length. The cycle renderer first asks for a grain layout, which in mono mode rests on
 * a pitch search over the first channel. No state is kept between calls: buffers and the core are
 * built for each render.
 */
#include "dsp/TimeStretchEngine.h"

#include "dsp/StretchCore.h"
#include "realtime/SampleRateRange.h"
#include "dsp/ZeroCrossing.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ovra
{
namespace
{
constexpr float kCleanLimit = 4.0f;
constexpr int kZeroCrossingRadius = 256;
constexpr int kShortestCycle = 64;
constexpr float kProductWeight = 0.1f;

// Normalised correlation of the first window - lag samples with the samples lag later. Dividing by
// both energies makes the value independent of loudness, within -1..1 apart from rounding, so
// fixed thresholds can be applied to it.
double correlationAt(const float* x, int window, int lag)
{
    double cross = 0.0, energyA = 0.0, energyB = 0.0;
    for (int i = 0; i < window - lag; ++i)
    {
        const double a = x[i];
        const double b = x[i + lag];
        cross += a * b;
        energyA += a * a;
        energyB += b * b;
    }
    const double denominator = std::sqrt(energyA * energyB);
    // The negated test also catches a NaN denominator. Silence has no meaningful correlation, so
    // NaN tells the caller to skip this lag instead of ranking it as 0.
    if (!(denominator > 1e-12))
        return std::nan("");
    return cross / denominator;
}

// A factor whose result length is finite and within the output limit, so that it converts to an
// integer without overflow.
bool isUsableFactor(int inputLength, double factor)
{
    // A NaN factor fails the first comparison and an infinite one the second, so neither reaches
    // llround.
    return factor > 0.0 && static_cast<double>(inputLength) * factor <= static_cast<double>(TimeStretchEngine::kMaxOutputSamples);
}
} // namespace

// Infinite values end at the limits, and NaN, which would pass through both comparisons, counts as
// no change. Rounding happens in tenths: 123.46 becomes 1234.6, then 1235, then 123.5.
float TimeStretchEngine::effectivePercent(float percent)
{
    if (std::isnan(percent))
        return 100.0f;
    const float tenths = percent < 10.0f ? 100.0f : std::min(percent, 800.0f) * 10.0f;
    return std::nearbyint(tenths) / 10.0f;
}

std::unique_ptr<juce::AudioBuffer<float>> TimeStretchEngine::process(const juce::AudioBuffer<float>& input,
                                                                     Options options, double sampleRate)
{
    if (!isUsableSampleRate(sampleRate) || input.getNumChannels() <= 0 || input.getNumSamples() < 2)
        return nullptr;

    const float percent = effectivePercent(options.percent);
    // The comparison uses the rounded percent, so 99.96 also counts as 100. The copy bypasses both
    // renderers: even with the cycle method selected, nothing is quantised or faded.
    if (effectivePercent(percent) == 100.0f)
        return std::make_unique<juce::AudioBuffer<float>>(input);

    const double factor = static_cast<double>(percent) / 100.0;
    // 1000 samples at 123.5 percent give 1235. Two samples at 10 percent round to 0, which the
    // renderers raise to 1.
    const long long outLength = std::llround(static_cast<double>(input.getNumSamples()) * factor);
    if (outLength > kMaxOutputSamples)
        return nullptr;

    if (options.algorithm == 0)
        return renderClean(input, factor, sampleRate);
    return renderCycles(input, factor, options, sampleRate);
}

// Runs the whole input through a fresh core in one pass: seek takes the input from its start,
// process takes the part after the pre-roll, and flush comes last. The result is then cut out of
// the work buffer behind the core's latency.
std::unique_ptr<juce::AudioBuffer<float>>
TimeStretchEngine::renderClean(const juce::AudioBuffer<float>& input, double factor, double sampleRate)
{
    const int channels = input.getNumChannels();
    const int n = input.getNumSamples();
    if (channels <= 0 || !isUsableSampleRate(sampleRate) || !isUsableFactor(n, factor))
        return nullptr;
    const long long wanted = std::max<long long>(1, std::llround(static_cast<double>(n) * factor));
    if (wanted > kMaxOutputSamples)
        return nullptr;
    const int outLength = static_cast<int>(wanted);

    const StretchSizes sizes = StretchSizes::forSampleRate(sampleRate);
    auto core = std::make_unique<StretchCore>();
    core->configure(channels, sizes.blockLength, sizes.interval, sizes.transformSize);
    core->stft().setInterval(sizes.interval, StretchWindowShape::kaiser);
    core->stft().reset(kProductWeight);

    // Both values are asked of the core only once it is configured, because the input offset and
    // the work buffer's length below depend on them.
    const int preroll = core->preroll();
    const int latency = core->latency();

    // A sample that is not finite would spread through every later spectrum of the render and silence
    // the rest of the result; it is taken as silence instead.
    juce::AudioBuffer<float> source(input);
    for (int c = 0; c < channels; ++c)
    {
        float* data = source.getWritePointer(c);
        for (int i = 0; i < n; ++i)
            if (!std::isfinite(data[i]))
                data[i] = 0.0f;
    }

    std::vector<const float*> inputChannels(static_cast<size_t>(channels));
    for (int c = 0; c < channels; ++c)
        inputChannels[static_cast<size_t>(c)] = source.getReadPointer(c);
    core->seek(inputChannels.data(), n, factor);

    // The main block starts after the pre-roll and is padded with zeros to the input's length, so
    // that output sample t is analysed around input sample t * n / outLength.
    juce::AudioBuffer<float> block(channels, std::max(1, n));
    block.clear();
    std::vector<const float*> blockChannels(static_cast<size_t>(channels));
    for (int c = 0; c < channels; ++c)
    {
        // With 1000 samples and a pre-roll of 300, samples 300..999 land at 0..699 and the last
        // 300 stay zero. An input no longer than the pre-roll leaves the block silent and reaches
        // the core through seek alone; the test also keeps the copy length positive.
        if (n > preroll)
            block.copyFrom(c, 0, source, c, preroll, n - preroll);
        blockChannels[static_cast<size_t>(c)] = block.getReadPointer(c);
    }

    // Result sample t is read from work sample t + latency, so the buffer needs latency extra
    // samples at its end.
    juce::AudioBuffer<float> work(channels, outLength + latency);
    work.clear();
    std::vector<float*> workChannels(static_cast<size_t>(channels));
    for (int c = 0; c < channels; ++c)
        workChannels[static_cast<size_t>(c)] = work.getWritePointer(c);

    core->process(blockChannels.data(), n, workChannels.data(), 0, outLength);
    core->flush(workChannels.data(), outLength);

    auto result = std::make_unique<juce::AudioBuffer<float>>(channels, outLength);
    for (int c = 0; c < channels; ++c)
    {
        const float* source = work.getReadPointer(c) + latency;
        float* target = result->getWritePointer(c);
        for (int t = 0; t < outLength; ++t)
        {
            const float value = source[t];
            // The finite test must come before the clamp, since std::clamp hands NaN back
            // unchanged. Peaks above full scale are kept up to the limit of 4.
            target[t] = std::isfinite(value) ? std::clamp(value, -kCleanLimit, kCleanLimit) : 0.0f;
        }
    }
    return result;
}

// Takes the lag with the strongest correlation, then prefers a quarter, third or half of it if
// that matches nearly as well. Only the first channel and the opening window are examined.
std::optional<int> TimeStretchEngine::findPitchCycle(const juce::AudioBuffer<float>& input, double sampleRate)
{
    const int n = input.getNumSamples();
    if (input.getNumChannels() <= 0 || n <= 0 || !isUsableSampleRate(sampleRate))
        return std::nullopt;
    const float* x = input.getReadPointer(0);

    // The lags cover 500 Hz down to 50 Hz: at 44100 Hz that is 88 to 882 samples, with a window of
    // 2048 if the input is that long.
    const int shortest = std::max(1, static_cast<int>(sampleRate / 500.0));
    const int longest = std::max(static_cast<int>(sampleRate / 50.0), shortest + 1);
    const int window = std::min(n, std::max(2048, 2 * longest));
    if (window < 2 * shortest)
        return std::nullopt;
    // Keeping lags 64 below the window leaves at least 64 sample pairs in each correlation. For
    // short inputs this can empty the range: with shortest at 16, a window of 70 passes the test
    // above but allows lags only up to 6.
    const int maxLag = std::min(window - 64, longest);
    if (maxLag < shortest)
        return std::nullopt;

    bool found = false;
    float best = 0.0f;
    int bestLag = 0;
    for (int lag = shortest; lag <= maxLag; ++lag)
    {
        const double rho = correlationAt(x, window, lag);
        if (std::isnan(rho))
            continue;
        const float value = static_cast<float>(rho);
        // The strict comparison keeps the shortest of equally good lags.
        if (!found || value > best)
        {
            found = true;
            best = value;
            bestLag = lag;
        }
    }
    if (!found || best < 0.5f)
        return std::nullopt;

    // A periodic sound also matches itself at multiples of its period, so the best lag may span
    // several cycles. The fractions are tried shortest first: for a best lag of 400 these are 100,
    // 133 and 200, and the first one to reach 90 percent of the best correlation wins.
    const int candidates[] = {static_cast<int>(std::nearbyint(bestLag * 0.25)),
                              static_cast<int>(std::nearbyint(bestLag / 3.0)),
                              static_cast<int>(std::nearbyint(bestLag * 0.5))};
    for (const int centre : candidates)
    {
        // Two lags either side absorb the rounding of the fraction. A centre too far below the
        // shortest lag leaves an empty range: at 44100 Hz a best lag of 200 gives 50 for the
        // quarter, so hi is 52 against lo 88.
        const int lo = std::max(shortest, centre - 2);
        const int hi = std::min(centre + 2, maxLag);
        if (lo > hi)
            continue;
        float localBest = 0.0f;
        int localLag = -1;
        for (int lag = lo; lag <= hi; ++lag)
        {
            float value = 0.0f;
            if (lag <= window - 64)
            {
                const double rho = correlationAt(x, window, lag);
                if (std::isnan(rho))
                    continue;
                value = static_cast<float>(rho);
            }
            if (value > 0.0f && value > localBest)
            {
                localBest = value;
                localLag = lag;
            }
        }
        if (localLag >= 0 && localBest >= 0.9f * best)
            return localLag;
    }
    return bestLag;
}

TimeStretchEngine::CycleGrain TimeStretchEngine::cycleGrain(const juce::AudioBuffer<float>& input,
                                                            const Options& options, double rate)
{
    // Sizes derive from the rate: an absurd one is brought into range before any conversion.
    const double sampleRate = clampToUsableSampleRate(rate);
    int cycle = 0;
    if (options.mono)
    {
        const std::optional<int> found = findPitchCycle(input, sampleRate);
        // Without a clear pitch the cycle falls back to 25 ms.
        cycle = found ? *found : static_cast<int>(std::nearbyint(0.025 * sampleRate));
    }
    else
    {
        // NaN is replaced first because std::clamp would let it through to the integer conversion.
        // The length is then rounded to whole milliseconds: 12.4 ms becomes 12 ms, or 529 samples
        // at 44100 Hz.
        const float requested =
            std::isnan(options.cycleMs) ? 25.0f : std::clamp(options.cycleMs, 5.0f, 50.0f);
        const double ms = std::nearbyint(static_cast<double>(requested));
        cycle = static_cast<int>(std::nearbyint(ms * 0.001 * sampleRate));
    }

    CycleGrain grain;
    // The input's length is applied last and so wins over the 64-sample minimum. An empty input
    // therefore gives step 0, by which renderCycles must not divide; it rejects such input
    // beforehand.
    grain.step = std::min(input.getNumSamples(), std::max(kShortestCycle, cycle));
    // About a quarter of the step and at least 1, so for a non-empty input the fade never exceeds
    // the step and a grain overlaps only its direct neighbours. A step of 529 gives a fade of 132.
    grain.fade = std::max(1, static_cast<int>(std::nearbyint(static_cast<float>(grain.step) * 0.25f)));
    return grain;
}

// Places a grain every step samples of output and picks its source cycle by dividing the grain's
// index by the factor. The grains are summed into a cleared buffer, then the end is faded and the
// sum quantised, in that order, so the faded samples are quantised too.
std::unique_ptr<juce::AudioBuffer<float>>
TimeStretchEngine::renderCycles(const juce::AudioBuffer<float>& input, double factor, const Options& options,
                                double sampleRate)
{
    const int channels = input.getNumChannels();
    const int n = input.getNumSamples();
    if (channels <= 0 || n <= 0 || !isUsableSampleRate(sampleRate) || !isUsableFactor(n, factor))
        return nullptr;
    const long long wanted = std::max<long long>(1, std::llround(static_cast<double>(n) * factor));
    if (wanted > kMaxOutputSamples)
        return nullptr;
    const int length = static_cast<int>(wanted);

    const CycleGrain grain = cycleGrain(input, options, sampleRate);
    const int step = grain.step;
    const int fade = grain.fade;

    auto result = std::make_unique<juce::AudioBuffer<float>>(channels, length);
    result->clear();

    // Rounded up, so that a partial last step still gets a grain.
    const long long grains = (static_cast<long long>(length) + step - 1) / step;
    const long long lastSource = std::max(0, n - step);
    for (long long g = 0; g < grains; ++g)
    {
        // At factor 2, grains 0, 1, 2, 3 read cycles 0, 0, 1, 1, so each is repeated; at 0.5 they
        // read 0, 2, 4, so every other one is skipped. The upper clamp keeps the nominal start a
        // full step before the input's end where possible.
        const long long source =
            std::clamp(static_cast<long long>(step) *
                           static_cast<long long>(std::floor(static_cast<double>(g) / factor)),
                       0LL, lastSource);
        // The start is found once per grain and shared by all channels, which keeps them aligned
        // in time. Moving to a crossing can push the grain past the input's end, where it reads
        // zeros.
        const int start = std::clamp(
            findNearestZeroCrossing(input, static_cast<int>(source), kZeroCrossingRadius), 0, n - 1);
        const long long offset = g * step;
        const long long grainLength =
            std::min(static_cast<long long>(length) - offset, static_cast<long long>(step + fade));
        if (grainLength <= 0)
            continue;

        for (int c = 0; c < channels; ++c)
        {
            const float* in = input.getReadPointer(c);
            float* out = result->getWritePointer(c) + offset;
            for (int j = 0; j < static_cast<int>(grainLength); ++j)
            {
                const float x = start + j < n ? in[start + j] : 0.0f;
                // The fade-out past step coincides with the next grain's fade-in, and the two
                // weights add up to 1: with a fade of 4, 1, 0.75, 0.5, 0.25 meets 0, 0.25, 0.5,
                // 0.75. The first grain has no predecessor and starts at full weight.
                float weight = 1.0f;
                if (g > 0 && j < fade)
                    weight = static_cast<float>(j) / static_cast<float>(fade);
                else if (j >= step)
                    weight = 1.0f - static_cast<float>(j - step) / static_cast<float>(fade);
                out[j] += x * weight;
            }
        }
    }

    // Fade the very end to silence.
    const int tail = std::min(length, fade);
    for (int c = 0; c < channels; ++c)
    {
        float* out = result->getWritePointer(c);
        for (int i = length - tail; i < length; ++i)
            out[i] *= static_cast<float>(length - 1 - i) / static_cast<float>(tail);
    }

    // 12-bit quantisation; anything out of range or not finite becomes silence.
    for (int c = 0; c < channels; ++c)
    {
        float* out = result->getWritePointer(c);
        for (int i = 0; i < length; ++i)
        {
            const float s = out[i];
            // Magnitudes from 1 up to just below 2 are not silenced but clip at the clamp below:
            // 1.5 gives 3072, limited to 2047. From 2 on, and for NaN, the comparison fails and
            // yields 0.
            float q = std::abs(s) < 2.0f ? std::nearbyint(s * 2048.0f) : 0.0f;
            q = std::clamp(q, -2048.0f, 2047.0f);
            out[i] = q / 2048.0f;
        }
    }
    return result;
}
} // namespace ovra
