// Arbitrary samples, rates and factors through the analysis and time-stretch entry points.
#include <cstddef> // the stretch headers use size_t unqualified

#include "dsp/StretchCore.h"
#include "dsp/TempoKeyAnalysis.h"
#include "dsp/TimeStretchEngine.h"
#include "dsp/TransientDetection.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Head: rate (double), percent (float), algorithm byte; the rest: float samples (at most 1 s).
    constexpr size_t head = sizeof(double) + sizeof(float) + 1;
    if (size < head)
        return 0;
    double rate = 0.0;
    float percent = 0.0f;
    std::memcpy(&rate, data, sizeof(rate));
    std::memcpy(&percent, data + sizeof(rate), sizeof(percent));
    const bool cycles = (data[head - 1] & 1) != 0;

    const size_t count = std::min<size_t>((size - head) / sizeof(float), 48000);
    juce::AudioBuffer<float> buffer(1, static_cast<int>(std::max<size_t>(count, 2)));
    buffer.clear();
    if (count > 0)
        std::memcpy(buffer.getWritePointer(0), data + head, count * sizeof(float));

    ovra::analyseTempoAndKey(buffer, {}, rate);
    ovra::detectTransientRegions(buffer, {}, rate);
    ovra::StretchSizes::forSampleRate(rate);

    ovra::TimeStretchEngine::Options options;
    options.algorithm = cycles ? 1 : 0;
    options.percent = percent;
    ovra::TimeStretchEngine::process(buffer, options, rate);
    // The factor itself as given, on a short buffer.
    // Factors that are valid but long to render are left out.
    const double factor = static_cast<double>(percent);
    if (!(factor > 16.0 && factor < 1.0e7))
    {
        juce::AudioBuffer<float> shortBuffer(1, 64);
        shortBuffer.clear();
        shortBuffer.copyFrom(0, 0, buffer, 0, 0, std::min(64, buffer.getNumSamples()));
        ovra::TimeStretchEngine::renderClean(shortBuffer, factor, 44100.0);
        ovra::TimeStretchEngine::renderCycles(shortBuffer, factor, options, rate);
    }
    return 0;
}
