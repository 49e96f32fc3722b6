/*
 * Places synthetic hits at known sample positions, runs ovra::detectTransientRegions over them and
 * checks how many regions come back and where they start. hits builds most of the signals and
 * expectWellFormed checks the order and bounds of the regions; the last test mixes its own, more
 * realistic loop. Expected positions come from the same numbers that placed the hits, so signal
 * and expectation cannot drift apart.
 */
#include "dsp/TransientDetection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace
{
constexpr double detectionRate = 44100.0;

// Decaying noise hits at the given sample positions.
juce::AudioBuffer<float> hits(const std::vector<int>& starts, int length, int channels = 1,
                              double decayMs = 15.0)
{
    juce::AudioBuffer<float> buffer(channels, length);
    buffer.clear();
    std::mt19937 generator(42u);
    const double decay = decayMs / 1000.0 * detectionRate;
    for (const int start : starts)
    {
        // Stops after ten decay times, where the level has dropped to e^-10, about 0.00005 of its
        // start. At the default 15 ms that is 6615 samples, or less if the buffer ends first.
        for (int i = 0; start + i < length && i < static_cast<int>(decay * 10.0); ++i)
        {
            const double noise = static_cast<double>(generator()) / 4294967296.0 * 2.0 - 1.0;
            // The first sample is always the full 0.8 instead of random noise, so that the hit
            // begins exactly at its stated position. A random value near zero there would blur the
            // onset the tests measure against.
            const float value = static_cast<float>((i == 0 ? 1.0 : noise) * 0.8 * std::exp(-i / decay));
            for (int c = 0; c < channels; ++c)
                buffer.addSample(c, start + i, value);
        }
    }
    return buffer;
}

// Every region must have some length, end within the buffer and start no earlier than the one
// before it ends; touching is allowed. An empty list passes, so tests that expect hits have to
// check the count themselves.
void expectWellFormed(const std::vector<ovra::TransientRegion>& regions, std::int64_t length)
{
    for (size_t i = 0; i < regions.size(); ++i)
    {
        EXPECT_GT(regions[i].end, regions[i].start);
        EXPECT_LE(regions[i].end, length);
        if (i > 0)
        {
            EXPECT_GT(regions[i].start, regions[i - 1].start);
            EXPECT_LE(regions[i - 1].end, regions[i].start);
        }
    }
}
} // namespace

TEST(TransientDetection, FourHitsQuarterSecondApart)
{
    const std::vector<int> starts{4410, 4410 + 11025, 4410 + 22050, 4410 + 33075};
    for (const int channels : {1, 2})
    {
        // The last hit is at 37485, which leaves about a third of a second of buffer after it. The
        // tolerance used below is 2 ms, about 88 samples.
        const auto buffer = hits(starts, 52000, channels);
        const auto regions = ovra::detectTransientRegions(buffer, {}, detectionRate);
        ASSERT_EQ(regions.size(), 4u) << channels;
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(static_cast<double>(regions[i].start), starts[i], 0.002 * detectionRate) << i;
        expectWellFormed(regions, buffer.getNumSamples());
    }
}

TEST(TransientDetection, HitsAtSeveralSpacings)
{
    struct Case
    {
        int spacingMs;
        size_t expected;
    };
    // Hits 50 ms apart must merge into one region, while 150 ms is enough to separate them. The
    // close pair decays over 30 ms, so the first hit is still at about a fifth of its level when
    // the second arrives; the others use 10 ms and have died away by then.
    for (const Case& c : {Case{50, 1}, Case{150, 2}, Case{400, 2}})
    {
        const int spacing = static_cast<int>(c.spacingMs / 1000.0 * detectionRate);
        const auto buffer =
            hits({2000, 2000 + spacing}, 2000 + spacing + 30000, 1, c.spacingMs < 100 ? 30.0 : 10.0);
        const auto regions = ovra::detectTransientRegions(buffer, {}, detectionRate);
        EXPECT_EQ(regions.size(), c.expected) << c.spacingMs << " ms";
        expectWellFormed(regions, buffer.getNumSamples());
    }
}

TEST(TransientDetection, HitAtTheVeryStartGetsARegionFromZero)
{
    const auto buffer = hits({0}, 30000);
    const auto regions = ovra::detectTransientRegions(buffer, {}, detectionRate);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].start, 0);
    // The end is where the 10 ms envelope first falls below 3 % of its peak.
    const int window = 441;
    std::vector<double> envelope(30000);
    double running = 0.0;
    // Recomputes the envelope independently as a running sum over 441 samples: each sample is
    // added once and taken out again 441 samples later.
    for (int i = 0; i < 30000; ++i)
    {
        running += std::abs(buffer.getSample(0, i));
        if (i >= window)
            running -= std::abs(buffer.getSample(0, i - window));
        // Until the window has filled, the mean is taken over the samples seen so far. The first
        // value is thus the full 0.8 rather than 0.8 / 441, so the envelope peaks right at the
        // start.
        envelope[static_cast<size_t>(i)] = running / std::min(window, i + 1);
    }
    const auto peak = std::max_element(envelope.begin(), envelope.end());
    // The search begins at the peak, since quiet samples ahead of a peak must not count as the
    // end. With a peak of 0.8 the limit is 0.024.
    const auto end = std::find_if(peak, envelope.end(), [&](double e) { return e < 0.03 * *peak; });
    EXPECT_NEAR(static_cast<double>(regions[0].end), static_cast<double>(end - envelope.begin()), 2.0);
}

TEST(TransientDetection, ShortSampleOnlyGetsTheStartOnset)
{
    // 900 samples are only about 20 ms, yet the hit at sample 0 must still be reported.
    juce::AudioBuffer<float> shortHit = hits({0}, 900, 1, 2.0);
    const auto regions = ovra::detectTransientRegions(shortHit, {}, detectionRate);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].start, 0);
}

TEST(TransientDetection, DegenerateInputGivesNothing)
{
    juce::AudioBuffer<float> zeros(2, 10000);
    zeros.clear();
    // A usable hit, so that the row with a sample rate of 0 can come back empty only because of
    // that rate.
    const auto buffer = hits({1000}, 10000);
    EXPECT_TRUE(ovra::detectTransientRegions(zeros, {}, detectionRate).empty());
    EXPECT_TRUE(ovra::detectTransientRegions(buffer, {}, 0.0).empty());
    EXPECT_TRUE(ovra::detectTransientRegions(juce::AudioBuffer<float>(0, 100), {}, detectionRate).empty());
    EXPECT_TRUE(ovra::detectTransientRegions(juce::AudioBuffer<float>(1, 0), {}, detectionRate).empty());
}

TEST(TransientDetection, SteadyToneUsesTheSustainedThresholds)
{
    juce::AudioBuffer<float> tone(1, 88200);
    for (int i = 0; i < tone.getNumSamples(); ++i)
        tone.setSample(0, i, 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 220.0 * i / detectionRate)));
    // A tone that holds its level has no transients, and its start at sample 0 must not count as
    // one either, unlike the hit at zero above.
    EXPECT_TRUE(ovra::detectTransientRegions(tone, {}, detectionRate).empty());
}

TEST(TransientDetection, OddFrameSettingsAreClamped)
{
    const auto buffer = hits({3000, 3000 + 11025}, 26000);
    struct Case
    {
        int order;
        int hop;
    };
    // A transform of order 20 would span 2^20 samples, far more than the 26000 here; a hop of 0
    // would never advance, and a hop of 5000 skips past whole frames of order 10. The test asks
    // only for well-formed regions, because their number may depend on the settings.
    for (const Case& c : {Case{20, 256}, Case{2, 256}, Case{10, 0}, Case{10, 5000}})
    {
        ovra::TransientSettings settings;
        settings.fftOrder = c.order;
        settings.hop = c.hop;
        const auto regions = ovra::detectTransientRegions(buffer, settings, detectionRate);
        expectWellFormed(regions, buffer.getNumSamples());
    }
}

TEST(TransientDetection, RegionsNeverOverlapOnBusyMaterial)
{
    std::mt19937 generator(5u);
    std::vector<int> starts;
    int position = 500;
    while (position < 200000)
    {
        starts.push_back(position);
        // Gaps run from 2000 to 13999 samples, about 45 to 317 ms, so with a decay of 40 ms many
        // hits start while the previous one still rings. That is where neighbouring regions could
        // overlap.
        position += 2000 + static_cast<int>(generator() % 12000u);
    }
    const auto buffer = hits(starts, 210000, 2, 40.0);
    const auto regions = ovra::detectTransientRegions(buffer, {}, detectionRate);
    EXPECT_FALSE(regions.empty());
    expectWellFormed(regions, buffer.getNumSamples());
}

TEST(TransientDetection, NonFiniteSamplesDoNotPoisonTheResult)
{
    auto buffer = hits({4410, 4410 + 11025}, 30000);
    // The NaN falls in the tail of the second hit, which starts at 15435. Once added to a running
    // sum, a NaN stays there even after its sample is subtracted again, so it has to be dealt with
    // before any summing for both hits to be found.
    buffer.setSample(0, 20000, std::numeric_limits<float>::quiet_NaN());
    const auto regions = ovra::detectTransientRegions(buffer, {}, detectionRate);
    ASSERT_EQ(regions.size(), 2u);
    expectWellFormed(regions, buffer.getNumSamples());
}

// A two-second loop of four hits as a recording gives them: over a floor of faint noise (the
// dither of a 16-bit file), each hit either a tone burst that starts at full level, the same with
// the slow swell that a converter's filter leaves ahead of each hit, or a drum-like sound that
// rises over a millisecond and a half and rings on into the next hit. Every region starts at its
// own hit, within 2 ms, not somewhere in the quiet, the swell or the tail before it.
TEST(TransientDetection, EveryRegionStartsAtItsHitOverNoiseAndRingingTails)
{
    struct Material
    {
        const char* name;
        double attackMs;
        double decayMs; // 0: a tone burst a tenth of a second long
        double swellMs; // a rise from 1 % to 3 % of full scale over this time ahead of each hit
    };
    for (const double rate : {26040.0, 44100.0})
        for (const Material& material : {Material{"burst", 0.0, 0.0, 0.0}, Material{"swelled burst", 0.0, 0.0, 40.0},
                                         Material{"drum", 1.5, 90.0, 0.0}})
        {
            const int length = static_cast<int>(2.0 * rate);
            juce::AudioBuffer<float> loop(1, length);
            std::mt19937 generator(7u);
            // About 1.3 steps of a 16-bit file in either direction. The sequence from this
            // distribution may differ between standard libraries, so the expectations below must
            // not rely on exact noise values.
            std::uniform_real_distribution<float> dither(-4.0e-5f, 4.0e-5f);
            for (int i = 0; i < length; ++i)
                loop.setSample(0, i, dither(generator));
            const std::vector<int> hitsAt{0, length / 4, length / 2, 3 * length / 4};
            const int swell = static_cast<int>(material.swellMs / 1000.0 * rate);
            // The hit at 0 gets no swell, as there is no room ahead of it. With a swell of 0 the
            // inner loop does not run, so its division by swell is never reached.
            for (const int hit : hitsAt)
                for (int i = std::max(0, hit - swell); i < hit; ++i)
                    loop.addSample(0, i, 0.01f + 0.02f * static_cast<float>(i - (hit - swell)) / static_cast<float>(swell));
            for (const int hit : hitsAt)
                for (int i = 0; hit + i < length; ++i)
                {
                    const double t = i / rate;
                    double level = 0.0;
                    // The burst materials have an attack of 0 and take this branch, which keeps
                    // them away from the division by attackMs. The drum has fallen to about 0.003
                    // when the next hit comes half a second later, still far above the noise
                    // floor.
                    if (material.decayMs <= 0.0)
                        level = t < 0.1 ? 0.6 : 0.0;
                    else
                        level = 0.8 * std::min(1.0, t * 1000.0 / material.attackMs) *
                                std::exp(-t * 1000.0 / material.decayMs);
                    // A drum has level 0 at its first sample, because its attack starts from zero.
                    // Without the i > 0 condition the loop would stop there and the hit would
                    // never be written.
                    if (i > 0 && level <= 0.0)
                        break;
                    // Dividing by the noise range scales the dither up to -1..1, which adds noise
                    // at 0.3 to the 180 Hz tone. The sine starts at zero, so this noise gives the
                    // burst its sudden edge at the hit itself.
                    const double tone = std::sin(2.0 * M_PI * 180.0 * t) + 0.3 * (dither(generator) / 4.0e-5f);
                    loop.addSample(0, hit + i, static_cast<float>(level * tone));
                }
            const auto regions = ovra::detectTransientRegions(loop, {}, rate);
            ASSERT_EQ(regions.size(), 4u) << material.name << " at " << rate;
            // Compared in milliseconds, so that the same limit holds at both rates: 2 ms is about
            // 52 samples at 26040 Hz and 88 at 44100 Hz.
            for (size_t k = 0; k < 4; ++k)
                EXPECT_NEAR(static_cast<double>(regions[k].start) / rate * 1000.0, hitsAt[k] / rate * 1000.0, 2.0)
                    << material.name << " at " << rate << ", hit " << k + 1 << " (ms)";
            expectWellFormed(regions, length);
        }
}
