/*
 * Checks the turntable deck in three stages: its static arithmetic, the deck driven alone with a
 * stub host, and the deck inside the engine. Motor, scratch, pad and fader settings are made
 * between blocks, and the next render acts on them: it moves the platter, asks the host for the
 * pad's sound, runs the deck's one voice and puts the result into the output buffer. Time advances
 * by rendering, so the tests wait for run-downs, fades and gates by counting blocks of 512
 * samples, 19.66 ms at 26040 Hz.
 */
#include "engine/TurntableDeck.h"

#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "support/AllocationCounter.h"
#include "support/EngineTestRig.h"
#include "support/RecordingMidiOutputPort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace
{
constexpr double deckRate = 26040.0;
constexpr int deckBlock = 512;
constexpr double halfPi = 1.5707963267948966;

// The engine side of the deck for tests that drive the deck alone: one sound on one pad,
// default voice parameters, and a count of the pads taken over.
class OneSoundHost : public ovra::TurntableDeck::Host
{
public:
    // The defaults give four seconds of a constant 0.25, which is easy to tell from silence.
    // Passing otherPad makes a second pad number answer with the same buffer, so a pad change can
    // be tested with one host.
    explicit OneSoundHost(int pad, int samples = 26040 * 4, float value = 0.25f, int otherPad = -1)
        : mPad(pad)
        , mOtherPad(otherPad)
        , mSound(1, samples)
    {
        juce::FloatVectorOperations::fill(mSound.getWritePointer(0), value, samples);
    }

    // For a pad without a sound the out-parameters stay untouched. The reported rate equals the
    // deck's, so at speed 1 and pitch 0 the voice moves one sound sample per output sample.
    bool findPadSound(int pad, const juce::AudioBuffer<float>*& sound, double& soundRate) noexcept override
    {
        if (pad != mPad && pad != mOtherPad)
            return false;
        sound = &mSound;
        soundRate = deckRate;
        return true;
    }
    // Writes only the pitch; the envelope, filter and playback settings keep what the caller
    // passed in.
    void readPadVoiceParams(int, float& pitch, ovra::VoiceRenderer::EnvelopeSteps&,
                            ovra::VoiceRenderer::FilterSettings&,
                            ovra::VoiceRenderer::PlaybackSettings&) noexcept override
    {
        pitch = 0.0f;
    }
    bool sevenBitPitch() const noexcept override { return true; }
    void deckTookPad(int pad) noexcept override { lastTaken = pad; }

    // The pad most recently taken over, or -1 while the deck has taken none.
    int lastTaken = -1;

private:
    int mPad;
    int mOtherPad;
    juce::AudioBuffer<float> mSound;
};

struct Deck : ::testing::Test
{
    Deck()
    {
        deck.prepareVoice(deckBlock, deckRate);
        // 8192 is the mixer's chunk capacity, far above the 512-sample block, so these tests mix a
        // block in one piece.
        deck.prepareMixer(deckRate, 8192);
    }

    void render(juce::AudioBuffer<float>& out, int n = deckBlock)
    {
        deck.render(out.getArrayOfWritePointers(), out.getNumChannels(), n, host);
    }

    // Drops the audio, for tests that watch the deck's state. The buffer is cleared each time
    // because render adds to what it finds there.
    void renderBlocks(int blocks)
    {
        juce::AudioBuffer<float> out(2, deckBlock);
        for (int b = 0; b < blocks; ++b)
        {
            out.clear();
            render(out);
        }
    }

    ovra::TurntableDeck deck;
    OneSoundHost host{3};
};
} // namespace

TEST(TurntableDeckMath, PlatterSpeedFollowsMotorAndBrakeWithTheirTimeConstants)
{
    const double period = 1.0 / deckRate;
    const struct
    {
        bool motor;
        bool brake;
        double from;
        double seconds;
    } cases[] = {{true, false, 0.0, 0.004}, {false, true, 1.0, 0.12}, {false, false, 1.0, 0.9}};
    for (const auto& c : cases)
    {
        const double target = c.motor ? 1.0 : 0.0;
        const double next = ovra::TurntableDeck::nextPlatterSpeed(c.from, c.motor, c.brake, 64, period);
        // The gap to the target shrinks by exp(-t / constant). With t = 64 samples, or 2.458 ms,
        // the motor takes the platter from 0 to 1 - exp(-2.458 / 4) = 0.459.
        EXPECT_NEAR(next, target + (c.from - target) * std::exp(-64 * period / c.seconds), 1e-12);
    }
    // One sample brings 0.0051 down to about 0.0050998, still outside the snap window, so the
    // plain exponential value is returned. The snap is what lets other tests compare the speed
    // with 0 and 1 exactly.
    EXPECT_EQ(ovra::TurntableDeck::nextPlatterSpeed(0.0051, false, false, 1, period),
              0.0051 * std::exp(-period / 0.9));
    EXPECT_EQ(ovra::TurntableDeck::nextPlatterSpeed(0.005, false, false, 1, period), 0.0)
        << "snaps within 0.005";
    EXPECT_EQ(ovra::TurntableDeck::nextPlatterSpeed(0.996, true, false, 1, period), 1.0);
}

TEST(TurntableDeckMath, CrossfaderLaws)
{
    const auto angle = 0.99 * halfPi;
    // Curve 0 is a constant-power law: cosine for the deck and sine for the machine, so the
    // squares sum to 1 and the centre gives 0.707 each. Curve 1 is a cut: both sides are full at
    // the centre, and the deck falls to 0.5 at 0.99 and to 0 at 1. Reverse mirrors the position,
    // so 0.01 acts as 0.99. Position -3 is held to 0 and curve 7 to 1, while a NaN position gives
    // the same gains as the centre.
    const struct
    {
        float position;
        float curve;
        bool reverse;
        float deck;
        float machine;
    } cases[] = {
        {0.99f, 1.0f, false, 0.5f, 1.0f},
        {0.99f, 0.0f, false, static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))},
        {0.01f, 1.0f, true, 0.5f, 1.0f},
        {0.5f, 1.0f, false, 1.0f, 1.0f},
        {0.5f, 0.0f, false, static_cast<float>(std::cos(0.5 * halfPi)),
         static_cast<float>(std::sin(0.5 * halfPi))},
        {0.0f, 1.0f, false, 1.0f, 0.0f},
        {1.0f, 1.0f, false, 0.0f, 1.0f},
        {-3.0f, 7.0f, false, 1.0f, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 1.0f, false, 1.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        const auto gains = ovra::TurntableDeck::crossfaderGains(c.position, c.curve, c.reverse);
        EXPECT_NEAR(gains.deck, c.deck, 1e-6f) << c.position << " curve " << c.curve;
        EXPECT_NEAR(gains.machine, c.machine, 1e-6f) << c.position << " curve " << c.curve;
    }
}

TEST(TurntableDeckMath, UnusableInputsAreReplaced)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(ovra::TurntableDeck::clampRate(12.0), 8.0);
    EXPECT_EQ(ovra::TurntableDeck::clampRate(-12.0), -8.0);
    // Infinity is not held to the limit of 8 but becomes 0, so a broken rate stops the deck
    // instead of running it at full speed. The fallbacks for NaN differ too: a knob goes to its
    // middle, an upfader closes.
    EXPECT_EQ(ovra::TurntableDeck::clampRate(std::numeric_limits<double>::infinity()), 0.0);
    EXPECT_EQ(ovra::TurntableDeck::knobValue(nan), 0.5f);
    EXPECT_EQ(ovra::TurntableDeck::knobValue(2.0f), 1.0f);
    EXPECT_EQ(ovra::TurntableDeck::upfaderValue(nan), 0.0f);
    EXPECT_EQ(ovra::TurntableDeck::upfaderValue(-1.0f), 0.0f);
}

TEST_F(Deck, MotorOffWithBrakeStopsThePlatterAndReleasesTheVoice)
{
    deck.setDeckPad(3);
    deck.setMotorOn(true);
    renderBlocks(4);
    EXPECT_EQ(deck.getPlatterSpeed(), 1.0);
    ASSERT_TRUE(deck.voice().isActive());
    EXPECT_EQ(host.lastTaken, 3);
    EXPECT_EQ(deck.getDeckVoicePad(), 3);

    deck.applyBrake();
    EXPECT_FALSE(deck.isMotorOn());
    int blocks = 0;
    while (deck.getPlatterSpeed() != 0.0 && blocks < 1000)
    {
        renderBlocks(1);
        ++blocks;
        // The voice must keep sounding through the whole run-down. The block that snaps the speed
        // to 0 is left out, since the release begins there.
        if (deck.getPlatterSpeed() > 0.005)
        {
            EXPECT_FALSE(deck.isVoiceReleasing()) << "still engaged at deckRate " << deck.getPlatterSpeed();
        }
    }
    EXPECT_EQ(deck.getPlatterSpeed(), 0.0) << "snapped to rest";
    EXPECT_EQ(deck.getExactDeckRate(), 0.0);
    // Each block keeps exp(-19.66 / 120) = 0.849 of the speed, so 1.0 comes within 0.005 of rest
    // on the 33rd block, after about 0.65 s.
    EXPECT_LT(blocks, 40) << "a brake stops within a second";
    EXPECT_TRUE(deck.isVoiceReleasing());
    // A stop gives up the pad number along with the release, unlike a pad change, where the old
    // number stays until the new pad starts.
    EXPECT_EQ(deck.getDeckVoicePad(), -1);
    renderBlocks(2);
    EXPECT_FALSE(deck.voice().isActive());

    deck.setMotorOn(true);
    EXPECT_FALSE(deck.isBraking()) << "the motor lets go of the brake";
}

TEST_F(Deck, APlatterAtItsTargetSpeedTakesNoStepAndMovesTheSameWay)
{
    // At rest (motor off, platter still) no block works out a step.
    renderBlocks(50);
    EXPECT_EQ(deck.getPlatterSteps(), 0);
    EXPECT_EQ(deck.getPlatterSpeed(), 0.0);

    // The motor's run-up steps block by block as the arithmetic says, and ends at 1 exactly.
    deck.setMotorOn(true);
    double expected = 0.0;
    int64_t steps = 0;
    for (int b = 0; b < 20; ++b)
    {
        const double before = expected;
        expected = ovra::TurntableDeck::nextPlatterSpeed(expected, true, false, deckBlock, deck.getSamplePeriod());
        // A block that begins at exactly 1 must not count. After the first block the gap is
        // exp(-19.66 / 4) = 0.0073, too wide to snap; the second block closes it, so steps ends at
        // 2.
        if (before != 1.0)
            ++steps;
        renderBlocks(1);
        ASSERT_EQ(deck.getPlatterSpeed(), expected) << "block " << b;
    }
    ASSERT_EQ(deck.getPlatterSpeed(), 1.0);
    EXPECT_EQ(deck.getPlatterSteps(), steps);
    EXPECT_LT(steps, 20);

    // Turning at speed takes no step either; the brake steps again.
    renderBlocks(50);
    EXPECT_EQ(deck.getPlatterSteps(), steps);
    deck.applyBrake();
    renderBlocks(1);
    EXPECT_EQ(deck.getPlatterSteps(), steps + 1);
    EXPECT_LT(deck.getPlatterSpeed(), 1.0);
}

TEST_F(Deck, ScratchingSetsTheRateWithoutInertia)
{
    deck.setDeckPad(3);
    // Each rate must be reached within one block, with no gradual approach as under the motor.
    // Zero comes last so that the platter is at rest when the hand lets go below.
    const struct
    {
        float value;
        double expected;
    } cases[] = {{12.0f, 8.0}, {-0.5f, -0.5}, {std::numeric_limits<float>::quiet_NaN(), 0.0}, {0.0f, 0.0}};
    for (const auto& c : cases)
    {
        deck.setScratch(c.value, true);
        renderBlocks(1);
        EXPECT_EQ(deck.getExactDeckRate(), c.expected) << c.value;
        EXPECT_FLOAT_EQ(deck.getDeckRate(), static_cast<float>(c.expected));
        EXPECT_TRUE(deck.isScratching());
        EXPECT_TRUE(deck.voice().isActive()) << "a hand on the platter keeps the deck engaged";
        EXPECT_FALSE(deck.isVoiceReleasing());
    }
    deck.setScratch(0.0f, false);
    renderBlocks(1);
    EXPECT_FALSE(deck.isScratching());
    EXPECT_TRUE(deck.isVoiceReleasing()) << "let go at rest: disengaged";
}

TEST_F(Deck, WowModulatesTheRateAroundThePlatterSpeed)
{
    // Holding the platter at 1 gives a steady speed from the first block, without the motor's
    // run-up. No pad is chosen, so this also shows that the rate is worked out without a voice.
    deck.setScratch(1.0f, true);
    deck.setWowDepth(0.1f);
    double phase = 0.0;
    for (int b = 0; b < 200; ++b)
    {
        renderBlocks(1);
        // The phase moves on before the sine is taken, by 0.7 * 512 / 26040 = 0.01376 of a turn
        // per block, so 200 blocks wrap it twice.
        phase += 0.7 * deckBlock / deckRate * 6.283185307179586;
        if (phase >= 6.283185307179586)
            phase -= 6.283185307179586;
        // The depth is widened from 0.1f because the float is about 1.5e-9 away from 0.1, far more
        // than the tolerance allows.
        ASSERT_NEAR(deck.getExactDeckRate(), 1.0 + static_cast<double>(0.1f) * std::sin(phase), 1e-12) << b;
    }
}

TEST_F(Deck, APadChangeStartsTheNewPadOnlyAfterTheOldVoiceHasEnded)
{
    OneSoundHost twoPads{3, 26040 * 4, 0.25f, 7};
    juce::AudioBuffer<float> out(2, deckBlock);
    deck.setDeckPad(3);
    deck.setMotorOn(true);
    deck.render(out.getArrayOfWritePointers(), 2, deckBlock, twoPads);
    ASSERT_EQ(deck.getDeckVoicePad(), 3);

    deck.setDeckPad(7);
    // The fade lasts about 39 of the 512 samples, yet the new pad does not start in the rest of
    // this block: the deck has a single voice and hands it over at the next one.
    deck.render(out.getArrayOfWritePointers(), 2, deckBlock, twoPads);
    EXPECT_TRUE(deck.isVoiceReleasing());
    EXPECT_EQ(deck.getDeckVoicePad(), 3) << "the old voice is still the deck's";
    EXPECT_FALSE(deck.voice().isActive()) << "its 1.5 ms fade ended within the block";
    EXPECT_EQ(twoPads.lastTaken, 3);

    deck.render(out.getArrayOfWritePointers(), 2, deckBlock, twoPads);
    EXPECT_EQ(deck.getDeckVoicePad(), 7) << "started in the first block after the old voice ended";
    EXPECT_EQ(twoPads.lastTaken, 7);
    EXPECT_FALSE(deck.isVoiceReleasing());
}

TEST_F(Deck, WithTheMixerOffTheDeckIsAddedToTheMachineAtUnity)
{
    deck.setDeckPad(3);
    deck.setMotorOn(true);
    // On an open mixer these settings would silence the deck: its upfader is closed and the
    // crossfader stands fully on the machine's side.
    deck.setUpfader(0, 0.0f);
    deck.setCrossfader(1.0f);
    juce::AudioBuffer<float> out(2, deckBlock);
    for (int b = 0; b < 3; ++b)
    {
        // The 0.5 stands for the machine's signal. It is refilled for each block because render
        // adds in place, and what exceeds 0.5 afterwards is the deck's share.
        juce::FloatVectorOperations::fill(out.getWritePointer(0), 0.5f, deckBlock);
        juce::FloatVectorOperations::fill(out.getWritePointer(1), 0.5f, deckBlock);
        render(out);
    }
    const float deckLevel = out.getSample(0, deckBlock - 1) - 0.5f;
    EXPECT_GT(deckLevel, 0.0f) << "the upfader and crossfader do not act on a closed mixer";
}

TEST_F(Deck, GateOpensOverTwelveMillisecondsAndTheFadersActThroughIt)
{
    // Machine signal only (no deck pad): with the mixer open its upfader scales it.
    deck.setUpfader(1, 0.5f);
    deck.setMixerOn(true);
    // 0.012 * 26040 = 312.48 gives 312 samples, fewer than a block, so the gate is fully open when
    // this render returns.
    const int gateLength = static_cast<int>(std::floor(0.012 * deckRate));
    juce::AudioBuffer<float> out(1, deckBlock);
    juce::FloatVectorOperations::fill(out.getWritePointer(0), 1.0f, deckBlock);
    render(out);
    for (int i = 0; i < gateLength; ++i)
    {
        const float g = static_cast<float>(i + 1) / static_cast<float>(gateLength);
        // The upfader glides from its prepared value (1.0) to 0.5 over the block.
        const float up = 1.0f + (0.5f - 1.0f) * static_cast<float>(i) / deckBlock;
        // The untouched input fades out as the mixed signal fades in. At i = 155 the gate is 0.5
        // and the upfader 0.849, giving 0.424 + 0.5 = 0.924.
        ASSERT_NEAR(out.getSample(0, i), up * g + (1.0f - g), 2e-4f) << i;
    }
    EXPECT_NEAR(deck.getGate(), 1.0f, 0.0f);

    juce::FloatVectorOperations::fill(out.getWritePointer(0), 1.0f, deckBlock);
    render(out);
    for (int i = 0; i < deckBlock; i += 37)
        ASSERT_NEAR(out.getSample(0, i), 0.5f, 2e-4f) << "flat EQ, upfader 0.5: " << i;
}

TEST_F(Deck, ChunkedMixingGivesTheSameSamplesAsOneChunk)
{
    ovra::TurntableDeck chunked;
    // The settings are made before the prepare calls below, so both mixers start settled on the
    // same values instead of gliding towards them.
    for (auto* d : {&deck, &chunked})
    {
        d->setDeckPad(3);
        d->setMotorOn(true);
        d->setMixerOn(true);
        d->setCrossfader(0.3f);
        d->setCrossfaderCurve(0.0f);
        d->setEq(0, ovra::TurntableDeck::eqHigh, 0.8f);
        d->setEq(1, ovra::TurntableDeck::eqLow, 0.2f);
        d->prepareVoice(deckBlock, deckRate);
    }
    deck.prepareMixer(deckRate, 8192);
    // A capacity of 100 splits the 512-sample block into five chunks of 100 and one of 12.
    chunked.prepareMixer(deckRate, 100);
    EXPECT_EQ(chunked.getChunkCapacity(), 100);

    juce::AudioBuffer<float> a(2, deckBlock), b(2, deckBlock);
    for (int block = 0; block < 8; ++block)
    {
        // Moving faders make the comparison strict: a glide that restarted or finished within a
        // chunk, instead of running over the whole block, would give different samples.
        for (auto* d : {&deck, &chunked})
        {
            d->setUpfader(block % 2, 0.1f * static_cast<float>(block));
            d->setCrossfader(0.1f * static_cast<float>(block));
        }
        for (auto* buffer : {&a, &b})
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < deckBlock; ++i)
                    buffer->setSample(ch, i,
                                      0.3f * std::sin(0.01f * static_cast<float>(i + block * deckBlock) +
                                                      static_cast<float>(ch)));
        deck.render(a.getArrayOfWritePointers(), 2, deckBlock, host);
        chunked.render(b.getArrayOfWritePointers(), 2, deckBlock, host);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < deckBlock; ++i)
                ASSERT_NEAR(a.getSample(ch, i), b.getSample(ch, i), 1e-6f) << block << " " << ch << " " << i;
    }
}

TEST_F(Deck, PrepareSnapsTheMixerToItsSettings)
{
    // These are set before prepareMixer, which must adopt them at once. A gate switched on while
    // running would need 12 ms to open.
    deck.setMixerOn(true);
    deck.setEq(0, ovra::TurntableDeck::eqHigh, 0.0f);
    deck.setEq(1, ovra::TurntableDeck::eqLow, std::numeric_limits<float>::quiet_NaN());
    deck.setEq(1, ovra::TurntableDeck::eqMid, 3.0f);
    deck.prepareMixer(48000.0, 8192);
    EXPECT_EQ(deck.getGate(), 1.0f);
    EXPECT_EQ(deck.channelEq(0).sampleRate(), 48000.0);
    const auto& eq0 = deck.channelEq(0);
    const auto& eq1 = deck.channelEq(1);
    EXPECT_EQ(eq0.knobRamp(ovra::DeckChannelEq::high).current, 0.0f);
    // The knob glide is 25 ms at the mixer's own rate: 0.025 * 48000 = 1200 samples.
    EXPECT_EQ(eq0.knobRamp(ovra::DeckChannelEq::high).length, 1200);
    EXPECT_EQ(eq1.knobRamp(ovra::DeckChannelEq::low).current, 0.5f);
    EXPECT_EQ(eq1.knobRamp(ovra::DeckChannelEq::mid).current, 1.0f);
    EXPECT_EQ(eq0.designedGainDb(ovra::DeckChannelEq::high), 0.0f) << "designed flat until the first block";
    EXPECT_EQ(deck.getSamplePeriod(), 1.0 / deckRate) << "the voice's prepare sets the period";
    // A rate of 0 would make the period infinite, so the deck falls back to 44100 Hz.
    deck.prepareVoice(deckBlock, 0.0);
    EXPECT_EQ(deck.getSamplePeriod(), 1.0 / 44100.0);
}

TEST_F(Deck, SeekIsServedOnceDiscardedWhileDisengagedAndLandsInsideTheSound)
{
    // A sound shorter than one platter revolution: the deck plays on past its end (into
    // silence) rather than wrapping, so where a seek landed stays visible.
    OneSoundHost shortSound{3, 1000};
    juce::AudioBuffer<float> out(2, deckBlock);
    deck.setDeckPad(3);
    deck.requestSeek(900);
    deck.render(out.getArrayOfWritePointers(), 2, deckBlock, shortSound); // disengaged: dropped
    deck.setMotorOn(true);
    deck.render(out.getArrayOfWritePointers(), 2, deckBlock, shortSound);
    ASSERT_TRUE(deck.voice().isActive());
    if (!deck.voice().isDeckVoice())
        GTEST_SKIP() << "needs the voice's deck mode";
    // The speed is at most 1, so one block takes a voice that starts at the beginning no further
    // than 512. A position of 900 or more would mean the old request had survived.
    EXPECT_LT(deck.voice().getReadPosition(), 900.0) << "the request made while disengaged was dropped";

    // The target lies beyond the sound and beyond 32 bits, and has to be held to the last sample.
    // The block then plays on by at most 512 samples, hence the upper bound of 1511.
    deck.requestSeek(int64_t{1} << 40);
    deck.render(out.getArrayOfWritePointers(), 2, deckBlock, shortSound);
    EXPECT_GT(deck.voice().getReadPosition(), 999.0) << "landed on the last sample, 999";
    EXPECT_LE(deck.voice().getReadPosition(), 999.0 + deckBlock);
}

// The turntable's view polls the deck's read-outs on the message thread while the render writes
// them: every one is an atomic (ThreadSanitizer reports a plain field here).
TEST_F(Deck, TheReadOutsAreReadWhileTheRenderWritesThem)
{
    deck.setDeckPad(3);
    deck.setMotorOn(true);
    std::atomic<bool> done{false};
    // The thread's name hides the fixture's render helper, so the lambda has to call deck.render
    // itself.
    std::thread render(
        [this, &done]
        {
            juce::AudioBuffer<float> out(2, deckBlock);
            for (int b = 0; b < 400; ++b)
            {
                // Ten blocks of backward scratch alternate with forty free ones, so the polls can
                // meet both states. The last block, 399, is number 49 of its cycle, so the thread
                // ends with the hand off the platter.
                deck.setScratch(b % 50 < 10 ? -0.5f : 0.0f, b % 50 < 10);
                out.clear();
                deck.render(out.getArrayOfWritePointers(), 2, deckBlock, host);
            }
            done.store(true);
        });
    int reads = 0;
    while (!done.load())
    {
        const float fraction = deck.getRevolutionFraction();
        // The first polls may come before a voice has started, so -1 is accepted alongside a
        // fraction of a turn.
        EXPECT_TRUE(fraction == -1.0f || (fraction >= 0.0f && fraction <= 1.0f)) << fraction;
        EXPECT_GE(deck.getRevolutionLength(), -1);
        EXPECT_GE(deck.getPlayPosition(), -1);
        EXPECT_LE(std::abs(deck.getPlatterSpeed()), ovra::TurntableDeck::maxRate);
        reads += deck.isScratching() || deck.isMoving() ? 1 : 0;
        std::this_thread::yield();
    }
    // The thread uses the local flag and the fixture's deck, so it must end before either goes
    // away.
    render.join();
    EXPECT_GT(reads, 0);
    EXPECT_TRUE(deck.isMoving()) << "the motor runs";
    EXPECT_GT(deck.getRevolutionLength(), 0);
}

TEST_F(Deck, RenderAllocatesNothing)
{
    deck.setDeckPad(3);
    deck.setMixerOn(true);
    juce::AudioBuffer<float> out(2, deckBlock);
    // Created after the output buffer, so that the buffer's own allocation stays out of the count.
    ovra::test::AllocationCounter allocations;
    for (int b = 0; b < 3000; ++b)
    {
        // The cycles of 200, 300, 500 and 97 blocks drift against each other, so the states meet
        // in changing combinations: the scratch at block 281 finds the motor running, the one at
        // 581 finds it stopped.
        deck.setMotorOn(b % 200 < 150);
        deck.setScratch(-2.0f, b % 300 > 280);
        deck.setWowDepth(b % 2 == 0 ? 0.1f : 0.0f);
        deck.setEq(b % 2, b % 3, static_cast<float>(b % 10) / 10.0f);
        deck.setCrossfader(static_cast<float>(b % 100) / 100.0f);
        deck.setMixerOn(b % 500 < 400);
        if (b % 97 == 0)
            deck.requestSeek(b);
        render(out);
    }
    EXPECT_EQ(allocations.count(), 0);
}

//==============================================================================
// The deck inside the engine: cached sounds, pad parameters and the pad voices.

struct EngineDeck : ovra::test::EngineTestRig
{
    EngineDeck() { giveConstantSound(2, "test:deck", 0.25f, 26040 * 4); }

    // Renders whole blocks of the prepared size.
    void render(int blocks = 1)
    {
        // The base class has to be named here: a plain render() would call this function again
        // without end.
        for (int b = 0; b < blocks; ++b)
            EngineTestRig::render();
    }
};

TEST_F(EngineDeck, TheDeckTakesThePadFromItsVoicesAndPlaysItsCachedSound)
{
    engine.getPadCommands().triggerPad(2, 1.0f);
    render();
    ASSERT_EQ(engine.countActiveVoices(), 1);

    ovra::test::RecordingMidiOutputPort midiOut;
    engine.setMidiOutputPort(&midiOut);
    auto& deck = engine.getTurntableDeck();
    deck.setDeckPad(2);
    deck.setMotorOn(true);
    render();
    EXPECT_EQ(deck.getDeckVoicePad(), 2);
    ASSERT_FALSE(midiOut.padEvents.empty());
    EXPECT_EQ(midiOut.padEvents.back().pad, 2);
    EXPECT_FALSE(midiOut.padEvents.back().noteOn) << "the MIDI output hears the pad let go";
    EXPECT_EQ(midiOut.padEvents.back().sampleOffset, 0);
    // The port is a local that goes away before the engine does, so the engine must let go of it
    // first.
    engine.setMidiOutputPort(nullptr);
    EXPECT_EQ(deck.voice().getSound(), engine.getSampleCache().getBuffer("test:deck"));
    // The pad voice fades rather than stopping dead, so it gets two more blocks before the voices
    // are counted.
    render(2);
    EXPECT_EQ(engine.countActiveVoices(), 0) << "the pad's own voice was released";
    EXPECT_GT(out.getSample(0, deckBlock - 1), 0.0f) << "the deck sounds";

    // While the deck plays a cached sound, a retired copy of it is not freed.
    auto guard = engine.makeSampleCacheLivenessGuard(deck.voice().getSound());
    EXPECT_TRUE(guard());
    deck.applyBrake();
    render(60);
    EXPECT_FALSE(deck.voice().isActive());
    // Once the deck's voice has ended, the guard must stop holding the buffer, or a retired copy
    // could not be freed.
    EXPECT_FALSE(guard());
}

TEST_F(EngineDeck, APadWithoutACachedSoundLeavesTheDeckSilent)
{
    auto& deck = engine.getTurntableDeck();
    deck.setDeckPad(4);
    deck.setMotorOn(true);
    render(2);
    EXPECT_EQ(deck.getDeckVoicePad(), -1);
    EXPECT_FALSE(deck.voice().isActive());
    EXPECT_EQ(out.getMagnitude(0, deckBlock), 0.0f);
    // A number past the 32 pads must act like a pad without a sound.
    deck.setDeckPad(40);
    render();
    EXPECT_EQ(deck.getDeckVoicePad(), -1);
}

TEST_F(Deck, AStoppedDeckWithoutAVoiceAndWithTheMixerClosedRests)
{
    // Returns how many of the given blocks the deck counted as rest. Taking the difference keeps
    // each phase independent of the running total.
    const auto restsIn = [this](int blocks)
    {
        const int64_t before = deck.restBlocks();
        renderBlocks(blocks);
        return deck.restBlocks() - before;
    };
    EXPECT_EQ(restsIn(5), 5);
    deck.setDeckPad(3);
    deck.setMotorOn(true);
    EXPECT_EQ(restsIn(2), 0) << "the motor runs";
    ASSERT_TRUE(deck.voice().isActive());
    deck.applyBrake();
    int blocks = 0;
    while (deck.voice().isActive() && blocks < 1000)
    {
        // The block in which the voice ends is checked here as well, and it too must not count as
        // rest.
        EXPECT_EQ(restsIn(1), 0) << "a voice still sounds";
        ++blocks;
    }
    EXPECT_EQ(restsIn(3), 3);
    EXPECT_EQ(deck.getDeckVoicePad(), -1);
    deck.setMixerOn(true);
    EXPECT_EQ(restsIn(3), 0) << "the mixer's gate is open";
    deck.setMixerOn(false);
    // Switching the mixer off only starts the gate closing, so blocks are rendered until it
    // reaches 0. The cap keeps a stuck gate from hanging the test.
    while (deck.getGate() > 0.0f && blocks < 2000)
    {
        renderBlocks(1);
        ++blocks;
    }
    EXPECT_EQ(restsIn(1), 1) << "the gate closed again";
}

// A record shorter than a revolution: the deck plays it once a turn. Stopped (the motor off, or
// the brake) at any point of the turn, its voice ends once the platter rests, and the next pad
// chosen is the one the deck plays when it starts again.
TEST(TurntableDeckPadChange, AfterTheDeckStoppedTheNextStartPlaysTheNewlyChosenPad)
{
    enum class Stop
    {
        motorOff,
        brake,
    };
    // 30 blocks are 15360 samples and 95 are 48640, so the stops fall at different points, both
    // after the 2604-sample sound has first run out.
    const struct
    {
        Stop stop;
        int turningBlocks; // how long it played before the stop
    } cases[] = {{Stop::motorOff, 30}, {Stop::motorOff, 95}, {Stop::brake, 30}, {Stop::brake, 95}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.stop == Stop::brake ? "brake" : "motor off") << " after "
                                        << c.turningBlocks << " blocks");
        // Each case gets a new deck and host, so no platter speed, voice or lastTaken carries
        // over.
        ovra::TurntableDeck deck;
        deck.prepareVoice(deckBlock, deckRate);
        deck.prepareMixer(deckRate, 8192);
        OneSoundHost host{3, 2604, 0.25f, 7}; // a tenth of a second
        juce::AudioBuffer<float> out(2, deckBlock);
        const auto render = [&](int blocks)
        {
            for (int b = 0; b < blocks; ++b)
            {
                out.clear();
                deck.render(out.getArrayOfWritePointers(), 2, deckBlock, host);
            }
        };
        deck.setDeckPad(3);
        deck.setMotorOn(true);
        render(c.turningBlocks);
        ASSERT_EQ(deck.getDeckVoicePad(), 3);
        if (c.stop == Stop::brake)
            deck.applyBrake();
        else
            deck.setMotorOn(false);
        int blocks = 0;
        // Coasting keeps exp(-19.66 / 900) = 0.978 of the speed per block and takes 243 blocks
        // from full speed, against 33 with the brake. The four blocks after the loop leave time
        // for the voice's fade.
        while (deck.isMoving() && blocks < 2000)
        {
            render(1);
            ++blocks;
        }
        render(4);
        EXPECT_FALSE(deck.voice().isActive()) << "the stopped deck's voice ended";

        deck.setDeckPad(7);
        deck.setMotorOn(true);
        render(3);
        EXPECT_EQ(deck.getDeckVoicePad(), 7) << "the deck plays the pad chosen since";
        EXPECT_EQ(host.lastTaken, 7);
    }
}

// The same inside the engine, with the blocks the engine lets rest: after the deck played one
// pad and was stopped, the pad chosen next is the one its next start plays.
TEST_F(EngineDeck, AfterTheDeckStoppedInTheEngineTheNextStartPlaysTheNewlyChosenPad)
{
    giveConstantSound(5, "test:other", 0.5f, 2604);
    // Pad 2 already has the four-second sound from the constructor; this gives it one that runs
    // out while the deck still turns.
    giveConstantSound(2, "test:short", 0.25f, 2604);
    auto& deck = engine.getTurntableDeck();
    for (const bool brake : {false, true})
    {
        SCOPED_TRACE(brake ? "brake" : "motor off");
        deck.setDeckPad(2);
        deck.setMotorOn(true);
        render(60);
        ASSERT_EQ(deck.getDeckVoicePad(), 2);
        if (brake)
            deck.applyBrake();
        else
            deck.setMotorOn(false);
        render(600);
        EXPECT_FALSE(deck.voice().isActive()) << "the stopped deck's voice ended";

        deck.setDeckPad(5);
        deck.setMotorOn(true);
        render(3);
        EXPECT_EQ(deck.getDeckVoicePad(), 5) << "the deck plays the pad chosen since";
        // Both passes share the engine's deck, so it is brought to rest here for the second to
        // begin from a standstill as well.
        deck.setMotorOn(false);
        render(600);
    }
}

// Each pad's sound given once, as a fresh project's kit is: their ids stand at the same
// sequence. After the deck played one pad and was stopped, its next start plays the sound of
// the pad chosen since, not the one it played before.
TEST_F(EngineDeck, TheNextStartPlaysTheSoundOfThePadChosenSinceNotTheOneBefore)
{
    giveConstantSound(3, "test:kick", 0.5f, 26040);
    giveConstantSound(4, "test:hat", 0.125f, 26040);
    // The test depends on this: with equal sequences, a comparison of sequence numbers alone
    // cannot tell the two pads' ids apart.
    ASSERT_EQ(pads.padParameters(3).sampleIdBlock().getSequence(),
              pads.padParameters(4).sampleIdBlock().getSequence());
    auto& deck = engine.getTurntableDeck();
    deck.setDeckPad(3);
    deck.setMotorOn(true);
    render(60);
    ASSERT_EQ(deck.voice().getSound(), engine.getSampleCache().getBuffer("test:kick"));
    deck.setMotorOn(false);
    render(600);
    ASSERT_FALSE(deck.voice().isActive());

    deck.setDeckPad(4);
    deck.setMotorOn(true);
    render(3);
    EXPECT_EQ(deck.getDeckVoicePad(), 4);
    // The pad number could be right while the voice still held the old sound, so the buffer itself
    // is compared by address.
    EXPECT_EQ(deck.voice().getSound(), engine.getSampleCache().getBuffer("test:hat"))
        << "the deck plays the chosen pad's sound";
    deck.setMotorOn(false);
    render(600);
}
