/*
 * Runs short inputs through a chain of effects and checks the result each baker hands to its
 * callback: the processed audio, the ids of the effects used and whether the wait timed out. When
 * the effects are ready, start bakes at once; otherwise a timer polls from the message loop, so
 * those tests pump messages until isFinished. Two derived bakers override the readiness check and
 * the stretch processing, to control when effects are ready and how long the tail sounds. Tail
 * length, fade and transport position are then compared with values worked out in samples.
 */
#include "engine/PadEffectBaker.h"

#include "support/EffectSlotTrees.h"
#include "support/MessagePump.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <thread>

namespace
{
using Baker = ovra::PadEffectBaker;

// One gain effect gives a chain with a known answer: each sample times 10^(gainDb / 20), and no
// tail. The id passed in is the one bakedEffectIds reports.
juce::ValueTree gainChain(int64_t instanceId, double gainDb)
{
    juce::ValueTree chain("padChain");
    chain.appendChild(ovra::test::makeGainSlot(instanceId, gainDb), nullptr);
    return chain;
}

juce::AudioBuffer<float> noise(int channels, int samples, uint32_t seed = 3)
{
    juce::AudioBuffer<float> b(channels, samples);
    ovra::test::fillNoise(b, seed, 0.5f);
    return b;
}

// Stands in for a chain whose hosted plug-in effects are still loading: ready only from the
// given readiness check on (the check in start counts as the first).
struct LoadingBaker : Baker
{
    using Baker::Baker;
    bool hostedEffectsReady() const override { return ++checks >= readyFromCheck; }
    mutable int checks = 0;
    // A test does not get to 1 << 30 checks, so by default the effects never become ready.
    int readyFromCheck = 1 << 30;
};

// Stands in for a chain whose effects ring on after their input: each stretch gets a level
// added while the tail lasts (loudSamples after the input; -1 for ever).
struct RingingBaker : Baker
{
    RingingBaker(juce::AudioBuffer<float> input, Baker::Callback done, Baker::Settings settings, int loud)
        : Baker(input, rate, gainChain(9, 0.0), std::move(done), settings)
        , inputLength(input.getNumSamples())
        , loudSamples(loud)
    {
    }

    void processStretch(juce::AudioBuffer<float>& stretch, int numSamples,
                        const ovra::EffectTransportInfo& transport) override
    {
        // The base class runs the real 0 dB chain first and the level is added to its output, so a
        // silent input leaves exactly ringLevel in the tail.
        Baker::processStretch(stretch, numSamples, transport);
        transports.push_back(transport);
        // processed runs on across calls, so afterInput is 0 at the first sample past the input
        // however the stretches are cut.
        for (int k = 0; k < numSamples; ++k, ++processed)
        {
            const int64_t afterInput = processed - inputLength;
            if (afterInput >= 0 && (loudSamples < 0 || afterInput < loudSamples))
                for (int ch = 0; ch < 2; ++ch)
                    stretch.setSample(ch, k, stretch.getSample(ch, k) + ringLevel);
        }
    }

    static constexpr double rate = 8000.0;
    static constexpr float ringLevel = 0.5f;
    int64_t inputLength = 0;
    int64_t processed = 0;
    int loudSamples = -1;
    std::vector<ovra::EffectTransportInfo> transports;
};

} // namespace

TEST(PadEffectBaker, AChainWhoseEffectsAreReadyBakesWithinStart)
{
    const auto input = noise(1, 3000);
    std::optional<Baker::Result> result;
    Baker baker(input, 48000.0, gainChain(17, 6.0), [&](Baker::Result r) { result = std::move(r); }, {});
    baker.start();

    ASSERT_TRUE(result.has_value()) << "baked inside start";
    EXPECT_TRUE(baker.isFinished());
    EXPECT_FALSE(baker.isTimerRunning());
    EXPECT_EQ(baker.getPollCount(), 0);
    EXPECT_FALSE(result->timedOut);
    EXPECT_EQ(result->bakedEffectIds, std::vector<uint64_t>{17});

    // A mono input becomes two equal channels; the gain leaves no tail, so nothing is kept
    // after the input.
    ASSERT_EQ(result->audio.getNumChannels(), 2);
    ASSERT_EQ(result->audio.getNumSamples(), input.getNumSamples());
    const float gain = std::pow(10.0f, 6.0f / 20.0f);
    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        ASSERT_NEAR(result->audio.getSample(0, i), input.getSample(0, i) * gain, 1e-5f) << i;
        ASSERT_EQ(result->audio.getSample(1, i), result->audio.getSample(0, i)) << i;
    }

    // Neither call may bake again: a second bake would invoke the callback, and bake(true) would
    // replace the result with one marked as timed out.
    baker.start();
    baker.bake(true);
    EXPECT_FALSE(result->timedOut) << "a finished baker stays finished";
}

TEST(PadEffectBaker, AStereoInputKeepsItsChannels)
{
    const auto input = noise(2, 1000);
    std::optional<Baker::Result> result;
    Baker baker(input, 48000.0, gainChain(1, 0.0), [&](Baker::Result r) { result = std::move(r); }, {});
    baker.start();
    ASSERT_TRUE(result.has_value());
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 1000; ++i)
            ASSERT_FLOAT_EQ(result->audio.getSample(ch, i), input.getSample(ch, i)) << ch << " " << i;
}

TEST(PadEffectBaker, AWaitLimitShorterThanThePollIntervalPollsOnce)
{
    Baker::Settings settings;
    // A limit of 10 ms at 25 ms a poll must still give one poll, where a plain whole-number
    // division would give none.
    settings.pollIntervalMs = 25;
    settings.waitTimeoutMs = 10;
    const auto input = noise(1, 500);
    std::optional<Baker::Result> result;
    LoadingBaker baker(
        input, 48000.0, gainChain(4, 0.0), [&](Baker::Result r) { result = std::move(r); }, settings);
    baker.start();
    EXPECT_EQ(baker.getMaxPolls(), 1);
    EXPECT_FALSE(baker.isFinished());
    EXPECT_TRUE(baker.isTimerRunning());

    // JUCE timers fire from the message loop, which nothing else runs here; without the pump the
    // baker would stay waiting.
    ovra::test::pumpMessagesUntil([&] { return baker.isFinished(); }, 30.0);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(baker.getPollCount(), 1);
    EXPECT_TRUE(result->timedOut);
    EXPECT_FALSE(baker.isTimerRunning());
    EXPECT_EQ(result->audio.getNumSamples(), 500) << "what is ready is baked all the same";
}

TEST(PadEffectBaker, EffectsThatBecomeReadyWhileWaitingBakeAtThatPoll)
{
    Baker::Settings settings;
    settings.pollIntervalMs = 1;
    std::optional<Baker::Result> result;
    LoadingBaker baker(
        noise(1, 500), 48000.0, gainChain(4, 0.0), [&](Baker::Result r) { result = std::move(r); }, settings);
    // Set before start, whose own check is the first: checks 2, 3 and 4 are then polls 1, 2 and 3,
    // and the third finds the effects ready.
    baker.readyFromCheck = 4;
    baker.start();
    // 5000 polls of 1 ms each: the settings' default wait is five seconds.
    EXPECT_EQ(baker.getMaxPolls(), 5000);

    ovra::test::pumpMessagesUntil([&] { return baker.isFinished(); }, 30.0);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(baker.getPollCount(), 3);
    EXPECT_FALSE(result->timedOut);
}

TEST(PadEffectBaker, ATailIsKeptUpToItsLastLoudStretchOrCutAndFaded)
{
    const struct
    {
        const char* name;
        // In samples at 8000 Hz: 8 s allow 64000, 1 s allows 8000 and 0.25 s allows 2000, which is
        // less than the 4000 of a 500 ms fade.
        double maxTailSeconds;
        int loudSamples;
        int expectedTail;
        int expectedFade;
    } cases[] = {
        // Rings for 300 samples: the first 512-sample stretch is loud, then a second of
        // silence ends the tail.
        {"dies away", 8.0, 300, 512, 0},
        // Never dies away: cut at the budget, the last 500 ms fall linearly.
        {"rings on", 1.0, -1, 8000, 4000},
        // A budget shorter than the fade is faded whole.
        {"short budget", 0.25, -1, 2000, 2000},
    };
    for (const auto& c : cases)
    {
        Baker::Settings settings;
        settings.maxTailSeconds = c.maxTailSeconds;
        std::optional<Baker::Result> result;
        // A silent input: whatever sounds after it is the tail.
        juce::AudioBuffer<float> silence(1, 1000);
        silence.clear();
        RingingBaker baker(
            silence, [&](Baker::Result r) { result = std::move(r); }, settings, c.loudSamples);
        baker.start();
        ASSERT_TRUE(result.has_value()) << c.name;
        const auto& audio = result->audio;
        const int length = 1000 + c.expectedTail;
        ASSERT_EQ(audio.getNumSamples(), length) << c.name;
        const int fadeStart = length - c.expectedFade;
        for (int ch = 0; ch < 2; ++ch)
        {
            // Only the loud part before the fade is compared here. In the endless cases
            // loudSamples is -1, the bound becomes 1000 and the loop does nothing; the fade loop
            // below checks those.
            for (int i = 1000; i < std::min(fadeStart, 1000 + std::max(0, c.loudSamples)); ++i)
                ASSERT_FLOAT_EQ(audio.getSample(ch, i), RingingBaker::ringLevel) << c.name << " " << i;
            for (int k = 0; k < c.expectedFade; ++k)
            {
                // The fade starts at the full level for k = 0 and ends one step above zero: over
                // 2000 samples the last factor is 1 / 2000.
                const float expected = RingingBaker::ringLevel *
                                       (1.0f - static_cast<float>(k) / static_cast<float>(c.expectedFade));
                ASSERT_NEAR(audio.getSample(ch, fadeStart + k), expected, 1e-6f) << c.name << " " << k;
            }
        }
    }
}

TEST(PadEffectBaker, TheChainFollowsTheTransportFromTheInputsStart)
{
    Baker::Settings settings;
    settings.tempo = 150.0;
    settings.position = 16.0;
    settings.playing = true;
    settings.blockSize = 400;
    settings.maxTailSeconds = 0.1; // 800 samples
    RingingBaker baker(noise(1, 1000), {}, settings, -1);
    baker.start();

    ASSERT_TRUE(baker.isFinished());
    // Input 400 + 400 + 200, tail 400 + 400.
    ASSERT_EQ(baker.transports.size(), 5u);
    // 150 bpm at 8000 Hz is 150 / 480000 = 0.0003125 quarters a sample, so the stretch at sample
    // 1000 starts at 16.3125.
    const double quartersPerSample = 150.0 / (60.0 * RingingBaker::rate);
    // The input's last stretch is cut to 200 samples, so the tail begins with a stretch of its own
    // at 1000 and not at 1200.
    const int starts[] = {0, 400, 800, 1000, 1400};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_DOUBLE_EQ(baker.transports[i].bpm, 150.0);
        EXPECT_TRUE(baker.transports[i].isPlaying);
        EXPECT_NEAR(baker.transports[i].ppqPosition, 16.0 + starts[i] * quartersPerSample, 1e-9) << i;
    }
}

TEST(PadEffectBaker, AnEmptyInputIsHandedBackAtOnce)
{
    std::optional<Baker::Result> result;
    // Two channels but no samples: the length decides, so no effect is run and no id is reported.
    Baker baker(juce::AudioBuffer<float>(2, 0), 48000.0, gainChain(3, 6.0),
                [&](Baker::Result r) { result = std::move(r); }, {});
    baker.start();
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(baker.isFinished());
    EXPECT_EQ(result->audio.getNumSamples(), 0);
    EXPECT_FALSE(result->timedOut);
    EXPECT_TRUE(result->bakedEffectIds.empty());

    // Without a callback it finishes too, so that its owner lets go of it.
    Baker silent(juce::AudioBuffer<float>(), 48000.0, gainChain(3, 6.0), {}, {});
    silent.start();
    EXPECT_TRUE(silent.isFinished());
}

// The tail follows what the chain's effects say of it: an echo 1.6 s after the sound (more than
// the settings' second of silence) and echoes that ring past the settings' longest tail are kept,
// as the live chain plays them.
TEST(PadEffectBaker, TheTailRunsAsLongAsTheChainsEffectsSayTheyMayRing)
{
    constexpr double rate = 8000.0;
    const struct
    {
        const char* name;
        // At 60 percent each echo has about 0.6 of the one before. The fifth, at 5 * 1.6 = 8.0 s,
        // keeps about 0.6^4 = 0.13 of the first one's level and lies well past the 2 s setting.
        double feedbackPercent;
        double maxTailSeconds;
        double lastEchoSeconds; // where the kept tail must still hold an echo
    } cases[] = {
        {"one echo after 1.6 s of silence", 0.0, 8.0, 1.6},
        {"echoes past the settings' longest tail", 60.0, 2.0, 8.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::ValueTree chain("padChain");
        auto slot = ovra::test::makeSlot("delay", 4, 0, 1.0);
        ovra::test::setSlotParam(slot, "mode", 0.0);
        // The time is in milliseconds: 1600 puts the first echo 1.6 s after the sound.
        ovra::test::setSlotParam(slot, "time", 1600.0);
        ovra::test::setSlotParam(slot, "feedback", c.feedbackPercent);
        ovra::test::setSlotParam(slot, "tone", 100.0);
        chain.appendChild(slot, nullptr);
        Baker::Settings settings;
        settings.maxTailSeconds = c.maxTailSeconds;
        std::optional<Baker::Result> result;
        const auto input = noise(1, 800); // 0.1 s
        Baker baker(input, rate, chain, [&](Baker::Result r) { result = std::move(r); }, settings);
        baker.start();
        ASSERT_TRUE(result.has_value());
        const auto& audio = result->audio;
        const auto peakAt = [&](double from, double seconds)
        {
            const int start = static_cast<int>(from * rate);
            // Held to the audio that was kept, so a tail that ends early gives a shorter span, or
            // none (read as 0), instead of a read past the end.
            const int length = std::min(static_cast<int>(seconds * rate), audio.getNumSamples() - start);
            return length > 0 ? audio.getMagnitude(0, start, length) : 0.0f;
        };
        // The input lasts 0.1 s, so an echo that starts at 1.6 s ends at 1.7 s, which is 13600
        // samples.
        ASSERT_GE(audio.getNumSamples(), static_cast<int>((c.lastEchoSeconds + 0.1) * rate)) << "the echo is kept";
        EXPECT_GT(peakAt(c.lastEchoSeconds, 0.1), 0.01f) << "and sounds";
        EXPECT_LT(peakAt(0.15, 1.4), 1.0e-6f) << "after the silence before it";
    }
}
