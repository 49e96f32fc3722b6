/*
 * Checks the renderer that plays one pad's sound into a buffer outside the live engine. A plan
 * first turns pitch, tune, rates and region points into a start, an end and a step per output
 * sample; the render then reads the source along that path, applies ramps, envelope and filters,
 * and stops at the region's end, the tail budget or the length cap. Sources are constants or
 * ramps, so each expected sample can be worked out by hand. Most comparisons skip the opening
 * ramp, where the gain is still below 1.
 */
#include "engine/OfflineVoiceRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace
{
using Render = ovra::OfflineVoiceRender;

juce::AudioBuffer<float> constantSound(int channels, int samples, float value)
{
    // A new juce::AudioBuffer has undefined contents, so each channel is filled in full.
    juce::AudioBuffer<float> b(channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        juce::FloatVectorOperations::fill(b.getWritePointer(ch), value, samples);
    return b;
}

// Channel c holds (i + 1) * scale[c]: every sample distinct, channels distinct.
juce::AudioBuffer<float> ramps(int channels, int samples)
{
    // Channel 0 climbs to 0.5 and channel 1 falls to -0.8, so the sign alone tells which channel
    // was read.
    juce::AudioBuffer<float> b(channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample(ch, i,
                        static_cast<float>(i + 1) / static_cast<float>(samples) * (ch == 0 ? 0.5f : -0.8f));
    return b;
}

// Each call starts from a new voice state, so no position, envelope or filter memory passes from
// one render to the next.
Render::Output renderWith(const juce::AudioBuffer<float>& source, double sourceRate, double renderRate,
                          const Render::VoiceParameters& parameters, const Render::RenderConfig& config = {})
{
    Render::VoiceState voice;
    return Render::render(source, sourceRate, renderRate, parameters, config, voice);
}

// 72 samples at 48000 Hz. At very low rates the product truncates to 0, and the lower limit of 1
// keeps the fade shapes from dividing by zero.
int declickLength(double rate)
{
    return std::max(1, static_cast<int>(rate * 0.0015));
}

// Half a cosine: 0 at k = 0 and 0.5 halfway. It would reach 1 at k = length, the first sample
// after the ramp.
float fadeInShape(int k, int length)
{
    return static_cast<float>((1.0 - std::cos(std::numbers::pi * k / length)) * 0.5);
}

// Mirror of the fade-in: 1 at k = 0, 0.5 halfway, and still slightly above 0 on the last sample.
float fadeOutShape(int k, int length)
{
    return static_cast<float>((1.0 + std::cos(std::numbers::pi * k / length)) * 0.5);
}
} // namespace

TEST(OfflineVoiceRenderPlan, RegionAndStepFollowThePadsPitchAndRates)
{
    // Seven-bit pitch rounds the step to 1/128: one semitone is 1.0595 * 128 = 135.6, so 136/128.
    // At -100 semitones it is 0.4 of a step, and one whole step is used, as a step of 0 would
    // never move. Turntable pitch is limited to 120 semitones and fine pitch to 100 cents; both go
    // into tune and step unrounded. A source rate of 0 means no correction for the rate.
    const struct
    {
        const char* name;
        float pitch, turntable, fine, start, end;
        int pitchMode;
        bool sevenBit;
        double sourceRate, renderRate;
        int expectedStart, expectedEnd;
        double expectedStep, expectedTune;
    } cases[] = {
        {"unity", 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0, true, 48000.0, 48000.0, 0, 1000, 1.0, 1.0},
        {"seven-bit +1", 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0, true, 0.0, 48000.0, 0, 1000, 136.0 / 128.0, 1.0},
        {"clean ignores seven-bit", 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1, true, 0.0, 48000.0, 0, 1000,
         std::exp2(1.0 / 12.0), 1.0},
        {"clean +12 at a machine-rate sound", 12.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1, true, 26040.0, 48000.0, 0,
         1000, 2.0 * 26040.0 / 48000.0, 1.0},
        {"below -96 rounds to one step", -100.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0, true, 0.0, 48000.0, 0, 1000,
         1.0 / 128.0, 1.0},
        {"below -96 without seven-bit", -100.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0, false, 0.0, 48000.0, 0, 1000,
         std::exp2(-100.0 / 12.0), 1.0},
        {"pitch rounds half away", 2.5f, 0.0f, 0.0f, 0.0f, 1.0f, 1, false, 0.0, 48000.0, 0, 1000,
         std::exp2(3.0 / 12.0), 1.0},
        {"tune clamps and is never quantised", 0.0f, 200.0f, -300.0f, 0.0f, 1.0f, 0, true, 0.0, 48000.0, 0,
         1000, std::exp2(10.0) * std::exp2(-100.0 / 1200.0), std::exp2(10.0) * std::exp2(-100.0 / 1200.0)},
        {"end before start", 0.0f, 0.0f, 0.0f, 0.5f, 0.3f, 0, true, 0.0, 48000.0, 500, 501, 1.0, 1.0},
        {"start on the last sample", 0.0f, 0.0f, 0.0f, 1.0f, 0.2f, 0, true, 0.0, 48000.0, 999, 1000, 1.0,
         1.0},
        {"out of range points", 0.0f, 0.0f, 0.0f, -3.0f, 4.0f, 0, true, 0.0, 48000.0, 0, 1000, 1.0, 1.0},
    };
    for (const auto& c : cases)
    {
        Render::VoiceParameters parameters;
        parameters.pitch = c.pitch;
        parameters.playback.turntablePitch = c.turntable;
        parameters.playback.finePitch = c.fine;
        parameters.playback.startPoint = c.start;
        parameters.playback.endPoint = c.end;
        parameters.playback.pitchMode = c.pitchMode;
        const auto p = Render::plan(1000, c.sourceRate, c.renderRate, parameters, c.sevenBit);
        EXPECT_EQ(p.start, c.expectedStart) << c.name;
        EXPECT_EQ(p.end, c.expectedEnd) << c.name;
        // The end index is exclusive, while the end position is the last sample that may be read.
        // A region therefore holds at least one sample, even with its points reversed.
        EXPECT_DOUBLE_EQ(p.endPosition, c.expectedEnd - 1.0) << c.name;
        // The tolerance is relative, because the expected steps range from less than 0.01 to about
        // 966.
        EXPECT_NEAR(p.step, c.expectedStep, 1e-12 * c.expectedStep) << c.name;
        EXPECT_NEAR(p.tune, c.expectedTune, 1e-12 * c.expectedTune) << c.name;
    }
}

TEST(OfflineVoiceRender, EmptySourceOrNoRenderRateGivesNoSamples)
{
    Render::VoiceParameters stereo;
    Render::VoiceParameters mono;
    mono.playback.audioMode = 2;

    const auto noSamples = renderWith(juce::AudioBuffer<float>(2, 0), 48000.0, 48000.0, stereo);
    // Even an empty result has the channel count of the audio mode, so callers get the same layout
    // whether or not there was something to render.
    EXPECT_EQ(noSamples.audio.getNumChannels(), 2);
    EXPECT_EQ(noSamples.audio.getNumSamples(), 0);

    const auto noRate = renderWith(constantSound(1, 100, 0.5f), 48000.0, 0.0, mono);
    EXPECT_EQ(noRate.audio.getNumChannels(), 1);
    EXPECT_EQ(noRate.audio.getNumSamples(), 0);
}

TEST(OfflineVoiceRender, EveryRenderOpensWithTheDeclickFadeIn)
{
    const double rate = 48000.0;
    const int ramp = declickLength(rate);
    const auto out = renderWith(constantSound(1, 4000, 0.5f), rate, rate, {});

    ASSERT_EQ(out.audio.getNumChannels(), 2) << "a mono source in stereo mode gives two channels";
    ASSERT_GT(out.audio.getNumSamples(), ramp + 10);
    EXPECT_EQ(out.sampleRate, rate);
    EXPECT_EQ(out.audio.getSample(0, 0), 0.0f);
    // No attack and a holding decay: the envelope stays at 1, so the opening is the ramp
    // alone.
    for (int k = 0; k < ramp; ++k)
        EXPECT_NEAR(out.audio.getSample(0, k), 0.5f * fadeInShape(k, ramp), 1e-6f) << k;
    for (int k = ramp; k < ramp + 10; ++k)
        EXPECT_FLOAT_EQ(out.audio.getSample(0, k), 0.5f) << k;
    // A mono source is copied to both sides, so the channels must match exactly.
    for (int k = 0; k < out.audio.getNumSamples(); ++k)
        ASSERT_EQ(out.audio.getSample(0, k), out.audio.getSample(1, k)) << k;
}

TEST(OfflineVoiceRender, ReadingStopsAtTheEndWhileTheRampFadesOutAndTheVoiceEnds)
{
    const double rate = 48000.0;
    const int ramp = declickLength(rate);
    const auto source = ramps(1, 1000);
    Render::VoiceParameters parameters;
    parameters.playback.endPoint = 0.5f; // end 500, end position 499
    parameters.envelope.release = 10;    // a release long enough to leave the ramp the shape
    const auto out = renderWith(source, rate, rate, parameters);

    // The region plays sample by sample up to the end position; from there the voice keeps
    // reading sample 499 while the ramp closes, then ends by itself without a fade.
    ASSERT_EQ(out.audio.getNumSamples(), 499 + ramp);
    for (int i = ramp; i < 499; ++i)
        ASSERT_FLOAT_EQ(out.audio.getSample(0, i), source.getSample(0, i)) << i;
    // Sample 499 of the ramp is 0.25 and is held here, so the output falls from 0.25 through 0.125
    // at k = 36 by the fade alone.
    for (int k = 0; k < ramp; ++k)
        EXPECT_NEAR(out.audio.getSample(0, 499 + k), source.getSample(0, 499) * fadeOutShape(k, ramp), 1e-6f)
            << k;
}

TEST(OfflineVoiceRender, ARegionOfOneSampleGivesOneRampOfSilence)
{
    const double rate = 48000.0;
    const struct
    {
        float start, end;
    } regions[] = {{0.5f, 0.5f}, {0.5f, 0.3f}, {1.0f, 0.2f}};
    // Equal points, reversed points and a start on the last sample all shrink to a single sample.
    for (const auto& region : regions)
    {
        Render::VoiceParameters parameters;
        parameters.playback.startPoint = region.start;
        parameters.playback.endPoint = region.end;
        parameters.envelope.release = 20;
        const auto out = renderWith(constantSound(2, 1000, 0.7f), rate, rate, parameters);
        // Start and end position coincide, so the voice is at its end on the first sample, where
        // the fade-in still stands at 0. What remains is the length of the closing ramp with
        // nothing in it.
        ASSERT_EQ(out.audio.getNumSamples(), declickLength(rate)) << region.start << " " << region.end;
        // This form of getMagnitude takes the peak over both channels.
        EXPECT_EQ(out.audio.getMagnitude(0, out.audio.getNumSamples()), 0.0f);
    }
}

TEST(OfflineVoiceRender, NoTailBudgetStopsAtTheEndAndFadesTheCut)
{
    const double rate = 48000.0;
    const auto source = ramps(2, 1000);
    Render::VoiceParameters parameters;
    parameters.playback.endPoint = 0.5f;

    // Serves as the unfaded reference: its closing ramp starts only at sample 499, so the samples
    // before that match the cut render apart from the cut's own fade.
    const auto full = renderWith(source, rate, rate, parameters);
    Render::RenderConfig noTail;
    noTail.maxTailSeconds = 0.0;
    noTail.fadeOutMs = 1.0f;
    const auto cut = renderWith(source, rate, rate, parameters, noTail);

    // The first position past the end (499) is not rendered; the last 1 ms is faded.
    ASSERT_EQ(cut.audio.getNumSamples(), 499);
    // 1 ms at 48000 Hz, covering samples 451 to 498.
    const int fade = 48;
    for (int ch = 0; ch < 2; ++ch)
    {
        for (int i = 0; i < 499 - fade; ++i)
            ASSERT_EQ(cut.audio.getSample(ch, i), full.audio.getSample(ch, i)) << i;
        for (int k = 0; k < fade; ++k)
        {
            const int i = 499 - fade + k;
            // Halfway, at k = 24, the cut render holds half of the reference sample.
            EXPECT_NEAR(cut.audio.getSample(ch, i), full.audio.getSample(ch, i) * fadeOutShape(k, fade),
                        1e-6f)
                << i;
        }
    }

    // The first position is already the end position, so without a tail there is nothing left to
    // render, not even the closing ramp.
    parameters.playback.startPoint = 0.5f;
    parameters.playback.endPoint = 0.5f;
    EXPECT_EQ(renderWith(source, rate, rate, parameters, noTail).audio.getNumSamples(), 0)
        << "a one-sample region with no tail budget renders nothing";
}

TEST(OfflineVoiceRender, AudioModesPickAndMixTheChannels)
{
    const double rate = 48000.0;
    const auto stereoSource = ramps(2, 2000);
    const auto monoSource = ramps(1, 2000);

    // One parameter set is changed between the calls, so both stereo renders have to come before
    // audioMode is set.
    Render::VoiceParameters parameters;
    const auto stereo = renderWith(stereoSource, rate, rate, parameters);
    const auto monoInStereo = renderWith(monoSource, rate, rate, parameters);
    parameters.playback.audioMode = 3;
    const auto monoR = renderWith(stereoSource, rate, rate, parameters);
    parameters.playback.audioMode = 1;
    const auto monoSumOfMono = renderWith(monoSource, rate, rate, parameters);

    ASSERT_EQ(stereo.audio.getNumChannels(), 2);
    ASSERT_EQ(monoR.audio.getNumChannels(), 1);
    ASSERT_EQ(monoSumOfMono.audio.getNumChannels(), 1);
    const int n = stereo.audio.getNumSamples();
    ASSERT_EQ(monoR.audio.getNumSamples(), n);
    ASSERT_EQ(monoSumOfMono.audio.getNumSamples(), n);
    ASSERT_EQ(monoInStereo.audio.getNumSamples(), n);
    for (int i = 0; i < n; ++i)
    {
        ASSERT_EQ(monoR.audio.getSample(0, i), stereo.audio.getSample(1, i)) << i;
        ASSERT_EQ(monoInStereo.audio.getSample(0, i), monoInStereo.audio.getSample(1, i)) << i;
        // Summing a mono source to mono leaves its level as it was, neither doubled nor halved.
        ASSERT_EQ(monoSumOfMono.audio.getSample(0, i), monoInStereo.audio.getSample(0, i)) << i;
    }
    EXPECT_LT(monoR.audio.getSample(0, 1000), 0.0f) << "the right channel, not the left";
}

TEST(OfflineVoiceRender, MachineStyleReadsTakeTheNearestOrTheGridInterpolatedSample)
{
    const double rate = 48000.0;
    // Long enough that 1000 output samples stay far from the end at both pitches, so no closing
    // ramp gets into the comparison.
    const auto source = ramps(1, 4000);
    const int ramp = declickLength(rate);

    Render::VoiceParameters nearest;
    nearest.playback.audioMode = 2;
    // The lambda changes a copy, so nearest keeps its pitch of 0 and can serve as the base for the
    // tuned case.
    const auto pitchedUp = renderWith(source, 0.0, rate,
                                      [&]
                                      {
                                          auto p = nearest;
                                          p.pitch = 1.0f; // 136 / 128 with seven-bit pitch
                                          return p;
                                      }());
    for (int i = ramp; i < 1000; ++i)
    {
        // Without tune the nearest sample is taken as it is: output 100 reads position 106.25, so
        // sample 106.
        const int index = static_cast<int>(std::round(i * 136.0 / 128.0));
        ASSERT_FLOAT_EQ(pitchedUp.audio.getSample(0, i), source.getSample(0, index)) << i;
    }

    Render::VoiceParameters tuned = nearest;
    tuned.playback.finePitch = 50.0f;
    const double t = std::exp2(50.0 / 1200.0);
    const auto out = renderWith(source, 0.0, rate, tuned);
    for (int i = ramp; i < 1000; ++i)
    {
        const double position = i * t;
        // With tune, the position is first rounded to a multiple of the tune ratio and then
        // interpolated. Output 100 is at 102.93, which lies 0.93 of the way from sample 102 to
        // 103.
        const double q = static_cast<double>(std::llround(position / t)) * t;
        const int i0 = static_cast<int>(std::floor(q));
        const double f = q - i0;
        const double expected =
            source.getSample(0, i0) + (source.getSample(0, i0 + 1) - source.getSample(0, i0)) * f;
        ASSERT_NEAR(out.audio.getSample(0, i), expected, 1e-6) << i;
    }
}

TEST(OfflineVoiceRender, CleanReadsUseTheWindowedSinc)
{
    std::vector<float> flat(100, 0.25f);
    // A constant must come back as that constant at a fractional position, which holds only if the
    // weights are normalised to a sum of 1.
    EXPECT_NEAR(Render::readWindowedSinc(flat.data(), 0, 99, 50.37, 1.0), 0.25f, 1e-6f);
    EXPECT_NEAR(Render::readWindowedSinc(flat.data(), 0, 99, 50.37, 7.5), 0.25f, 1e-6f);

    // On a whole position the sinc is 1 at its own sample and 0 at the others, so the impulse is
    // read in full at 40 and not at all at 41.
    std::vector<float> impulse(100, 0.0f);
    impulse[40] = 1.0f;
    EXPECT_NEAR(Render::readWindowedSinc(impulse.data(), 0, 99, 40.0, 1.0), 1.0f, 1e-9f);
    EXPECT_NEAR(Render::readWindowedSinc(impulse.data(), 0, 99, 41.0, 1.0), 0.0f, 1e-9f);
    // Taps outside the region repeat its edge samples.
    EXPECT_NEAR(Render::readWindowedSinc(impulse.data(), 40, 60, 37.2, 1.0), 1.0f, 1e-6f);

    // A window without any tap of non-zero weight reads 0.
    const double noPosition = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(Render::readWindowedSinc(flat.data(), 0, 99, noPosition, 1.0), 0.0f);
    EXPECT_EQ(Render::readWindowedSinc(flat.data(), 0, 99, std::numeric_limits<double>::infinity(), 1.0),
              0.0f);
    // A last index before the first means an empty region, which reads as 0 although the position
    // itself is an ordinary number.
    EXPECT_EQ(Render::readWindowedSinc(flat.data(), 10, 9, 10.0, 1.0), 0.0f);

    // A clean render of a flat sound stays flat after the opening ramp.
    const double rate = 48000.0;
    Render::VoiceParameters clean;
    clean.pitch = 12.0f;
    clean.playback.pitchMode = 1;
    // The step is 2 * 26040 / 48000 = 1.085, so the 1000 samples checked reach only about position
    // 1085 of 3000, well before the closing ramp.
    const auto out = renderWith(constantSound(1, 3000, 0.25f), 26040.0, rate, clean);
    for (int i = declickLength(rate); i < 1000; ++i)
        ASSERT_NEAR(out.audio.getSample(0, i), 0.25f, 1e-5f) << i;
}

TEST(OfflineVoiceRender, NoRenderIsLongerThanTenMinutes)
{
    // At 10 Hz a region of 10000 samples lasts 1000 s; the cap is 6000 samples.
    const double rate = 10.0;
    Render::VoiceParameters parameters;
    parameters.playback.audioMode = 2;
    Render::RenderConfig config;
    config.fadeOutMs = 1000.0f; // 10 samples
    const auto out = renderWith(constantSound(1, 10000, 0.5f), rate, rate, parameters, config);

    // Ten minutes at 10 Hz. The low rate tests the cap with a small buffer.
    ASSERT_EQ(out.audio.getNumSamples(), 6000);
    // The last sample before the cut's fade, which takes the final 10 samples, 5990 to 5999.
    EXPECT_FLOAT_EQ(out.audio.getSample(0, 5989), 0.5f);
    for (int k = 0; k < 10; ++k)
        EXPECT_NEAR(out.audio.getSample(0, 5990 + k), 0.5f * fadeOutShape(k, 10), 1e-6f) << k;
}

TEST(OfflineVoiceRender, FiltersShapeTheVoiceLikeALiveOne)
{
    // A bright square wave through the closed voice filter and a multi-mode low-pass comes
    // out with less energy than it went in; bypassed, it comes out as it went in.
    const double rate = 48000.0;
    juce::AudioBuffer<float> square(1, 8000);
    // The sign flips every 4 samples, a period of 8 or 6000 Hz at this rate, far above both
    // cutoffs set below.
    for (int i = 0; i < 8000; ++i)
        square.setSample(0, i, (i / 4) % 2 == 0 ? 0.5f : -0.5f);

    Render::VoiceParameters open;
    open.playback.audioMode = 2;
    Render::VoiceParameters closed = open;
    closed.filter.filterBypass = false;
    closed.filter.cutoff = 300.0f;
    closed.filter.envelopeAmount = 0.0f;
    closed.filter.resonantPreset = 4;
    closed.filter.multiFilterOn = true;
    closed.filter.multiFilterCutoff = 500.0f;

    const auto dry = renderWith(square, rate, rate, open);
    const auto wet = renderWith(square, rate, rate, closed);
    // Filtering must not change how long the voice lasts.
    ASSERT_EQ(dry.audio.getNumSamples(), wet.audio.getNumSamples());
    // A square wave of 0.5 has an RMS of 0.5. The 6000 samples measured start at 1000, after the
    // opening ramp, and end before the closing one.
    EXPECT_NEAR(dry.audio.getRMSLevel(0, 1000, 6000), 0.5f, 1e-4f);
    EXPECT_LT(wet.audio.getRMSLevel(0, 1000, 6000), 0.1f);
}
