/*
 * Designs two low-pass filters, runs the Butterworth one over blocks, and finds a filter's delay
 * from its impulse response. Both designers clear the history last, so redesigning in mid-stream
 * restarts the filter from silence. The delay search works on a copy, which leaves the caller's
 * running filter undisturbed.
 */
#include "dsp/ConverterFilters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovra
{

namespace
{

template <typename Filter>
int peakOfImpulseResponse(Filter copy, int length)
{
    copy.reset();
    int peak = 0;
    // Starting below zero lets sample 0 set the first peak; an all-zero response therefore gives
    // index 0.
    float largest = -1.0f;
    for (int n = 0; n < length; ++n)
    {
        const float y = std::abs(copy.processSample(n == 0 ? 1.0f : 0.0f));
        if (y > largest)
        {
            largest = y;
            peak = n;
        }
    }
    return peak;
}
} // namespace

void ButterworthLowPass8::reset()
{
    for (auto& s : sections)
        s.x1 = s.x2 = s.y1 = s.y2 = 0.0f;
}

void ButterworthLowPass8::processBlock(float* samples, int numSamples)
{
    processBiquadCascade(sections.data(), sections.size(), samples, numSamples);
}

void ButterworthLowPass8::processBlockPair(ButterworthLowPass8& first, ButterworthLowPass8& second,
                                          float* firstSamples, float* secondSamples, int numSamples)
{
    processFourBiquadsPair(first.sections.data(), second.sections.data(), firstSamples, secondSamples, numSamples);
}

void designButterworthLowPass8(ButterworthLowPass8& filter, double cutoffHz, double sampleRate)
{
    // Twice each section's Q, in processing order.
    constexpr std::array<double, 4> twiceQ{1.01959116, 1.20268978, 1.79995244, 5.1258309};
    const double w0 = 2.0 * std::numbers::pi * cutoffHz / sampleRate;
    const double cosW = std::cos(w0);
    for (size_t k = 0; k < twiceQ.size(); ++k)
    {
        // The usual alpha is sin(w0) / (2Q); the table already holds 2Q, so no further factor of 2
        // belongs here.
        const double alpha = std::sin(w0) / twiceQ[k];
        const double a0 = 1.0 + alpha;
        auto& s = filter.sections[k];
        s.b0 = static_cast<float>((1.0 - cosW) / 2.0 / a0);
        s.b1 = static_cast<float>((1.0 - cosW) / a0);
        s.b2 = s.b0;
        s.a1 = static_cast<float>(-2.0 * cosW / a0);
        s.a2 = static_cast<float>((1.0 - alpha) / a0);
    }
    filter.reset();
}

void designOnePoleLowPass(OnePoleLowPass& filter, double sampleRate)
{
    // The 0.45 bound keeps tan clear of its pole at half the rate. At 44100 Hz the 16 kHz limit
    // applies, giving t near 2.17 and p near -0.37.
    const double t = std::tan(std::min(0.45 * sampleRate, 16000.0) * std::numbers::pi / sampleRate);
    filter.p = static_cast<float>((1.0 - t) / (1.0 + t));
    // The gain at DC is 2g / (1 - p), so this g makes it 1.
    filter.g = static_cast<float>((1.0 - filter.p) * 0.5);
    filter.reset();
}

int impulsePeakIndex(const AntiAliasLowPass& filter)
{
    return peakOfImpulseResponse(filter, 2048);
}

int impulsePeakIndex(const ButterworthLowPass8& filter)
{
    return peakOfImpulseResponse(filter, 512);
}

} // namespace ovra
