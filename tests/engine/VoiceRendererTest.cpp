#include "engine/VoiceRenderer.h"

#include "dsp/ConverterModel.h"
#include "engine/AudioEngine.h"
#include "engine/ConverterStage.h"
#include "engine/SincReadKernel.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "support/AllocationCounter.h"
#include "support/EngineTestRig.h"
#include "support/LockCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

// At 1000 Hz the click gate's ramp is one sample: the first sample is silent, every later one
// passes at full gain.
constexpr double unitRate = 1000.0;

using Voice = ovra::VoiceRenderer;

juce::AudioBuffer<float> ramp(int samples)
{
    juce::AudioBuffer<float> b(1, samples);
    for (int i = 0; i < samples; ++i)
        b.setSample(0, i, static_cast<float>(i) / static_cast<float>(samples));
    return b;
}

juce::AudioBuffer<float> constant(int samples, float left, float right = notANumber)
{
    const bool stereo = !std::isnan(right);
    juce::AudioBuffer<float> b(stereo ? 2 : 1, samples);
    juce::FloatVectorOperations::fill(b.getWritePointer(0), left, samples);
    if (stereo)
        juce::FloatVectorOperations::fill(b.getWritePointer(1), right, samples);
    return b;
}

juce::AudioBuffer<float> wave(int samples, int channels = 2)
{
    juce::AudioBuffer<float> b(channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample(ch, i,
                        static_cast<float>(0.6 * std::sin(0.031 * i * (ch + 1)) + 0.2 * std::cos(0.47 * i)));
    return b;
}

Voice::PlaybackSettings hardLeft()
{
    Voice::PlaybackSettings p;
    p.pan = -1.0f;
    return p;
}

// The settings a test starts a voice with: the sound at its rate, on pad 0 with that pad's own
// parameters, full velocity and no pitch, envelope, filter or converter of its own.
Voice::StartSettings startSettings(const juce::AudioBuffer<float>& sound, double soundRate)
{
    Voice::StartSettings settings;
    settings.sound = &sound;
    settings.soundRate = soundRate;
    settings.pad = 0;
    return settings;
}

void startVoice(Voice& v, const juce::AudioBuffer<float>& sound, float pitch, double soundRate,
                const Voice::PlaybackSettings& playback = {}, const Voice::FilterSettings& filter = {},
                const Voice::EnvelopeSteps& envelope = {}, bool sevenBit = true,
                const juce::AudioBuffer<float>* convertedSound = nullptr)
{
    auto settings = startSettings(sound, soundRate);
    settings.envelope = envelope;
    settings.filter = filter;
    settings.playback = playback;
    settings.pitch = pitch;
    settings.sevenBitPitch = sevenBit;
    settings.convertedSound = convertedSound;
    v.start(settings);
}

juce::AudioBuffer<float> render(Voice& v, int samples, int channels = 2)
{
    juce::AudioBuffer<float> out(channels, samples);
    out.clear();
    v.renderVoice(out, 0, samples);
    return out;
}

double roundHalfAway(double x)
{
    return x < 0.0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5);
}
} // namespace

//==============================================================================
// Start

TEST(VoiceRendererRegion, FractionsAreSanitisedBeforeBecomingIndices)
{
    const struct
    {
        float start, end, loop;
        int startIndex, endIndex;
        bool loopOn;
        int loopStart;
    } cases[] = {
        {0.0f, 1.0f, 0.0f, 0, 1000, false, 0},
        {notANumber, notANumber, notANumber, 0, 1000, false, 0},
        {-infinity, infinity, infinity, 0, 1000, false, 0},
        {-5.0f, 7.0f, -1.0f, 0, 1000, false, 0},
        {2.0f, 3.0f, 0.5f, 999, 1000, true, 999},
        {0.5f, 0.5f, 0.0f, 500, 501, false, 500}, // equal points: a one-sample region
        {0.7f, 0.3f, 0.0f, 700, 701, false, 700}, // end before start: the same
        {0.2f, 0.6f, 0.1f, 200, 600, true, 200},  // loop before the start loops from the start
        {0.2f, 0.6f, 0.25f, 200, 600, true, 250}, // loop inside the region
        {0.2f, 0.6f, 0.9f, 200, 600, true, 599},  // loop beyond the end loops the last sample
        {0.0f, 0.001f, 0.0f, 0, 1, false, 0},     // an end below 2 samples becomes 1
    };
    for (const auto& c : cases)
    {
        const auto r = Voice::computeRegion(1000, c.start, c.end, c.loop);
        EXPECT_EQ(r.startIndex, c.startIndex) << c.start << " " << c.end << " " << c.loop;
        EXPECT_EQ(r.endIndex, c.endIndex) << c.start << " " << c.end << " " << c.loop;
        EXPECT_EQ(r.loopOn, c.loopOn) << c.start << " " << c.end << " " << c.loop;
        if (c.loopOn)
        {
            EXPECT_EQ(r.loopStart, c.loopStart) << c.start << " " << c.end << " " << c.loop;
            EXPECT_EQ(r.loopLength, r.endIndex - r.loopStart);
        }
    }
}

TEST(VoiceRendererPitch, BaseStepFromPitchModeSevenBitsAndRates)
{
    const struct
    {
        float pitch;
        int pitchMode;
        bool sevenBit;
        double soundRate;
        double voiceRate;
        double baseStep;
    } cases[] = {
        {1.0f, 0, true, 0.0, 48000.0, 136.0 / 128.0},         // 1.0594631 onto the 1/128 grid
        {1.0f, 1, true, 0.0, 48000.0, std::exp2(1.0 / 12.0)}, // clean never quantises
        {1.0f, 0, false, 0.0, 48000.0, std::exp2(1.0 / 12.0)},
        {0.5f, 0, true, 0.0, 48000.0, 136.0 / 128.0},  // halves round away from zero
        {-0.5f, 0, true, 0.0, 48000.0, 121.0 / 128.0}, // 2^(-1/12) * 128 = 120.8
        {-100.0f, 0, true, 0.0, 48000.0, 1.0 / 128.0}, // below the grid: its smallest step
        {12.0f, 1, true, 26040.0, 48000.0, 2.0 * 26040.0 / 48000.0},
        {12.0f, 0, true, 26040.0, 26040.0, 2.0},
        {0.0f, 1, true, 44100.0, 0.0, 1.0}, // no voice rate: the pitch ratio alone
    };
    const auto sound = ramp(1000);
    for (const auto& c : cases)
    {
        Voice v;
        v.prepare(c.voiceRate);
        Voice::PlaybackSettings playback;
        playback.pitchMode = c.pitchMode;
        startVoice(v, sound, c.pitch, c.soundRate, playback, {}, {}, c.sevenBit);
        EXPECT_NEAR(v.getBaseStep(), c.baseStep, 1e-12) << c.pitch << " mode " << c.pitchMode;
    }
}

// +12 semitones of a 26040 Hz sound on a 48 kHz voice: step 1.085, and the clean read
// widens its kernel by the same factor.
TEST(VoiceRendererPitch, CleanKernelWidensWithTheStep)
{
    const auto sound = wave(20000);
    Voice v;
    v.prepare(48000.0);
    Voice::PlaybackSettings clean;
    clean.pitchMode = 1;
    startVoice(v, sound, 12.0f, 26040.0, clean);
    EXPECT_NEAR(v.getBaseStep(), 1.085, 1e-12);
    render(v, 100);
    EXPECT_NEAR(v.getSincKernel().getScale(), 1.0 / 1.085, 1e-12);
    EXPECT_NEAR(v.getSincKernel().getRadius(), 3.255, 1e-12);
}

TEST(VoiceRendererPitch, TurntableAndFinePitchAreClampedRatios)
{
    const struct
    {
        float turntable, fine;
        double turntableRatio, fineRatio;
    } cases[] = {
        {0.0f, 0.0f, 1.0, 1.0},
        {12.0f, 100.0f, 2.0, std::exp2(1.0 / 12.0)},
        {200.0f, -300.0f, std::exp2(10.0), std::exp2(-1.0 / 12.0)},
        {notANumber, infinity, 1.0, 1.0},
    };
    const auto sound = ramp(100);
    for (const auto& c : cases)
    {
        Voice v;
        v.prepare(unitRate);
        Voice::PlaybackSettings playback;
        playback.turntablePitch = c.turntable;
        playback.finePitch = c.fine;
        startVoice(v, sound, 0.0f, unitRate, playback);
        EXPECT_NEAR(v.getTurntableRatio(), c.turntableRatio, 1e-12) << c.turntable;
        EXPECT_NEAR(v.getFineRatio(), c.fineRatio, 1e-12) << c.fine;
    }
}

TEST(VoiceRendererPan, ConstantPowerLaw)
{
    const struct
    {
        float pan, left, right;
    } cases[] = {
        {-1.0f, 1.0f, 0.0f},
        {0.0f, 0.70710677f, 0.70710677f},
        {1.0f, 0.0f, 1.0f},
        {0.5f, static_cast<float>(std::cos(3.0 * std::numbers::pi / 8.0)),
         static_cast<float>(std::sin(3.0 * std::numbers::pi / 8.0))},
        {-7.0f, 1.0f, 0.0f},
        {notANumber, 0.70710677f, 0.70710677f},
    };
    const auto sound = ramp(100);
    for (const auto& c : cases)
    {
        Voice v;
        v.prepare(unitRate);
        Voice::PlaybackSettings playback;
        playback.pan = c.pan;
        startVoice(v, sound, 0.0f, unitRate, playback);
        EXPECT_NEAR(v.getLeftGain(), c.left, 1e-7f) << c.pan;
        EXPECT_NEAR(v.getRightGain(), c.right, 1e-7f) << c.pan;
    }
}

TEST(VoiceRendererStart, StoresPadsAndBecomesActive)
{
    const auto sound = ramp(100);
    Voice v;
    v.prepare(unitRate);
    EXPECT_FALSE(v.isActive());
    EXPECT_EQ(v.getPad(), -1);
    EXPECT_EQ(v.getParameterPad(), -1);
    EXPECT_EQ(v.getReportedPosition(), -1);

    auto settings = startSettings(sound, unitRate);
    settings.pad = 9;
    settings.parameterPad = 2;
    v.start(settings);
    EXPECT_TRUE(v.isActive());
    EXPECT_EQ(v.getPad(), 9);
    EXPECT_EQ(v.getParameterPad(), 2);
    EXPECT_EQ(v.getGateState(), Voice::gateFadingIn);

    v.reset();
    settings = startSettings(sound, unitRate);
    settings.pad = 4;
    v.start(settings);
    EXPECT_EQ(v.getParameterPad(), 4); // -1 means the pad itself
}

TEST(VoiceRendererStart, LoopLimitAndFadeStart)
{
    const struct
    {
        int limit, clamped, fadeStart;
    } cases[] = {{7, 7, 3}, {1, 1, 0}, {0, 1, 0}, {-4, 1, 0}, {16, 16, 6}, {40, 16, 6}, {10, 10, 4}};
    for (const auto& c : cases)
    {
        Voice v;
        v.setLoopLimit(c.limit);
        EXPECT_EQ(v.getLoopLimit(), c.clamped) << c.limit;
        EXPECT_EQ(v.getLoopFadeStart(), c.fadeStart) << c.limit;
    }
}

//==============================================================================
// Reading

// The machine mode reads the nearest sample, never an interpolation: at unity every sample,
// at half speed (-12 semitones, 64/128) positions 0, 0.5, 1, 1.5 ... with halves away from zero.
TEST(VoiceRendererRead, MachineModeReadsTheNearestSampleWithHalvesAwayFromZero)
{
    const auto sound = ramp(1000);
    const struct
    {
        float pitch;
        double step;
    } cases[] = {{0.0f, 1.0}, {-12.0f, 0.5}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pitch);
        Voice v;
        v.prepare(unitRate);
        startVoice(v, sound, c.pitch, unitRate, hardLeft());
        ASSERT_EQ(v.getBaseStep(), c.step);
        const auto out = render(v, 64);
        for (int i = 1; i < 64; ++i)
        {
            const int index = static_cast<int>(roundHalfAway(i * c.step));
            EXPECT_EQ(out.getSample(0, i), sound.getSample(0, index)) << i;
            EXPECT_NEAR(out.getSample(1, i), 0.0f, 1e-7f) << i;
        }
    }
}

// With a tune other than 1 the machine read snaps the position to the tune's grid and
// interpolates between the two samples around it.
TEST(VoiceRendererRead, MachineModeWithTuneInterpolatesOnTheTuneGrid)
{
    const auto sound = wave(1000, 1);
    Voice v;
    v.prepare(unitRate);
    auto playback = hardLeft();
    playback.startPoint = 0.1f;
    playback.finePitch = 37.0f;
    startVoice(v, sound, 3.0f, unitRate, playback);
    const double tune = std::exp2(37.0 / 1200.0);
    const double increment = v.getBaseStep() * tune;
    const auto out = render(v, 200);
    const float* data = sound.getReadPointer(0);
    double position = 100.0;
    for (int i = 1; i < 200; ++i)
    {
        position += increment;
        const double q = 100.0 + static_cast<double>(std::llround((position - 100.0) / tune)) * tune;
        const int i0 = static_cast<int>(std::floor(q));
        const double fraction = q - std::floor(q);
        const float expected = static_cast<float>(data[i0] + (data[i0 + 1] - data[i0]) * fraction);
        EXPECT_FLOAT_EQ(out.getSample(0, i), expected) << i;
    }
}

// The clean read against the windowed sinc written out in full, at whole and fractional
// steps, near the region's start (where taps are clamped) and well inside it.
TEST(VoiceRendererRead, CleanReadMatchesTheWindowedSincKernel)
{
    const auto sound = wave(4000);
    for (const float pitch : {0.0f, 5.0f, 19.0f, -7.0f})
    {
        for (const float fine : {0.0f, 23.0f})
        {
            Voice v;
            v.prepare(unitRate);
            Voice::PlaybackSettings clean;
            clean.pitchMode = 1;
            clean.pan = -1.0f;
            clean.startPoint = 0.25f;
            clean.finePitch = fine;
            startVoice(v, sound, pitch, unitRate, clean);
            const double inc = std::exp2(pitch / 12.0) * std::exp2(fine / 1200.0);

            const auto out = render(v, 150);
            const double scale = 1.0 / std::max(inc, 1.0);
            const double radius = std::min(24.0, 3.0 / scale);
            for (int i = 1; i < 150; ++i)
            {
                const double position = 1000.0 + i * inc;
                double sum = 0.0, total = 0.0;
                for (int n = static_cast<int>(std::ceil(position - radius));
                     n <= static_cast<int>(std::floor(position + radius)); ++n)
                {
                    const double x = (n - position) * scale;
                    if (std::abs(x) >= 3.0)
                        continue;
                    const double w = x == 0.0 ? 1.0
                                              : std::sin(std::numbers::pi * x) / (std::numbers::pi * x) *
                                                    std::sin(std::numbers::pi * x / 3.0) /
                                                    (std::numbers::pi * x / 3.0);
                    sum += w * sound.getSample(0, std::clamp(n, 1000, 3999));
                    total += w;
                }
                EXPECT_NEAR(out.getSample(0, i), sum / total, 1.0e-5) << "pitch " << pitch << " sample " << i;
            }
        }
    }
}

//==============================================================================
// Gain stages

// Equal start and end points: the read position sits on the region's last sample from the
// start, so the gate turns from fading in to fading out at gain 0; the voice stays silent
// and is freed after the 1.5 ms ramp.
TEST(VoiceRendererRender, EqualStartAndEndIsSilentAndFreedAfterTheRamp)
{
    const auto sound = constant(1000, 0.8f);
    Voice v;
    v.prepare(26040.0);
    ASSERT_EQ(v.getGateRamp(), 39);
    Voice::PlaybackSettings playback;
    playback.startPoint = 0.5f;
    playback.endPoint = 0.5f;
    startVoice(v, sound, 0.0f, 26040.0, playback);
    ASSERT_EQ(v.getRegion().endIndex, v.getRegion().startIndex + 1);

    const auto first = render(v, 39);
    EXPECT_TRUE(v.isActive());
    EXPECT_EQ(v.getGateState(), Voice::gateFinished);
    const auto second = render(v, 1);
    EXPECT_FALSE(v.isActive());
    EXPECT_EQ(first.getMagnitude(0, 39), 0.0f);
    EXPECT_EQ(second.getMagnitude(0, 1), 0.0f);
}

TEST(VoiceRendererRender, RegionEndFadesOutAndFreesTheVoice)
{
    const auto sound = ramp(100);
    Voice v;
    v.prepare(26040.0);
    startVoice(v, sound, 0.0f, 26040.0);
    const auto out = render(v, 512);
    EXPECT_FALSE(v.isActive());
    EXPECT_EQ(v.getPad(), -1);
    EXPECT_EQ(v.getReportedPosition(), -1);
    EXPECT_EQ(out.getSample(0, 511), 0.0f);
}

// The click gate: a raised-cosine fade-in over the ramp, then full gain; a fade-out starts
// from the gain the gate had.
TEST(VoiceRendererRender, ClickGateRisesAlongARaisedCosine)
{
    const auto sound = constant(5000, 1.0f);
    Voice v;
    v.prepare(26040.0);
    startVoice(v, sound, 0.0f, 26040.0, hardLeft());
    const auto out = render(v, 60);
    for (int i = 0; i < 39; ++i)
    {
        const float t = static_cast<float>(i) / 39.0f;
        const float expected = (1.0f - std::cos(static_cast<float>(std::numbers::pi) * t)) * 0.5f;
        if (expected >= 0.0001f)
            EXPECT_NEAR(out.getSample(0, i), expected, 1e-6f) << i;
        else
            EXPECT_EQ(out.getSample(0, i), 0.0f) << i;
    }
    for (int i = 39; i < 60; ++i)
        EXPECT_EQ(out.getSample(0, i), 1.0f) << i;
}

// The raised-cosine fades step by step, at rates whose ramp is short or long, and on a voice
// never prepared (its ramp is the one for 44.1 kHz).
TEST(VoiceRendererRender, ClickGateFadesFollowTheRaisedCosineAtEveryRate)
{
    const auto sound = constant(20000, 1.0f);
    for (const double rate : {0.0, 26040.0, 96000.0, 384000.0})
    {
        Voice v;
        if (rate > 0.0)
            v.prepare(rate);
        const int ramp = v.getGateRamp();
        startVoice(v, sound, 0.0f, rate > 0.0 ? rate : 44100.0, hardLeft());
        const auto in = render(v, ramp + 10);
        v.fadeOut();
        const auto out = render(v, ramp);
        for (int i = 0; i < ramp; ++i)
        {
            const float t = std::clamp(static_cast<float>(i) / static_cast<float>(ramp), 0.0f, 1.0f);
            const float c = std::cos(static_cast<float>(std::numbers::pi) * t);
            // Samples quieter than -80 dB are not played.
            const auto audible = [](float gain) { return static_cast<double>(gain) >= 0.0001 ? gain : 0.0f; };
            EXPECT_EQ(in.getSample(0, i), audible((1.0f - c) * 0.5f)) << rate << "/" << i;
            EXPECT_EQ(out.getSample(0, i), audible((1.0f + c) * 0.5f)) << rate << "/" << i;
        }
    }
}

// A gate that has just finished its fade-in is open at gain 1: a choke right then fades out
// from 1, not from the last step of the fade-in.
TEST(VoiceRendererRender, ChokeRightAfterTheFadeInStartsFromFullGain)
{
    const auto sound = constant(5000, 1.0f);
    Voice v;
    v.prepare(26040.0);
    startVoice(v, sound, 0.0f, 26040.0, hardLeft());
    render(v, 39); // exactly the ramp
    ASSERT_EQ(v.getGateState(), Voice::gateOpen);
    EXPECT_EQ(v.getGateGain(), 1.0f);
    v.fadeOut();
    const auto out = render(v, 39);
    EXPECT_EQ(out.getSample(0, 0), 1.0f);
    for (int i = 1; i < 39; ++i)
    {
        const float t = static_cast<float>(i) / 39.0f;
        EXPECT_NEAR(out.getSample(0, i), (1.0f + std::cos(static_cast<float>(std::numbers::pi) * t)) * 0.5f,
                    1e-6f)
            << i;
    }
    render(v, 1);
    EXPECT_FALSE(v.isActive());
}

// A loop point of 0.25 with a loop limit of 7: the loop resumes at a quarter of the sound,
// fades toward -100 dB from the third pass on, and the sound ends after the seventh.
TEST(VoiceRendererRender, LoopFadesAfterThreePassesAndEndsAfterSeven)
{
    const auto sound = constant(400, 1.0f);
    Voice v;
    v.prepare(unitRate);
    v.setLoopLimit(7);
    auto playback = hardLeft();
    playback.loopPoint = 0.25f;
    startVoice(v, sound, 0.0f, unitRate, playback);
    ASSERT_TRUE(v.getRegion().loopOn);
    ASSERT_EQ(v.getRegion().loopStart, 100);

    // The first pass covers 0..398, each later one 100..398; the seventh arrival at 399
    // starts the one-sample fade-out, and the next sample frees the voice.
    constexpr int total = 399 + 6 * 299 + 1;
    juce::AudioBuffer<float> out(2, total);
    out.clear();
    int maxLoops = 0;
    for (int i = 0; i < total; ++i)
    {
        v.renderVoice(out, i, 1);
        maxLoops = std::max(maxLoops, v.getLoopsDone());
    }
    EXPECT_EQ(maxLoops, 6);
    EXPECT_TRUE(v.isActive());
    render(v, 1);
    EXPECT_FALSE(v.isActive());

    const auto sampleAt = [](int loops, int position)
    { return loops == 0 ? position : 399 + (loops - 1) * 299 + (position - 100); };
    // Full level up to the end of the third pass.
    for (int i = 1; i < sampleAt(3, 100); ++i)
        ASSERT_EQ(out.getSample(0, i), 1.0f) << i;
    // Inside the fourth and fifth passes: 0.00001 ^ ((progress - 3) / 4).
    for (const auto& [loops, position] : {std::pair{3, 250}, std::pair{4, 160}, std::pair{4, 398}})
    {
        const double progress = (position - 100) / 300.0 + loops;
        const auto expected = static_cast<float>(std::pow(0.00001, (progress - 3.0) / 4.0));
        EXPECT_FLOAT_EQ(out.getSample(0, sampleAt(loops, position)), expected) << loops << " " << position;
    }
    // In the last pass the gain falls below 0.0001 and the samples are skipped.
    EXPECT_EQ(out.getSample(0, sampleAt(6, 390)), 0.0f);
}

// Velocity that leaves the gain below 0.0001 renders nothing but still moves the voice.
TEST(VoiceRendererRender, QuietSamplesAreSkippedButTheVoiceMoves)
{
    const auto sound = constant(1000, 1.0f);
    Voice v;
    v.prepare(unitRate);
    auto settings = startSettings(sound, unitRate);
    settings.velocity = 0.00005f;
    v.start(settings);
    const auto out = render(v, 100);
    EXPECT_EQ(out.getMagnitude(0, 100), 0.0f);
    EXPECT_EQ(v.getReportedPosition(), 100);
    EXPECT_TRUE(v.isActive());
}

//==============================================================================
// Converter stage and audio modes

// The converter stage: clamp, round to a 16-bit code (ties to even), shift to 12 bits and
// add the code's error from the table. 0.5 becomes code 1024.
TEST(VoiceRendererConverter, CodesAndTableErrors)
{
    std::array<float, 4096> table{};
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<float>(static_cast<int>(i) - 2048) * 0.0001f;

    const struct
    {
        float input;
        int code;
    } cases[] =
        {
            {0.5f, 1024},          {-1.0f, -2048},  {1.0f, 2047},
            {2.0f, 2047},          {-3.0f, -2048},  {infinity, 2047},
            {-infinity, -2048},    {notANumber, 0}, {-1.0f / 32768.0f, -1}, // arithmetic shift: -1 >> 4 = -1
            {0.5f / 32768.0f, 0},                                           // a tie rounds to the even code 0
            {1.5f / 32768.0f, 0},                                           // 2 >> 4
            {16.0f / 32768.0f, 1},
        };
    for (const auto& c : cases)
    {
        const auto sound = constant(100, c.input);
        Voice v;
        v.prepare(unitRate);
        startVoice(v, sound, 0.0f, unitRate, hardLeft());
        v.setConverter(table.data(), true);
        const auto out = render(v, 4);
        const float expected =
            (static_cast<float>(c.code) + table[static_cast<size_t>(c.code + 2048)]) / 2048.0f;
        EXPECT_EQ(out.getSample(0, 2), expected) << c.input;
    }
}

TEST(VoiceRendererConverter, RealTableAtHalfScale)
{
    const ovra::ConverterModel model;
    const auto sound = constant(100, 0.5f);
    Voice v;
    v.prepare(unitRate);
    startVoice(v, sound, 0.0f, unitRate, hardLeft());
    v.setConverter(model.errorTable().data(), true);
    const auto out = render(v, 4);
    EXPECT_EQ(out.getSample(0, 2), (1024.0f + model.errorTable()[3072]) / 2048.0f);

    v.setConverter(model.errorTable().data(), false);
    EXPECT_EQ(render(v, 4).getSample(0, 2), 0.5f);
}

// Each audio mode's left and right values, with a stereo sound and, for "monoR", a mono sound,
// whose right value is its only channel.
TEST(VoiceRendererAudioMode, ChannelsPerMode)
{
    const auto stereoSound = constant(100, 0.25f, 0.75f);
    const auto monoSound = constant(100, 0.3f);
    const struct
    {
        int mode;
        bool monoSoundPlays;
        float left, right;
    } cases[] = {{0, false, 0.25f, 0.75f},
                 {1, false, 0.5f, 0.5f},
                 {2, false, 0.25f, 0.25f},
                 {3, false, 0.75f, 0.75f},
                 {3, true, 0.3f, 0.3f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.monoSoundPlays ? "mono sound" : "stereo sound");
        Voice v;
        v.prepare(unitRate);
        Voice::PlaybackSettings playback;
        playback.audioMode = c.mode;
        startVoice(v, c.monoSoundPlays ? monoSound : stereoSound, 0.0f, unitRate, playback);
        const auto out = render(v, 4);
        EXPECT_EQ(out.getSample(0, 2), c.left * 0.70710677f) << c.mode;
        EXPECT_EQ(out.getSample(1, 2), c.right * 0.70710677f) << c.mode;
    }
}

// A mono output takes only the left value, with the left gain.
TEST(VoiceRendererAudioMode, MonoOutputTakesTheLeftValue)
{
    const auto sound = constant(100, 0.25f, 0.75f);
    Voice v;
    v.prepare(unitRate);
    Voice::PlaybackSettings playback;
    playback.pan = 0.5f;
    startVoice(v, sound, 0.0f, unitRate, playback);
    const auto out = render(v, 4, 1);
    EXPECT_EQ(out.getSample(0, 2), 0.25f * v.getLeftGain());
}

//==============================================================================
// Filters

// Switching the resonant low-pass off while a voice sounds takes it out of the path.
TEST(VoiceRendererFilters, ResonantLowPassSwitchedOffLeavesThePath)
{
    const auto sound = wave(4000);
    Voice::FilterSettings filter;
    filter.resonantPreset = 3;

    Voice filtered;
    Voice plain;
    for (auto* v : {&filtered, &plain})
        v->prepare(26040.0);
    startVoice(filtered, sound, 0.0f, 26040.0, {}, filter);
    startVoice(plain, sound, 0.0f, 26040.0, {}, filter);
    render(filtered, 200);
    render(plain, 200);
    ASSERT_TRUE(filtered.getVoiceFilter().chebyshev(0).isEnabled());

    plain.updateFilterSettings(true, 0, 500.0f, 3.2f, 100.0f, 1.0f);
    EXPECT_FALSE(plain.getVoiceFilter().chebyshev(0).isEnabled());
    EXPECT_FALSE(plain.getVoiceFilter().chebyshev(1).isEnabled());
    const auto out = render(plain, 100);
    const auto differs = render(filtered, 100);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(out.getSample(0, i), sound.getSample(0, 200 + i) * 0.70710677f) << i;
    EXPECT_GT(std::abs(differs.getSample(0, 50) - out.getSample(0, 50)), 1e-4f);

    plain.updateFilterSettings(true, 3, 500.0f, 3.2f, 100.0f, 1.0f);
    EXPECT_TRUE(plain.getVoiceFilter().chebyshev(1).isEnabled());
}

TEST(VoiceRendererFilters, RefreshKeepsTheVoiceFilterRunning)
{
    const auto sound = wave(4000);
    Voice::FilterSettings filter;
    filter.filterBypass = false;
    filter.cutoff = 800.0f;
    Voice v;
    v.prepare(26040.0);
    startVoice(v, sound, 0.0f, 26040.0, {}, filter);
    render(v, 100);
    auto& ssm = v.getVoiceFilter().ssm2044();
    const auto phase = ssm.envelopePhase();
    v.updateFilterSettings(false, 0, 5.0f, 50.0f, 150.0f, 1.0f);
    EXPECT_EQ(ssm.baseCutoff(), 20.0f);
    EXPECT_EQ(ssm.resonance(), 20.0f);
    EXPECT_EQ(ssm.envAmount(), 100.0f);
    EXPECT_EQ(ssm.envelopePhase(), phase);
}

// The block render hands a voice its pad's filter values at every block; a new note (or a
// voice taken back to rest) starts from its own values, so the same refresh as before the new
// note applies to it again.
TEST(VoiceRendererFilters, ARefreshAfterANewNoteTakesEffectEvenWithTheValuesOfTheLastOne)
{
    const auto sound = wave(4000);
    Voice::FilterSettings filter;
    filter.filterBypass = false;
    filter.cutoff = 800.0f;
    filter.resonantPreset = 2;
    Voice v;
    v.prepare(26040.0);
    auto& ssm = v.getVoiceFilter().ssm2044();
    for (const bool reset : {false, true})
    {
        startVoice(v, sound, 0.0f, 26040.0, {}, filter);
        render(v, 50);
        v.updateFilterSettings(false, 0, 1200.0f, 4.0f, 60.0f, 1.0f);
        v.updateFilterSettings(false, 0, 1200.0f, 4.0f, 60.0f, 1.0f);
        ASSERT_EQ(ssm.baseCutoff(), 1200.0f);
        ASSERT_FALSE(v.getVoiceFilter().chebyshev(0).isEnabled());

        if (reset)
            v.reset();
        startVoice(v, sound, 0.0f, 26040.0, {}, filter);
        ASSERT_EQ(ssm.baseCutoff(), 800.0f);
        ASSERT_TRUE(v.getVoiceFilter().chebyshev(0).isEnabled());
        v.updateFilterSettings(false, 0, 1200.0f, 4.0f, 60.0f, 1.0f);
        EXPECT_EQ(ssm.baseCutoff(), 1200.0f) << reset;
        EXPECT_EQ(ssm.resonance(), 4.0f) << reset;
        EXPECT_EQ(ssm.envAmount(), 60.0f) << reset;
        EXPECT_FALSE(v.getVoiceFilter().chebyshev(0).isEnabled()) << reset;
        v.reset();
    }
}

//==============================================================================
// Live parameters

struct VoiceLiveParameters : ::testing::Test
{
    juce::ValueTree root{ovra::ids::projectState};
    ovra::PadManager pads{root};
    ovra::PadParameters& pad = pads.padParameters(0);
    juce::AudioBuffer<float> sound = constant(100000, 0.5f);
    Voice v;

    void startLive()
    {
        v.prepare(unitRate);
        auto settings = startSettings(sound, unitRate);
        settings.pitch = 2.0f;
        settings.liveParameters = &pad;
        v.start(settings);
    }

    double advanceOver(int samples)
    {
        const double before = v.getReadPosition();
        render(v, samples);
        return (v.getReadPosition() - before) / samples;
    }
};

// Fine pitch follows the pad at the next render call; the coarse pitch stays as started.
TEST_F(VoiceLiveParameters, FinePitchAppliesAtTheNextCallPitchDoesNot)
{
    startLive();
    const double base = v.getBaseStep();
    EXPECT_NEAR(advanceOver(10), base, 1e-12);
    pad.setFinePitchCents(100.0f);
    EXPECT_NEAR(advanceOver(10), base * std::exp2(1.0 / 12.0), 1e-12);
    pad.setPitch(12.0f);
    EXPECT_NEAR(advanceOver(10), base * std::exp2(1.0 / 12.0), 1e-12);
    EXPECT_EQ(v.getBaseStep(), base);
}

// The pad's turntable pitch is followed only while the pad render has switched it on.
TEST_F(VoiceLiveParameters, TurntablePitchFollowsThePadWhenSwitchedOn)
{
    pad.getTree().setProperty(ovra::ids::turntableCleanPitch, 12.0, nullptr);
    startLive();
    const double base = v.getBaseStep();
    EXPECT_NEAR(advanceOver(10), base, 1e-12);
    v.setLiveTurntablePitch(true);
    EXPECT_NEAR(advanceOver(10), 2.0 * base, 1e-12);
}

// Volume and pan apply to the call that reads them.
TEST_F(VoiceLiveParameters, VolumeAndPanApplyPerCall)
{
    startLive();
    render(v, 4);
    auto out = render(v, 4);
    EXPECT_EQ(out.getSample(0, 1), 0.5f * 0.70710677f);
    pad.setVolume(0.5f);
    pad.setPan(-1.0f);
    out = render(v, 4);
    EXPECT_EQ(out.getSample(0, 1), 0.5f * 0.5f);
    EXPECT_NEAR(out.getSample(1, 1), 0.0f, 1e-7f);
}

//==============================================================================
// Region changes

TEST(VoiceRendererRegionChange, MovesTheEndAndDropsTheLoop)
{
    const auto sound = constant(1000, 0.5f);
    Voice v;
    v.prepare(unitRate);
    v.setLoopLimit(7);
    Voice::PlaybackSettings playback;
    playback.loopPoint = 0.5f;
    playback.endPoint = 0.6f;
    startVoice(v, sound, 0.0f, unitRate, playback);
    render(v, 650); // the first pass ends at sample 599, the second would at 698
    ASSERT_EQ(v.getLoopsDone(), 1);

    v.updateRegion(0.0f, 0.9f, 0.5f); // loop stays on, passes kept
    EXPECT_EQ(v.getRegion().endIndex, 900);
    EXPECT_TRUE(v.getRegion().loopOn);
    EXPECT_EQ(v.getLoopsDone(), 1);

    v.updateRegion(0.0f, 0.3f, 0.0f); // the voice is now beyond its end
    EXPECT_FALSE(v.getRegion().loopOn);
    EXPECT_EQ(v.getLoopsDone(), 0);
    EXPECT_EQ(v.getRegion().loopStart, 0);
    render(v, 1);
    EXPECT_EQ(v.getGateState(), Voice::gateFinished);
    render(v, 1);
    EXPECT_FALSE(v.isActive());

    v.updateRegion(0.0f, 0.5f, 0.0f); // an idle voice ignores it
    EXPECT_EQ(v.getRegion().endIndex, 0);
}

//==============================================================================
// Consistency

// A voice renders the same bits whether one call covers a stretch or many short ones do.
TEST(VoiceRendererConsistency, SpansOfAnyLengthRenderTheSameBits)
{
    const auto sound = wave(30000);
    const ovra::ConverterModel model;
    Voice::FilterSettings filter;
    filter.filterBypass = false;
    filter.cutoff = 2000.0f;
    filter.resonantPreset = 2;
    filter.multiFilterOn = true;
    filter.multiFilterMode = 1;
    filter.multiFilterCutoff = 300.0f;
    Voice::PlaybackSettings playback;
    playback.pitchMode = 1;
    playback.finePitch = 13.0f;
    playback.loopPoint = 0.5f;

    Voice whole, pieces;
    for (auto* v : {&whole, &pieces})
    {
        v->prepare(26040.0);
        auto settings = startSettings(sound, 44100.0);
        settings.envelope = {3, 12, 20, 5};
        settings.filter = filter;
        settings.playback = playback;
        settings.velocity = 0.9f;
        settings.pitch = 7.0f;
        v->start(settings);
        v->setConverter(model.errorTable().data(), true);
    }
    constexpr int length = 4000;
    juce::AudioBuffer<float> a(2, length), b(2, length);
    a.clear();
    b.clear();
    whole.renderVoice(a, 0, length);
    for (int at = 0, span = 1; at < length; at += span, span = span % 97 + 1)
        pieces.renderVoice(b, at, std::min(span, length - at));
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            ASSERT_EQ(a.getSample(ch, i), b.getSample(ch, i)) << ch << " " << i;
    EXPECT_GT(a.getMagnitude(0, length), 0.01f);
}

// A voice rendered over a span that holds anything leaves the bits a cleared span with the
// voice added into it holds: voices that play steady runs (with the gate moving, the envelope
// moving or holding, filters on, a mono sound), voices read by the clean kernel, quiet voices,
// a voice that ends inside a span and one that never started.
TEST(VoiceRendererConsistency, RenderingOverASpanGivesTheBitsOfAddingIntoACleared)
{
    const auto stereo = wave(6000);
    const auto mono = wave(6000, 1);
    const auto shortSound = wave(700);
    struct Case
    {
        const char* name;
        const juce::AudioBuffer<float>* sound;
        int pitchMode;
        Voice::EnvelopeSteps envelope;
        float velocity;
        bool filter;
        bool started;
    };
    const Case cases[] = {
        {"steady", &stereo, 0, {}, 0.8f, false, true},
        {"steady mono", &mono, 0, {}, 0.8f, false, true},
        {"envelope moving", &stereo, 0, {3, 12, 20, 5}, 0.8f, false, true},
        {"filtered", &stereo, 0, {}, 0.8f, true, true},
        {"clean", &stereo, 1, {}, 0.8f, false, true},
        {"quiet", &stereo, 0, {}, 0.00001f, false, true},
        {"ends inside a span", &shortSound, 0, {}, 0.8f, false, true},
        {"never started", &stereo, 0, {}, 0.8f, false, false},
    };
    for (const auto& c : cases)
    {
        Voice added, over;
        for (auto* v : {&added, &over})
        {
            v->prepare(26040.0);
            if (!c.started)
                continue;
            auto settings = startSettings(*c.sound, 26040.0);
            settings.envelope = c.envelope;
            settings.velocity = c.velocity;
            settings.playback.pitchMode = c.pitchMode;
            if (c.filter)
            {
                settings.filter.filterBypass = false;
                settings.filter.cutoff = 2000.0f;
                settings.filter.multiFilterOn = true;
                settings.filter.multiFilterCutoff = 300.0f;
            }
            v->start(settings);
        }
        constexpr int length = 5000;
        juce::AudioBuffer<float> expected(2, length), got(2, length);
        expected.clear();
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill(got.getWritePointer(ch), notANumber, length);
        const int spans[] = {512, 1, 100, 37, 512, 8, 300, 512};
        for (int at = 0, k = 0; at < length; ++k)
        {
            const int n = std::min(spans[k % std::size(spans)], length - at);
            added.renderVoice(expected, at, n);
            over.renderVoiceOver(got.getArrayOfWritePointers(), 2, at, n);
            at += n;
        }
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                ASSERT_EQ(std::bit_cast<uint32_t>(got.getSample(ch, i)),
                          std::bit_cast<uint32_t>(expected.getSample(ch, i)))
                    << c.name << ", channel " << ch << ", sample " << i;
        EXPECT_EQ(over.isActive(), added.isActive()) << c.name;
    }
}

TEST(VoiceRendererConsistency, NonFiniteParametersNeverReachTheOutput)
{
    const auto sound = ramp(1000);
    Voice v;
    v.prepare(26040.0);
    Voice::PlaybackSettings bad;
    bad.pan = notANumber;
    bad.volume = infinity;
    bad.startPoint = notANumber;
    bad.finePitch = notANumber;
    bad.turntablePitch = infinity;
    auto settings = startSettings(sound, 26040.0);
    settings.playback = bad;
    settings.velocity = notANumber;
    settings.pitch = notANumber;
    v.start(settings);
    const auto out = render(v, 256);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_TRUE(std::isfinite(out.getSample(ch, i)));
}

TEST(VoiceRendererConsistency, ResetReturnsEveryFieldToIdle)
{
    const auto sound = wave(5000);
    Voice::FilterSettings filter;
    filter.filterBypass = false;
    filter.multiFilterOn = true;
    Voice v;
    v.prepare(unitRate);
    const double rate = 1.0;
    startVoice(v, sound, 5.0f, unitRate, hardLeft(), filter);
    v.setDeckRateSource(&rate);
    render(v, 300);
    v.reset();
    EXPECT_FALSE(v.isActive());
    EXPECT_EQ(v.getSound(), nullptr);
    EXPECT_FALSE(v.isDeckVoice());
    EXPECT_EQ(v.getReadPosition(), 0.0);
    EXPECT_EQ(v.getBaseStep(), 1.0);
    EXPECT_EQ(v.getReportedPosition(), -1);
    EXPECT_EQ(v.getRevolutionFraction(), -1.0f);
    EXPECT_EQ(v.getRevolutionLength(), -1);
    EXPECT_EQ(v.getLeftGain(), 0.70710677f);
    EXPECT_EQ(v.getEnvelope().stage(), ovra::VoiceEnvelope::Stage::idle);
    EXPECT_EQ(v.getEnvelope().value(), 0.0f);
    EXPECT_EQ(v.getGateState(), Voice::gateIdle);
    EXPECT_EQ(v.getGateGain(), 0.0f);
}

//==============================================================================
// Deck mode

struct DeckVoice : ::testing::Test
{
    double rate = 1.0;
    Voice v;

    void startDeck(const juce::AudioBuffer<float>& sound, const Voice::EnvelopeSteps& envelope = {})
    {
        v.prepare(unitRate);
        startVoice(v, sound, 0.0f, unitRate, hardLeft(), {}, envelope);
        v.setDeckRateSource(&rate);
    }

    // One sample; returns the left output.
    float step()
    {
        juce::AudioBuffer<float> out(2, 1);
        out.clear();
        v.renderVoice(out, 0, 1);
        return out.getSample(0, 0);
    }
};

// The rate follows its source through a one-pole smoothing of 5 ms.
TEST_F(DeckVoice, RateIsSmoothedOverFiveMilliseconds)
{
    const auto sound = constant(100000, 0.5f);
    startDeck(sound);
    EXPECT_TRUE(v.isDeckVoice());
    const double smoothing = 1.0 - std::exp(-1.0 / (unitRate * 0.005));
    double smoothed = 0.0, position = 0.0;
    for (int i = 0; i < 50; ++i)
    {
        smoothed += (rate - smoothed) * smoothing;
        position += smoothed;
    }
    render(v, 50);
    EXPECT_NEAR(v.getReadPosition(), position, 1e-9);

    rate = -0.5;
    for (int i = 0; i < 30; ++i)
    {
        smoothed += (rate - smoothed) * smoothing;
        position += smoothed;
    }
    render(v, 30);
    EXPECT_NEAR(v.getReadPosition(), position, 1e-9);
}

// A rate that is not a number counts as a stopped platter instead of losing the position.
TEST_F(DeckVoice, RateThatIsNotANumberCountsAsStopped)
{
    const auto sound = constant(5000, 0.5f);
    startDeck(sound);
    render(v, 100);
    rate = std::numeric_limits<double>::quiet_NaN();
    render(v, 2000);
    EXPECT_TRUE(std::isfinite(v.getReadPosition()));
    EXPECT_TRUE(std::isfinite(v.getRevolutionFraction()));
    rate = 1.0;
    const double before = v.getReadPosition();
    render(v, 2000);
    EXPECT_GT(v.getReadPosition(), before + 1900.0);
}

// The deck ignores the amplitude envelope: a one-second attack does not soften it.
TEST_F(DeckVoice, EnvelopeIsBypassed)
{
    const auto sound = constant(100000, 0.5f);
    startDeck(sound, {31, 31, 0, 0});
    step();
    EXPECT_NEAR(step(), 0.5f, 1e-6f);

    Voice normal;
    normal.prepare(unitRate);
    startVoice(normal, sound, 0.0f, unitRate, hardLeft(), {}, {31, 31, 0, 0});
    EXPECT_LT(render(normal, 2).getSample(0, 1), 0.01f);
}

// A sound shorter than a revolution (1.8 s of the sound) wraps around the revolution: the
// rest of the turn is silent. The platter's fraction follows the position.
TEST_F(DeckVoice, ShortSoundWrapsAroundAWholeRevolution)
{
    const auto sound = constant(1000, 0.5f);
    startDeck(sound);
    bool wrapped = false;
    double previous = 0.0;
    for (int i = 0; i < 4000; ++i)
    {
        const double position = v.getReadPosition();
        const float out = step();
        if (i > 100)
        {
            if (position < 999.0)
                ASSERT_NEAR(out, 0.5f, 1e-6f) << i;
            else
                ASSERT_EQ(out, 0.0f) << i;
        }
        ASSERT_GE(v.getReadPosition(), 0.0);
        ASSERT_LT(v.getReadPosition(), 1800.0);
        wrapped = wrapped || v.getReadPosition() < previous;
        previous = v.getReadPosition();
        ASSERT_NEAR(v.getRevolutionFraction(), v.getReadPosition() / 1800.0, 1e-6);
    }
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(v.getRevolutionLength(), 1800);
    EXPECT_TRUE(v.isActive()); // never ends by itself
}

// A sound longer than a revolution wraps at its own end; the platter keeps turning.
TEST_F(DeckVoice, LongSoundWrapsAtItsEndAndThePlatterStaysContinuous)
{
    const auto sound = constant(5000, 0.5f);
    startDeck(sound);
    render(v, 200);
    double fraction = v.getRevolutionFraction();
    bool wrapped = false;
    for (int i = 0; i < 12000; ++i)
    {
        const double before = v.getReadPosition();
        step();
        wrapped = wrapped || v.getReadPosition() < before;
        ASSERT_LT(v.getReadPosition(), 4999.0); // the region's last index
        // One sample moves the platter by about 1 / 1800 of a turn, across the wrap too.
        const double moved = std::fmod(v.getRevolutionFraction() - fraction + 1.0, 1.0);
        ASSERT_NEAR(moved, 1.0 / 1800.0, 1e-6) << i;
        fraction = v.getRevolutionFraction();
    }
    EXPECT_TRUE(wrapped);
}

TEST_F(DeckVoice, RevolutionLengthFollowsTheTune)
{
    const auto sound = constant(5000, 0.5f);
    v.prepare(unitRate);
    auto playback = hardLeft();
    playback.turntablePitch = 12.0f;
    startVoice(v, sound, 0.0f, unitRate, playback);
    v.setDeckRateSource(&rate);
    render(v, 10);
    EXPECT_EQ(v.getRevolutionLength(), 3600);
}

TEST_F(DeckVoice, RunningBackwardsWrapsToTheTop)
{
    const auto sound = constant(5000, 0.5f);
    startDeck(sound);
    rate = -1.0;
    render(v, 100);
    EXPECT_GT(v.getReadPosition(), 4900.0);
    EXPECT_LT(v.getReadPosition(), 4999.0);
}

// A jump fades out over 48 samples, moves and fades back in over 48; the platter's angle
// does not jump with it.
TEST_F(DeckVoice, JumpCrossfadesOverFortyEightSamples)
{
    const auto sound = constant(5000, 0.5f);
    startDeck(sound);
    render(v, 300);
    const double fractionBefore = v.getRevolutionFraction();
    v.requestJump(3000);
    int silentAt = -1;
    std::vector<float> outs;
    for (int i = 0; i < 120; ++i)
    {
        outs.push_back(step());
        if (silentAt < 0 && outs.back() == 0.0f)
        {
            silentAt = i;
            EXPECT_NEAR(v.getReadPosition(), 3000.0 + 1.0, 1e-6);
        }
    }
    ASSERT_GE(silentAt, 46);
    ASSERT_LE(silentAt, 48);
    for (int i = 0; i < silentAt; ++i)
        EXPECT_NEAR(outs[static_cast<size_t>(i)], 0.5f * (1.0f - static_cast<float>(i + 1) / 48.0f), 1e-5f)
            << i;
    for (int i = silentAt + 1; i < silentAt + 47; ++i)
        EXPECT_NEAR(outs[static_cast<size_t>(i)], 0.5f * static_cast<float>(i - silentAt) / 48.0f, 1e-5f)
            << i;
    EXPECT_NEAR(outs.back(), 0.5f, 1e-6f);
    EXPECT_NEAR(v.getRevolutionFraction(), std::fmod(fractionBefore + 120.0 / 1800.0, 1.0), 1e-6);
}

TEST_F(DeckVoice, JumpTargetIsKeptInsideTheRegion)
{
    const auto sound = constant(5000, 0.5f);
    startDeck(sound);
    render(v, 300);
    v.requestJump(-50);
    render(v, 60);
    EXPECT_NEAR(v.getReadPosition(), 0.0 + (60 - 48), 1.5);
}

TEST_F(DeckVoice, GateReleaseEndsTheDeckVoiceWithinTheRamp)
{
    const auto sound = constant(1000, 0.5f);
    startDeck(sound);
    render(v, 5000);
    EXPECT_TRUE(v.isActive());
    v.releaseGate();
    render(v, 2);
    EXPECT_FALSE(v.isActive());
    EXPECT_FALSE(v.isDeckVoice());
    EXPECT_EQ(v.getRevolutionFraction(), -1.0f);
}

TEST(VoiceRendererDeck, PadVoicesIgnoreJumpsAndReportNoRevolution)
{
    const auto sound = constant(5000, 0.5f);
    Voice v;
    v.prepare(unitRate);
    startVoice(v, sound, 0.0f, unitRate);
    render(v, 100);
    v.requestJump(3000);
    render(v, 100);
    EXPECT_EQ(v.getReportedPosition(), 200);
    EXPECT_EQ(v.getRevolutionFraction(), -1.0f);
    EXPECT_EQ(v.getRevolutionLength(), -1);

    v.updateRegion(0.0f, 0.5f, 0.0f);
    EXPECT_EQ(v.getRegion().endIndex, 2500);
    const double rate = 1.0;
    v.setDeckRateSource(&rate);
    v.updateRegion(0.0f, 0.9f, 0.0f); // a deck voice keeps its region
    EXPECT_EQ(v.getRegion().endIndex, 2500);
}

//==============================================================================
// Continuing on a longer sound

TEST(VoiceRendererContinue, SwitchesOnlyAnUnloopedSoundingVoiceToALongerSound)
{
    const auto shortSound = constant(100, 0.25f);
    const auto sameLength = constant(100, 0.75f);
    const auto longSound = constant(300, 0.75f);
    const auto longerStill = constant(600, 0.5f);

    {
        Voice v;
        v.prepare(unitRate);
        EXPECT_FALSE(v.continueOn(&longSound)); // idle
        startVoice(v, shortSound, 0.0f, unitRate, hardLeft());
        EXPECT_FALSE(v.continueOn(nullptr));
        EXPECT_FALSE(v.continueOn(&sameLength));
        EXPECT_TRUE(v.continueOn(&longSound));
        EXPECT_EQ(v.getSound(), &longSound);
        EXPECT_EQ(v.getRegion().endIndex, 300);
        EXPECT_TRUE(v.continueOn(&longerStill));
        EXPECT_EQ(v.getRegion().endIndex, 600);
    }
    {
        Voice v;
        v.prepare(unitRate);
        auto looped = hardLeft();
        looped.loopPoint = 0.5f;
        startVoice(v, shortSound, 0.0f, unitRate, looped);
        EXPECT_FALSE(v.continueOn(&longSound));
        EXPECT_EQ(v.getSound(), &shortSound);
    }
}

// A voice that switches plays on past the old end without a restart.
TEST(VoiceRendererContinue, PlaysOnPastTheOldEnd)
{
    const auto shortSound = constant(100, 0.25f);
    const auto longSound = constant(300, 0.75f);
    Voice v;
    v.prepare(unitRate);
    startVoice(v, shortSound, 0.0f, unitRate, hardLeft());
    const auto before = render(v, 50);
    EXPECT_EQ(before.getSample(0, 10), 0.25f);
    ASSERT_TRUE(v.continueOn(&longSound));
    const auto after = render(v, 150);
    EXPECT_TRUE(v.isActive());
    EXPECT_EQ(after.getSample(0, 0), 0.75f);
    EXPECT_EQ(after.getSample(0, 120), 0.75f);
    EXPECT_EQ(v.getReportedPosition(), 200);
}

// The converted twin belongs to the sound the voice started on: once the voice plays on
// a longer sound it converts that sound's samples itself.
TEST(VoiceRendererContinue, ALongerSoundIsNotReadThroughTheShorterSoundsTwin)
{
    const auto shortSound = constant(100, 0.25f);
    const auto longSound = constant(300, 0.75f);
    namespace converterstage = ovra::converterstage;
    const auto twin = converterstage::makeConvertedTwin(shortSound);
    ASSERT_NE(twin, nullptr);
    const float* levels = converterstage::modelLevels().data();
    float shortLevel = 0.25f;
    float longLevel = 0.75f;
    converterstage::convertAll(nullptr, levels, &shortLevel, 1);
    converterstage::convertAll(nullptr, levels, &longLevel, 1);

    Voice v;
    v.prepare(unitRate);
    startVoice(v, shortSound, 0.0f, unitRate, hardLeft(), {}, {}, true, twin.get());
    const ovra::ConverterModel model;
    v.setConverter(model.errorTable().data(), true, levels);
    const auto before = render(v, 50);
    EXPECT_EQ(before.getSample(0, 10), shortLevel);
    ASSERT_TRUE(v.continueOn(&longSound));
    const auto after = render(v, 150);
    EXPECT_EQ(after.getSample(0, 0), longLevel);
    EXPECT_EQ(after.getSample(0, 120), longLevel);
}

//==============================================================================
// Audio thread

// Long renders of every kind of voice allocate nothing and take no lock.
TEST(VoiceRendererAudioThread, RendersWithoutAllocatingOrLocking)
{
    juce::ValueTree root{ovra::ids::projectState};
    ovra::PadManager pads{root};
    const auto sound = wave(200000);
    const ovra::ConverterModel model;
    std::array<Voice, 8> voices;
    double deckRate = 1.0;
    Voice::FilterSettings filter;
    filter.filterBypass = false;
    filter.resonantPreset = 1;
    filter.multiFilterOn = true;
    const auto restart = [&](size_t index)
    {
        auto& v = voices[index];
        v.reset();
        Voice::PlaybackSettings playback;
        playback.pitchMode = index % 2 == 0 ? 1 : 0;
        playback.loopPoint = index % 3 == 0 ? 0.5f : 0.0f;
        playback.finePitch = 11.0f * static_cast<float>(index);
        const ovra::PadParameters* live =
            index % 4 == 1 ? &pads.padParameters(static_cast<int>(index)) : nullptr;
        auto settings = startSettings(sound, 44100.0);
        settings.envelope = {2, 10, 15, 4};
        settings.filter = filter;
        settings.playback = playback;
        settings.pitch = static_cast<float>(index * 5);
        settings.pad = static_cast<int>(index);
        settings.liveParameters = live;
        v.start(settings);
        v.setConverter(model.errorTable().data(), true);
        v.setEnvelopeZipper(index % 2 == 1);
        v.setLiveTurntablePitch(true);
        if (index == 7)
            v.setDeckRateSource(&deckRate);
    };
    for (size_t i = 0; i < voices.size(); ++i)
    {
        voices[i].prepare(26040.0);
        restart(i);
    }

    juce::AudioBuffer<float> out(2, 512);
    int64_t allocations = 0;
    int64_t locks = 0;
    for (int block = 0; block < 500; ++block)
    {
        for (size_t i = 0; i < voices.size(); ++i)
            if (!voices[i].isActive())
                restart(i);
        if (block % 50 == 10)
            voices[7].requestJump(block * 100);
        deckRate = block % 100 < 50 ? 1.0 : -0.5;
        out.clear();
        {
            ovra::test::AllocationCounter allocationCounter;
            ovra::test::LockCounter lockCounter;
            for (auto& v : voices)
            {
                v.updateFilterSettings(false, block % 5, 1000.0f, 4.0f, 50.0f, 1.1f);
                v.renderVoice(out, 0, 512);
            }
            allocations += allocationCounter.count();
            locks += lockCounter.count();
        }
    }
    EXPECT_EQ(allocations, 0);
    if (ovra::test::LockCounter::supported())
    {
        EXPECT_EQ(locks, 0);
    }
    EXPECT_GT(out.getMagnitude(0, 0, 512), 0.0f);
}

//==============================================================================
// In the engine

struct VoiceRendererInTheEngine : ovra::test::EngineTestRig
{
    VoiceRendererInTheEngine()
        : EngineTestRig(defaultRate, 256)
    {
    }
};

// A pad voice started by the engine follows the pad's turntable pitch while it sounds.
TEST_F(VoiceRendererInTheEngine, PadVoiceFollowsTheTurntablePitch)
{
    giveConstantSound(0, "test:deck", 0.5f, 26040 * 2);
    auto& pad = pads.padParameters(0);

    engine.getPadCommands().triggerPad(0, 1.0f);
    render();
    const auto& v = engine.getRenderer().voice(0);
    ASSERT_TRUE(v.isActive());
    EXPECT_EQ(v.getTurntableRatio(), 1.0);

    pad.getTree().setProperty(ovra::ids::turntableCleanPitch, 12.0, nullptr);
    const auto before = v.getReportedPosition();
    render();
    EXPECT_EQ(v.getTurntableRatio(), 2.0);
    EXPECT_EQ(v.getReportedPosition() - before, 512);
}
