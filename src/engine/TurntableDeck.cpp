/*
 * Turns motor, brake and hand settings into a platter rate, plays one pad's sound at that rate and
 * mixes it with the machine's output. Setters store raw values in atomics; render picks them up
 * per block and limits them where they are used. It updates the rate first, because the voice and
 * the engaged test both read mDeckRate, then follows the pad, its pitch, a pending seek and the EQ
 * knobs before any sound is rendered. Sound goes through mix while the gate is open or moving;
 * otherwise the voice renders straight into the output view.
 */
#include "engine/TurntableDeck.h"
#include "model/PadNumbering.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ovra
{
namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double halfPi = 1.5707963267948966;

// The float's bit pattern fills the low 32 bits and the flag is bit 32, so 1.0f engaged becomes
// 0x13F800000. One atomic load then yields a value and flag from the same setScratch call.
uint64_t packScratch(float value, bool engaged) noexcept
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return static_cast<uint64_t>(bits) | (engaged ? (uint64_t{1} << 32) : 0u);
}

void unpackScratch(uint64_t word, float& value, bool& engaged) noexcept
{
    const auto bits = static_cast<uint32_t>(word & 0xffffffffu);
    std::memcpy(&value, &bits, sizeof value);
    engaged = (word >> 32) != 0;
}

float lerp(float from, float to, float t) noexcept
{
    return from + (to - from) * t;
}
} // namespace

//==============================================================================
float TurntableDeck::SampleRamp::next() noexcept
{
    if (remaining > 0)
    {
        --remaining;
        // The last step assigns the target itself, so rounding in the added steps cannot leave the
        // ramp slightly off 0 or 1.
        current = remaining == 0 ? target : current + step;
    }
    return current;
}

//==============================================================================
TurntableDeck::TurntableDeck()
{
    // The two arrays have no initial values in their declaration; full upfaders and centred knobs
    // are set here.
    for (auto& level : mUpfaders)
        level.store(1.0f, std::memory_order_relaxed);
    for (auto& knob : mEqKnobs)
        knob.store(0.5f, std::memory_order_relaxed);
    mScratchWord.store(packScratch(0.0f, false), std::memory_order_relaxed);
}

void TurntableDeck::setMotorOn(bool on) noexcept
{
    // nextPlatterSpeed looks at the brake only while the motor is off, so clearing it here matters
    // for switching off: the platter then coasts instead of braking.
    mBrake.store(false, std::memory_order_relaxed);
    mMotor.store(on, std::memory_order_relaxed);
}

void TurntableDeck::applyBrake() noexcept
{
    mMotor.store(false, std::memory_order_relaxed);
    mBrake.store(true, std::memory_order_relaxed);
}

void TurntableDeck::setScratch(float value, bool engaged) noexcept
{
    mScratchWord.store(packScratch(value, engaged), std::memory_order_relaxed);
}

void TurntableDeck::setUpfader(int channel, float level) noexcept
{
    // Other channels are ignored. The level is stored as given; upfaderValue limits it when the
    // mixer reads it.
    if (channel == 0 || channel == 1)
        mUpfaders[static_cast<size_t>(channel)].store(level, std::memory_order_relaxed);
}

void TurntableDeck::setEq(int channel, int band, float knob) noexcept
{
    if ((channel == 0 || channel == 1) && band >= 0 && band < DeckChannelEq::numBands)
        mEqKnobs[static_cast<size_t>(channel * DeckChannelEq::numBands + band)].store(
            knob, std::memory_order_relaxed);
}

//==============================================================================
double TurntableDeck::clampRate(double rate) noexcept
{
    // The finite test comes first because std::clamp would pass a NaN through to the voice's rate.
    return std::isfinite(rate) ? std::clamp(rate, -maxRate, maxRate) : 0.0;
}

// Moves the speed exponentially towards 1 (motor on) or 0, with a time constant chosen by motor
// and brake. Because the elapsed time sits in the exponent, the curve hardly depends on block
// size. Braking from 1.0 for 480 samples at 48 kHz gives exp(-0.01 / 0.12), about 0.92; coasting
// gives about 0.99.
double TurntableDeck::nextPlatterSpeed(double speed, bool motorOn, bool brake, int n,
                                       double samplePeriod) noexcept
{
    const double target = motorOn ? 1.0 : 0.0;
    const double seconds = motorOn ? motorOnSeconds : (brake ? brakeSeconds : coastSeconds);
    double next = target + (speed - target) * std::exp(-static_cast<double>(n) * samplePeriod / seconds);
    // An exponential only approaches its target. Snapping within 0.005 lets the platter really
    // arrive, which updateSpeed relies on when it compares the speed with exactly 1.0 or 0.0 to
    // skip the step.
    if (std::fabs(next - target) <= snapTolerance)
        next = target;
    return next;
}

// Blends a cosine/sine pair (curve 0) with a steep cut (curve 1). At the centre, curve 0 gives
// both sides about 0.707 and curve 1 gives both 1.0. At position 0.99 with curve 1, the deck is
// down to about 0.5 while the machine stays at 1.0. Reverse mirrors the position before either law
// is applied. A non-finite position counts as the centre, a non-finite curve as 1.
TurntableDeck::CrossfaderGains TurntableDeck::crossfaderGains(float position, float curve,
                                                              bool reverse) noexcept
{
    float x = std::isfinite(position) ? std::clamp(position, 0.0f, 1.0f) : 0.5f;
    if (reverse)
        x = 1.0f - x;
    const float k = std::isfinite(curve) ? std::clamp(curve, 0.0f, 1.0f) : 1.0f;
    const auto angle = static_cast<double>(x) * halfPi;
    const auto s = static_cast<float>(std::sin(angle));
    const auto c = static_cast<float>(std::cos(angle));
    const float cut1 = std::clamp((1.0f - x) * 50.0f, 0.0f, 1.0f);
    const float cut2 = std::clamp(x * 50.0f, 0.0f, 1.0f);
    CrossfaderGains gains;
    gains.deck = std::clamp((cut1 - c) * k + c, 0.0f, 1.0f);
    gains.machine = std::clamp((cut2 - s) * k + s, 0.0f, 1.0f);
    return gains;
}

float TurntableDeck::knobValue(float knob) noexcept
{
    return std::isfinite(knob) ? std::clamp(knob, 0.0f, 1.0f) : 0.5f;
}

// A level that is not finite becomes silence, whereas a bad EQ knob falls back to its centre.
float TurntableDeck::upfaderValue(float level) noexcept
{
    return std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : 0.0f;
}

//==============================================================================
void TurntableDeck::prepareVoice(int blockSize, double sampleRate)
{
    juce::ignoreUnused(blockSize);
    mVoice.prepare(sampleRate);
    mVoice.reset();
    mVoicePad = -1;
    mVoicePadDisplay.store(-1, std::memory_order_relaxed);
    mReleasing = false;
    mSamplePeriod = sampleRate > 0.0 ? 1.0 / sampleRate : 1.0 / 44100.0;
}

void TurntableDeck::prepareMixer(double sampleRate, int chunkFrames)
{
    const int frames = std::max(1, chunkFrames);
    // Allocation happens here, and only when the shape changes, because mix runs on the audio
    // thread and never resizes. It splits longer blocks into chunks of this capacity instead.
    for (auto* buffer : {&mDeckBuffer, &mEqBuffer1, &mEqBuffer2})
        if (buffer->getNumChannels() != 2 || buffer->getNumSamples() != frames)
            buffer->setSize(2, frames, false, true, false);
    mChunkCapacity = frames;

    // At 44100 Hz, 0.012 s gives 529 samples; a negative rate counts as 0.
    mGate.length = static_cast<int32_t>(std::floor(gateSeconds * std::max(sampleRate, 0.0)));
    snapGate();

    const auto gains =
        crossfaderGains(mCrossfader.load(std::memory_order_relaxed), mCurve.load(std::memory_order_relaxed),
                        mReverse.load(std::memory_order_relaxed));
    // Starting the previous values at the current settings keeps the first mixed block from
    // gliding in from old ones.
    mPreviousGain1 = gains.deck;
    mPreviousGain2 = gains.machine;
    mPreviousUpfader1 = upfaderValue(mUpfaders[0].load(std::memory_order_relaxed));
    mPreviousUpfader2 = upfaderValue(mUpfaders[1].load(std::memory_order_relaxed));

    for (int channel = 0; channel < 2; ++channel)
    {
        auto& eq = mEq[static_cast<size_t>(channel)];
        eq.reset(sampleRate);
        for (int band = 0; band < DeckChannelEq::numBands; ++band)
            eq.snapKnob(
                band, knobValue(mEqKnobs[static_cast<size_t>(channel * DeckChannelEq::numBands + band)].load(
                          std::memory_order_relaxed)));
    }
}

void TurntableDeck::snapGate() noexcept
{
    mGate.snap(mMixerOn.load(std::memory_order_relaxed) ? 1.0f : 0.0f);
}

//==============================================================================
void TurntableDeck::updateSpeed(int n) noexcept
{
    float scratch = 0.0f;
    bool engaged = false;
    unpackScratch(mScratchWord.load(std::memory_order_relaxed), scratch, engaged);
    // Published before engaged() is asked later in the same block, so a hand that has just touched
    // the platter counts at once.
    mScratching.store(engaged, std::memory_order_relaxed);
    double speed = mPlatterSpeed.load(std::memory_order_relaxed);
    // The hand's speed replaces the platter speed outright and is stored as such below, so on
    // letting go the motor, brake or coast carries on from the speed the hand left.
    if (engaged)
        speed = clampRate(static_cast<double>(scratch));
    else if (const bool motorOn = mMotor.load(std::memory_order_relaxed); speed != (motorOn ? 1.0 : 0.0))
    {
        // A platter at its target speed stays there exactly: the step would add 0 to it.
        speed = nextPlatterSpeed(speed, motorOn, mBrake.load(std::memory_order_relaxed), n, mSamplePeriod);
        ++mPlatterSteps;
    }
    // Stored without the wow, so the wobble never feeds back into the next block's platter speed.
    mPlatterSpeed.store(speed, std::memory_order_relaxed);

    const float depth = mWowDepth.load(std::memory_order_relaxed);
    double rate = speed;
    if (depth > 0.0f)
    {
        // The phase advances by whole blocks, and one subtraction is enough to wrap it for blocks
        // shorter than a wow cycle, about 1.4 s. The wow multiplies the speed, so a stopped
        // platter stays at 0; at speed 1 a depth of 0.02 swings the rate between 0.98 and 1.02.
        mWowPhase += wowHz * static_cast<double>(n) * mSamplePeriod * twoPi;
        if (mWowPhase >= twoPi)
            mWowPhase -= twoPi;
        rate = speed * (1.0 + static_cast<double>(depth) * std::sin(mWowPhase));
    }
    // Clamped again because wow can push a speed near 8 past the limit.
    mDeckRate = clampRate(rate);
    mDeckRateDisplay.store(static_cast<float>(mDeckRate), std::memory_order_relaxed);
}

void TurntableDeck::releaseVoice() noexcept
{
    // followDeckPad may ask in every block while the tail sounds; mReleasing makes sure endSound
    // is called once per started voice.
    if (mVoice.isActive() && !mReleasing)
    {
        mVoice.endSound();
        mReleasing = true;
    }
}

bool TurntableDeck::engaged() const noexcept
{
    // A hand holding the platter still counts as engaged, so the voice is kept at rate 0 instead
    // of being released. The rate's magnitude is tested, so backward motion counts too.
    return mMotor.load(std::memory_order_relaxed) || mScratching.load(std::memory_order_relaxed) ||
           std::fabs(mDeckRate) > engagedRate;
}

void TurntableDeck::followEqKnobs() noexcept
{
    for (int channel = 0; channel < 2; ++channel)
        for (int band = 0; band < DeckChannelEq::numBands; ++band)
            mEq[static_cast<size_t>(channel)].setKnob(
                band, knobValue(mEqKnobs[static_cast<size_t>(channel * DeckChannelEq::numBands + band)].load(
                          std::memory_order_relaxed)));
}

void TurntableDeck::followDeckPad(Host& host) noexcept
{
    const int deckPad = mDeckPad.load(std::memory_order_relaxed);

    if (!engaged())
    {
        // The voice may still be fading after the pad is forgotten. If the deck engages again
        // meanwhile, the branch below waits for that tail to end before starting anew. The pending
        // seek is dropped so that it cannot move a later start.
        releaseVoice();
        mVoicePad = -1;
        mSeek.store(-1, std::memory_order_relaxed);
    }
    else if (mVoice.isActive())
    {
        // A pad change waits for the old voice to end before the new pad starts.
        if (mVoicePad != deckPad)
            releaseVoice();
    }
    else
    {
        const juce::AudioBuffer<float>* sound = nullptr;
        double soundRate = 0.0;
        // While the deck is engaged without a voice, this is tried in each block, so a pad whose
        // sound arrives late starts then. The pad number is checked before the host is asked.
        if (isValidPadNumber(deckPad) && host.findPadSound(deckPad, sound, soundRate) &&
            sound != nullptr && sound->getNumSamples() > 0)
        {
            float pitch = 0.0f;
            VoiceRenderer::EnvelopeSteps envelope;
            VoiceRenderer::FilterSettings filter;
            VoiceRenderer::PlaybackSettings playback;
            host.readPadVoiceParams(deckPad, pitch, envelope, filter, playback);
            // The record is the pad's whole sample, as the platter and the cues show it: a play
            // range (a chopped pad's first chop) would leave the rest of the record silent.
            playback.startPoint = 0.0f;
            playback.endPoint = 1.0f;
            playback.loopPoint = 0.0f;
            mVoice.reset();
            mVoice.start({.sound = sound,
                          .envelope = envelope,
                          .filter = filter,
                          .playback = playback,
                          .velocity = 1.0f,
                          .pitch = std::isfinite(pitch) ? pitch : 0.0f,
                          .soundRate = soundRate,
                          .pad = deckPad,
                          .liveParameters = nullptr,
                          .fixedParameters = true,
                          .parameterPad = -1,
                          .sevenBitPitch = host.sevenBitPitch()});
            // The voice gets the address of mDeckRate, not a copy, so each updateSpeed reaches it
            // without another call. The deck must therefore stay at its address, and copying it is
            // deleted.
            mVoice.setDeckRateSource(&mDeckRate);
            mReleasing = false;
            mVoicePad = deckPad;
            host.deckTookPad(deckPad);
        }
        else
        {
            mVoicePad = -1;
        }
    }
    mVoicePadDisplay.store(mVoicePad, std::memory_order_relaxed);
}

void TurntableDeck::followPadSpeed(Host& host) noexcept
{
    // 33, 45, 78 and the pitch fader live on the pad: a change reaches the playing record.
    float semitones = 0.0f;
    // A releasing voice keeps its pitch through the tail. The host is asked last, and its false
    // leaves the voice as it started.
    if (mVoice.isActive() && mVoice.isDeckVoice() && !mReleasing && isValidPadNumber(mVoicePad) &&
        host.readPadTurntablePitch(mVoicePad, semitones))
        mVoice.setTurntablePitch(semitones);
}

void TurntableDeck::serveSeek() noexcept
{
    // Taking the request and writing back -1 in one step serves it once and cannot lose one stored
    // in between. Of several requests between two blocks the last wins; one that finds no deck
    // voice is dropped.
    const int64_t request = mSeek.exchange(-1, std::memory_order_acq_rel);
    if (request < 0 || !mVoice.isActive() || !mVoice.isDeckVoice())
        return;
    const auto& region = mVoice.getRegion();
    const double first = region.startIndex;
    // The end index is exclusive: for a region from 1000 to 5000, a request for 9000 lands on
    // 4999. An empty region gives its start.
    const double last = region.endIndex > region.startIndex ? region.endIndex - 1 : region.startIndex;
    mVoice.requestJump(std::llround(std::clamp(static_cast<double>(request), first, last)));
}

void TurntableDeck::render(float* const* view, int viewChannels, int n, Host& host) noexcept
{
    if (n <= 0)
        return;
    updateSpeed(n);
    mGate.setTarget(mMixerOn.load(std::memory_order_relaxed) ? 1.0f : 0.0f);
    // After the mixer is switched off this stays true until the gate has run down to 0, so the
    // fade-out still passes through mix.
    const bool mixerActive = mGate.isMoving() || mGate.current > 0.0f;
    if (!mixerActive && !mVoice.isActive() && !engaged())
    {
        // A stopped deck with no voice and the mixer closed: what the steps below would do
        // comes down to forgetting the pad and any seek (a seek finds no voice to move), and
        // the knobs' targets.
        ++mRestBlocks;
        mVoicePad = -1;
        mSeek.store(-1, std::memory_order_relaxed);
        mVoicePadDisplay.store(-1, std::memory_order_relaxed);
        followEqKnobs();
        return;
    }
    followDeckPad(host);
    followPadSpeed(host);
    serveSeek();
    followEqKnobs();

    const int channels = std::min(viewChannels, 2);
    if (channels <= 0)
        return;
    // A capacity of 0, as before prepareMixer, must not reach mix: its chunk loop would never
    // advance.
    if (mixerActive && mChunkCapacity > 0)
        mix(view, channels, n);
    else
        mVoice.renderVoice(view, channels, 0, n);
}

// Fades between the plain sum of machine and deck (gate 0) and the equalised, fader-controlled mix
// (gate 1). At gate 0 both gains are 1 and the EQ copies drop out, which matches the unmixed path
// in render and avoids a jump when the mixer opens or closes.
void TurntableDeck::mix(float* const* view, int channels, int n) noexcept
{
    const auto gains =
        crossfaderGains(mCrossfader.load(std::memory_order_relaxed), mCurve.load(std::memory_order_relaxed),
                        mReverse.load(std::memory_order_relaxed));
    const float up1 = upfaderValue(mUpfaders[0].load(std::memory_order_relaxed));
    const float up2 = upfaderValue(mUpfaders[1].load(std::memory_order_relaxed));

    float* deck[2] = {mDeckBuffer.getWritePointer(0), mDeckBuffer.getWritePointer(1)};
    float* eq1[2] = {mEqBuffer1.getWritePointer(0), mEqBuffer1.getWritePointer(1)};
    float* eq2[2] = {mEqBuffer2.getWritePointer(0), mEqBuffer2.getWritePointer(1)};

    for (int start = 0; start < n; start += mChunkCapacity)
    {
        const int m = std::min(mChunkCapacity, n - start);
        // Cleared for each chunk so nothing of the previous one remains under what the voice
        // renders.
        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::clear(deck[ch], m);
        mVoice.renderVoice(deck, channels, 0, m);
        for (int ch = 0; ch < channels; ++ch)
        {
            // The equalisers work in place on copies, because the blend below still needs the
            // untouched deck and machine signals.
            juce::FloatVectorOperations::copy(eq1[ch], deck[ch], m);
            juce::FloatVectorOperations::copy(eq2[ch], view[ch] + start, m);
        }
        mEq[0].process(eq1[0], channels > 1 ? eq1[1] : nullptr, m);
        mEq[1].process(eq2[0], channels > 1 ? eq2[1] : nullptr, m);

        for (int i = 0; i < m; ++i)
        {
            const int index = start + i;
            // The position runs over the whole block, not the chunk, so the fader glides continue
            // across chunk borders. It starts at 0 and ends one step short of 1; the next block's
            // first sample then sits on the new setting.
            const float t = static_cast<float>(index) / static_cast<float>(n);
            // Advanced once per sample, outside the channel loop, so left and right share the same
            // gate value.
            const float g = mGate.next();
            const float deckGain =
                lerp(mPreviousUpfader1, up1, t) * lerp(mPreviousGain1, gains.deck, t) * g + (1.0f - g);
            const float machineGain =
                lerp(mPreviousUpfader2, up2, t) * lerp(mPreviousGain2, gains.machine, t) * g + (1.0f - g);
            for (int ch = 0; ch < channels; ++ch)
            {
                float& out = view[ch][index];
                // With the gate at 0.5, a machine sample of 0.8 whose equalised copy is 0.4 blends
                // to 0.6 before its gain. If the crossfader shuts that side fully, the gain is 0.5
                // here and reaches 0 only when the gate is fully open.
                out = (eq2[ch][i] * g + out * (1.0f - g)) * machineGain +
                      (eq1[ch][i] * g + deck[ch][i] * (1.0f - g)) * deckGain;
            }
        }
    }

    // Saved after the last chunk, since all chunks of a block glide from the same starting values.
    mPreviousGain1 = gains.deck;
    mPreviousGain2 = gains.machine;
    mPreviousUpfader1 = up1;
    mPreviousUpfader2 = up2;
}
} // namespace ovra
