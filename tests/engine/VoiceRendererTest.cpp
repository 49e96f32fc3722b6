#include "engine/VoiceRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

juce::AudioBuffer<float> ramp(int samples)
{
    juce::AudioBuffer<float> b(1, samples);
    for (int i = 0; i < samples; ++i)
        b.setSample(0, i, static_cast<float>(i) / static_cast<float>(samples));
    return b;
}

void startPlain(ovra::VoiceRenderer& v, const juce::AudioBuffer<float>& sound, float pitch, double soundRate,
                ovra::VoiceRenderer::PlaybackSettings playback = {}, bool sevenBit = true)
{
    v.start(&sound, {}, {}, playback, 1.0f, pitch, soundRate, 0, nullptr, false, -1, sevenBit);
}
} // namespace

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
        {0.5f, 0.5f, 0.0f, 500, 501, false, 500},
        {0.2f, 0.6f, 0.1f, 200, 600, true, 200}, // loop before the start loops from the start
        {0.2f, 0.6f, 0.25f, 200, 600, true, 250},
    };
    for (const auto& c : cases)
    {
        const auto r = ovra::VoiceRenderer::computeRegion(1000, c.start, c.end, c.loop);
        EXPECT_EQ(r.startIndex, c.startIndex) << c.start << " " << c.end << " " << c.loop;
        EXPECT_EQ(r.endIndex, c.endIndex) << c.start << " " << c.end << " " << c.loop;
        EXPECT_EQ(r.loopOn, c.loopOn) << c.start << " " << c.end << " " << c.loop;
        if (c.loopOn)
        {
            EXPECT_EQ(r.loopStart, c.loopStart) << c.start << " " << c.end << " " << c.loop;
        }
        EXPECT_GE(r.startIndex, 0);
        EXPECT_LE(r.endIndex, 1000);
    }
}

TEST(VoiceRendererPitch, SevenBitQuantisationAndRateRatio)
{
    const auto sound = ramp(1000);
    ovra::VoiceRenderer v;
    v.prepare(48000.0);

    startPlain(v, sound, 1.0f, 0.0);
    EXPECT_DOUBLE_EQ(v.getBaseStep(), 136.0 / 128.0);

    ovra::VoiceRenderer::PlaybackSettings clean;
    clean.pitchMode = 1;
    startPlain(v, sound, 12.0f, 26040.0, clean);
    EXPECT_NEAR(v.getBaseStep(), 2.0 * 26040.0 / 48000.0, 1e-12);
}

TEST(VoiceRendererRender, MachineModeAtUnityReadsTheNearestSampleAndPansByTheLaw)
{
    const auto sound = ramp(1000);
    ovra::VoiceRenderer v;
    v.prepare(1000.0); // gate ramp of 1 sample
    ovra::VoiceRenderer::PlaybackSettings hardLeft;
    hardLeft.pan = -1.0f;
    startPlain(v, sound, 0.0f, 1000.0, hardLeft);

    juce::AudioBuffer<float> out(2, 64);
    out.clear();
    v.renderVoice(out, 0, 64);
    for (int i = 2; i < 64; ++i)
    {
        EXPECT_FLOAT_EQ(out.getSample(0, i), sound.getSample(0, i)) << i;
        EXPECT_NEAR(out.getSample(1, i), 0.0f, 1e-7f) << i;
    }
}

TEST(VoiceRendererRender, RegionEndFadesOutAndFreesTheVoice)
{
    const auto sound = ramp(100);
    ovra::VoiceRenderer v;
    v.prepare(26040.0);
    startPlain(v, sound, 0.0f, 26040.0);
    juce::AudioBuffer<float> out(2, 512);
    out.clear();
    v.renderVoice(out, 0, 512);
    EXPECT_FALSE(v.isActive());
    EXPECT_EQ(v.getPad(), -1);
    EXPECT_EQ(out.getSample(0, 511), 0.0f);
}

TEST(VoiceRendererRender, NonFiniteParametersNeverReachTheOutput)
{
    const auto sound = ramp(1000);
    ovra::VoiceRenderer v;
    v.prepare(26040.0);
    ovra::VoiceRenderer::PlaybackSettings bad;
    bad.pan = notANumber;
    bad.volume = infinity;
    bad.startPoint = notANumber;
    bad.finePitch = notANumber;
    bad.turntablePitch = infinity;
    startPlain(v, sound, notANumber, 26040.0, bad);
    juce::AudioBuffer<float> out(2, 256);
    out.clear();
    v.renderVoice(out, 0, 256);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_TRUE(std::isfinite(out.getSample(ch, i)));
}

// The clean read is a windowed sinc (sinc(x) sinc(x / 3), |x| < 3, scaled by the step);
// compare it with the kernel written out directly.
TEST(VoiceRendererRender, CleanReadMatchesTheWindowedSincKernel)
{
    constexpr double pi = 3.14159265358979323846;
    juce::AudioBuffer<float> sound(1, 400);
    for (int i = 0; i < 400; ++i)
        sound.setSample(0, i, static_cast<float>(std::sin(i * 0.3) + 0.25 * std::cos(i * 1.7)));

    for (float pitch : {5.0f, 19.0f})
    {
        ovra::VoiceRenderer v;
        v.prepare(1000.0);
        ovra::VoiceRenderer::PlaybackSettings clean;
        clean.pitchMode = 1;
        clean.pan = -1.0f;
        startPlain(v, sound, pitch, 1000.0, clean);
        const double inc = std::exp2(pitch / 12.0);

        juce::AudioBuffer<float> out(1, 12);
        out.clear();
        v.renderVoice(out, 0, 12);
        for (int i = 2; i < 12; ++i)
        {
            const double position = i * inc;
            const double scale = 1.0 / std::max(inc, 1.0);
            const double radius = std::min(24.0, 3.0 / scale);
            double sum = 0.0, total = 0.0;
            for (int n = static_cast<int>(std::ceil(position - radius)); n <= static_cast<int>(std::floor(position + radius)); ++n)
            {
                const double x = (n - position) * scale;
                if (std::abs(x) >= 3.0)
                    continue;
                const double w = x == 0.0 ? 1.0
                                          : std::sin(pi * x) / (pi * x) * std::sin(pi * x / 3.0) / (pi * x / 3.0);
                sum += w * sound.getSample(0, std::clamp(n, 0, 399));
                total += w;
            }
            EXPECT_NEAR(out.getSample(0, i), sum / total, 1.0e-5) << "pitch " << pitch << " sample " << i;
        }
    }
}
