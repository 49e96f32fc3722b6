#include "dsp/ImportConditioner.h"

#include "dsp/PolarNormalGenerator.h"
#include "dsp/SampleRateConversion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <vector>

namespace ovra
{

namespace
{
// The timing line of each conditioning run is for whoever measures the program: printed only
// when OVRA_PERF_LOG is set (to anything but "0"); a plug-in would otherwise fill its host's
// output with one line per sound of every instance's kit. Read at each run, so a test or a
// session can turn it on and off.
bool perfLoggingEnabled()
{
    const char* value = std::getenv("OVRA_PERF_LOG");
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

constexpr double inputFilterEdgeHz = 15000.0;
constexpr float twoPi = 6.2831855f;
constexpr float noiseFloorLevel = 3.1623e-4f; // -70 dB full scale
constexpr std::array<float, 3> toneAmplitudes{1.5e-4f, 8e-5f, 6e-5f};

inline float sampleHoldCurve(float x)
{
    const float s = x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f);
    return s * 6e-5f + (x * 0.9992f + std::abs(x) * (x * 0.0012f));
}

// sampleHoldCurve four samples at a time: the sign and the magnitude taken by bit masks instead
// of a branch per sample, the arithmetic per sample unchanged.
void applySampleHoldCurve(float* samples, int numSamples)
{
    using Float4 = float __attribute__((vector_size(16)));
    using Bits4 = uint32_t __attribute__((vector_size(16)));
    constexpr uint32_t plusOne = 0x3f800000u;  // 1.0f
    constexpr uint32_t minusOne = 0xbf800000u; // -1.0f
    constexpr uint32_t magnitude = 0x7fffffffu;
    const Float4 zero{};
    int n = 0;
    for (; n + 4 <= numSamples; n += 4)
    {
        Float4 x;
        std::memcpy(&x, samples + n, sizeof x);
        const Bits4 above = reinterpret_cast<Bits4>(x > zero);
        const Bits4 below = reinterpret_cast<Bits4>(x < zero);
        const auto sign = reinterpret_cast<Float4>((above & plusOne) | (below & minusOne));
        const auto absolute = reinterpret_cast<Float4>(reinterpret_cast<Bits4>(x) & magnitude);
        const Float4 y = sign * 6e-5f + (x * 0.9992f + absolute * (x * 0.0012f));
        std::memcpy(samples + n, &y, sizeof y);
    }
    for (; n < numSamples; ++n)
        samples[n] = sampleHoldCurve(samples[n]);
}

// NaN and infinities (every exponent bit set) become +0; every other sample keeps its bits.
// Four samples at a time as bit patterns, without a branch per sample.
void silenceNonFinite(float* samples, int numSamples)
{
    using Bits4 = uint32_t __attribute__((vector_size(16)));
    constexpr uint32_t exponent = 0x7f800000u;
    int n = 0;
    for (; n + 4 <= numSamples; n += 4)
    {
        Bits4 v;
        std::memcpy(&v, samples + n, sizeof v);
        const Bits4 finite = (v & exponent) != exponent; // all ones where finite
        v &= finite;
        std::memcpy(samples + n, &v, sizeof v);
    }
    for (; n < numSamples; ++n)
        if (!std::isfinite(samples[n]))
            samples[n] = 0.0f;
}

juce::String rateText(double rate)
{
    return juce::String(rate);
}
} // namespace

ImportConditioner::ImportConditioner()
{
    PolarNormalGenerator normal(noiseSeed);
    for (auto& value : mNoiseTable)
        value = normal.next();
}

ConditioningSettings ImportConditioner::clamped(ConditioningSettings s)
{
    s.bitDepth = std::clamp(s.bitDepth, minBitDepth, maxBitDepth);
    if (!std::isfinite(s.targetRate))
        s.targetRate = ConditioningSettings::defaultTargetRate;
    s.targetRate = std::clamp(s.targetRate, minTargetRate, maxTargetRate);
    return s;
}

ConditioningSettings ImportConditioner::settings() const
{
    const std::lock_guard<std::mutex> lock(mSettingsLock);
    return mSettings;
}

void ImportConditioner::setSettings(const ConditioningSettings& newSettings)
{
    const auto checked = clamped(newSettings);
    const std::lock_guard<std::mutex> lock(mSettingsLock);
    mSettings = checked;
}

void ImportConditioner::setBitDepth(int bits)
{
    const std::lock_guard<std::mutex> lock(mSettingsLock);
    mSettings.bitDepth = std::clamp(bits, minBitDepth, maxBitDepth);
}

void ImportConditioner::setTargetRate(double rate)
{
    const std::lock_guard<std::mutex> lock(mSettingsLock);
    mSettings.targetRate = std::isfinite(rate) ? std::clamp(rate, minTargetRate, maxTargetRate)
                                               : ConditioningSettings::defaultTargetRate;
}

void ImportConditioner::setDcRemovalEnabled(bool enabled)
{
    const std::lock_guard<std::mutex> lock(mSettingsLock);
    mSettings.dcRemoval = enabled;
}

void ImportConditioner::setLiveTake(bool isLiveTake)
{
    const std::lock_guard<std::mutex> lock(mSettingsLock);
    mSettings.liveTake = isLiveTake;
}

bool ImportConditioner::isLiveTake() const
{
    const std::lock_guard<std::mutex> lock(mSettingsLock);
    return mSettings.liveTake;
}

namespace
{
// The three clock-bleed tones of the machine rate: sine oscillators whose phases advance by a
// fixed step and wrap at 2 pi, summed in a fixed order.
struct ClockBleedTones
{
    std::array<float, 3> increments{};
    std::array<bool, 3> enabled{};
    // Recently seen phases with their sines per tone: a tone whose step divides the circle
    // (the quarter-rate one) revisits the same few phases, and sin gives the same value for
    // the same phase.
    static constexpr size_t memoSize = 16;
    std::array<std::array<uint32_t, memoSize>, 3> memoPhase{};
    std::array<std::array<float, memoSize>, 3> memoSine{};
    std::array<std::array<bool, memoSize>, 3> memoUsed{};

    explicit ClockBleedTones(double rate)
    {
        const std::array<double, 3> frequencies{1150.0, rate * 0.25, rate * 0.499};
        for (size_t k = 0; k < 3; ++k)
        {
            enabled[k] = frequencies[k] < rate * 0.5;
            increments[k] = static_cast<float>(frequencies[k] / rate) * twoPi;
        }
    }

    float sine(size_t k, float phase)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &phase, sizeof bits);
        const size_t slot = (bits ^ (bits >> 9) ^ (bits >> 18)) & (memoSize - 1);
        if (memoUsed[k][slot] && memoPhase[k][slot] == bits)
            return memoSine[k][slot];
        const float value = std::sin(phase);
        memoUsed[k][slot] = true;
        memoPhase[k][slot] = bits;
        memoSine[k][slot] = value;
        return value;
    }

    float next(std::array<float, 3>& phases)
    {
        float t = 0.0f;
        for (size_t k = 0; k < 3; ++k)
        {
            if (!enabled[k])
                continue;
            t = sine(k, phases[k]) * toneAmplitudes[k] + t;
            phases[k] += increments[k];
            if (phases[k] >= twoPi)
                phases[k] -= twoPi;
        }
        return t;
    }
};
} // namespace

const float* ImportConditioner::clockBleedTones(double rate, int numSamples, std::array<float, 3>& phasesAfter)
{
    // The tones depend on the rate alone, so runs at one rate share them: the sequence is kept
    // (up to a bound) and only extended, with the phases where it ends.
    if (!(mToneRate == rate))
    {
        mToneSums.clear();
        mTonePhases = {};
        mToneRate = rate;
    }
    const size_t wanted = std::min(static_cast<size_t>(std::max(numSamples, 0)), maxKeptToneSamples);
    if (mToneSums.size() < wanted)
    {
        ClockBleedTones tones(rate);
        mToneSums.reserve(wanted);
        while (mToneSums.size() < wanted)
            mToneSums.push_back(tones.next(mTonePhases));
    }
    phasesAfter = mTonePhases;
    return mToneSums.data();
}

namespace
{
// Noise floor and tones added to samples from .. to of one channel and clamped (the tone of
// sample n is tones[n - from]). The noise of
// sample n of channel c is entry n x channels + c of the table (wrapping), as if the channels
// were walked sample by sample; each sample's arithmetic is the same in any order.
template <bool Noise, bool Tones>
void addToChannel(float* x, int from, int to, const float* tones, const float* noiseTable, int channel,
                  int numChannels)
{
    for (int n = from; n < to; ++n)
    {
        float t = 0.0f;
        if constexpr (Tones)
            t = tones[n - from];
        float v = x[n];
        if constexpr (Noise)
        {
            const uint64_t position =
                static_cast<uint64_t>(n) * static_cast<uint64_t>(numChannels) + static_cast<uint64_t>(channel);
            v = (noiseTable[position % ImportConditioner::noiseTableSize] * noiseFloorLevel + t) + v;
        }
        else
        {
            v = v + t;
        }
        x[n] = std::clamp(v, -1.0f, 1.0f);
    }
}
} // namespace

void ImportConditioner::addNoiseFloorAndClockBleed(juce::AudioBuffer<float>& out,
                                                   const ConditioningSettings& s)
{
    // Noise and tones restart for every run, so equal input gives equal output.
    const int numChannels = out.getNumChannels();
    const int numSamples = out.getNumSamples();

    // The tones of the first samples come from the kept sequence; beyond it they continue
    // from its end phases into a buffer of this run.
    const float* kept = nullptr;
    int numKept = 0;
    std::vector<float> beyond;
    if (s.clockBleed)
    {
        std::array<float, 3> phases{};
        kept = clockBleedTones(s.targetRate, numSamples, phases);
        numKept = static_cast<int>(std::min(mToneSums.size(), static_cast<size_t>(numSamples)));
        if (numKept < numSamples)
        {
            ClockBleedTones tones(s.targetRate);
            beyond.resize(static_cast<size_t>(numSamples - numKept));
            for (auto& t : beyond)
                t = tones.next(phases);
        }
    }

    for (int c = 0; c < numChannels; ++c)
    {
        float* x = out.getWritePointer(c);
        const float* noise = mNoiseTable.data();
        if (!s.clockBleed)
        {
            if (s.noiseFloor)
                addToChannel<true, false>(x, 0, numSamples, nullptr, noise, c, numChannels);
            else
                addToChannel<false, false>(x, 0, numSamples, nullptr, noise, c, numChannels);
            continue;
        }
        if (s.noiseFloor)
        {
            addToChannel<true, true>(x, 0, numKept, kept, noise, c, numChannels);
            addToChannel<true, true>(x, numKept, numSamples, beyond.data(), noise, c, numChannels);
        }
        else
        {
            addToChannel<false, true>(x, 0, numKept, kept, noise, c, numChannels);
            addToChannel<false, true>(x, numKept, numSamples, beyond.data(), noise, c, numChannels);
        }
    }
}

void ImportConditioner::runStages(juce::AudioBuffer<float>& buffer, double sourceRate,
                                  const ConditioningSettings& s, ConditionedSample& result)
{
    // A decoder's stray NaN or infinity would spread through every filter below and silence
    // the whole channel; such samples become silence on their own.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        silenceNonFinite(buffer.getWritePointer(ch), buffer.getNumSamples());

    if (s.dcRemoval)
        mDcFilter.process(buffer, sourceRate);

    if (s.inputStage && !s.liveTake)
    {
        mInputStage = InputGainStage::freshForRate(sourceRate);
        mInputStage.mode = 0;
        mInputStage.userGain = 1.0f;
        mInputStage.useUserGain = false;
        mInputStage.compensateLevel = true;
        mInputStage.saturation = s.saturation;
        mInputStage.slew = s.slew;
        mInputStage.noise = s.preampNoise;
        mInputStage.droop = s.hfDroop;
        mInputStage.phaseInversion = s.phaseInversion;
        mInputStage.process(buffer);
    }

    if (s.inputStage && s.antiAlias)
    {
        mInputFilter.design(sourceRate, inputFilterEdgeHz);
        mInputFilter.process(buffer);
    }

    auto out = downsampleToMachineRate(buffer, sourceRate, s.targetRate);
    if (out == nullptr)
    {
        result.message = "Anti-aliased downsample to the SP-1200 rate failed";
        return;
    }

    if (s.bitDepth == 12 && s.inputStage && s.sampleHold)
    {
        for (int ch = 0; ch < out->getNumChannels(); ++ch)
        {
            applySampleHoldCurve(out->getWritePointer(ch), out->getNumSamples());
        }
    }

    ConverterModel::Switches converterSwitches;
    converterSwitches.dacInl = s.dacInl;
    converterSwitches.carryGlitch = s.carryGlitch;
    converterSwitches.comparatorDither = s.comparatorDither;
    converterSwitches.settling = s.settling;

    if (s.inputStage && converterSwitches.anyOn())
    {
        mConverter.setSwitches(converterSwitches);
        mConverter.reset();
        mConverter.quantize(*out, s.bitDepth);
    }
    else if (s.bitDepth < 16)
    {
        for (int ch = 0; ch < out->getNumChannels(); ++ch)
        {
            float* samples = out->getWritePointer(ch);
            for (int n = 0; n < out->getNumSamples(); ++n)
                samples[n] = ConverterModel::truncateToBits(samples[n], s.bitDepth);
        }
    }

    if (s.inputStage && (s.noiseFloor || s.clockBleed) && out->getNumSamples() > 0)
        addNoiseFloorAndClockBleed(*out, s);

    result.buffer = std::move(out);
    result.rate = s.targetRate;
    result.bitDepth = s.bitDepth;
    result.ok = true;
}

ConditionedSample ImportConditioner::condition(juce::AudioBuffer<float>& buffer, double sourceRate)
{
    ConditionedSample result;
    result.sourceRate = sourceRate;
    const double startMs = juce::Time::getMillisecondCounterHiRes();

    // One run at a time; the settings are fixed for the whole run.
    const std::lock_guard<std::mutex> runLock(mRunLock);
    const ConditioningSettings s = settings();
    const int inputSamples = buffer.getNumSamples();

    try
    {
        // Filter tails decay into subnormal values, which are slow on most processors.
        const juce::ScopedNoDenormals noDenormals;
        runStages(buffer, sourceRate, s, result);
    }
    catch (const std::exception& e)
    {
        result = ConditionedSample{};
        result.sourceRate = sourceRate;
        result.message = "Processing failed: " + juce::String(e.what());
        return result;
    }

    if (!result.ok)
        return result;

    if (!perfLoggingEnabled())
        return result;

    try
    {
        const double elapsedMs = juce::Time::getMillisecondCounterHiRes() - startMs;
        const juce::String line =
            "[Ovra:Perf] processImportedSample (clean import) TOTAL=" + juce::String(elapsedMs, 1) + " ms (" +
            juce::String(inputSamples) + " samp @ " + rateText(sourceRate) +
            juce::String(juce::CharPointer_UTF8("Hz \xe2\x86\x92 ")) +
            juce::String(result.buffer->getNumSamples()) + " samp @ " + rateText(s.targetRate) + "Hz, " +
            juce::String(s.bitDepth) + "-bit)";
        std::cerr << line.toStdString() << std::endl;
    }
    catch (const std::exception& e)
    {
        result.message = "Processing failed: " + juce::String(e.what());
    }

    return result;
}

ConditionedSample processImportedSample(ImportConditioner& conditioner, juce::AudioBuffer<float>& buffer,
                                        double sourceRate)
{
    return conditioner.condition(buffer, sourceRate);
}

} // namespace ovra
